// The test skin on real windows: SDL2 under a private X server, checked by a
// screenshot of the composed background window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/window/SdlBackend.h"
#include "skin/engine/ZkAppMaster2.h"
#include "testing/ScratchSkinPlatform.h"
#include "testing/TempFolder.h"
#include "testing/XDesktop.h"

using namespace kv::skin;
namespace fs = std::filesystem;

extern "C" void __lsan_disable() __attribute__((weak));

TEST(SdlSmoke, TestSkinOpensOnRealWindowsAndShowsItsScenes) {
    // The X, input-method and GL libraries that SDL loads and unloads again
    // keep allocations for the life of the process, and once unloaded the
    // leak checker cannot tell whose they are. Our own code's allocations are
    // checked by the headless suites; here only the pixels are.
    if (__lsan_disable) __lsan_disable();
    kv::test::XDesktop::Options bare;
    bare.windowManager = false;
    kv::test::XDesktop x(bare);
    if (!x.Running()) GTEST_SKIP() << x.Why();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::unique_ptr<kv::window::SdlBackend> b;
    try {
        b = std::make_unique<kv::window::SdlBackend>();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    kv::window::SdlBackend* backend = b.get();
    backend->SetCaptureFrames(true);
    {
        kv::window::WindowLayer layer(std::move(b));
        kv::window::FontLibrary fonts;
        const kv::test::TempFolder tmp("kv-sdl-smoke");
        const fs::path& scratch = tmp.Path();
        ZkAppMaster2 engine(kv::test::ScratchSkinPlatform(layer, scratch, &fonts, KV_REGION_LIBRARY));
        ASSERT_EQ(
            engine.init("Kuvo_AM.ini", "Smoke", fs::absolute("data/engineskin").string(), "", true, "", false, 1280),
            ZkAppMaster2::kInitDone);
        ASSERT_EQ(layer.ScreenSize(), (kv::window::Size{1024, 768}));
        // Paint the scenes' pictures: the main scene red, the child green.
        auto paint = [&](int32_t scene, uint32_t colour) {
            const auto id = engine.GetSceneWindowHwnd(scene);
            const auto s = layer.GetSurface(id);
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) s.SetPixel(x, y, colour);
            layer.Invalidate(id);
        };
        engine.SetScene(1, {2});
        paint(1, 0xFFFF0000);
        paint(2, 0xFF00FF00);
        for (int i = 0; i < 5; ++i) {
            layer.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const kv::gfx2d::Surface* shot = backend->CapturedFrame(engine.Background().hWnd());
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->Width(), 1024);
        const auto& v = shot->View();
        EXPECT_EQ(v.GetPixel(10, 10) & 0xFFFFFF, 0x000000u);                      // background
        EXPECT_EQ(v.GetPixel(192 + 5, 144 + 5) & 0xFFFFFF, 0xFF0000u);            // main scene
        EXPECT_EQ(v.GetPixel(192 + 20 + 5, 144 + 30 + 5) & 0xFFFFFF, 0x00FF00u);  // child scene
        EXPECT_EQ(v.GetPixel(192 + 639, 144 + 479) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(v.GetPixel(192 + 640, 144 + 480) & 0xFFFFFF, 0x000000u);
    }
}
