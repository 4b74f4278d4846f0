/*
 * Turns the first bytes of a BMP into a checked head, so callers can size buffers from bounded
 * fields.
 */
#include "gfx/picturekit/BmpHead.h"

#include "common/ByteReader.h"

namespace kv::gfx::detail {

std::optional<BmpHead> ParseBmpHead(std::span<const uint8_t> head, int32_t bitsPerPixel, int32_t maxSide) {
    if (head.size() < size_t(kBmpHeadBytes)) return std::nullopt;
    const auto info = gfx2d::ParseDibInfo(head.subspan(14));
    // A negative height means top row first, so both signs are bounded; comparing with -maxSide
    // avoids negating INT32_MIN, which would overflow.
    if (!info || info->compression != 0 || info->width <= 0 || info->width > maxSide || info->height == 0 ||
        info->height < -maxSide || info->height > maxSide)
        return std::nullopt;
    const uint16_t bits = info->bitCount;
    const bool bitsOk = bitsPerPixel != 0 ? bits == bitsPerPixel : bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!bitsOk) return std::nullopt;
    return BmpHead{int64_t(LeU32(head.data() + 10)), *info};
}

}  // namespace kv::gfx::detail
