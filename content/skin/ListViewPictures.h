#pragma once
// The list views' pictures of the default look: the tile behind the rows,
// the picture under the column captions, and the 16 x 16 icons of the rows
// (folder, open folder, wave, MP3, packed sample, song, other file and the
// link overlay), as files for the skin's picture folder.
#include <string>
#include <utility>
#include <vector>

namespace kv::content {

inline constexpr const char* kListTileFile = "listview_tile.bmp";
inline constexpr const char* kListHeaderFile = "listview_header.bmp";

// (file name, bytes) of every list view picture: BMP files and ICO icons.
std::vector<std::pair<std::string, std::string>> ListViewFiles();

// The icon files' names, in the order a list numbers them.
std::vector<std::string> ListIconFiles();

// A 32-bit ICO file of one picture (blue, green, red, alpha rows, top row
// first; the mask is taken from alpha).
std::string EncodeIco(int32_t width, int32_t height, const std::vector<uint8_t>& bgra);

}  // namespace kv::content
