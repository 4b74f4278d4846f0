#pragma once
// The arranger view's default look: the constants text (one content under
// every graphics-language name) and the pictures and bitmap font of its
// resource folder, in the dark graphite look of the default skin.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/skin/Paint.h"

namespace kv::content {

// The six names the program chooses the constants text by.
extern const char* const kArrangerConstantsNames[6];
// The resource folder, relative to the constants text.
inline constexpr const char* kArrangerResourceFolder = "ArrangerRessources";
// The bitmap font of clip and track texts, and its glyph height in pixels.
inline constexpr const char* kArrangerFontName = "stndard_10.fnt";
inline constexpr int kArrangerFontHeight = 24;

// The clip colours, 0xRRGGBB, by index.
const std::vector<int32_t>& ArrangerClipColours();

// The constants text: every key the view reads, one "key = value" per line,
// CR LF line ends (the parser ends words at CR only).
std::string ArrangerConstantsText();

// One picture of the resource folder.
struct NamedPicture {
    std::string name;
    Picture picture;
};
// Every picture the constants text names: clip caps, body, front and mark
// frame, the nine crosses (white on black), the play-line wave, the band and
// edge-fade luminance pictures (grey), the second play line, the marker and
// the background.
std::vector<NamedPicture> ArrangerPictures();

// The glyph file of the font: DejaVu Sans at the pixel size whose glyphs
// are kArrangerFontHeight high. Empty when the face cannot be read.
std::string ArrangerFontFile();

// Writes the six constants texts into folder and the pictures and the font
// into folder/kArrangerResourceFolder; unchanged files are left alone. False,
// with the problem in error, on a failure.
bool WriteArrangerLook(const std::filesystem::path& folder, std::string& error);

}  // namespace kv::content
