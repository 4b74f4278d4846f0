/*
 * Repacks the chosen area of a drawn frame into a tight RGB buffer with its rows flipped, then
 * leaves the comparison, and any update of the golden, to MatchesGoldenPixels.
 */
#include "modules/trackview/tests/GoldenPicture.h"

#include <cstdint>
#include <vector>

namespace kv::trackview {

::testing::AssertionResult MatchesGolden(const gfx2d::Surface& frame, window::Rect area, const std::string& path,
                                         GoldenTolerance tolerance) {
    const int w = area.Width(), h = area.Height();
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = frame.View().At(area.left + x, area.top + y);     // B, G, R, A
            // With h = 3 the area's row 0 goes to buffer row 2.
            uint8_t* q = &rgb[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 3];  // bottom row first
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
        }
    return MatchesGoldenPixels(rgb, w, h, GoldenPixels::Rgb, path, tolerance);
}

}  // namespace kv::trackview
