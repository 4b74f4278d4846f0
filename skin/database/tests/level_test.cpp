/*
 * Checks which resolution level ChooseResolutionLevel picks from a forced width, the screen size
 * and the installed markers, and the table of levels it goes with.
 */
#include <gtest/gtest.h>

#include <set>

#include "kv/skin/database.h"

namespace kv::skin {

// A forced width that names a level wins even without its marker: 800 gives 2 although marker 2 is
// absent. Otherwise the screen sets the upper bound: 1024x768 with markers 1 and 2 falls to 2, but
// with only 4 and 5 it stays at 3.
TEST(ResolutionLevel, ScreenAndInstalledMarkersDecide) {
    const struct {
        int32_t force;
        ScreenSize screen;
        std::set<int> markers;
        int level;
    } cases[] = {
        {0, {1024, 768}, {1, 2, 3}, 3},
        {0, {1024, 768}, {1, 2}, 2},
        {0, {1024, 768}, {}, 3},
        {0, {1024, 768}, {4, 5}, 3},
        {0, {1280, 768}, {1, 2, 3, 4, 5, 6}, 3},
        {0, {1920, 1200}, {1, 2, 3, 4, 5, 6}, 6},
        {0, {3840, 2160}, {1, 2, 3, 4, 5, 6}, 6},
        {0, {640, 480}, {1, 2, 3, 4, 5, 6}, 1},
        {0, {641, 480}, {1, 2, 3, 4, 5, 6}, 1},
        {0, {641, 600}, {1, 2, 3, 4, 5, 6}, 2},
        {800, {1600, 1200}, {1, 3, 4, 5, 6}, 2},
        {1152, {640, 480}, {}, 4},
        // A width that names no level leaves the choice to the screen.
        {1000, {1024, 768}, {1, 2, 3}, 3},
    };
    for (const auto& c : cases) {
        const int level = ChooseResolutionLevel(c.force, c.screen, [&c](int k) { return c.markers.count(k) > 0; });
        EXPECT_EQ(level, c.level) << c.force << " " << c.screen.width << "x" << c.screen.height;
    }
}

TEST(ResolutionLevel, TableOfLevels) {
    // Levels count from 1 and the table from 0, so l[2] is level 3. Its width of 1024 gives 40 *
    // 1024 / 1280 = 32.
    const auto& l = ResolutionLevels();
    ASSERT_EQ(l.size(), 6u);
    for (const auto& level : l) EXPECT_EQ(level.factor, 40 * level.width / 1280) << level.width;
    EXPECT_STREQ(l[2].marker, "Grafike\\kuvo.bmp");
    EXPECT_STREQ(l[2].graphicsFolder, "grafike\\");
}

}  // namespace kv::skin
