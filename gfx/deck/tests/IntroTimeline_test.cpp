// The intro's timeline: answers by position, the reveal, the flash, the
// progress numbers, the fall, the abort's switch-off, and frames of a whole
// run at a fixed seed against their goldens.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/deck/IntroContainer.h"
#include "gfx/deck/tests/IntroRig.h"
#include "testing/GoldenFile.h"

namespace kv::gfx::deck {
namespace {

using test::IntroRig;

// Returns a copy, so later drawing leaves the snapshot alone. It spans pitch x height bytes, so
// two snapshots compare equal only if any bytes beyond the visible width match too.
std::vector<uint8_t> WindowBytes(const IntroRig& rig) {
    const auto& v = rig.window.View();
    return std::vector<uint8_t>(v.data, v.data + v.pitch * v.height);
}

TEST(IntroTimeline, AnswersByPosition) {
    const struct {
        int32_t position;
        int32_t answer;
        bool draws;
    } cases[] = {
        {0, 1, false},      {50, 1, false},    {99, 1, false},        {100, 1, true},
        {27999, 1, true},   {28000, 0, false}, {28999, 0, false},     {29000, 0, false},
        {100000, 0, false}, {-5, 0, false},    {INT32_MIN, 0, false},
    };
    for (const auto& c : cases) {
        // A new rig for each case, since Refresh carries state from call to call and an earlier
        // position could change a later answer.
        IntroRig rig;
        rig.SetUpAll();
        // SetUpAll leaves the screen picture in the window. On black, a refresh that draws that
        // same picture still shows up as a change.
        FillArea(rig.WindowSurface(), rig.WindowSurface().GetBounds(), 0);
        const auto before = WindowBytes(rig);
        EXPECT_EQ(rig.Intro().Refresh(c.position), c.answer) << c.position;
        EXPECT_EQ(WindowBytes(rig) != before, c.draws) << c.position;
    }
}

TEST(IntroTimeline, A480RowPictureRises11RowsAStepInEightStrips) {
    IntroRig rig(32, 64, 480);
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    // 100 is the first position that draws, so the first call already moves strip 0 up: 480 - 11 =
    // 469. Strip 1 waits at the bottom edge, 480, until strip 0 has arrived.
    int32_t t = 100;
    in.Refresh(t++);
    EXPECT_EQ(in.StripTop(0), 469);
    EXPECT_EQ(in.StripTop(1), 480);
    // 44 steps take a strip from 480 past the top (480 - 44 x 11 < 0).
    for (int32_t i = 1; i < 44; ++i) in.Refresh(t++);
    // After 43 steps the strip is at 480 - 473 = 7. The 44th would take it to -4, and the top is
    // held at 0.
    EXPECT_EQ(in.StripTop(0), 0);
    EXPECT_EQ(in.StripTop(1), 480);
    for (int32_t i = 44; i < 8 * 44; ++i) in.Refresh(t++);
    EXPECT_EQ(in.StripTop(7), 0);
    EXPECT_FALSE(in.RevealDone());
    EXPECT_FALSE(in.LevelBar(0).Made());
    // No ninth strip: the next step ends the reveal and makes the level bars.
    in.Refresh(t++);
    EXPECT_TRUE(in.RevealDone());
    EXPECT_TRUE(in.LevelBar(0).Made());
    EXPECT_EQ(rig.WindowIndex(63, 479), IntroRig::ScreenIndex(63, 479));
}

TEST(IntroTimeline, TheWindowIsInvertedFor50UnitsOnce) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    const uint32_t shown = rig.WindowColour(5, 70);
    in.Refresh(3401);
    EXPECT_EQ(rig.WindowColour(5, 70), shown ^ 0xFFFFFFu);
    // Still inverted once: a second inversion within the 50 units would give the original colour
    // back.
    in.Refresh(3450);
    EXPECT_EQ(rig.WindowColour(5, 70), shown ^ 0xFFFFFFu);
    in.Refresh(3451);
    EXPECT_EQ(rig.WindowColour(5, 70), shown);
    // Positions after the flash must not start it again, so the colour has to stay as restored.
    in.Refresh(3460);
    in.Refresh(3600);
    EXPECT_EQ(rig.WindowColour(5, 70), shown);
}

// From 8590 on, the expected numbers equal 1 + (position - 8590) x 99 / 1930, cut to a whole
// number: 9545 gives 1 + 48 = 49, 9546 gives 1 + 49 = 50. Before 8590 the value stays 0.
TEST(IntroTimeline, ProgressOneCountsFrom8590To10520) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    const struct {
        int32_t position, shown;
    } steps[] = {{8570, 0}, {8589, 0}, {8590, 1}, {9545, 49}, {9546, 50}, {10519, 99}, {10520, 100}};
    for (const auto& s : steps) {
        rig.now += 20;
        EXPECT_EQ(in.Refresh(s.position), 1) << s.position;
        EXPECT_EQ(in.LastProgress(), s.shown) << s.position;
    }
    EXPECT_EQ(in.ProgressBar(1).Length(), 39);
}

TEST(IntroTimeline, TheStatusLineBlinksByTheHundredsDigitOnceTheThirdBarIsFull) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    // The status pair's second item lies 8 pixels after the first (10 wide)
    // at the status point (60, 40).
    const struct {
        int32_t position, shown;
    } steps[] = {
        {17300, 205},                            // still the third stage: in progress
        {17350, 206},                            // hundreds digit 3: success shown
        {17500, IntroRig::ScreenIndex(79, 41)},  // 5: success at 0 %, hidden
        {17650, IntroRig::ScreenIndex(79, 41)},  // 6: still hidden
        {18100, 206},                            // 1: shown again
    };
    for (const auto& s : steps) {
        rig.now += 20;
        EXPECT_EQ(in.Refresh(s.position), 1) << s.position;
        // The second item starts at 60 + 10 + 8 = 78, so (79, 41) lies just inside it. At 0 % the
        // blend gives the background, which is why a hidden item reads as the screen picture's
        // index.
        EXPECT_EQ(rig.WindowIndex(79, 41), s.shown) << s.position;
    }
}

TEST(IntroTimeline, WhileTheBarsFallAStepIsDrawnOncePerHundredUnits) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    EXPECT_EQ(in.Refresh(21000), 1);
    const auto before = WindowBytes(rig);
    // The clock moves along with the position, yet 21050 is in the same hundred as 21000, so the
    // call answers 0 and leaves the window untouched.
    rig.now += 50;
    EXPECT_EQ(in.Refresh(21050), 0);
    EXPECT_EQ(WindowBytes(rig), before);
    rig.now += 50;
    EXPECT_EQ(in.Refresh(21100), 1);
}

// Position -1 is the abort; other negative positions answer 0 and draw nothing. Each call moves
// the switch-off on one stage: arming, a white window, a black one, then the line. From there the
// rig's clock sets the line's length, and the last call answers 0.
TEST(IntroTimeline, AnAbortSwitchesOffToADot) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    EXPECT_EQ(in.Refresh(5000), 1);
    EXPECT_EQ(in.Refresh(-1), 1);  // armed, nothing drawn yet
    EXPECT_EQ(in.Refresh(-1), 1);
    EXPECT_EQ(rig.WindowColour(10, 10), 0xFFFFFFu);
    EXPECT_EQ(in.Refresh(-1), 1);
    EXPECT_EQ(rig.WindowColour(10, 10), 0u);
    // The line across the middle row shrinks with the clock from both ends.
    EXPECT_EQ(in.Refresh(-1), 1);
    // With no time elapsed the line starts at x = 2 and ends before 96 - 2 = 94. After 200 units
    // the same mirroring gives 26 and 70.
    EXPECT_EQ(rig.WindowColour(1, 36), 0u);
    EXPECT_EQ(rig.WindowColour(2, 36), 0xFFFFFFu);
    EXPECT_EQ(rig.WindowColour(93, 36), 0xFFFFFFu);
    EXPECT_EQ(rig.WindowColour(94, 36), 0u);
    rig.now += 200;  // x = 2 + 48 x 200 x 0.0025 = 26
    EXPECT_EQ(in.Refresh(-1), 1);
    EXPECT_EQ(rig.WindowColour(25, 36), 0u);
    EXPECT_EQ(rig.WindowColour(26, 36), 0xFFFFFFu);
    EXPECT_EQ(rig.WindowColour(69, 36), 0xFFFFFFu);
    EXPECT_EQ(rig.WindowColour(70, 36), 0u);
    // At 400 units x would be 2 + 48 x 400 x 0.0025 = 50, past the centre at 48, so the two ends
    // have met and the dot takes the line's place.
    rig.now += 200;
    EXPECT_EQ(in.Refresh(-1), 0);  // the dot
    EXPECT_EQ(rig.WindowColour(48, 36), 0xFFFFFFu);
    EXPECT_EQ(rig.WindowColour(46, 34), 0u);  // its corners are rounded off
    EXPECT_EQ(rig.WindowColour(47, 34), 0xFFFFFFu);
    EXPECT_EQ(rig.WindowColour(30, 36), 0u);
}

TEST(IntroTimeline, AnAbortAfterTheEndingIsAPositionBeyondTheScript) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    EXPECT_EQ(in.Refresh(24000), 1);
    // At 24000 the script's own ending is under way, so -1 starts no second switch-off and answers
    // 0 at once.
    EXPECT_EQ(in.Refresh(-1), 0);
}

// Writes one text line per pixel row, each pixel as four hex digits of its 15-bit colour.
// Differences lost in the reduction to 15 bits do not show, and a change of this format
// invalidates the stored goldens.
std::string Dump(const IntroRig& rig) {
    std::string dump;
    char cell[8];
    for (int32_t y = 0; y < rig.height; ++y)
        for (int32_t x = 0; x < rig.width; ++x) {
            std::snprintf(cell, sizeof cell, "%04X%c", To15(rig.WindowColour(x, y)), x + 1 == rig.width ? '\n' : ' ');
            dump += cell;
        }
    return dump;
}

TEST(IntroTimeline, FramesOfAWholeRunMatchTheirGoldens) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    const struct {
        int32_t position;
        const char* golden;
    } frames[] = {{1500, "intro_1500.txt"}, {9000, "intro_9000.txt"}, {18000, "intro_18000.txt"}};
    size_t next = 0;
    int32_t answer = 1;
    // Golden positions must be multiples of 5 in ascending order, or the loop steps past them. The
    // test on next also ends the run after the last golden, before frames[next] could be read out
    // of range.
    for (int32_t t = 0; t < 28000 && next < std::size(frames); t += 5) {
        // The clock advances one unit per call, in a fixed ratio to the position, so that each run
        // repeats the same frames.
        ++rig.now;
        answer = in.Refresh(t);
        if (t < 20700) {
            EXPECT_EQ(answer, 1) << t;
        }
        if (t == frames[next].position) {
            EXPECT_TRUE(
                kv::test::MatchesGoldenFile(std::string(KV_GFXDECK_GOLDEN "/") + frames[next].golden, Dump(rig)))
                << t;
            ++next;
        }
    }
    // Catches a golden position the loop never met, which would otherwise go uncompared without a
    // failure.
    EXPECT_EQ(next, std::size(frames));
}

}  // namespace
}  // namespace kv::gfx::deck
