#pragma once
// Device-independent bitmaps: the 40-byte information header, its colour
// table and its pixel rows (uncompressed only), drawn into a surface.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gfx2d/Surface.h"

namespace kv::gfx2d {

struct DibInfo {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // positive: rows stored bottom to top
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;

    static constexpr size_t kHeaderBytes = 40;
    static constexpr uint32_t kMaxPaletteEntries = 256;

    int32_t Rows() const { return height < 0 ? -height : height; }
    bool BottomUp() const { return height > 0; }
    // Uncompressed, 1/4/8/16/24/32 bits, a size that SizeAllowed accepts,
    // colour table of at most 256 entries.
    bool Supported() const { return Problem().empty(); }
    // Why the bitmap is not supported, in words for a message; empty when it is.
    std::string Problem() const;
    size_t PaletteEntries() const;  // 0 above 8 bits per pixel
    size_t RowBytes() const;        // padded to 32 bits
    size_t PixelBytes() const { return RowBytes() * size_t(Rows()); }
};

// Reads the little-endian information header; nothing when it is shorter
// than 40 bytes or declares itself shorter.
std::optional<DibInfo> ParseDibInfo(std::span<const uint8_t> header);

// Draws the bitmap into dst with its top row at row 0 (clipped to dst).
// palette holds the colour table as stored (blue, green, red, unused per
// entry); indexes beyond it draw black. False, drawing nothing, when the
// bitmap is not supported or the pixel data is short.
bool DrawDib(const DibInfo& info, std::span<const uint8_t> palette, std::span<const uint8_t> pixels,
             const SurfaceView& dst);

}  // namespace kv::gfx2d
