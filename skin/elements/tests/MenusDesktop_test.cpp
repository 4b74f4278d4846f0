// Context menus and quick tips end to end: the skin library with its real
// elements on a small test skin, on a private X server through the SDL2
// backend, driven by XTest while the test runs the main loop as a host does.
// What the screen shows is read back from the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "skin/engine/QuicktipForm.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "testing/XDesktop.h"

using namespace kv::skin;
using kv::test::XDesktop;
namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

struct Host : ZkCommunicationObject {
    Log* log = nullptr;
    void ZkBefehl(const std::string& name, const std::string& value, const std::string& element, int32_t,
                  const std::optional<std::string>&) override {
        log->push_back(name + " " + value + " " + element);
    }
};

// The shown pop-up window of the layer, kNoWindow when none is shown.
kv::window::WindowId ShownPopup(const kv::window::WindowLayer& layer) {
    for (kv::window::WindowId w : layer.TopLevels())
        if (layer.GetKind(w) == kv::window::WindowKind::Popup && layer.IsShown(w)) return w;
    return kv::window::kNoWindow;
}

using MenusDesktop = kv::skin::test::DesktopEngineTest;

TEST_F(MenusDesktop, AButtonsMenuSendsTheChosenEntryAndATipShowsAfterARest) {
    Log log;
    Host host;
    host.log = &log;
    {
        SkinPlatform p = Platform();
        p.fonts = &fonts_;
        // As the program starts the engine: menus show as lists.
        ASSERT_EQ(Start(std::move(p), "NoSleep UseContextList", "Menus", fs::absolute("data/menuskin").string(), &host),
                  ZkAppMaster2::kInitDone);
        XDesktop& x = *x_;
        kv::window::WindowLayer& layer = *layer_;
        ZkAppMaster2& engine = *engine_;
        engine.SetScene(1, {});
        const auto logged = [&](const std::string& line) {
            return UntilFor(
                "the host to hear \"" + line + "\"",
                [&] { return std::find(log.begin(), log.end(), line) != log.end(); },
                [&] { return log.empty() ? std::string("nothing heard") : "\"" + log.back() + "\""; });
        };
        ZkSceneWindow& main = *engine.SceneWindows[1];
        ASSERT_TRUE(UntilShown(1));
        const kv::window::Rect r = layer.ScreenRect(main.hwnd());
        const auto at = [&](int32_t sx, int32_t sy) { x.MoveTo(r.left + sx, r.top + sy); };
        Hintergrund& background = *engine.GetBGWindow();
        const auto tipShown = [&] { return main.QuicktipVisible() || background.QuicktipVisible(); };
        const auto tipBox = [&] { return main.QuicktipVisible() ? main.QuicktipBox() : background.QuicktipBox(); };

        // A rest on the button shows its tip above the pointer, in the tip's
        // back colour (yellow); a move off the button takes it away.
        at(100, 60);
        ASSERT_TRUE(UntilFor("the quick tip", tipShown));
        const kv::window::Rect tip = layer.ScreenRect(tipBox()->Id());
        EXPECT_EQ(tip.bottom, r.top + 60 - 10);
        const auto tipPixel = [&] { return kv::test::PixelText(x.GetPixel(tip.left + 1, tip.top + 1)); };
        ASSERT_TRUE(UntilFor(
            "the tip's yellow", [&] { return x.GetPixel(tip.left + 1, tip.top + 1) == 0xFFFF00u; }, tipPixel));
        at(300, 250);
        ASSERT_TRUE(UntilFor("the quick tip gone", [&] { return !tipShown(); }));
        ASSERT_TRUE(UntilFor(
            "the tip's yellow gone", [&] { return x.GetPixel(tip.left + 1, tip.top + 1) != 0xFFFF00u; }, tipPixel));

        // A right click on the button: its own command, then its menu as a
        // list at its start point, in the menu's colours (blue behind white).
        at(100, 60);
        x.Press(3);
        x.Release(3);
        ASSERT_TRUE(logged("MU_EDIT 1 MU_EDIT")) << ::testing::PrintToString(log);
        ASSERT_TRUE(UntilFor("the menu shown", [&] { return ShownPopup(layer) != kv::window::kNoWindow; }));
        const kv::window::Rect menu = layer.ScreenRect(ShownPopup(layer));
        EXPECT_EQ(menu.left, r.left + 40);
        EXPECT_EQ(menu.top, r.top + 100);
        const auto menuPixel = [&] { return kv::test::PixelText(x.GetPixel(menu.right - 2, menu.top + 2)); };
        ASSERT_TRUE(UntilFor(
            "the menu's blue", [&] { return x.GetPixel(menu.right - 2, menu.top + 2) == 0x0000FFu; }, menuPixel));
        // The second row sends its entry's key, once.
        const int32_t rowHeight = menu.Height() / 2;
        x.Click(menu.left + 10, menu.top + rowHeight + rowHeight / 2);
        ASSERT_TRUE(logged("Kontextmenu K_PASTE MU_EDIT_CM")) << ::testing::PrintToString(log);
        ASSERT_TRUE(UntilFor("the menu gone", [&] { return ShownPopup(layer) == kv::window::kNoWindow; }));

        // Opened again and closed by Esc: the empty choice, and the menu's
        // pixels give way to the scene's again.
        log.clear();
        at(100, 60);
        x.Press(1);
        x.Release(1);
        ASSERT_TRUE(UntilFor("the menu shown again", [&] { return ShownPopup(layer) != kv::window::kNoWindow; }));
        x.GetKey("Escape");
        ASSERT_TRUE(logged("Kontextmenu  MU_EDIT_CM")) << ::testing::PrintToString(log);
        ASSERT_TRUE(UntilFor(
            "the menu's blue gone", [&] { return x.GetPixel(menu.right - 2, menu.top + 2) != 0x0000FFu; }, menuPixel));
        for (int k = 0; k < 20; ++k) Pass();
        EXPECT_EQ(
            std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Kontext", 0) == 0; }), 1)
            << ::testing::PrintToString(log);
        engine.UnloadAll();
        Stop();
    }
}

}  // namespace
