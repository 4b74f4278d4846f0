// A text field end to end: the skin library on a private X server through the
// SDL2 backend, its fixture skin's field made by the keyword table. XTest
// clicks into the field and types; the text shows on the screen, the engine
// reads it and the host hears each change, then Enter and LostFocus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "testing/XDesktop.h"

using namespace kv::skin;
using kv::test::XDesktop;
namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

using Host = kv::skin::test::DesktopHost;

using TextEditDesktop = kv::skin::test::DesktopEngineTest;

TEST_F(TextEditDesktop, TheUserTypesIntoAFieldAndTheHostHearsEachChange) {
    Log log;
    Host host;
    host.log = &log;
    {
        SkinPlatform p = Platform();
        p.fonts = &fonts_;
        ASSERT_EQ(Start(std::move(p), "NoSleep", "Fields", fs::absolute("data/fieldskin").string(), &host),
                  ZkAppMaster2::kInitDone);
        XDesktop& x = *x_;
        kv::window::WindowLayer& layer = *layer_;
        ZkAppMaster2& engine = *engine_;
        engine.SetScene(1, {});
        engine.PaintScene(1);
        const auto logged = [&](const std::string& line) {
            return std::find(log.begin(), log.end(), line) != log.end();
        };
        ZkSceneWindow& main = *engine.SceneWindows[1];
        ASSERT_TRUE(UntilShown(1));
        const int32_t field = engine.GetNameIndexCollection().Get("FS_NAME");
        ASSERT_GT(field, 0);
        const kv::window::Rect r = layer.ScreenRect(main.hwnd());
        // Dark pixels (the text, the caret) inside the field on the screen.
        const auto darkInField = [&] {
            int n = 0;
            for (int32_t yy = 42; yy < 62; ++yy)
                for (int32_t xx = 42; xx < 238; xx += 1)
                    if ((x.GetPixel(r.left + xx, r.top + yy) & 0xFF) < 0x60) ++n;
            return n;
        };
        ASSERT_TRUE(UntilFor(
            "the white field", [&] { return x.GetPixel(r.left + 45, r.top + 45) == 0xFFFFFF; },
            [&] { return kv::test::PixelText(x.GetPixel(r.left + 45, r.top + 45)); }))
            << layer.Dump();
        const int before = darkInField();

        x.Click(r.left + 140, r.top + 52);
        ASSERT_TRUE(
            UntilFor("a window taking text input", [&] { return layer.TextInputWindow() != kv::window::kNoWindow; }));
        for (const char* k : {"h", "a", "l", "l", "o"}) x.GetKey(k);
        ASSERT_TRUE(UntilFor(
            "the field to hold \"hallo\"", [&] { return engine.TextEdit_GetText(field) == "hallo"; },
            [&] { return "\"" + engine.TextEdit_GetText(field) + "\""; }));
        EXPECT_EQ(std::count(log.begin(), log.end(), "host FS_NAME textChanged"), 5);
        EXPECT_TRUE(UntilFor(
            "the typed text drawn", [&] { return darkInField() > before + 40; },
            [&] { return std::to_string(darkInField()) + " dark pixels, " + std::to_string(before) + " before"; }));

        x.GetKey("Return");
        ASSERT_TRUE(UntilFor(
            "the field's focus lost", [&] { return logged("host LostFocus " + std::to_string(field)); },
            [&] { return ::testing::PrintToString(log); }));
        EXPECT_TRUE(logged("host KeyDown 13"));
        // Typed letters never reached the program's keys.
        EXPECT_FALSE(logged("host KeyDown 72"));
        EXPECT_FALSE(logged("host KeyUp 72"));

        engine.TextEdit_SetTextSilent(field, "Welt");
        EXPECT_EQ(engine.TextEdit_GetText(field), "Welt");
        EXPECT_EQ(std::count(log.begin(), log.end(), "host FS_NAME textChanged"), 5);
    }
}

}  // namespace
