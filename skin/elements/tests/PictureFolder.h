#pragma once
// Picture files for elements without a test framework, so that benchmarks
// set up their pictures as the element tests do: a BMP writer, and a scratch
// folder with a pics/ folder and a source master reading pictures from it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "skin/engine/ZkSourceMaster.h"
#include "testing/TempFolder.h"

namespace kv::skin::test {

// Writes a 24-bit bottom-up BMP whose pixel (x, y) is colour(x, y) (0x00RRGGBB).
inline void writeBmp(const std::filesystem::path& file, int32_t w, int32_t h,
                     const std::function<uint32_t(int32_t, int32_t)>& colour) {
    const int32_t stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> b(54 + size_t(stride) * h, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1, b[28] = 24;
    put32(34, uint32_t(stride * h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            unsigned char* p = &b[54 + size_t(h - 1 - y) * stride + size_t(x) * 3];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A picture whose pixels only vary with seed, for work that does not look at
// the colours.
inline void WriteNoiseBmp(const std::filesystem::path& file, int32_t w, int32_t h, uint8_t seed) {
    writeBmp(file, w, h, [seed](int32_t x, int32_t y) { return uint32_t(x * 3 + y * 7) * seed * 0x010101u; });
}

struct PictureFolder {
    kv::test::TempFolder folder{"kv-elements"};
    const std::filesystem::path& scratch = folder.Path();
    ZkSourceMaster sources;

    PictureFolder() {
        std::filesystem::create_directories(scratch / "pics");
        sources.SetAppPath(scratch.string());
        sources.SetPicPath("pics");
    }
};

}  // namespace kv::skin::test
