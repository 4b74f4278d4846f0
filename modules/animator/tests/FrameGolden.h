#pragma once
// Read-back frames against golden pictures: a frame (BGR, rows padded to 4,
// bottom row first, as the window reads it back) kept as a binary PPM, top
// row first, so it opens in any viewer. Frames drawn by a software renderer
// may differ slightly from one Mesa to the next: a channel may be off by a
// few steps, and a few pixels along edges more.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"

namespace kv::animator::test {

inline std::string FrameAsPpm(const std::vector<std::uint8_t>& frame, int width, int height) {
    const std::size_t row = (std::size_t(width) * 3 + 3) / 4 * 4;
    std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = frame.data() + std::size_t(y) * row + std::size_t(x) * 3;
            out += {char(p[2]), char(p[1]), char(p[0])};
        }
    return out;
}

// The frame matches the golden PPM when at most maxOffShare of its pixels
// have a channel more than tolerance away (and the sizes agree).
inline ::testing::AssertionResult FrameNearGolden(const std::filesystem::path& golden, const std::string& ppm,
                                                  int tolerance, double maxOffShare) {
    if (kv::test::UpdatingGoldenFiles() && !kv::test::WriteFileBytes(golden, ppm))
        return ::testing::AssertionFailure() << "golden " << golden.string() << " could not be written";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(golden, ec))
        return ::testing::AssertionFailure()
               << "golden " << golden.string() << " is missing; run with KV_UPDATE_GOLDEN=1 to write it";
    const std::string want = kv::test::ReadFileText(golden);
    // Both start with the same header when the sizes agree.
    const std::size_t start = ppm.find("255\n");
    if (start == std::string::npos || want.size() != ppm.size() || want.compare(0, start + 4, ppm, 0, start + 4) != 0)
        return ::testing::AssertionFailure() << "the frame's size differs from golden " << golden.string();
    std::size_t off = 0, pixels = 0;
    for (std::size_t i = start + 4; i + 2 < ppm.size(); i += 3, ++pixels) {
        bool far = false;
        for (std::size_t c = 0; c < 3; ++c)
            far |= std::abs(int(std::uint8_t(ppm[i + c])) - int(std::uint8_t(want[i + c]))) > tolerance;
        off += far;
    }
    if (double(off) <= maxOffShare * double(pixels)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << off << " of " << pixels << " pixels are off golden " << golden.string()
                                         << " by more than " << tolerance;
}

}  // namespace kv::animator::test
