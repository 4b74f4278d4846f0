// The animator's window on a private X desktop through the SDL window layer,
// as the program has it: a child of a scene window, drawn while the song
// plays with the frame rate shown. Full screen covers the screen; Escape
// typed with XTest brings the window back to its place and the host's
// receiver hears the end once. The screens stay in the build's artefacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/AnimatorWindow.h"
#include "modules/animator/tests/FakeClip.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/WaitFor.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace kv::animator {
namespace {

using window::Rect;

// The scene window's colour, which no frame of the animator holds.
constexpr std::uint32_t kScene = 0x204020;
// The 3D window's place in the scene window.
constexpr int kLeft = 30, kTop = 20, kWidth = 320, kHeight = 240;

struct KeyCount : window::WindowHandler {
    std::vector<int> keys;
    void OnKeyDown(const window::KeyEvent& key) override { keys.push_back(key.keyCode); }
};

bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

// White pixels of the frame-rate text's strip at the window's lower left.
int TextPixels(const std::vector<std::uint32_t>& strip) {
    int n = 0;
    for (std::uint32_t p : strip) n += (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
    return n;
}

std::string Artefact(const std::string& step) {
    std::filesystem::create_directories(KV_ARTEFACTS_DIR);
    return std::string(KV_ARTEFACTS_DIR) + "/animator-window-" + step + ".ppm";
}

// A private X desktop, the SDL window layer on it and the scene window at
// the screen's corner; null when no X server came up.
struct SceneOnX {
    std::unique_ptr<kv::test::XDesktop> x;
    std::unique_ptr<window::WindowLayer> layer;
    window::WindowId scene = window::kNoWindow;
    SceneOnX() {
        // SDL's X and GL libraries keep allocations for the life of the process.
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<kv::test::XDesktop>();
        if (!x->Running()) return;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        scene = layer->Create(window::kNoWindow, Rect::FromSize(0, 0, 400, 300), "scene", 0xFF000000 | kScene);
        layer->Show(scene, true);
    }
};

TEST(AnimatorWindowDesktop, FramesShowTheRateAndFullScreenEndsOnEscape) {
    SceneOnX desk;
    if (!desk.x->Running()) GTEST_SKIP() << desk.x->Why();
    auto& x = desk.x;
    auto& layer = desk.layer;
    const window::WindowId scene = desk.scene;
    KeyCount receiver;
    const window::WindowId receiverId = layer->Create(window::kNoWindow, Rect{}, "receiver");
    layer->SetHandler(receiverId, &receiver);

    auto module = std::make_unique<CAnimatorPlugin>(&layer->GetClock());
    CAnimatorWindow& w = module->Window();
    w.SetParam(KvId::ViewShowFPS, UniInt(1));
    w.Create(kLeft, kTop, kWidth, kHeight, window::HandleOf(layer->Ref(scene)), 1, 1);
    w.SetKeyReceiver(window::HandleOf(layer->Ref(receiverId)), 27);
    module->GetPlayer()->Play(1);

    const auto frame = [&] {
        layer->Pump();
        w.Update();
        layer->Render();
    };
    const kv::test::WaitOptions passes{.step = frame, .rest = std::chrono::milliseconds(5)};
    // Where the window and its text strip lie on the screen (the scene
    // window's client area starts at the screen's corner).
    const auto windowAt = [&] {
        return std::vector<std::uint32_t>{x->GetPixel(kLeft + 160, kTop + 120), x->GetPixel(kLeft - 10, kTop + 10)};
    };
    const auto strip = [&] { return x->GetArea(kLeft, kTop + kHeight - 27, 101, 27); };
    const auto stripText = [&] { return std::to_string(TextPixels(strip())) + " white pixels in the text's strip"; };

    ASSERT_TRUE(kv::test::WaitFor(
        "the frame rate in the window's lower left", [&] { return TextPixels(strip()) > 50; }, stripText, passes));
    const std::vector<std::uint32_t> first = strip();
    EXPECT_TRUE(kv::test::WaitFor(
        "the frame rate to change", [&] { return strip() != first; }, stripText, passes));
    EXPECT_TRUE(Near(windowAt()[1], kScene)) << kv::test::PixelText(windowAt()[1]);
    EXPECT_TRUE(x->SaveScreen(Artefact("in-scene")));

    // Full screen: the whole desktop black but for the rate text.
    w.EnterFullScreen(640, 480);
    ASSERT_TRUE(w.IsFullScreen());
    const auto covered = [&] {
        return Near(x->GetPixel(10, 10), 0) && Near(x->GetPixel(kLeft - 10, kTop + 10), 0) &&
               Near(x->GetPixel(1000, 700), 0);
    };
    EXPECT_TRUE(kv::test::WaitFor(
        "the window over the whole screen", covered,
        [&] { return "at the scene " + kv::test::PixelText(x->GetPixel(kLeft - 10, kTop + 10)); }, passes));
    EXPECT_TRUE(x->SaveScreen(Artefact("full-screen")));
    EXPECT_TRUE(receiver.keys.empty());

    x->GetKey("Escape");
    EXPECT_TRUE(kv::test::WaitFor(
        "the window back in its scene",
        [&] { return !w.IsFullScreen() && Near(x->GetPixel(kLeft - 10, kTop + 10), kScene); },
        [&] { return "at the scene " + kv::test::PixelText(x->GetPixel(kLeft - 10, kTop + 10)); }, passes));
    EXPECT_TRUE(kv::test::WaitFor(
        "the receiver to hear the end", [&] { return !receiver.keys.empty(); }, [] { return std::string(); }, passes));
    EXPECT_TRUE(kv::test::WaitFor(
        "the frame rate in its place again", [&] { return TextPixels(strip()) > 50; }, stripText, passes));
    EXPECT_EQ(receiver.keys, std::vector<int>{0x41});
    const Rect place = layer->GetRect(w.Window()->id);
    EXPECT_TRUE(place == Rect::FromSize(kLeft, kTop, kWidth, kHeight))
        << place.left << "," << place.top << " " << place.Width() << "x" << place.Height();
    EXPECT_TRUE(x->SaveScreen(Artefact("back")));

    // The window goes before the layer.
    module.reset();
    layer->SetHandler(receiverId, nullptr);
    layer.reset();
}

// While an export reads its frames back, a present of the window (an expose,
// a change under it) shows the frame read back last, not black, and draws
// nothing of the song's between two exported frames.
TEST(AnimatorWindowDesktop, DuringAnExportThePresentedWindowShowsTheLastExportedFrame) {
    SceneOnX desk;
    if (!desk.x->Running()) GTEST_SKIP() << desk.x->Why();
    auto& x = desk.x;
    auto& layer = desk.layer;
    const window::WindowId scene = desk.scene;
    auto module = std::make_unique<CAnimatorPlugin>(&layer->GetClock());
    CAnimatorWindow& w = module->Window();
    module->RealizeParam();  // no pictures: the logo keeps its white default
    w.Create(kLeft, kTop, kWidth, kHeight, window::HandleOf(layer->Ref(scene)), 1, 1);
    test::FakeClip sky("sky", KvId::Skybox);
    module->GetPlayer()->Preview(nullptr, &sky);

    const auto frame = [&] {
        layer->Pump();
        w.Update();
        layer->Invalidate(w.Window()->id);
        layer->Render();
    };
    const kv::test::WaitOptions passes{.step = frame, .rest = std::chrono::milliseconds(5)};
    const auto shownCentre = [&] { return x->GetPixel(kLeft + kWidth / 2, kTop + kHeight / 2) & 0xFFFFFF; };
    ASSERT_TRUE(kv::test::WaitFor(
        "the logo shown", [&] { return !Near(shownCentre(), 0); },
        [&] { return "shown " + kv::test::PixelText(shownCentre()); }, passes));
    const std::uint64_t shown = w.FramesDrawn();
    const int drawnShown = sky.drawn;

    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * 3 * kHeight, 0);
    KvFramePixels exported{pixels.data(), pixels.size()};
    w.SetParam(KvId::ViewPixels, UniPointer(&exported));
    const auto exportedCentre = [&] {
        const std::size_t at = (std::size_t(kHeight - 1 - kHeight / 2) * kWidth + kWidth / 2) * 3;
        return std::uint32_t(pixels[at + 2]) << 16 | std::uint32_t(pixels[at + 1]) << 8 | pixels[at];
    };
    ASSERT_TRUE(kv::test::WaitFor(
        "the exported frame in the window",
        [&] { return w.FramesReadBack() > 0 && !Near(exportedCentre(), 0) && Near(shownCentre(), exportedCentre()); },
        [&] {
            return "shown " + kv::test::PixelText(shownCentre()) + ", exported " +
                   kv::test::PixelText(exportedCentre());
        },
        passes));
    EXPECT_TRUE(x->SaveScreen(Artefact("during-export")));
    // Only the exports drew the scene.
    EXPECT_EQ(w.FramesDrawn(), shown);
    EXPECT_EQ(std::uint64_t(sky.drawn - drawnShown), w.FramesReadBack());

    module.reset();
    layer.reset();
}

}  // namespace
}  // namespace kv::animator
