// Quick tips on a hand-made engine with a manual clock: the 500 ms rest, what
// hides a tip (move, key, click) and what shows it again, the box's place, a
// covered scene, spy mode; and the host's way to open an element's menu.
#include <gtest/gtest.h>

#include "skin/engine/QuicktipForm.h"
#include "skin/engine/tests/RunTimeFixture.h"

namespace kv::skin::test {
namespace {

struct Quicktips : RunTimeTest {
    int32_t tipElement = 0;
    ZkSceneWindow* scene = nullptr;

    void SetUp() override {
        RunTimeTest::SetUp();
        scene = engine->SceneWindows[size_t(main)].get();
        scene->Free = true;
        scene->LoadQuicktip("Arial", 9, "&H2A2826", "&HFFFFFF");
        build->Element(main, "MA_PLAY", "BUTTON", gfx2d::Rect::FromSize(10, 10, 80, 40));
        tipElement = engine->ElementIndexByName.Get("MA_PLAY");
        El(tipElement).QuickTip = "Play";
        // The scene's own window takes the pointer's moves but no command.
        Pass();
    }
    void Pass() { engine->MainLoop(); }
    // Moves the pointer to a screen point and runs one pass there.
    void MoveTo(int32_t x, int32_t y) {
        backend->MouseMove({x, y});
        layer->Pump();
        Pass();
    }
    // Lets time pass in steps of 20 ms, a main-loop pass after each.
    void Rest(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 20) {
            clock.Advance(std::min<uint32_t>(20, ms - t));
            Pass();
        }
    }
    bool TipShown() const { return scene->QuicktipVisible(); }
};

}  // namespace

TEST(QuicktipPlace, AboveThePointerInsideTheHost) {
    const gfx2d::Rect host = gfx2d::Rect::FromSize(100, 100, 400, 300);
    struct Case {
        int32_t w, h, x, y;
        gfx2d::Rect expected;
    };
    const Case cases[] = {
        {50, 15, 200, 200, gfx2d::Rect::FromSize(100, 75, 50, 15)},     // 10 pixels above the pointer
        {50, 15, 480, 200, gfx2d::Rect::FromSize(350, 75, 50, 15)},     // ends at the host's right edge
        {500, 15, 200, 200, gfx2d::Rect::FromSize(-100, 75, 500, 15)},  // wider: right-aligned, starts left
        {50, 15, 200, 105, gfx2d::Rect::FromSize(100, 25, 50, 15)},     // near the top: 20 pixels below
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuicktipForm::Place(host, c.w, c.h, c.x, c.y), c.expected) << c.x << "," << c.y;
    const std::pair<const char*, std::optional<uint32_t>> colours[] = {
        {"&H2A2826", 0x2A2826}, {"&hff&", 0xFF}, {"255", 255}, {"", std::nullopt}, {"#FF0000", std::nullopt}};
    for (const auto& [text, value] : colours) EXPECT_EQ(QuicktipForm::ColourNumber(text), value) << text;
}

TEST_F(Quicktips, ARestOf500MsShowsTheTipAndAMoveHidesIt) {
    MoveTo(150, 130);  // (50, 30) in the scene: on the element
    Rest(480);
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(engine->quicktipText, "Play");
    clock.Advance(19);  // 499 ms
    Pass();
    EXPECT_FALSE(TipShown());
    clock.Advance(1);  // 500 ms
    Pass();
    ASSERT_TRUE(TipShown());
    EXPECT_TRUE(engine->quicktipShown);
    // The box lies just above the pointer, lets the input through and shows
    // its back colour.
    const window::WindowId box = scene->QuicktipBox()->Id();
    const gfx2d::Rect r = layer->ScreenRect(box);
    EXPECT_EQ(r.bottom, 130 - 10);
    EXPECT_LE(r.left, 150);
    EXPECT_EQ(layer->WindowAt({r.left + 1, r.top + 1}), scene->hwnd());
    EXPECT_EQ(layer->GetSurface(box).GetPixel(1, 1) & 0xFFFFFF, 0x26282Au);
    // A move within the element hides it; the rest starts again.
    MoveTo(152, 131);
    EXPECT_FALSE(TipShown());
    Rest(520);
    EXPECT_TRUE(TipShown());
    // Off the element: hidden, nothing pending.
    MoveTo(400, 300);
    EXPECT_FALSE(TipShown());
    Rest(1000);
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(engine->quicktipText, "");
}

TEST_F(Quicktips, AKeyLocksTheTipsAClickShowsItAgainAfterTheRelease) {
    MoveTo(150, 130);
    Rest(520);
    ASSERT_TRUE(TipShown());
    // A key: hidden, and the text goes; nothing shows until the pointer
    // moves onto an element again.
    engine->InterfaceObject()->KeyDown(65, 0);
    EXPECT_FALSE(TipShown());
    Rest(100);
    engine->InterfaceObject()->KeyUp(65, 0);
    Rest(1000);
    EXPECT_FALSE(TipShown());
    MoveTo(151, 130);
    Rest(520);
    ASSERT_TRUE(TipShown());
    // A click: hidden while the button is down, shown 500 ms after the release.
    backend->MouseDown({151, 130}, window::kButtonLeft);
    layer->Pump();
    EXPECT_FALSE(TipShown());
    Rest(1000);
    EXPECT_FALSE(TipShown());
    backend->MouseUp({151, 130}, window::kButtonLeft);
    layer->Pump();
    Rest(480);
    EXPECT_FALSE(TipShown());
    Rest(40);
    EXPECT_TRUE(TipShown());
    // Switched off by the host: hidden on the next pass.
    engine->quicktipsOff = true;
    Pass();
    EXPECT_FALSE(TipShown());
}

TEST_F(Quicktips, ACoveredSceneShowsNoTipSpyModeShowsNamesAndFixedScenesUseTheBackground) {
    const window::WindowId cover = layer->Create(window::kNoWindow, gfx2d::Rect::FromSize(140, 120, 40, 40), "cover");
    layer->Show(cover, true);
    MoveTo(150, 130);
    Rest(1000);
    EXPECT_FALSE(TipShown());
    layer->Destroy(cover);

    engine->Spy = true;
    El(tipElement).QuickTip.clear();
    MoveTo(152, 132);
    Rest(520);
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(engine->quicktipText, "MA_PLAY");
    engine->Spy = false;
    MoveTo(400, 300);

    // A scene inside the background window: its tips show in the background's box.
    scene->Free = false;
    engine->GetBGWindow()->LoadQuicktip("Arial", 9, "&H000000", "&HFFFFFF");
    El(tipElement).QuickTip = "Play";
    MoveTo(150, 130);
    Rest(520);
    EXPECT_FALSE(TipShown());
    EXPECT_TRUE(engine->GetBGWindow()->QuicktipVisible());
    MoveTo(400, 300);
    EXPECT_FALSE(engine->GetBGWindow()->QuicktipVisible());
}

// A tip belongs to the element under the pointer in the scene on top: a
// tip that could not show (its place covered) does not come up later where
// the pointer rests off every element, and an element of a scene lying
// under another scene shows no tip through it.
TEST_F(Quicktips, ATipShowsOnlyOverItsOwnElementInTheSceneOnTop) {
    const window::WindowId cover = layer->Create(window::kNoWindow, gfx2d::Rect::FromSize(140, 120, 40, 40), "cover");
    layer->Show(cover, true);
    MoveTo(150, 130);
    Rest(1000);
    ASSERT_FALSE(TipShown());
    layer->Destroy(cover);
    MoveTo(400, 300);  // off the element
    Rest(1000);
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(engine->quicktipText, "");

    // A scene laid into main over the lower part of it; main's element there
    // is under the pool.
    const int32_t pool = build->Scene("pool", gfx2d::Rect::FromSize(100, 250, 400, 150));
    ZkSceneWindow* poolWindow = engine->SceneWindows[size_t(pool)].get();
    layer->SetParent(poolWindow->hwnd(), scene->hwnd());
    layer->SetRect(poolWindow->hwnd(), gfx2d::Rect::FromSize(0, 150, 400, 150));
    poolWindow->UpdateRect();
    build->Element(main, "MA_LOW", "BUTTON", gfx2d::Rect::FromSize(10, 200, 80, 40));
    El(engine->ElementIndexByName.Get("MA_LOW")).QuickTip = "Arrange";
    MoveTo(150, 320);  // main's (50, 220), the pool's (50, 70)
    Rest(1000);
    EXPECT_FALSE(TipShown());
    EXPECT_NE(engine->quicktipText, "Arrange");
    // Main's own element, where no scene covers it, still shows its tip.
    MoveTo(151, 131);
    Rest(520);
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(engine->quicktipText, "Play");
}

TEST_F(RunTimeTest, TheHostOpensAnElementsMenuAfterClosingTheOpenLists) {
    struct MenuOwner : RecordingElement {
        void PopUpContextmenu(int32_t n) override { Add("Menu " + std::to_string(n)); }
    };
    const int32_t list = build->Element(main, "LIST", "COMBOBOX", gfx2d::Rect::FromSize(10, 10, 50, 20)).index;
    build->Element(main, "OWNER", "BUTTON", gfx2d::Rect::FromSize(100, 10, 50, 20));
    const int32_t owner = engine->ElementIndexByName.Get("OWNER");
    auto replacement = std::make_unique<MenuOwner>();
    replacement->log = &log;
    replacement->BName = "OWNER";
    engine->Elements[size_t(owner)] = std::move(replacement);
    engine->openListColl.Add(list);
    log.lines.clear();
    EXPECT_EQ(engine->ContextMenu_PopupContextMenu(owner, 2), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"LIST:Befehl CloseList", "OWNER:Menu 2"}));
    EXPECT_TRUE(engine->openListColl.Empty());
    // An index without an element: nothing, 0.
    EXPECT_EQ(engine->ContextMenu_PopupContextMenu(999, 0), 0);
}

TEST_F(Quicktips, APointerThatJumpsToAnotherElementAndClicksShowsThatElementsTip) {
    build->Element(main, "MA_STOP", "BUTTON", gfx2d::Rect::FromSize(100, 10, 80, 40));
    const int32_t stop = engine->ElementIndexByName.Get("MA_STOP");
    El(stop).QuickTip = "Stop";
    Pass();
    // A click on the first element; its tip once the hand rests.
    MoveTo(150, 130);
    backend->MouseDown({150, 130}, window::kButtonLeft);
    layer->Pump();
    Pass();
    backend->MouseUp({150, 130}, window::kButtonLeft);
    layer->Pump();
    Rest(520);
    ASSERT_TRUE(TipShown());
    ASSERT_EQ(engine->quicktipText, "Play");
    // The pointer jumps onto the second element and clicks there before the
    // loop has looked at the move: the tip that comes is the second one's.
    backend->MouseMove({240, 130});
    backend->MouseDown({240, 130}, window::kButtonLeft);
    layer->Pump();
    EXPECT_FALSE(TipShown()) << "the first element's tip stayed where the pointer left it";
    Pass();
    backend->MouseUp({240, 130}, window::kButtonLeft);
    layer->Pump();
    Rest(520);
    if (TipShown()) {
        EXPECT_EQ(engine->quicktipText, "Stop");
    }
    Rest(20);
    MoveTo(241, 130);
    Rest(520);
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(engine->quicktipText, "Stop");

    // The same through an element's own window, which reports its press
    // with the element: back on the first element, then a press on the
    // second that no pass saw the pointer reach.
    MoveTo(150, 130);
    Rest(520);
    ASSERT_EQ(engine->quicktipText, "Play");
    engine->ElementMausDown(1, 0, 5, 5, "main", main, stop);
    EXPECT_EQ(engine->quicktipText, "Stop");
}

}  // namespace kv::skin::test
