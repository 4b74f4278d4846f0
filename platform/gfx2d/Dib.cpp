/*
 * Reads the header of an uncompressed bitmap and draws its rows into a surface. ParseDibInfo only
 * extracts the fields; Problem judges them, and DrawDib asks it through Supported before it uses
 * any size. That order matters, because the row and byte counts are computed from raw header
 * values and mean something only once those are within limits. Drawing turns each stored pixel
 * into a Color and writes it opaque in the destination's format.
 */
#include "platform/gfx2d/Dib.h"

#include <algorithm>
#include <cstring>

#include "common/ByteReader.h"

namespace kv::gfx2d {
namespace {

// 5-bit channel to 8 bits, top bits repeated into the bottom ones.
uint8_t Expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }

}  // namespace

std::string DibInfo::Problem() const {
    if (compression != 0) return "compressed bitmaps are not read";
    // The height may be any 32-bit number here, its negation included.
    const int64_t h = height < 0 ? -int64_t{height} : int64_t{height};
    // The comparison with kMaxDimension comes first so that the cast is reached only with a height
    // that fits: negating -2147483648 gives 2147483648, one more than int32_t holds.
    if (h > kMaxDimension || !SizeAllowed(width, static_cast<int32_t>(h)))
        return "a picture of " + std::to_string(width) + " x " + std::to_string(h) + " pixels is beyond the limit of " +
               std::to_string(kMaxDimension) + " pixels a side and " + std::to_string(kMaxPixels) + " pixels in all";
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
            if (colorsUsed > kMaxPaletteEntries)
                return "a colour table of " + std::to_string(colorsUsed) + " entries is more than " +
                       std::to_string(kMaxPaletteEntries);
            return {};
        case 16:
        case 24:
        case 32:
            return {};
        default:
            return std::to_string(bitCount) + " bits per pixel are not read";
    }
}

size_t DibInfo::PaletteEntries() const {
    if (bitCount > 8) return 0;
    // Zero colours used means a full table, such as 16 entries at 4 bits.
    return colorsUsed != 0 ? colorsUsed : size_t(1) << bitCount;
}

// Rounds the row's bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, hence 4 words
// or 16 bytes. A negative width would wrap to a huge size, so check Problem first.
size_t DibInfo::RowBytes() const { return (size_t(width) * bitCount + 31) / 32 * 4; }

std::optional<DibInfo> ParseDibInfo(std::span<const uint8_t> h) {
    if (h.size() < DibInfo::kHeaderBytes) return std::nullopt;
    DibInfo i;
    i.headerSize = LeU32(h.data());
    // A larger declared header is accepted and its size kept in headerSize, though the fields read
    // all lie within the first 40 bytes.
    if (i.headerSize < DibInfo::kHeaderBytes) return std::nullopt;
    i.width = int32_t(LeU32(h.data() + 4));
    i.height = int32_t(LeU32(h.data() + 8));
    i.bitCount = LeU16(h.data() + 14);
    i.compression = LeU32(h.data() + 16);
    i.colorsUsed = LeU32(h.data() + 32);
    return i;
}

bool DrawDib(const DibInfo& info, std::span<const uint8_t> palette, std::span<const uint8_t> pixels,
             const SurfaceView& dst) {
    if (!info.Supported() || pixels.size() < info.PixelBytes()) return false;
    // Having nowhere to draw is not a fault of the bitmap, so this counts as success.
    if (!dst.Valid()) return true;
    // The table may be shorter than the header declares; only complete 4-byte entries that are
    // present can be looked up.
    const size_t entries = std::min(info.PaletteEntries(), palette.size() / 4);
    auto paletteColor = [&](uint32_t index) -> Color {
        if (index >= entries) return 0;
        const uint8_t* e = palette.data() + size_t(index) * 4;
        return uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16;
    };
    const int32_t rows = std::min(info.Rows(), dst.height);
    const int32_t cols = std::min(info.width, dst.width);
    const int32_t bpp = dst.Bpp();
    for (int32_t y = 0; y < rows; ++y) {
        // Counts from the picture's full height, not the clipped one: in a 10-row bottom-up
        // bitmap, y = 0 reads stored row 9 even if dst has 3 rows, so clipping loses the picture's
        // bottom.
        const int32_t stored = info.BottomUp() ? info.Rows() - 1 - y : y;
        const uint8_t* s = pixels.data() + size_t(stored) * info.RowBytes();
        uint8_t* d = dst.GetRow(y);
        for (int32_t x = 0; x < cols; ++x, d += bpp) {
            Color c = 0;
            switch (info.bitCount) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by
                    // 5.
                    c = paletteColor((s[x >> 3] >> (7 - (x & 7))) & 1u);
                    break;
                case 4:
                    // Even columns sit in the high four bits, odd ones in the low four.
                    c = paletteColor((s[x >> 1] >> (x & 1 ? 0 : 4)) & 0xFu);
                    break;
                case 8:
                    c = paletteColor(s[x]);
                    break;
                case 16: {
                    // Five bits each for blue, green and red from the bottom up, with the top bit
                    // ignored; 0x7C00 becomes pure red, 255.
                    const uint32_t v = LeU16(s + 2 * x);
                    c = Expand5(v & 0x1F) | uint32_t(Expand5((v >> 5) & 0x1F)) << 8 |
                        uint32_t(Expand5((v >> 10) & 0x1F)) << 16;
                    break;
                }
                case 24:
                    c = uint32_t(s[3 * x]) | uint32_t(s[3 * x + 1]) << 8 | uint32_t(s[3 * x + 2]) << 16;
                    break;
                case 32:
                    c = LeU32(s + 4 * x) & 0x00FFFFFFu;
                    break;
            }
            d[0] = uint8_t(c);
            d[1] = uint8_t(c >> 8);
            d[2] = uint8_t(c >> 16);
            if (bpp == 4) d[3] = 0xFF;
        }
    }
    return true;
}

}  // namespace kv::gfx2d
