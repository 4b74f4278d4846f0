#pragma once
// Helpers of the picture kit's tests: pictures painted from a colour
// function, pixels read back as 0xRRGGBB, and pictures compared with golden
// BMP files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "gfx/picturekit/Picture.h"
#include "testing/BmpFile.h"
#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"

namespace kv::gfx::test {

inline uint32_t PixelOf(const Picture& p, int32_t x, int32_t y) {
    const uint8_t* q = p.Row(y) + int64_t(x) * p.GetDepth();
    return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16;
}

inline void SetPixelOf(const Picture& p, int32_t x, int32_t y, uint32_t rgb) {
    uint8_t* q = p.Row(y) + int64_t(x) * p.GetDepth();
    q[0] = uint8_t(rgb), q[1] = uint8_t(rgb >> 8), q[2] = uint8_t(rgb >> 16);
}

// Every pixel of p from colour(x, y).
inline void Paint(Picture& p, const std::function<uint32_t(int32_t, int32_t)>& colour) {
    for (int32_t y = 0; y < p.GetSize().y; ++y)
        for (int32_t x = 0; x < p.GetSize().x; ++x) SetPixelOf(p, x, y, colour(x, y));
}

inline void MakePicture(Picture& p, int32_t w, int32_t h, uint32_t rgb, bool topDown = true) {
    ASSERT_TRUE(p.Create(Point{w, h}, 3, topDown));
    Paint(p, [rgb](int32_t, int32_t) { return rgb; });
}

// The whole target of a picture.
inline DrawContext WholeOf(Picture& target) {
    DrawContext c{&target, {}, {}};
    c.ClipToTarget();
    return c;
}

// p as a BMP file against the golden BMP of that name in gfx/tests/golden.
inline ::testing::AssertionResult MatchesGoldenBmp(const Picture& p, const std::string& name,
                                                   const std::filesystem::path& scratch) {
    const std::filesystem::path file = scratch / name;
    kv::test::WriteBmp(file, p.GetSize().x, p.GetSize().y, [&p](int32_t x, int32_t y) { return PixelOf(p, x, y); });
    const std::vector<uint8_t> bytes = kv::test::ReadFileBytes(file);
    return kv::test::MatchesGoldenFile(std::filesystem::path(KV_PICTUREKIT_GOLDEN) / name, bytes);
}

}  // namespace kv::gfx::test
