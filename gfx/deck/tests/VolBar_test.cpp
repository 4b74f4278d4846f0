// Volume bars: orientation and length, the 10 ms gate, the fall by elapsed
// time, the peak marker's countdown, the ramp and the handles.
#include "gfx/deck/VolBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/gfx2d/Blit.h"
#include "testing/GoldenFile.h"

namespace kv::gfx::deck {
namespace {

constexpr int32_t kFull = 32767;

struct BarRig {
    gfx2d::Surface window{200, 150, gfx2d::PixelFormat::Bgra32};
    uint32_t now = 1000;
    VolBar bar{now};
    BarRig(int32_t w, int32_t h, int32_t bits = 32) {
        gfx2d::Fill(window, window.View().GetBounds(), 0xFF204060);
        EXPECT_TRUE(bar.CreateBar(window, 10, 20, w, h, bits));
    }
    void Draw(int32_t level, uint32_t afterMs = 10) {
        now += afterMs;
        bar.SetLevel(level, window, now);
    }
    uint32_t Shown(int32_t x, int32_t y) const { return bar.Shown().View().GetPixel(x, y); }
    uint32_t Lit(int32_t x, int32_t y) const { return bar.Lit().View().GetPixel(x, y); }
};

TEST(VolBar, OrientationAndFullLength) {
    const struct {
        int32_t w, h;
        bool vertical;
        int32_t full;
    } cases[] = {{100, 10, false, 99}, {10, 100, true, 49}, {40, 40, false, 39}, {1, 2, true, 0}};
    for (const auto& c : cases) {
        BarRig rig(c.w, c.h);
        EXPECT_EQ(rig.bar.Vertical(), c.vertical) << c.w << "x" << c.h;
        rig.Draw(kFull);
        EXPECT_EQ(rig.bar.Length(), c.full) << c.w << "x" << c.h;
    }
}

TEST(VolBar, AHorizontalBarLightsEvenColumnsBelowItsLength) {
    BarRig rig(100, 10);
    rig.Draw(kFull);
    for (int32_t x = 0; x <= 96; x += 2) EXPECT_EQ(rig.Shown(x, 0), rig.Lit(x, 0)) << x;
    EXPECT_EQ(rig.Shown(1, 0), 0xFF000000u);  // odd columns stay black
    EXPECT_EQ(rig.Shown(97, 0), 0xFF000000u);
    EXPECT_EQ(rig.Shown(98, 0), rig.Lit(98, 0));  // the peak marker (peak 99)
    EXPECT_EQ(rig.Shown(0, 9), 0xFF000000u);      // the last row is never touched
    // Shown in the window at the bar's place.
    EXPECT_EQ(rig.window.View().GetPixel(10, 20), rig.Lit(0, 0));
}

TEST(VolBar, AVerticalBarAlwaysLightsItsBottomPair) {
    BarRig rig(10, 100);
    rig.Draw(0);
    EXPECT_EQ(rig.Shown(3, 98), rig.Lit(0, 98));  // pair 0's upper row
    EXPECT_NE(rig.Shown(3, 96), rig.Lit(0, 96));
    EXPECT_EQ(rig.Shown(3, 99), 0xFF000000u);
    rig.Draw(kFull);
    for (int32_t y = 0; y < 100; y += 2) EXPECT_EQ(rig.Shown(5, y), rig.Lit(0, y)) << y;
}

TEST(VolBar, DrawsWithin10MsCountOnceAndTheBarFallsByElapsedTime) {
    BarRig rig(100, 10);
    rig.Draw(kFull);
    ASSERT_EQ(rig.bar.Length(), 99);
    rig.Draw(0, 9);  // 9 ms later: ignored
    EXPECT_EQ(rig.bar.Length(), 99);
    rig.Draw(0, 1);  // 10 ms after the last that counted: one unit
    EXPECT_EQ(rig.bar.Length(), 98);
    rig.Draw(0, 250);  // 25 units, whatever the call count
    EXPECT_EQ(rig.bar.Length(), 73);
    for (int i = 0; i < 10; ++i) rig.Draw(0, 10);
    EXPECT_EQ(rig.bar.Length(), 63);
    rig.Draw(0, 100000);
    EXPECT_EQ(rig.bar.Length(), 0);
}

TEST(VolBar, ThePeakClearsAfterFourDrawsThenEverySixteen) {
    BarRig rig(100, 10);
    rig.Draw(kFull / 2);
    EXPECT_EQ(rig.bar.Peak(), 49);
    EXPECT_EQ(rig.bar.PeakCountdown(), 3);
    for (int i = 0; i < 3; ++i) rig.Draw(kFull / 2);
    EXPECT_EQ(rig.bar.Peak(), 0);
    EXPECT_EQ(rig.bar.PeakCountdown(), 16);
    // A constant level keeps the marker off until the level rises.
    rig.Draw(kFull / 2);
    EXPECT_EQ(rig.bar.Peak(), 0);
    rig.Draw(kFull);
    EXPECT_EQ(rig.bar.Peak(), 99);
    EXPECT_EQ(rig.bar.PeakCountdown(), 14);
    for (int i = 0; i < 13; ++i) rig.Draw(kFull);
    EXPECT_EQ(rig.bar.PeakCountdown(), 1);
    EXPECT_EQ(rig.bar.Peak(), 99);
    rig.Draw(kFull);
    EXPECT_EQ(rig.bar.Peak(), 0);
    EXPECT_EQ(rig.bar.PeakCountdown(), 16);
    // A vertical bar shows its marker again at once at the current length.
    BarRig tall(10, 100);
    for (int i = 0; i < 4; ++i) tall.Draw(kFull / 2);
    EXPECT_EQ(tall.bar.Peak(), 0);
    tall.Draw(kFull / 2);
    EXPECT_EQ(tall.bar.Peak(), 24);
}

TEST(VolBar, TheRampRunsFromTheQuietEndToRedAndBlocksOnEightBitDisplays) {
    BarRig rig(90, 6);
    EXPECT_EQ(rig.Lit(0, 0) & 0xFFFFFFu, 0x04827Du);   // one step from the quiet end (R 0, G 128, B 128)
    EXPECT_EQ(rig.Lit(59, 0) & 0xFFFFFFu, 0xFFFF00u);  // yellow after 2w/3
    EXPECT_EQ(rig.Lit(89, 3) & 0xFFFFFFu, 0xFF0000u);  // red at the loud end
    BarRig blocks(80, 6, 8);
    EXPECT_EQ(blocks.Lit(0, 0) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(blocks.Lit(40, 0) & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(blocks.Lit(79, 0) & 0xFFFFFFu, 0xFF0000u);
}

TEST(VolBar, AFallingBarLeavesAFadingTrail) {
    BarRig rig(20, 3);
    rig.Draw(kFull);
    const uint32_t lit = rig.Lit(10, 0);
    rig.Draw(0, 100);  // falls 10 units: column 10 is now in the trail
    const uint32_t trail = 0xFF000000u | ((lit & 0xFCFCFCu) >> 2) | ((lit & 0xFEFEFEu) >> 1);
    EXPECT_EQ(rig.Shown(10, 0), trail);
}

TEST(VolBar, TheContainerRefusesWhatItCannotMakeAndStaleHandles) {
    VolBarContainer bars;
    gfx2d::Surface window(50, 50, gfx2d::PixelFormat::Bgra32);
    EXPECT_EQ(bars.Init(window, 0, 0, 0, 10, 32, 0), 0u);
    EXPECT_EQ(bars.Init(window, 0, 0, 10, -1, 32, 0), 0u);
    EXPECT_EQ(bars.Init(window, 0, 0, 1 << 20, 1 << 20, 32, 0), 0u);
    EXPECT_EQ(bars.Count(), 0);
    const uint32_t a = bars.Init(window, 40, 40, 30, 5, 32, 0);  // sticks out of the window: clipped
    const uint32_t b = bars.Init(window, -10, -10, 5, 30, 32, 0);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(bars.Count(), 2);
    bars.Draw(a, kFull, window, 20);
    bars.Draw(b, kFull, window, 20);
    bars.Draw(b, kFull, gfx2d::SurfaceView{}, 40);  // no target: drawn into nothing
    bars.Remove(a);
    EXPECT_EQ(bars.Find(a), nullptr);
    bars.Draw(a, kFull, window, 60);  // stale: nothing
    bars.Remove(a);
    EXPECT_EQ(bars.Count(), 1);
    bars.Close();
    EXPECT_EQ(bars.Count(), 0);
    const uint32_t c = bars.Init(window, 0, 0, 10, 10, 32, 0);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    bars.Draw(b, kFull, window, 80);
    EXPECT_EQ(bars.Find(b), nullptr);
}

TEST(VolBar, ABarHalfWayMatchesTheGolden) {
    BarRig rig(24, 4);
    rig.Draw(kFull);
    rig.Draw(kFull / 2, 60);  // falls 6 units from 23: length 17
    std::string dump;
    char cell[10];
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            std::snprintf(cell, sizeof cell, "%06X%c", rig.Shown(x, y) & 0xFFFFFFu, x == 23 ? '\n' : ' ');
            dump += cell;
        }
    EXPECT_TRUE(kv::test::MatchesGoldenFile(KV_GFXDECK_GOLDEN "/volbar_24x4.txt", dump));
}

}  // namespace
}  // namespace kv::gfx::deck
