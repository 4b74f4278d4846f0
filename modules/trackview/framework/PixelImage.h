#pragma once
// One picture in memory as rows of bytes: 24-bit bitmap files (rows bottom
// to top, bytes red, green, blue after loading), blank images, and 32-bit
// images with alpha made by a colour key or from brightness.
#include <cstdint>

#include "modules/trackview/framework/MemBlock.h"

namespace kv::trackview {

class CFileStream;

using ShadeFunc = float (*)(float u, float v);

class CPixelImage {
public:
    static constexpr int32_t kMaxSide = 16384;

    // Reads a bitmap file from the stream's current position. Only "BM"
    // files with an information header of 40 bytes or more, 24 bits,
    // uncompressed, bottom-up, sides 1..kMaxSide, whose pixels lie whole at
    // the header's pixel offset; anything else, or a short read, is false.
    bool LoadBmp(CFileStream& stream, ShadeFunc shade);
    bool CreateBlank(int32_t width, int32_t height, int32_t bytesPerPixel, bool clear);
    void SwapRedBlue();
    void Modulate(ShadeFunc shade);
    // Fills this image (4 bytes per pixel, packed rows) from a 24-bit source.
    bool ToRgbaColorKey(const CPixelImage& source, uint32_t key, float keyAlpha, float otherAlpha);
    bool ToRgbaLuminance(const CPixelImage& source, float weightB, float weightG, float weightR);

    int32_t width = 0;
    int32_t height = 0;
    int32_t dataSize = 0;
    int16_t bitsPerPixel = 0;
    int16_t bytesPerPixel = 0;
    int32_t rowStride = 0;
    CMemBlock pixels;

    uint8_t* Data() const { return pixels.Data(); }
};

}  // namespace kv::trackview
