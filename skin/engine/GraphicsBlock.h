#pragma once
// The graphics block: every picture of a skin level in one file in the user's
// cache folder, so that a start-up in graphics block mode reads one file
// instead of hundreds. The format is this program's own:
//
//   header (24 bytes, little-endian)
//     "KVGB"                magic
//     u32 version           1
//     u32 count             number of pictures
//     u32 reserved          0
//     u64 payload           bytes after the header; equals the file size - 24
//   per picture
//     u32 keyLength, u32 width, u32 height   (key: the picture's skin path)
//     key bytes, then height rows of width * 3 bytes (blue, green, red), top row first
//
// A reader checks every count and size against the bytes the file still
// holds before it allocates anything, and takes the file whole or not at all.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kv::skin {

struct GraphicsBlockPicture {
    std::string key;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // height rows of width * 3 bytes
    bool operator==(const GraphicsBlockPicture&) const = default;
};

inline constexpr uint32_t kGraphicsBlockVersion = 1;
inline constexpr size_t kGraphicsBlockHeaderSize = 24;
inline constexpr uint32_t kGraphicsBlockMaxKey = 4096;
inline constexpr uint32_t kGraphicsBlockMaxSide = 16384;

// The block file of a skin level's picture folder inside cacheFolder; the
// name is derived from the folder, so each skin and level has its own.
std::filesystem::path GraphicsBlockPath(const std::filesystem::path& cacheFolder, const std::string& pictureFolder);

// Writes through a temporary file that replaces the block only when it is
// complete. False on any failure (no block is left half-written). Pictures
// whose pixel count does not match their size are refused.
bool WriteGraphicsBlock(const std::filesystem::path& file, const std::vector<GraphicsBlockPicture>& pictures);

// The pictures, or nothing when the file is missing, unreadable or not a
// well-formed block of this version.
std::optional<std::vector<GraphicsBlockPicture>> ReadGraphicsBlock(const std::filesystem::path& file);

}  // namespace kv::skin
