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
#include "testing/BmpFile.h"
#include "testing/TempFolder.h"

namespace kv::skin::test {

// Writes a 24-bit bottom-up BMP whose pixel (x, y) is colour(x, y) (0x00RRGGBB).
using kv::test::WriteBmp;

// A picture whose pixels only vary with seed, for work that does not look at
// the colours.
inline void WriteNoiseBmp(const std::filesystem::path& file, int32_t w, int32_t h, uint8_t seed) {
    WriteBmp(file, w, h, [seed](int32_t x, int32_t y) { return uint32_t(x * 3 + y * 7) * seed * 0x010101u; });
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
