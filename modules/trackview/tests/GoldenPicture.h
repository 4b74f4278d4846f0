#pragma once
// A drawn frame against a committed golden picture, for the arranger's
// offscreen tests. The comparison is written in this header so that a test
// program uses it by including it, whatever else it links.
#include <IL/il.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx2d/Surface.h"
#include "platform/window/Types.h"
#include "testing/GoldenFile.h"

namespace kv::trackview {

// How far a drawing may stray from its golden: a pixel differs when one of its
// colour channels is more than channelDelta off; the frame matches while no
// more than differingPerMille of every 1000 pixels differ. Software GL drivers
// round differently from one version to the next, hence the wider GL figures.
struct GoldenTolerance {
    int channelDelta = 8;
    int differingPerMille = 5;
};
inline constexpr GoldenTolerance kGlGoldenTolerance{24, 10};

// The layout of the pixels handed over: bottom row first (as GL reads them
// back), R, G, B and, for Rgba, A. Alpha is stored but never compared.
enum class GoldenPixels { Rgb, Rgba };

// Pixels against the golden PNG at path. When golden files are being updated
// (testing/GoldenFile.h) the golden is written from the pixels first.
inline ::testing::AssertionResult MatchesGoldenPixels(const std::vector<uint8_t>& pixels, int w, int h,
                                                      GoldenPixels layout, const std::string& path,
                                                      GoldenTolerance tolerance = {}) {
    const size_t channels = layout == GoldenPixels::Rgba ? 4 : 3;
    const ILenum format = layout == GoldenPixels::Rgba ? IL_RGBA : IL_RGB;
    if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h) * channels)
        return ::testing::AssertionFailure() << "the frame is not " << w << "x" << h << " pixels";
    ilInit();
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    if (kv::test::UpdatingGoldenFiles()) {
        ilTexImage(ILuint(w), ILuint(h), 1, ILubyte(channels), format, IL_UNSIGNED_BYTE,
                   const_cast<uint8_t*>(pixels.data()));
        ilEnable(IL_FILE_OVERWRITE);
        ilSaveImage(path.c_str());
    }
    const bool loaded = ilLoadImage(path.c_str()) && ilConvertImage(format, IL_UNSIGNED_BYTE);
    std::vector<uint8_t> golden(pixels.size());
    const bool sized = loaded && ilGetInteger(IL_IMAGE_WIDTH) == w && ilGetInteger(IL_IMAGE_HEIGHT) == h;
    if (sized) ilCopyPixels(0, 0, 0, ILuint(w), ILuint(h), 1, format, IL_UNSIGNED_BYTE, golden.data());
    ilDeleteImages(1, &image);
    if (!sized) return ::testing::AssertionFailure() << "no golden of " << w << "x" << h << " at " << path;
    size_t off = 0;
    for (size_t i = 0; i < pixels.size(); i += channels)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(pixels[i + c]) - int(golden[i + c])) > tolerance.channelDelta) {
                ++off;
                break;
            }
    if (off * 1000 > size_t(tolerance.differingPerMille) * size_t(w) * size_t(h))
        return ::testing::AssertionFailure() << off << " pixels differ";
    return ::testing::AssertionSuccess();
}

// The area of a frame (B, G, R, A pixels, top row first) against the golden
// PNG at path, stored as RGB.
::testing::AssertionResult MatchesGolden(const gfx2d::Surface& frame, window::Rect area, const std::string& path,
                                         GoldenTolerance tolerance = {});

}  // namespace kv::trackview
