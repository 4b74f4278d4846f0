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

// The six names the program chooses the constants text by, one per level of
// the skin (640 to 1600 pixels wide), and the level's scale of skin units in
// fortieths (the skin database's factors).
extern const char* const kArrangerConstantsNames[6];
inline constexpr int32_t kArrangerLevelFactors[6] = {20, 25, 32, 36, 40, 50};
// The same for the sample pool's archive view, which lays its clips out on a
// bar of its own.
extern const char* const kArchiveConstantsNames[6];
// The resource folder, relative to the constants text.
inline constexpr const char* kArrangerResourceFolder = "ArrangerRessources";
// The bitmap font of clip and track texts, and its glyph height in pixels.
inline constexpr const char* kArrangerFontName = "stndard_10.fnt";
inline constexpr int kArrangerFontHeight = 24;

// The clip colours, 0xRRGGBB, by index.
const std::vector<int32_t>& ArrangerClipColours();

// The constants text of a level: every key the view reads, one
// "key = value" per line, CR LF line ends (the parser ends words at CR only).
// A track is one of MAIN's track-name rows high and a bar one cell of its
// ruler long, and the first track and bar start at the song view's corner,
// so that the view's rows and bars lie beside the names and under the ruler.
std::string ArrangerConstantsText(int32_t levelFactor = 40);
// The archive view's text: the song view's look on the bar the pool lays
// its clips out on.
std::string ArchiveConstantsText(int32_t levelFactor = 40);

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

// Writes the six constants texts of each view into folder and the pictures and the font
// into folder/kArrangerResourceFolder; unchanged files are left alone. False,
// with the problem in error, on a failure.
bool WriteArrangerLook(const std::filesystem::path& folder, std::string& error);

}  // namespace kv::content
