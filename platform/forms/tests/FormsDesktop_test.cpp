// The list control on a real desktop: SDL2 under openbox on a private X
// server. XTest wheel turns scroll it three rows a notch and a click selects
// the row under the pointer, as the screen shows.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/ListBox.h"
#include "platform/window/SdlBackend.h"
#include "testing/XDesktop.h"

using namespace kv::forms;
using namespace kv::window;
using kv::test::XDesktop;

extern "C" void __lsan_disable() __attribute__((weak));

TEST(FormsDesktop, TheListScrollsByTheWheelAndAClickSelectsTheRowUnderThePointer) {
    if (__lsan_disable) __lsan_disable();
    XDesktop x;
    if (!x.Running()) GTEST_SKIP() << x.Why();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    WindowLayer layer(std::make_unique<SdlBackend>());
    FontLibrary fonts;
    Look look;
    look.font = FontSpec{"DejaVu Sans", 10};
    look.selectionBack = 0xFF0000FF;
    const WindowId top = layer.Create(kNoWindow, Rect::FromSize(100, 100, 300, 200), "top", 0xFF808080);
    layer.SetFocusOnClick(top, true);
    ListBox list(layer, fonts, false, false);
    list.SetLook(look);
    const int32_t rh = list.RowHeight();
    list.Create(top, Rect::FromSize(20, 20, 200, rh * 5), "list");
    for (int i = 0; i < 20; ++i) list.AddItem("row " + std::to_string(i));
    int clicks = 0;
    list.OnClick = [&] { ++clicks; };
    list.Show(true);
    layer.Show(top, true);
    const auto pass = [&] { layer.Pump(); };
    const auto until = [&](std::string_view awaited, const std::function<bool()>& done,
                           const std::function<std::string()>& seen) {
        return kv::test::WaitFor(awaited, done, seen, {.step = pass, .rest = std::chrono::milliseconds(5)});
    };
    ASSERT_TRUE(until(
        "the grey form", [&] { return x.GetPixel(105, 105) == 0x808080; },
        [&] { return kv::test::PixelText(x.GetPixel(105, 105)); }));
    const Rect r = layer.ScreenRect(list.Window());

    x.MoveTo(r.left + 50, r.top + rh / 2);
    x.Press(5);  // one notch towards the user
    x.Release(5);
    ASSERT_TRUE(until(
        "row 3 at the top", [&] { return list.TopIndex() == 3; },
        [&] { return "row " + std::to_string(list.TopIndex()) + " at the top"; }));
    x.Click(r.left + 150, r.top + rh + rh / 2);  // the second row shown
    ASSERT_TRUE(until(
        "row 4 chosen", [&] { return list.ListIndex() == 4; },
        [&] { return "row " + std::to_string(list.ListIndex()) + " chosen"; }));
    EXPECT_EQ(clicks, 1);
    // The selected row shows in the selection colour on the screen.
    EXPECT_TRUE(until(
        "the chosen row blue", [&] { return x.GetPixel(r.left + 190, r.top + rh + rh / 2) == 0x0000FF; },
        [&] { return kv::test::PixelText(x.GetPixel(r.left + 190, r.top + rh + rh / 2)); }));
    EXPECT_EQ(x.GetPixel(r.left + 190, r.top + rh / 2), 0xFFFFFFu);
}
