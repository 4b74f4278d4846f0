#pragma once
// File-name helpers of the wave editor: the extension of a name, the tail of
// a text, and the character comparison that ignores letter case and accents
// (Windows-1252 bytes), by which the editor recognises its own extension.

#include <string>
#include <string_view>

namespace kv {

// The characters after the last '.'; empty without a dot or when the name
// ends in one. The search runs across folder separators, so a dot in a
// folder name answers the rest of the path ("dir.x\file" gives "x\file").
std::string GetExtension(std::string_view name);

// The last n characters; the whole text when it is shorter.
std::string RightPart(std::string_view text, std::size_t n);

// The program's one Windows-1252 lower-casing (common/CaseFolding.h).
void FoldCase(char& c);

// -1, 0 or 1. Case is folded and accents are dropped (é and e are equal), but
// the umlauts and æ (ä, æ, ö, ü) sort after their plain letter.
int CompareFolded(char a, char b);

// True when every character compares equal under CompareFolded and both
// texts end together.
bool EqualFolded(std::string_view a, std::string_view b);

}  // namespace kv
