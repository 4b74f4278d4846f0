#pragma once
// The head of a BMP file image as the kit's loaders read it: the file
// header's offset of the pixel rows and the information header that
// follows it.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/gfx2d/Dib.h"

namespace kv::gfx::detail {

inline constexpr int64_t kBmpHeadBytes = 54;

struct BmpHead {
    int64_t dataOffset = 0;
    gfx2d::DibInfo info;
    int64_t RowBytes() const { return (int64_t(info.width) * info.bitCount / 8 + 3) & ~int64_t{3}; }
    int64_t DataBytes() const { return RowBytes() * info.Rows(); }
};

// The head of the first 54 bytes, refused (nothing) unless it is
// uncompressed, has bitsPerPixel bits (any of 8, 16, 24 or 32 when 0), and
// 0 < width, |height| <= maxSide.
std::optional<BmpHead> ParseBmpHead(std::span<const uint8_t> head, int32_t bitsPerPixel, int32_t maxSide);

}  // namespace kv::gfx::detail
