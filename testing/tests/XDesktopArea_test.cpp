// A block of the screen read in one request gives, pixel by pixel, what
// reading each pixel alone gives, and 0 outside the block and off the screen:
// inside the screen, over its edges and beside it.
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testing/WaitFor.h"
#include "testing/XDesktop.h"

namespace kv::test {
namespace {

constexpr int kScreenW = 64, kScreenH = 48;
constexpr uint32_t kRoot = 0x204060, kWindow = 0xC08010;

TEST(XDesktopArea, ABlockReadsAsItsPixelsOneByOne) {
    XDesktop desk(XDesktop::Options{kScreenW, kScreenH, false});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();
    desk.PaintRoot(kRoot);
    // A window of the test's own over the bottom right corner, so a block
    // holds two colours and the screen's edges cut it.
    Display* d = XOpenDisplay(desk.DisplayName().c_str());
    ASSERT_NE(d, nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 50, 30, 30, 30, 0, 0, kWindow);
    XMapWindow(d, w);
    XSync(d, False);
    ASSERT_TRUE(WaitForValue(
        "the window's colour at 55,35", [&] { return desk.GetPixel(55, 35); },
        [](uint32_t c) { return c == kWindow; }));

    struct Case {
        const char* what;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"inside the screen, across the window's corner", 40, 20, 20, 20},
        {"the whole screen", 0, 0, kScreenW, kScreenH},
        {"over the right and bottom edges", 56, 40, 16, 16},
        {"over the left and top edges", -5, -3, 10, 8},
        {"beside the screen", kScreenW + 2, 4, 6, 6},
    };
    for (const Case& c : cases) {
        const XDesktop::Area area = desk.ReadArea(c.x, c.y, c.w, c.h);
        int differing = 0;
        std::string first;
        for (int y = c.y - 1; y <= c.y + c.h; ++y)
            for (int x = c.x - 1; x <= c.x + c.w; ++x) {
                const bool inBlock = x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h;
                const bool onScreen = x >= 0 && y >= 0 && x < kScreenW && y < kScreenH;
                const uint32_t expected = inBlock && onScreen ? desk.GetPixel(x, y) : 0;
                if (area.At(x, y) == expected) continue;
                if (differing++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + ": " + PixelText(area.At(x, y)) + ", alone " +
                            PixelText(expected);
            }
        EXPECT_EQ(differing, 0) << c.what << ", first at " << first;
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

}  // namespace
}  // namespace kv::test
