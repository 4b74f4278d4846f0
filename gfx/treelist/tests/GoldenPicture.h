/*
 * Compares a painted surface with a stored picture pixel by pixel and reports the outcome as a
 * gtest result, to be wrapped in EXPECT_TRUE. The stored picture is read with the loader the views
 * use, so a golden has to keep within that loader's size limit.
 */
#pragma once
// A view's picture against a 24-bit BMP beside the tests, each channel within
// a tolerance (text is anti-aliased by the font library, whose rounding may
// move a step between versions). KV_UPDATE_GOLDEN writes the file first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/treelist/ViewPicture.h"
#include "platform/gfx2d/Surface.h"
#include "testing/BmpFile.h"
#include "testing/GoldenFile.h"

namespace kv::treelist::test {

inline ::testing::AssertionResult MatchesGoldenPicture(const std::string& name, const gfx2d::SurfaceView& got,
                                                       int32_t tolerance = 8) {
    const std::filesystem::path file = std::filesystem::path(KV_TREELIST_GOLDEN) / (name + ".bmp");
    // Drops the alpha byte, which a 24-bit BMP cannot hold.
    const auto colourAt = [&got](int32_t x, int32_t y) { return got.GetPixel(x, y) & 0xFFFFFFu; };
    if (kv::test::UpdatingGoldenFiles()) kv::test::WriteBmp(file, got.width, got.height, colourAt);
    const auto golden = LoadViewPicture(file.string());
    if (!golden)
        return ::testing::AssertionFailure() << "golden " << file << " is missing; run with KV_UPDATE_GOLDEN=1";
    // Has to come before the loop, which reads both pictures at the same coordinates.
    if (golden->Width() != got.width || golden->Height() != got.height)
        return ::testing::AssertionFailure() << name << ": size " << got.width << "x" << got.height << ", golden "
                                             << golden->Width() << "x" << golden->Height();
    int32_t differing = 0;
    std::string first;
    for (int32_t y = 0; y < got.height; ++y)
        for (int32_t x = 0; x < got.width; ++x) {
            const uint32_t a = colourAt(x, y), b = golden->View().GetPixel(x, y) & 0xFFFFFFu;
            for (int shift = 0; shift < 24; shift += 8) {
                // Signed, so that a darker pixel gives a negative difference and not a huge one.
                // With tolerance 8, 0x80 against 0x88 passes and 0x80 against 0x89 fails.
                const int32_t d = int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
                if (d > tolerance || d < -tolerance) {
                    if (differing++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    // Leaves the channel loop, so a pixel counts once even if all three channels
                    // are off.
                    break;
                }
            }
        }
    if (differing == 0) return ::testing::AssertionSuccess();
    // Keeps the picture that was painted, under the golden's name, for comparison by eye.
    if (const char* dir = std::getenv("KV_FAILURE_DIR"); dir != nullptr && *dir != '\0')
        kv::test::WriteBmp(std::filesystem::path(dir) / (name + ".bmp"), got.width, got.height, colourAt);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at " << first;
}

}  // namespace kv::treelist::test
