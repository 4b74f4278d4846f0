// The progress box on the real skin engine and the default skin, over the
// headless window layer: the shell starts as the program does (a recording
// audio side in place of the bridge), an operation waits in the box while the
// main loop runs, the bar follows, and a click on Cancel ends the wait.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/window/FontLibrary.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "shell/core/EngineAdapter.h"
#include "shell/core/Host.h"
#include "shell/core/SceneStubs.h"
#include "shell/core/UniMatrix.h"
#include "shell/scenes/ProgressForm.h"
#include "skin/engine/ZkAppMaster2.h"
#include "testing/ScratchSkinPlatform.h"
#include "testing/TempFolder.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

namespace fs = std::filesystem;

// Writes the window's last frame as a PPM picture for a person to look at.
void SavePicture(const gfx2d::Surface& s, const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << s.Width() << " " << s.Height() << "\n255\n";
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) {
            const uint32_t p = s.View().GetPixel(x, y);
            const char rgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
            out.write(rgb, 3);
        }
}

TEST(ProgressFormHeadless, TheBoxShowsOverMainFollowsTheBarAndCancelsOnAClick) {
    kv::test::TempFolder scratch("kv-progress-headless");
    auto owned = std::make_unique<window::HeadlessBackend>(window::Size{1280, 1024});
    window::HeadlessBackend& backend = *owned;
    window::WindowLayer layer(std::move(owned));
    window::FontLibrary fonts;
    skin::ZkAppMaster2 engine(
        kv::test::ScratchSkinPlatform(layer, scratch.Path(), &fonts, fs::path(KV_PROGRAM_DIR) / "libShapewin.so"));
    EngineAdapter adapter(engine, layer);
    RecordingBridge bridge;
    ShellState state;
    state.engine = &adapter;
    state.bridge = &bridge;
    state.programFolder = std::string(KV_PROGRAM_DIR) + "/";
    SceneObjects scenes(state);
    UniMatrix uni(state, scenes);
    Host host(uni);
    engine.SetComObject(&host);
    uni.pump = [&layer] { return layer.Pump(); };
    ASSERT_EQ(uni.Main(), UniMatrix::kStatusOk);
    uni.Pass();

    ProgressForm& box = scenes.Progress();
    box.pass = [&uni] { return uni.Pass(); };
    const int32_t scene = scenes.Organizer().GetSceneIndex("PROGRESSBOX");
    ASSERT_NE(scene, 0) << "the default skin has the progress box";
    const int32_t bar = adapter.ElementIndex("PB_BAR");
    const int32_t cancel = adapter.ElementIndex("PB_CANCEL");
    ASSERT_NE(bar, 0);
    ASSERT_NE(cancel, 0);
    const window::WindowId boxWindow = engine.GetSceneWindowHwnd(scene);
    auto boxShown = [&] { return layer.IsShown(boxWindow); };
    EXPECT_FALSE(boxShown());

    box.Starten("MP3 Decode");
    int idles = 0;
    bool clicked = false;
    box.ShowModal([&] {
        ++idles;
        if (idles == 1) {
            EXPECT_TRUE(boxShown());
            box.SetProzent(0.4);
            EXPECT_EQ(adapter.GetScrollerValue(bar), 400);
        }
        if (idles == 5) {
            const fs::path artefacts = fs::path(KV_ARTEFACTS_DIR);
            fs::create_directories(artefacts);
            SavePicture(backend.GetFrame(layer.TopLevelOf(boxWindow)), artefacts / "progressbox.ppm");
            // The element's rectangle is in its scene's pixels.
            const Rect4 r = adapter.ElementRect(cancel);
            const gfx2d::Rect scenePlace = layer.ScreenRect(boxWindow);
            const window::Point at{scenePlace.left + r.left + r.width / 2, scenePlace.top + r.top + r.height / 2};
            backend.MouseMove(at);
            backend.MouseDown(at, window::kButtonLeft);
            backend.MouseUp(at, window::kButtonLeft);
            clicked = true;
        }
        // A click that never arrives fails rather than hangs.
        if (idles == 200) box.Beenden();
    });
    EXPECT_TRUE(clicked);
    EXPECT_LT(idles, 200);
    EXPECT_TRUE(box.CancelClick);
    uni.Pass();
    EXPECT_FALSE(boxShown());
    uni.Shutdown();
}

}  // namespace
}  // namespace kv::shell::test
