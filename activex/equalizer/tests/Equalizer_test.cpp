// The equaliser control: values, colours, sizes, the mouse and the throttle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "activex/equalizer/CKv_equalizerCtrl.h"

namespace kv::equalizer {
namespace {

struct Sized {
    explicit Sized(int w = 200, int h = 100) {
        control.SetClock([this] { return now; });
        control.SetEventSink([this] { ++events; });
        control.Resize(w, h);
    }
    CKv_equalizerCtrl control;
    std::uint32_t now = 0;
    int events = 0;
};

TEST(EqualizerControl, SliderPositionsTakeOnlyValidValues) {
    CKv_equalizerCtrl unsized;
    unsized.SetSliderPosition(3, 1.0f);
    EXPECT_EQ(unsized.GetSliderPosition(3), 0.0f);
    EXPECT_EQ(unsized.GetSliderCount(), 10);

    Sized s;
    EXPECT_EQ(s.control.GetSliderPosition(3), 0.5f);  // every value starts in the middle
    s.control.SetSliderPosition(3, 1.0f);
    EXPECT_EQ(s.control.GetSliderPosition(3), 1.0f);
    struct Case {
        std::int16_t band;
        float value;
    };
    for (const Case c : {Case{3, 1.01f}, Case{3, -0.01f}, Case{3, std::numeric_limits<float>::quiet_NaN()},
                         Case{10, 0.5f}, Case{-1, 0.5f}}) {
        s.control.SetSliderPosition(c.band, c.value);
        EXPECT_EQ(s.control.GetSliderPosition(3), 1.0f) << c.band << " " << c.value;
    }
    EXPECT_EQ(s.control.GetSliderPosition(10), 0.0f);
    EXPECT_EQ(s.control.GetSliderPosition(-1), 0.0f);
    EXPECT_EQ(s.events, 0);  // values set by the host fire nothing
}

TEST(EqualizerControl, MarginsFollowTheSize) {
    struct Case {
        int w, h, mx, my;
    };
    for (const Case c : {Case{200, 100, 10, 8}, Case{1, 1, 8, 8}, Case{2000, 1000, 100, 60}, Case{400, 200, 20, 12}}) {
        Sized s(c.w, c.h);
        EXPECT_EQ(s.control.Settings().marginX, c.mx) << c.w;
        EXPECT_EQ(s.control.Settings().marginY, c.my) << c.h;
    }
}

TEST(EqualizerControl, ColoursPresetAndKeptOverAResize) {
    Sized s;
    s.control.SetColorsPreset();
    s.control.Resize(300, 150);
    const EqSettings& set = s.control.Settings();
    EXPECT_EQ(set.background, 0x00024Du);
    EXPECT_EQ(set.grid, 0x0009FFu);
    EXPECT_EQ(set.lineInside, 0xFFD800u);
    EXPECT_EQ(set.lineOutside, 0x40363Du);
}

TEST(EqualizerControl, PressSetsTheSliderUnderThePointer) {
    struct Case {
        int x, y;
        int slider;
        float value;
    };
    // 200 x 100: inner area 180 x 84 from (10, 8); a value of 1 at row 16,
    // 0 at row 84 and below; a press halfway between two columns takes the right one.
    for (const Case c : {Case{29, 16, 1, 1.0f}, Case{189, 84, 9, 0.0f}, Case{189, 99, 9, 0.0f}, Case{10, 0, 0, 1.0f},
                         Case{20, 50, 1, 1.0f - 34.0f / 67.2f}, Case{19, 50, 0, 1.0f - 34.0f / 67.2f},
                         Case{-40, 16, 0, 1.0f}, Case{500, 16, 9, 1.0f}}) {
        Sized s;
        s.control.MouseDown(c.x, c.y);
        EXPECT_NEAR(s.control.GetSliderPosition(static_cast<std::int16_t>(c.slider)), c.value, 1e-5)
            << c.x << "," << c.y;
        EXPECT_EQ(s.control.Renderer().DragSlider(), c.slider);
        s.control.MouseUp(c.x, c.y);
        EXPECT_EQ(s.control.Renderer().DragSlider(), -1);
    }
}

TEST(EqualizerControl, DragSweepsEverySliderPassed) {
    Sized s;
    s.control.MouseDown(29, 16);   // slider 1 at the top
    s.control.MouseMove(129, 84);  // slider 6 at the bottom, in one move
    for (int k = 0; k < 10; ++k) {
        float expected = 0.5f;
        if (k >= 1 && k <= 6) {
            const int row = 16 + (84 - 16) * (k - 1) / 5;
            expected = std::clamp(1.0f - static_cast<float>(row - 16) / 67.2f, 0.0f, 1.0f);
        }
        EXPECT_NEAR(s.control.GetSliderPosition(static_cast<std::int16_t>(k)), expected, 1e-5) << k;
    }
    // To the neighbouring slider: only that one changes.
    s.control.MouseMove(149, 16);
    EXPECT_NEAR(s.control.GetSliderPosition(7), 1.0f, 1e-6);
    EXPECT_NEAR(s.control.GetSliderPosition(6), 0.0f, 1e-6);
    EXPECT_EQ(s.control.GetSliderPosition(8), 0.5f);
}

TEST(EqualizerControl, EventsAtThePressAndEveryMoveNoneAtTheRelease) {
    Sized s;
    s.control.MouseMove(50, 50);  // not pressed
    EXPECT_EQ(s.events, 0);
    s.control.MouseDown(50, 50);
    EXPECT_EQ(s.events, 1);
    s.control.MouseUp(50, 50);
    EXPECT_EQ(s.events, 1);
    s.control.MouseDown(50, 50);
    for (int i = 0; i < 5; ++i) s.control.MouseMove(50 + i, 40);  // within the throttle: no redraw, still events
    EXPECT_EQ(s.events, 7);
    s.control.MouseUp(55, 40);
    s.control.MouseMove(60, 40);
    EXPECT_EQ(s.events, 7);
}

TEST(EqualizerControl, ThrottleAdaptsToTheDrawingTime) {
    Sized s;
    s.control.MouseDown(50, 50);
    // Drawings that take no time: the interval falls to 0.
    std::vector<std::uint32_t> seen;
    for (int i = 0; i < 21; ++i) {
        s.now += s.control.RedrawInterval() + 1;
        const int before = s.control.Redraws();
        s.control.MouseMove(50 + i, 50);
        EXPECT_EQ(s.control.Redraws(), before + 1);
        seen.push_back(s.control.RedrawInterval());
    }
    EXPECT_EQ(seen,
              (std::vector<std::uint32_t>{44, 39, 35, 31, 27, 24, 21, 18, 16, 14, 12, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // A move no later than the interval after the last drawing does not draw.
    s.now += 0;
    const int before = s.control.Redraws();
    s.control.MouseMove(90, 50);
    EXPECT_EQ(s.control.Redraws(), before);

    // Drawings of 100 ms: from 50 the interval rises to 90 and stays.
    Sized slow;
    slow.control.SetPresenter([&] { slow.now += 100; });
    slow.control.MouseDown(50, 50);
    for (int i = 0; i < 60; ++i) {
        slow.now += slow.control.RedrawInterval() + 1;
        slow.control.MouseMove(50 + i % 7, 50);
    }
    EXPECT_EQ(slow.control.RedrawInterval(), 90u);
}

TEST(EqualizerControl, NoInnerAreaIgnoresTheMouse) {
    for (const auto& [w, h] : {std::pair{16, 16}, std::pair{10, 100}, std::pair{1, 1}}) {
        Sized s(w, h);
        ASSERT_TRUE(s.control.Ready());
        s.control.MouseDown(w / 2, h / 2);
        s.control.MouseMove(0, 0);
        EXPECT_EQ(s.events, 0) << w << "x" << h;
        EXPECT_FALSE(s.control.Dragging());
    }
}

}  // namespace
}  // namespace kv::equalizer
