// The mixer as a new user reads it, on a private X desktop at the 1280
// level: each column of the strips has its heading, a rest on a strip's
// control shows the skin's tip for it and a move away takes the tip along,
// and the master panel's labels are at least 10 pixels tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

constexpr int kW = 1280, kH = 1024;

// Whether a pixel stands out from a background colour (text on it).
bool Ink(uint32_t pixel, uint32_t background) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(int((pixel >> shift) & 0xFF) - int((background >> shift) & 0xFF)));
    return d > 60;
}

// Light text pixels (a tip's letters) in a rectangle.
int LightIn(kv::test::XDesktop& desk, int left, int top, int width, int height) {
    int n = 0;
    for (const uint32_t p : desk.GetArea(left, top, width, height))
        n += ((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0;
    return n;
}

// The rows a place's text covers: from its first to its last row with ink
// against the place's own background (its left edge's middle).
int InkHeight(const Picture& s, const Place& p) {
    const uint32_t back = s.At(p.x + 1, p.y + p.h / 2);
    int top = -1, bottom = -1;
    for (int32_t y = p.y + 1; y < p.y + p.h - 1; ++y)
        for (int32_t x = p.x + 2; x < p.x + p.w - 2; ++x)
            if (Ink(s.At(x, y), back)) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(Vimba50Mixer, HeadingsTipsAndLabelsAreThereToRead) {
    ProgramDesktop run({.width = kW, .height = kH, .name = "mixer-labels"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->windowWidth, 1280) << "not the 1280 level";
    run.Click(run.PlaceOf("MA_MIXER"));
    // A heading over every column, and the master panel's labels at least
    // 10 pixels tall (the panel is drawn a moment after the strips).
    const char* const headings[] = {"MX_HEAD_SOLO", "MX_HEAD_MUTE", "MX_HEAD_VOL", "MX_HEAD_PAN",
                                    "MX_HEAD_ECHO", "MX_HEAD_CHOR", "MX_HEAD_REV"};
    const char* const labels[] = {"MX_ECHO_TIME_LABEL", "MX_ECHO_FEEDBACK_LABEL", "MX_CHORUS_SPEED_LABEL",
                                  "MX_REVERB_PREDELAY_LABEL", "MX_EFF_LABEL_LED01"};
    std::string heights;
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "headings and labels",
        [&] {
            const Picture s = run.Screen("mixer");
            if (s.width != kW) return false;
            heights.clear();
            bool readable = true;
            for (const char* h : headings) {
                const int n = InkHeight(s, run.PlaceOf(h, "MIXER"));
                heights += std::string(h) + " " + std::to_string(n) + ", ";
                readable = readable && n >= 7;
            }
            for (const char* l : labels) {
                const int n = InkHeight(s, run.PlaceOf(l, "MIXEREFFECTS"));
                heights += std::string(l) + " " + std::to_string(n) + ", ";
                readable = readable && n >= 10;
            }
            return readable;
        },
        [&] { return "ink heights: " + heights; }));

    // A rest on a strip's control shows its tip just above the pointer; a
    // move onto the master panel's empty foot takes it away.
    const Place panel = run.PlaceOf("MX_BG_EFFECTS", "MIXEREFFECTS");
    const int awayX = panel.Cx(), awayY = panel.y + panel.h - 30;
    for (const char* control : {"MX_VOL_03", "MX_PAN_03", "MX_REV_03", "MX_SOLO03"}) {
        const Place c = run.PlaceOf(control, "MIXER");
        const int x = c.Cx(), y = c.Cy();
        const int tipLeft = x - 20, tipTop = y - 40;
        desk.MoveTo(awayX, awayY);
        // The tip of the control before has gone once the place holds still.
        int before = LightIn(desk, tipLeft, tipTop, 160, 30);
        ProgramDesktop::Wait([&] {
            desk.MoveTo(awayX, awayY);
            const int now = LightIn(desk, tipLeft, tipTop, 160, 30);
            return std::exchange(before, now) == now;
        });
        desk.MoveTo(x, y);
        EXPECT_TRUE(ProgramDesktop::WaitFor(std::string("the tip of ") + control,
                                            [&] { return LightIn(desk, tipLeft, tipTop, 160, 30) > before + 10; }));
        run.Grab(std::string("tip-") + control);
        desk.MoveTo(awayX, awayY);
        EXPECT_TRUE(ProgramDesktop::WaitFor(std::string("the tip of ") + control + " gone",
                                            [&] { return LightIn(desk, tipLeft, tipTop, 160, 30) <= before; }));
    }
}

}  // namespace
}  // namespace kv::shell::test
