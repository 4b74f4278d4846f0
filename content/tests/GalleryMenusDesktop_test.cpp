// The gallery skin's movers, strips, image and menu button on a private X
// desktop, shown by the real skin library as a program shows them: each
// element's rectangle on the screen holds the picture the generator draws for
// its state, and a menu entry chosen with the mouse reaches the host once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/skin/Paint.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "testing/XDesktop.h"

namespace kv::content {
namespace {

using Log = std::vector<std::string>;

struct Host : kv::skin::ZkCommunicationObject {
    Log log;
    void ZkBefehl(const std::string& name, const std::string& value, const std::string& element, int32_t,
                  const std::optional<std::string>&) override {
        log.push_back(name + " " + value + " " + element);
    }
};

// One channel off by more than the screen's rounding.
bool Differs(uint32_t screen, const Picture& p, int32_t x, int32_t y) {
    const uint8_t* bgr = &p.bgr[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
    const int want[] = {bgr[2], bgr[1], bgr[0]};
    for (int c = 0; c < 3; ++c)
        if (std::abs(int((screen >> (16 - 8 * c)) & 0xFF) - want[c]) > 2) return true;
    return false;
}

// The gallery's rows are 1280 pixels wide and lie one below the other, their
// column centred on the screen: a tall screen holds them all.
class GalleryMenusDesktop : public kv::skin::test::DesktopEngineTest {
protected:
    void SetUp() override {
        if (__lsan_disable) __lsan_disable();
        x_ = std::make_unique<kv::test::XDesktop>(kv::test::XDesktop::Options{1280, 2000, true});
        if (!x_->Running()) GTEST_SKIP() << x_->Why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        layer_ = std::make_unique<kv::window::WindowLayer>(std::make_unique<kv::window::SdlBackend>());
    }
};

TEST_F(GalleryMenusDesktop, EachElementShowsItsStatePictureAndAMenuEntryReachesTheHostOnce) {
    if (!std::filesystem::exists(std::filesystem::path(KV_GALLERY_DIR) / "Kuvo_AM.ini"))
        GTEST_SKIP() << "the gallery skin is not written";
    Host host;
    kv::skin::SkinPlatform p = Platform();
    p.fonts = &fonts_;
    ASSERT_EQ(Start(std::move(p), "NoSleep UseContextList", "VIMBA5", KV_GALLERY_DIR, &host),
              kv::skin::ZkAppMaster2::kInitDone);
    kv::test::XDesktop& x = *x_;
    kv::window::WindowLayer& layer = *layer_;
    kv::skin::ZkAppMaster2& engine = *engine_;
    const int32_t scene = engine.GetSceneIndex("GALLERY_MENUS");
    ASSERT_GT(scene, 0);
    // As a host shows a scene: its window, its pictures, then its elements.
    engine.SetScene(scene, {});
    engine.LoadSources(scene);
    engine.PaintScene(scene);
    ASSERT_TRUE(UntilShown(scene));
    const kv::window::Rect r = layer.ScreenRect(engine.SceneWindows[scene]->hwnd());
    const auto element = [&](const std::string& name) -> kv::skin::ZkElement& {
        const int32_t i = engine.GetElementIndex(name);
        EXPECT_GT(i, 0) << name;
        return *engine.Elements[size_t(i)];
    };
    // Pixels of the element's rectangle that differ from the picture's rows
    // from top on.
    const auto mismatches = [&](const std::string& name, const Picture& picture, int32_t top = 0) {
        const kv::skin::ZkElement& e = element(name);
        int32_t wrong = 0;
        for (int32_t py = 0; py < e.BHeight; ++py)
            for (int32_t px = 0; px < e.BWidth; ++px)
                wrong += Differs(x.GetPixel(r.left + e.BLeft + px, r.top + e.BTop + py), picture, px, top + py);
        return wrong;
    };
    // The scene is on the screen once its active mover shows the accent.
    const Picture activeMover = Paint(Look::Mover, State::Active, 200, 28);
    const auto moverPixel = [&] {
        const kv::skin::ZkElement& e = element("GALLERY_MENUS_MOVER_3");
        return x.GetPixel(r.left + e.BLeft + 5, r.top + e.BTop + 5);
    };
    ASSERT_TRUE(UntilFor(
        "the active mover's accent", [&] { return !Differs(moverPixel(), activeMover, 5, 5); },
        [&] { return kv::test::PixelText(moverPixel()); }));
    // The grab stays in the build's artefact folder.
    std::filesystem::create_directories(KV_ARTEFACTS_DIR);
    x.SaveScreen(std::string(KV_ARTEFACTS_DIR) + "/gallery_menus.ppm");

    const State states[] = {State::Passive, State::PassiveRollover, State::Active, State::ActiveRollover,
                            State::Invisible};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "GALLERY_MENUS_MOVER_" + std::to_string(i + 1);
        // Hidden, the mover shows the rows of the scene's background under it
        // (8 rows down a 96-row panel).
        const Picture expected =
            states[i] == State::Invisible ? PaintPanelSlice(200, 28, 8, 96) : Paint(Look::Mover, states[i], 200, 28);
        EXPECT_EQ(mismatches(name, expected), 0) << name;
    }
    // Strips of eight frames: off shows the first, on the last.
    struct StripCase {
        const char* name;
        Look look;
        int32_t width, frame;
    };
    const StripCase strips[] = {{"GALLERY_MENUS_LED_1", Look::LedStrip, 24, 1},
                                {"GALLERY_MENUS_LED_2", Look::LedStrip, 24, 8},
                                {"GALLERY_MENUS_SWITCH_1", Look::SwitchStrip, 48, 1},
                                {"GALLERY_MENUS_SWITCH_2", Look::SwitchStrip, 48, 8}};
    for (const StripCase& s : strips)
        EXPECT_EQ(mismatches(s.name, Paint(s.look, State::Passive, s.width, 24 * 8, 8), (s.frame - 1) * 24), 0)
            << s.name;
    // The image: its background colour inside a one-pixel frame.
    const kv::skin::ZkElement& image = element("GALLERY_MENUS_IMAGE");
    EXPECT_EQ(x.GetPixel(r.left + image.BLeft + 40, r.top + image.BTop + 20), 0xFFA020u);
    EXPECT_EQ(x.GetPixel(r.left + image.BLeft, r.top + image.BTop), 0u);

    // The menu button: its command, then its list below it; the second
    // row's key reaches the host once, however many passes follow.
    const kv::skin::ZkElement& button = element("GALLERY_MENUS_MENU");
    x.Click(r.left + button.BLeft + 20, r.top + button.BTop + 10);
    const auto logged = [&](const std::string& line) {
        return UntilFor(
            "the host to hear \"" + line + "\"",
            [&] { return std::find(host.log.begin(), host.log.end(), line) != host.log.end(); },
            [&] { return host.log.empty() ? std::string("nothing heard") : "\"" + host.log.back() + "\""; });
    };
    ASSERT_TRUE(logged("GALLERY_MENUS_MENU 1 GALLERY_MENUS_MENU")) << ::testing::PrintToString(host.log);
    kv::window::WindowId list = kv::window::kNoWindow;
    ASSERT_TRUE(UntilFor("the menu's list shown", [&] {
        for (kv::window::WindowId w : layer.TopLevels())
            if (layer.GetKind(w) == kv::window::WindowKind::Popup && layer.IsShown(w)) list = w;
        return list != kv::window::kNoWindow;
    }));
    const kv::window::Rect menu = layer.ScreenRect(list);
    EXPECT_EQ(menu.left, r.left + 320);
    EXPECT_EQ(menu.top, r.top + 80);
    x.Click(menu.left + 10, menu.top + menu.Height() * 3 / 4);
    ASSERT_TRUE(logged("Kontextmenu K_SAVE_MIX GALLERY_MENUS_CM")) << ::testing::PrintToString(host.log);
    for (int k = 0; k < 20; ++k) Pass();
    EXPECT_EQ(std::count_if(host.log.begin(), host.log.end(),
                            [](const std::string& l) { return l.rfind("Kontextmenu", 0) == 0; }),
              1)
        << ::testing::PrintToString(host.log);
    engine.UnloadAll();
    Stop();
}

}  // namespace
}  // namespace kv::content
