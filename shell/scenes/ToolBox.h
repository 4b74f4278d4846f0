#pragma once
// Small helpers the scene modules share.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::shell {

class SkinEngine;

// Whether a wave file is in the working format: PCM, 16 bits, one or two
// channels, 44100 Hz, a format chunk of 16 bytes. The chunks are walked, so a
// file with other chunks before its format or data is read correctly.
bool WavCheck(const std::string& path);

// The next free name for a saved sample of a kind ("hyper", "bass",
// "groove", "chord", "record", "voice", "effect") in the folder (with a trailing "/";
// made when missing): kind + "_" + the lowest number 001..999 that no file
// of the folder has yet + the extension (".wav" when empty). The display line
// becomes "nnn [kind]". Empty when all 999 are taken, the kind is none of
// these, or the folder cannot be made.
std::string SearchSavePath(const std::string& folder, std::string_view kind, std::string& displayLine,
                           std::string_view extension = {});

// The path with ".wav" appended unless it ends with it already (in any
// case). The file of that name is left as it is: a save replaces it only
// once the new file is complete.
std::string CheckFile4Ext(const std::string& path);

// A length as whole seconds, a point and the tenths begun ("2.3 s" for
// 2345 ms; negative counts as 0).
std::string TimeToString(int64_t milliseconds);

// Whether a typed name can name a file of the save folder: not empty, no
// "/", "\" or ":", no control character, no leading ".", at most 255 bytes.
bool IsPlainFileName(std::string_view name);

// What every scene does once a context-menu choice has been carried out:
// the quick tips on again when the user keeps them, the surface unlocked,
// the keyboard focus back to the skin when asked, and the arrow pointer.
void GiveSurfaceBack(SkinEngine& engine, bool quickTips, bool focus);

}  // namespace kv::shell
