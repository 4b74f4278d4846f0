// The real arranger module in a real window: the bridge over the real engine
// and Trackview.so, its arranger parented into a scene window of the SDL
// window layer on a private X desktop. A clip dragged with the pointer moves
// on the screen, the document took the move (it can be undone), and the
// undo puts it back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/LoadedLibrary.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace {

using kv::test::XDesktop;
using kv::window::Rect;

// The fixture look: 80 pixels a bar, 40 a track, margins of 6 and 7 pixels.
constexpr int kBar = 80, kTrack = 40, kMarginX = 6, kMarginY = 7;
constexpr int kLeft = 40, kTop = 30;  // the arranger in the scene window
// The fixture look beside the modules under a name of this process's own:
// test processes run side by side and must not read each other's half-written copy.
struct FixtureConstants {
    FixtureConstants() { std::ofstream(path) << std::ifstream(KV_ARRANGER_FIXTURE).rdbuf(); }
    ~FixtureConstants() { std::remove(path.c_str()); }
    const std::string name = "ArrangerConstants_desktop_" + std::to_string(::getpid()) + ".txt";
    const std::string path = std::string(KV_TRACKVIEW_MODULES) + "/" + name;
};

bool Lit(uint32_t px) { return std::max({px >> 16 & 0xFF, px >> 8 & 0xFF, px & 0xFF}) >= 0x90; }

TEST(TrackviewDesktop, AClipDraggedWithThePointerMovesInTheDocument) {
    // SDL's X and GL libraries keep allocations for the life of the process.
    if (__lsan_disable) __lsan_disable();
    auto x = std::make_unique<XDesktop>();
    if (!x->Running()) GTEST_SKIP() << x->Why();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    auto layer = std::make_unique<kv::window::WindowLayer>(std::make_unique<kv::window::SdlBackend>());
    const kv::window::WindowId scene =
        layer->Create(kv::window::kNoWindow, Rect::FromSize(0, 0, 600, 320), "scene", 0xFF204020);
    layer->Show(scene, true);

    const FixtureConstants constants;
    kv::test::LoadedLibrary sg{KV_SOUNDGATE_LIB};
    ASSERT_EQ(sg.Call<int>("DoSoundgateInit", KV_TRACKVIEW_MODULES, constants.name.c_str(), "", 0, 0, 480, 240,
                           140.0 / 60.0, 4, 0, 0, 0),
              0);
    ASSERT_EQ(sg.Call<int>("SetArrangerParent", kv::window::HandleOf(layer->Ref(scene)), 1), 0);
    ASSERT_EQ(sg.Call<int>("MoveArranger", kLeft, kTop, 480, 240), 0);
    ASSERT_EQ(
        sg.Call<int>("ArrangerCreateNewClip", 1, 0.0f, 4.0, "Loop", "/nonexistent/loop.wav", 1, 0, 0, 0, 0, 0, -1), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    auto frame = [&] {
        layer->Pump();
        sg.Call<int>("UpdateArrangerWindow");
        layer->Render();
    };
    // Track 1's clip covers beats 0-4 (its body in the lower part of the
    // track's row); beats 12-16 are empty.
    const int y = kTop + kMarginY + kTrack + kTrack * 3 / 4;
    const int from = kLeft + kMarginX + 2 * kBar / 4, to = from + 3 * kBar;
    // What the row shows where the clip starts and where it is dragged to.
    const auto seen = [&] {
        return "at the clip " + kv::test::PixelText(x->GetPixel(from, y)) + ", three bars on " +
               kv::test::PixelText(x->GetPixel(to, y));
    };
    const kv::test::WaitOptions passes{.step = frame, .rest = std::chrono::milliseconds(5)};
    EXPECT_TRUE(kv::test::WaitFor(
        "the clip drawn", [&] { return Lit(x->GetPixel(from, y)); }, seen, passes));
    EXPECT_FALSE(Lit(x->GetPixel(to, y)));

    x->MoveTo(from, y);
    frame();
    x->Press(1);
    frame();
    for (int step = 1; step <= 6; ++step) {
        x->MoveTo(from + (to - from) * step / 6, y);
        frame();
    }
    x->Release(1);
    // The release reaches the module, which reports the move; the document
    // takes it as an undo step and the view follows the document.
    EXPECT_TRUE(kv::test::WaitFor(
        "the move as an undo step", [&] { return sg.Call<int>("MainCanUndo") == 1; },
        [&] { return "MainCanUndo " + std::to_string(sg.Call<int>("MainCanUndo")); }, passes));
    EXPECT_TRUE(kv::test::WaitFor(
        "the clip drawn three bars on", [&] { return Lit(x->GetPixel(to, y)) && !Lit(x->GetPixel(from, y)); }, seen,
        passes));
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_TRUE(kv::test::WaitFor(
        "the clip drawn back where it was", [&] { return Lit(x->GetPixel(from, y)) && !Lit(x->GetPixel(to, y)); }, seen,
        passes));

    // The module's window leaves the layer before the layer goes.
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    layer.reset();
}

}  // namespace
