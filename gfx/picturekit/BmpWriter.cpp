/*
 * Builds a BMP file in memory by appending little-endian fields and then the pixel rows to one
 * string.
 */
#include "gfx/picturekit/BmpWriter.h"

namespace kv::gfx {

namespace {
void PutU32(std::string& s, uint32_t v) {
    // Shifting puts the lowest byte first whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
}
void PutU16(std::string& s, uint16_t v) {
    s += static_cast<char>(v);
    s += static_cast<char>(v >> 8);
}
}  // namespace

std::string EncodeBmp24(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return {};
    // Rows are padded to 4 bytes: width 5 gives 15 + 3 = 18, masked to 16, so one zero byte ends
    // the row.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint64_t dataBytes = uint64_t{rowBytes} * static_cast<uint32_t>(height);
    // Keeps the 32-bit size fields, including 54 + dataBytes, from wrapping.
    if (dataBytes > 0x7FFFFFFFu) return {};
    std::string s;
    s.reserve(54 + dataBytes);
    s += "BM";
    PutU32(s, 54 + static_cast<uint32_t>(dataBytes));
    PutU32(s, 0);
    PutU32(s, 54);
    PutU32(s, 40);
    PutU32(s, static_cast<uint32_t>(width));
    PutU32(s, static_cast<uint32_t>(height));
    PutU16(s, 1);
    PutU16(s, 24);
    PutU32(s, 0);
    PutU32(s, static_cast<uint32_t>(dataBytes));
    PutU32(s, 2835);
    PutU32(s, 2835);
    PutU32(s, 0);
    PutU32(s, 0);
    // A positive height in the header means bottom row first, so y runs downwards.
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            s += static_cast<char>(c);
            s += static_cast<char>(c >> 8);
            s += static_cast<char>(c >> 16);
        }
        s.append(rowBytes - static_cast<uint32_t>(width) * 3, '\0');
    }
    return s;
}

}  // namespace kv::gfx
