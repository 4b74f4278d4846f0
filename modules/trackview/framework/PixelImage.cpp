/*
 * Loads 24-bit bitmaps, makes blank images and derives 32-bit images with alpha. LoadBmp checks
 * both headers before it changes the image, then sets the fields, allocates, reads the rows in one
 * go, swaps the bytes to red, green, blue and shades them if asked. Loaded and blank rows are
 * padded to four bytes, so walks go by rowStride. The two conversions share FillRgba and differ in
 * the rule they hand it. A failed load can leave the new sizes set without pixels, so callers must
 * heed the result.
 */
#include "modules/trackview/framework/PixelImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "common/ByteReader.h"
#include "modules/trackview/framework/FileStream.h"
#include "platform/gfx2d/Dib.h"

namespace kv::trackview {
namespace {

// Makes dest a 32-bit image with packed rows from a 24-bit source, each pixel
// written by rule(sourcePixel, destPixel); false for a source that is not
// 24-bit or has no pixels, or when the memory cannot be had.
template <class Rule>
bool FillRgba(CPixelImage& dest, const CPixelImage& source, Rule rule) {
    if (source.bytesPerPixel != 3 || !source.pixels.Data()) return false;
    // dest must not be the source, because Resize frees its old pixels before the source is read.
    // At kMaxSide the product is 16384 * 16384 * 4 = 1073741824, which still fits int32_t.
    if (!dest.pixels.Resize(source.width * source.height * 4)) return false;
    uint8_t* d = dest.pixels.Data();
    for (int32_t i = 0; i < source.height; ++i) {
        const uint8_t* s = source.pixels.Data() + size_t(i) * size_t(source.rowStride);
        for (int32_t j = 0; j < source.width; ++j, s += 3, d += 4) rule(s, d);
    }
    dest.width = source.width;
    dest.height = source.height;
    dest.bytesPerPixel = 4;
    dest.bitsPerPixel = 32;
    dest.rowStride = dest.width * 4;
    dest.dataSize = dest.width * dest.height * 4;
    return true;
}

}  // namespace

bool CPixelImage::LoadBmp(CFileStream& stream, ShadeFunc shade) {
    // The header's pixel offset counts from the start of the bitmap, which need not be the start
    // of the stream.
    const int32_t start = stream.Tell();
    std::array<uint8_t, 14> fileHeader{};
    if (stream.Read(fileHeader.data(), 14) != 14) return false;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
    std::array<uint8_t, 40> infoBytes{};
    if (stream.Read(infoBytes.data(), 40) != 40) return false;
    const auto info = kv::gfx2d::ParseDibInfo(infoBytes);
    if (!info) return false;
    if (info->bitCount != 24 || info->compression != 0) return false;
    if (info->width < 1 || info->width > kMaxSide || info->height < 1 || info->height > kMaxSide) return false;
    const uint32_t pixelOffset = LeU32(fileHeader.data() + 10);
    // With a 40-byte header the pixels cannot start before byte 54; the upper bound keeps start +
    // pixelOffset from overflowing.
    if (pixelOffset < 14u + info->headerSize || pixelOffset > uint32_t(INT32_MAX - start)) return false;

    const int32_t bpp = 3;
    // Rows are padded to a multiple of 4: a width of 5 takes 15 bytes and a stride of 16.
    const int32_t stride = (info->width * bpp + 3) & ~3;
    const int64_t size = int64_t(stride) * info->height;  // at most 805 MB for kMaxSide
    width = info->width;
    height = info->height;
    bitsPerPixel = 24;
    bytesPerPixel = int16_t(bpp);
    rowStride = stride;
    dataSize = int32_t(size);
    if (!pixels.Resize(dataSize)) return false;
    if (stream.Seek(start + int32_t(pixelOffset)) != 0 || stream.Read(pixels.Data(), dataSize) != dataSize) {
        // Drops the partly read picture, so Data() is null after a short read.
        pixels.Resize(0);
        return false;
    }
    SwapRedBlue();
    if (shade) Modulate(shade);
    return true;
}

bool CPixelImage::CreateBlank(int32_t w, int32_t h, int32_t bpp, bool clear) {
    // Refused arguments leave the existing image untouched. Without clear, the new bytes are
    // indeterminate until written.
    if (w < 1 || h < 1 || bpp < 1 || bpp > 4 || w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    bytesPerPixel = int16_t(bpp);
    bitsPerPixel = int16_t(bpp * 8);
    rowStride = (w * bpp + 3) & ~3;
    dataSize = rowStride * h;
    if (!pixels.Resize(dataSize)) return false;
    if (clear) std::memset(pixels.Data(), 0, size_t(dataSize));
    return true;
}

void CPixelImage::SwapRedBlue() {
    // Three-byte pixels only: the walk must stay inside each row.
    if (bytesPerPixel != 3 || !pixels.Data()) return;
    for (int32_t i = 0; i < height; ++i) {
        uint8_t* p = pixels.Data() + size_t(i) * size_t(rowStride);
        for (int32_t j = 0; j < width; ++j, p += 3) std::swap(p[0], p[2]);
    }
}

void CPixelImage::Modulate(ShadeFunc shade) {
    if (!shade || bytesPerPixel != 3 || !pixels.Data()) return;
    for (int32_t i = 0; i < height; ++i) {
        uint8_t* p = pixels.Data() + size_t(i) * size_t(rowStride);
        for (int32_t j = 0; j < width; ++j, p += 3) {
            // u and v start at 0 and stay below 1: a width of 4 gives 0, 0.25, 0.5 and 0.75. In a
            // loaded bitmap v grows upward, as row 0 is the bottom.
            const float f = shade(float(j) / float(width), float(i) / float(height));
            for (int k = 0; k < 3; ++k) {
                float v = f * float(p[k]);
                if (!(v >= 0)) v = 0;  // negative or NaN factors darken to black
                // A factor of 1.5 on 200 gives 300, held at 255; fractions are cut off.
                p[k] = uint8_t(std::min(v, 255.0f));
            }
        }
    }
}

bool CPixelImage::ToRgbaColorKey(const CPixelImage& source, uint32_t key, float keyAlpha, float otherAlpha) {
    // Alphas are expected in 0..1 and truncated: 0.5 becomes 127.
    const auto alphaKey = uint8_t(int32_t(keyAlpha * 255));
    const auto alphaOther = uint8_t(int32_t(otherAlpha * 255));
    return FillRgba(*this, source, [&](const uint8_t* s, uint8_t* d) {
        // The key has red in the low byte, so pure red is 0x0000FF.
        const uint32_t c = uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = c == key ? alphaKey : alphaOther;
    });
}

bool CPixelImage::ToRgbaLuminance(const CPixelImage& source, float weightB, float weightG, float weightR) {
    return FillRgba(*this, source, [&](const uint8_t* s, uint8_t* d) {
        // Weights 0.1, 0.6 and 0.3 on red 100, green 200, blue 50 give 5 + 120 + 30 = 155 as
        // alpha. The colour is plain white, leaving the tint to the drawing code.
        const float sum = float(s[2]) * weightB + float(s[1]) * weightG + float(s[0]) * weightR;
        float r = sum >= 0 ? std::floor(sum + 0.5f) : std::ceil(sum - 0.5f);
        // Negative and NaN sums become fully transparent.
        if (!(r >= 0)) r = 0;
        d[0] = d[1] = d[2] = 255;
        d[3] = uint8_t(std::min(r, 255.0f));
    });
}

}  // namespace kv::trackview
