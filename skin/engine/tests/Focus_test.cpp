// Keys reach scene windows through the focus a click or a modal scene gives,
// never a focus set by hand; the skin's cursors reach the window layer; a
// skin with masks needs its region library.
#include <gtest/gtest.h>

#include "kv/skin/cursor.h"
#include "platform/window/KeyCodes.h"
#include "skin/engine/tests/EngineFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;
namespace vk = kv::window::vk;
using kv::window::kButtonLeft;

namespace {

// An element that records its shortcuts.
struct KeyNamingElement : ZkElement {
    // Points at the fixture's list and is not owned, so the list must stay in place as long as
    // shortcuts can fire.
    std::vector<std::string>* log;
    explicit KeyNamingElement(std::vector<std::string>* l) : log(l) {}
    // The copy fills BName from the record; without it the log entries would not start with the
    // element's name.
    void CreateElement(ZkElementContext& c) override { CopyTransferToElement(*this, *c.record); }
    void ShortcutEvent(std::string& message, int32_t& key, int32_t&, int32_t&, int32_t&) override {
        log->push_back(BName + " " + message + " " + std::to_string(key));
    }
};

// SetUp runs the base fixture first, then swaps its engine for one whose elements all log into
// `fired`. The host is attached before init, and three scenes are shown and pumped, so a test
// starts with windows that can be clicked.
struct FocusFixture : EngineFixture {
    std::vector<std::string> fired;
    void SetUp() override {
        EngineFixture::SetUp();
        engine = MakeEngine([this](const ZkTransferbutton&) { return std::make_unique<KeyNamingElement>(&fired); });
        engine->SetComObject(&host);
        ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
        engine->SetScene(kMain, {kChild, kDialog});
        layer->Pump();
    }
    // Integer centre of the scene's window on the screen. The click tests need this point to be
    // uncovered by another scene, since the click goes to whatever window lies there.
    kv::gfx2d::Point CentreOf(int32_t scene) {
        const auto r = layer->ScreenRect(engine->GetSceneWindowHwnd(scene));
        return {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }
    // Queues press and release, then pumps once, so the results of both are recorded by the time
    // this returns.
    void Press(int32_t key, int32_t character = 0) {
        backend->KeyPress(key, character);
        backend->KeyRelease(key);
        layer->Pump();
    }
};

}  // namespace

TEST_F(FocusFixture, AClickIntoASceneLetsItsShortcutsFireOnKeys) {
    // Shortcut targets name their element by its index in the engine. Two elements serve four
    // shortcuts here, so the message text ("main-p", "dialog-p") is what tells which scene
    // answered.
    const int32_t play = engine->GetNameIndexCollection().Get("MA_PLAY");
    const int32_t stop = engine->GetNameIndexCollection().Get("MA_STOP");
    // Each scene holds its own key; an "Ä" (0xC4) only in the child.
    engine->SceneWindows[kMain]->AddShortcutTarget(play, "main-p", int16_t('P'), 0);
    engine->SceneWindows[kChild]->AddShortcutTarget(stop, "child-s", int16_t('S'), 0);
    // The press for this one sends key 0xC4 with character 0xE4, and the log must show 196, which
    // is 0xC4: the shortcut goes by the key, not by the character typed.
    engine->SceneWindows[kChild]->AddShortcutTarget(stop, "child-ae", int16_t(0xC4), -1);
    engine->SceneWindows[kDialog]->AddShortcutTarget(play, "dialog-p", int16_t('P'), 0);
    // P is registered in the main scene and the dialog but not in the child, S in the child alone.
    // A key that only another scene knows must therefore fire nothing and arrive at the host, as
    // with S in the main scene: "KeyDown 83 0".
    const struct {
        int32_t clickScene;
        int32_t key;
        int32_t character;
        std::vector<std::string> fired;
        std::vector<std::string> host;  // key presses no shortcut took go to the host
    } cases[] = {
        {kMain, 'P', 'p', {"MA_PLAY main-p 80"}, {}},   {kMain, 'S', 's', {}, {"KeyDown 83 0"}},
        {kChild, 'S', 's', {"MA_STOP child-s 83"}, {}}, {kChild, 0xC4, 0xE4, {"MA_STOP child-ae 196"}, {}},
        {kChild, 'P', 'p', {}, {"KeyDown 80 0"}},       {kDialog, 'P', 'p', {"MA_PLAY dialog-p 80"}, {}},
    };
    // All cases share one engine, so the focus wanders from scene to scene and each click has to
    // take it from wherever the case before left it.
    for (const auto& c : cases) {
        const auto at = CentreOf(c.clickScene);
        backend->MouseDown(at, kButtonLeft);
        backend->MouseUp(at, kButtonLeft);
        layer->Pump();
        EXPECT_EQ(layer->Focus(), engine->GetSceneWindowHwnd(c.clickScene)) << c.clickScene;
        // The window system gives the clicked real window the keyboard.
        backend->FocusTopLevel(layer->TopLevelOf(layer->Focus()));
        // Cleared after the click and before the key, so that anything the click itself caused
        // does not count.
        fired.clear();
        host.calls.clear();
        Press(c.key, c.character);
        EXPECT_EQ(fired, c.fired) << c.clickScene << " key " << c.key;
        std::vector<std::string> keys;
        // Keeps the calls that begin with "KeyDown"; whatever else the host records for the same
        // press and release is not compared.
        for (const auto& call : host.calls)
            if (call.rfind("KeyDown", 0) == 0) keys.push_back(call);
        EXPECT_EQ(keys, c.host) << c.clickScene << " key " << c.key;
    }
}

// Covers both orders: modal first and shown later, or shown first and modal later. No click
// happens in this test, so the focus can only come from the modal scene.
TEST_F(FocusFixture, AModalSceneTakesTheFocusWhenShown) {
    const int32_t play = engine->GetNameIndexCollection().Get("MA_PLAY");
    engine->SceneWindows[kChild]->AddShortcutTarget(play, "child-x", int16_t('X'), 0);
    // Made modal while shown: at once.
    engine->Scene_SetSceneModal(kChild);
    // Checked without a pump in between: the focus has to move within the call itself.
    EXPECT_EQ(layer->Focus(), engine->GetSceneWindowHwnd(kChild));
    Press('X', 'x');
    EXPECT_EQ(fired, (std::vector<std::string>{"MA_PLAY child-x 88"}));
    // Made modal while hidden: when it is shown.
    engine->Scene_ResetSceneModal();
    // Hides the child again by leaving it out of the list. Clearing the focus afterwards makes
    // sure that a leftover from the first half cannot satisfy the last check.
    engine->SetScene(kMain, {});
    layer->SetFocus(kv::window::kNoWindow);
    engine->Scene_SetSceneModal(kChild);
    EXPECT_EQ(layer->Focus(), kv::window::kNoWindow);
    // Showing the scene has to hand over the focus, again with no pump before the check.
    engine->SetScene(kMain, {kChild});
    EXPECT_EQ(layer->Focus(), engine->GetSceneWindowHwnd(kChild));
}

// The cursor object is never given the engine or the layer here, yet its calls must arrive at the
// backend while the engine lives and do nothing once it is gone.
TEST_F(EngineFixture, TheSkinsCursorShapesReachTheWindowLayer) {
    ZkCursor cursor;
    cursor.MausHand();
    // An assertion rather than an expectation, because the loops below read pixels up to this
    // size.
    ASSERT_EQ(backend->CursorPicture().Width(), CursorPicture::kSize);
    const CursorPicture& hand = HandCursorPicture();
    EXPECT_EQ(backend->CursorHotSpot(), (kv::gfx2d::Point{hand.hotX, hand.hotY}));
    // The top byte of a pixel is its alpha. Counting pixels with a nonzero alpha rules out a hand
    // of the right size that is blank.
    int32_t opaque = 0;
    for (int32_t y = 0; y < CursorPicture::kSize; ++y)
        for (int32_t x = 0; x < CursorPicture::kSize; ++x)
            if (backend->CursorPicture().View().GetPixel(x, y) >> 24) ++opaque;
    EXPECT_GT(opaque, 20);
    cursor.NullMaus();
    // The hidden cursor is checked as a picture whose pixels are all fully transparent.
    for (int32_t y = 0; y < CursorPicture::kSize; ++y)
        for (int32_t x = 0; x < CursorPicture::kSize; ++x)
            ASSERT_EQ(backend->CursorPicture().View().GetPixel(x, y) >> 24, 0u);
    cursor.MausUhr();
    EXPECT_EQ(backend->Cursor(), kv::window::CursorKind::Wait);
    cursor.MausZeiger();
    EXPECT_EQ(backend->Cursor(), kv::window::CursorKind::Arrow);
    // Gone with the engine.
    engine.reset();
    // The arrow was set last, so if this call still got through, the backend would report Wait.
    cursor.MausUhr();
    EXPECT_EQ(backend->Cursor(), kv::window::CursorKind::Arrow);
}

TEST_F(EngineFixture, ASkinWithMasksDoesNotStartWithoutItsRegionLibrary) {
    // Filled in by hand instead of through the fixture's helper, so that the region library can
    // point at a file that does not exist.
    SkinPlatform p;
    p.layer = layer.get();
    p.messageBox = [this](const std::string& m) { messages.push_back(m); };
    p.libraryFolder = scratch / "lib";
    p.maskCacheFolder = scratch / "masks";
    p.databaseEnvironment.cacheRoot = scratch / "raw";
    p.regionLibrary = scratch / "lib" / "libShapewin.so";  // not there
    engine = std::make_unique<ZkAppMaster2>(std::move(p));
    EXPECT_EQ(InitSkin(), ZkAppMaster2::kInitNoRegionLibrary);
    // Must hold before messages[0] is read. One message also means that the failure is reported
    // once.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("region library"), std::string::npos);
}
