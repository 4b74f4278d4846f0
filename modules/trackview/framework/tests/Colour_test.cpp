/*
 * Checks the framework's small helpers: packed colours and their text form, rectangles, frame
 * timing, memory blocks, the seeded generator and the stopwatch log. Tests that need time share a
 * fixture that puts a manual clock in the framework's place, so intervals are exact and nothing
 * waits; the others call the helpers directly.
 */
#include "modules/trackview/framework/Colour.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "modules/trackview/framework/MemBlock.h"
#include "modules/trackview/framework/Services.h"
#include "testing/FileBytes.h"
#include "testing/trackview/TestFiles.h"

namespace kv::trackview {
namespace {

TEST(Colour, PackAndUnpack) {
    EXPECT_EQ(PackRGB(255, 128, 0), 0xFF8000);
    CVec3 c;
    UnpackRGB(c, 0xFF8000);
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_NEAR(c.y, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
    // Bits above 23 reach red.
    UnpackRGB(c, 0x1FF8000);
    // Red takes 0x1FF = 511 here, not just the low 8 bits, so it comes out above 1.
    EXPECT_FLOAT_EQ(c.x, 511.0f / 255.0f);
}

TEST(Colour, ParseRGB) {
    struct Case {
        const char* text;
        int32_t want;
    };
    // Missing components count as 0, but text that does not start with a number gives 0 as a
    // whole, even when numbers follow.
    const Case cases[] = {
        {"10,20,30", PackRGB(10, 20, 30)},
        {"10, 20, 30", PackRGB(10, 20, 30)},
        {"10", PackRGB(10, 0, 0)},
        {"x10,20,30", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRGB(c.text), c.want) << c.text;
    EXPECT_EQ(ParseRGB(nullptr), 0);
}

TEST(Colour, RectHelpers) {
    CRectF r;
    CRectF::AtPointMinusOne(5, 7, r);
    EXPECT_EQ(r, (CRectF{4, 6, 4, 6}));
    CRectF::SetInfinite(r);
    EXPECT_LT(r.x0, -1e38f);
    EXPECT_GT(r.y1, 1e38f);
}

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override { SetFrameworkClock(&clock); }
    // The clock is a member of the fixture, so the framework must let go of it before the fixture
    // is destroyed.
    void TearDown() override { SetFrameworkClock(nullptr); }
    kv::window::ManualClock clock{1000};
};

TEST_F(FrameTimerTest, AveragesTheLastIntervals) {
    // Ten samples span nine intervals, hence the division by 9: after three ticks of 20 ms the
    // mean is 60 / 9 = 6.67 ms, and the ninth tick brings it to 20 ms.
    CFrameTimer timer(10);
    EXPECT_EQ(timer.FrameTime(), 0.0f);
    float t = 0;
    for (int i = 1; i <= 9; ++i) {
        clock.Advance(20);
        t = timer.Tick();
        // Right after the reset the old samples all hold the start time.
        EXPECT_NEAR(t, 0.02f * float(i) / 9.0f, 1e-6) << i;
    }
    for (int i = 0; i < 25; ++i) {
        clock.Advance(20);
        t = timer.Tick();
        EXPECT_NEAR(t, 0.02f, 1e-6);
    }
}

TEST_F(FrameTimerTest, ClockWrapAndResizing) {
    // 16 ms before the 32-bit wrap: 40 ms later the clock reads 24, yet the interval must still
    // count as 40. Three samples hold two intervals, so two ticks give 80 / 2 = 40 ms.
    clock.Set(0xFFFFFFF0u);
    CFrameTimer timer(3);
    clock.Advance(40);  // wraps past zero
    timer.Tick();
    clock.Advance(40);
    EXPECT_NEAR(timer.Tick(), 0.04f, 1e-6);
    // Resizing starts the history afresh at the current time: 49 ms over 49 intervals is 1 ms.
    EXPECT_TRUE(timer.Reset(50));
    EXPECT_EQ(timer.SampleCount(), 50);
    clock.Advance(49);
    EXPECT_NEAR(timer.Tick(), 0.001f, 1e-6);
}

TEST_F(FrameTimerTest, TooFewSamplesNeverDividesByZero) {
    // A single sample has no interval to average, so it is treated like a size of zero or less.
    for (int n : {-3, 0, 1}) {
        CFrameTimer timer(n);
        EXPECT_EQ(timer.SampleCount(), 0);
        clock.Advance(10);
        EXPECT_EQ(timer.Tick(), 0.0f);
    }
}

TEST(MemBlock, ResizeTable) {
    CMemBlock block;
    EXPECT_NE(block.Resize(16), nullptr);
    EXPECT_EQ(block.Size(), 16);
    for (int n : {0, -1}) {
        EXPECT_EQ(block.Resize(n), nullptr);
        EXPECT_EQ(block.Data(), nullptr);
    }
    CQuadBlock quads;
    CGlyphQuad* q = quads.Resize(3);
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 3; ++i)
        for (const auto& v : q[i].v) EXPECT_EQ(v.s + v.t + v.x + v.y + v.z, 0.0f);
    EXPECT_EQ(quads.Resize(0), nullptr);
    EXPECT_EQ(quads.Count(), 0);
}

TEST(Services, RandIsSeededAndInRange) {
    SeedFrameworkRand(7);
    int first[5];
    for (int& v : first) {
        v = FrameworkRand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kRandMax);
    }
    SeedFrameworkRand(7);
    for (int v : first) EXPECT_EQ(FrameworkRand(), v);
}

TEST_F(FrameTimerTest, StopwatchLog) {
    kv::test::TempFolder dir{"trackfw"};
    CStopwatchLog log;
    log.path = dir.File("log.txt");
    log.Log("dropped");
    EXPECT_FALSE(std::filesystem::exists(log.path));
    log.enabled = true;
    clock.Advance(1500);
    // The clock itself reads 2500 by now; the line holds the 1.5 seconds elapsed instead.
    log.Log("step");
    EXPECT_EQ(kv::test::ReadFileBytes(log.path), test::Bytes("1.500 secs:     step\n"));
}

}  // namespace
}  // namespace kv::trackview
