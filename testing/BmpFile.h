#pragma once
// A 24-bit picture file for tests that need a skin's or a control's picture
// on disk, and the info header of a picture in any depth.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "common/ByteWriter.h"

namespace kv::test {

// The 40-byte info header that follows a picture file's 14-byte file header
// (and starts a picture in memory): a bottom-up picture of one plane.
inline std::vector<uint8_t> BmpInfoHeader(int32_t w, int32_t h, uint16_t bits, uint32_t compression = 0,
                                          uint32_t colorsUsed = 0, uint32_t imageSize = 0) {
    std::vector<uint8_t> b;
    kv::AppendLeU32(b, 40);
    kv::AppendLeU32(b, uint32_t(w));
    kv::AppendLeU32(b, uint32_t(h));
    kv::AppendLeU16(b, 1);
    kv::AppendLeU16(b, bits);
    kv::AppendLeU32(b, compression);
    kv::AppendLeU32(b, imageSize);
    kv::AppendLeU32(b, 0);  // pixels per metre, across and down
    kv::AppendLeU32(b, 0);
    kv::AppendLeU32(b, colorsUsed);
    kv::AppendLeU32(b, 0);  // colours that matter: all
    return b;
}

// Writes a 24-bit bottom-up BMP whose pixel (x, y) is colour(x, y) (0x00RRGGBB).
inline void WriteBmp(const std::filesystem::path& file, int32_t w, int32_t h,
                     const std::function<uint32_t(int32_t, int32_t)>& colour) {
    const int32_t stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> b = {'B', 'M'};
    kv::AppendLeU32(b, uint32_t(54 + size_t(stride) * h));
    kv::AppendLeU32(b, 0);
    kv::AppendLeU32(b, 54);
    const std::vector<uint8_t> info = BmpInfoHeader(w, h, 24, 0, 0, uint32_t(stride * h));
    b.insert(b.end(), info.begin(), info.end());
    b.resize(54 + size_t(stride) * h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            unsigned char* p = &b[54 + size_t(h - 1 - y) * stride + size_t(x) * 3];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace kv::test
