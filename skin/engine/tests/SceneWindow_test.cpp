/*
 * Feeds window events into a scripted backend, lets layer->Pump() deliver them to the engine's
 * scene and background windows, and compares the strings that arrive in host.calls. The fixture
 * builds the engine, opens scene 1 and empties that log, so a test sees what its own steps caused.
 * A test that sends input must pump before it reads the results, and clears the log itself between
 * rounds. Other tests skip the input and look at stacking order, at pixels of the composed frame
 * or at the rubber band. The last part unloads the skin from inside a running event, and builds
 * its own engine for that.
 */
#include <gtest/gtest.h>

#include "platform/window/KeyCodes.h"
#include "skin/engine/tests/EngineFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;
using kv::window::kButtonLeft;
using kv::window::kButtonRight;
namespace vk = kv::window::vk;

namespace {

// An element that records the shortcuts it is told about.
struct ShortcutLogElement : ZkElement {
    // Not owned. The fixture points it at host.calls, so shortcuts and host calls share one list
    // and their relative order can be checked.
    std::vector<std::string>* log;
    explicit ShortcutLogElement(std::vector<std::string>* l) : log(l) {}
    void ShortcutEvent(std::string& message, int32_t& Button, int32_t& Shift, int32_t& x, int32_t& y) override {
        // Gives lines such as "shortcut menu 2 0 10,20": message, button or key code, shift state,
        // then the position.
        log->push_back("shortcut " + message + " " + std::to_string(Button) + " " + std::to_string(Shift) + " " +
                       std::to_string(x) + "," + std::to_string(y));
    }
};

struct SceneWindowFixture : EngineFixture {
    // Borrowed from engine->SceneWindows, which owns the window; it dangles as soon as the engine
    // lets go of its scenes.
    ZkSceneWindow* main = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        // The element factory answers each transfer button with a logging element, whatever the
        // button's type.
        engine =
            MakeEngine([this](const ZkTransferbutton&) { return std::make_unique<ShortcutLogElement>(&host.calls); });
        engine->SetComObject(&host);
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // with a null main.
        ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
        engine->SetScene(1, {});
        main = engine->SceneWindows[1].get();
        // Opening the skin and the scene may already have called the host; the tests count from an
        // empty log.
        host.calls.clear();
    }
    // Screen point of a main scene pixel (the scene is centred at 192,144).
    static kv::gfx2d::Point At(int x, int y) { return {192 + x, 144 + y}; }
};

}  // namespace

TEST_F(SceneWindowFixture, ForwardingFollowsTheSwitchesAndTheModalBlock) {
    const struct {
        bool modal, mouseEvents;
        std::vector<std::string> expect;
    } cases[] = {
        {false, false, {"KeyDown 65 0"}},
        {false, true, {"MausMove 10,20 MAIN 1", "MausDown 1 10,20 MAIN 1", "MausUp 1 10,20 MAIN 1", "KeyDown 65 0"}},
        // Under the block only the raw moves still reach the host.
        {true, true, {"MausMove 10,20 MAIN 1"}},
        {true, false, {}},
    };
    // The rows run on one window, so both switches are set anew in each round, and the log is
    // emptied before them.
    for (const auto& c : cases) {
        host.calls.clear();
        main->ichDarfNichtSenden = c.modal;
        main->SendMausEvents = c.mouseEvents;
        // Keys go to the window with the focus, unlike mouse events, which are aimed by their
        // point.
        layer->SetFocus(main->hwnd());
        backend->MouseMove(At(10, 20));
        backend->MouseDown(At(10, 20), kButtonLeft);
        backend->MouseUp(At(10, 20), kButtonLeft);
        backend->KeyPress('A');
        backend->KeyRelease('A');
        layer->Pump();
        // The key release can add a KeyUp line. Lines that begin with it are left out, so the
        // table lists presses alone; rfind with position 0 tests just the beginning of the string.
        std::vector<std::string> got;
        for (const auto& s : host.calls)
            if (s.rfind("KeyUp", 0) != 0) got.push_back(s);
        EXPECT_EQ(got, c.expect) << "modal " << c.modal << " mouse " << c.mouseEvents;
    }
}

TEST_F(SceneWindowFixture, DropsNeedTheDragSwitch) {
    // The drop lands at screen point 222,184, but the host is told 30,40, the pixel within the
    // scene.
    backend->Drop(At(30, 40), {"/tmp/loop.wav"});
    layer->Pump();
    EXPECT_TRUE(host.calls.empty());
    // The same drop is repeated after this call, so the switch is the one thing that differs
    // between silence and a report.
    main->ActivateDragEvents();
    backend->Drop(At(30, 40), {"/tmp/loop.wav"});
    layer->Pump();
    EXPECT_EQ(host.calls, std::vector<std::string>{"Drop /tmp/loop.wav 30,40 MAIN 1"});
    EXPECT_TRUE(main->DoYouSendDragEvents());
}

TEST_F(SceneWindowFixture, ShortcutsMatchInOrderWithAnyShiftAndShareTheKeySpaceWithButtons) {
    // Targets are addressed by the index of the element's name in the skin, not by a pointer.
    const int32_t play = engine->GetNameIndexCollection().Get("MA_PLAY");
    const int32_t stop = engine->GetNameIndexCollection().Get("MA_STOP");
    main->SendMausEvents = true;
    // Without targets nothing matches; entry 0 is never matched.
    layer->SetFocus(main->hwnd());
    // Code 0 goes to the host as an ordinary key instead of being taken by the unused entry.
    backend->KeyPress(0);
    layer->Pump();
    EXPECT_EQ(host.calls, std::vector<std::string>{"KeyDown 0 0"});
    // The shift value -1 accepts the plain return key, pressed with shift 0. The second target has
    // the same key but asks for shift 1, so it does not answer that press.
    main->AddShortcutTarget(play, "play", vk::kReturn, -1);
    main->AddShortcutTarget(stop, "stop", vk::kReturn, 1);
    // Mouse buttons are registered through the same call as keys, with the button number as the
    // code: the right button is 2.
    main->AddShortcutTarget(stop, "menu", kButtonRight, 0);
    // Each row names the first call expected. A key shortcut has no position and reports -1,-1, a
    // button shortcut reports the scene pixel, and input that matches no target goes to the host
    // as usual.
    const struct {
        bool key;
        int32_t code;
        std::string expect;
    } cases[] = {
        {true, vk::kReturn, "shortcut play 13 0 -1,-1"},
        {false, kButtonRight, "shortcut menu 2 0 10,20"},
        {false, kButtonLeft, "MausDown 1 10,20 MAIN 1"},
        {true, vk::kSpace, "KeyDown 32 0"},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        if (c.key) {
            backend->KeyPress(c.code);
            backend->KeyRelease(c.code);
        } else {
            backend->MouseDown(At(10, 20), c.code);
        }
        layer->Pump();
        ASSERT_FALSE(host.calls.empty()) << c.expect;
        // Just the first entry is compared, since the release of a key may add more behind it. The
        // ASSERT above keeps the index valid.
        EXPECT_EQ(host.calls[0], c.expect);
        // The button is let go after the check, so the next row does not start with it held down.
        if (!c.key) {
            backend->MouseUp(At(10, 20), c.code);
            layer->Pump();
        }
    }
    // A matched mouse-down reaches neither the engine nor the host; its up still does.
    host.calls.clear();
    backend->MouseDown(At(10, 20), kButtonRight);
    backend->MouseUp(At(10, 20), kButtonRight);
    layer->Pump();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"shortcut menu 2 0 10,20", "MausUp 2 10,20 MAIN 1"}));
    // Under the block the switch cannot be changed.
    main->ichDarfNichtSenden = true;
    main->SendShortcutsToElements(false);
    // The shortcuts matched above, so the switch was on; the refused request has to leave it that
    // way.
    EXPECT_TRUE(main->SendShortcuts);
}

TEST_F(SceneWindowFixture, UniversalEventsStopAtTheFirstMissingValue) {
    // Here nullopt marks a missing value. The number in the host's line counts the values before
    // it: 1, missing, 3 gives 1, and the 3 behind the gap is not passed on.
    main->Universalereignis("Ev", {ZkValue{int32_t{1}}, std::nullopt, ZkValue{int32_t{3}}});
    EXPECT_TRUE(host.calls.empty());  // switched off
    main->ActivateUniversalEvents();
    main->Universalereignis("Ev", {ZkValue{int32_t{1}}, std::nullopt, ZkValue{int32_t{3}}});
    main->Universalereignis("Ev", {ZkValue{int32_t{1}}, ZkValue{std::string("b")}, ZkValue{int32_t{3}}});
    // The event sent under the block must add no third line to the list checked below.
    main->ichDarfNichtSenden = true;
    main->Universalereignis("Ev", {});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Universal Ev 1", "Universal Ev 3"}));
}

TEST_F(SceneWindowFixture, TheEnginePassesUniversalEventsUpToTheFirstMissingValue) {
    struct Case {
        std::vector<ZkValue> values;
        const char* call;
    };
    // At this level a default-made ZkValue marks the gap. A gap in first place still sends the
    // event, with 0 values.
    const Case cases[] = {
        {{}, "Universal Ev 0"},
        {{ZkValue{int32_t{1}}, ZkValue{std::string("b")}}, "Universal Ev 2"},
        {{ZkValue{int32_t{1}}, ZkValue{}, ZkValue{int32_t{3}}}, "Universal Ev 1"},
        {{ZkValue{}, ZkValue{int32_t{2}}}, "Universal Ev 0"},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        // The call gets a named copy, so its size can be compared with the untouched row
        // afterwards: a cut at the gap must not shorten the caller's vector.
        std::vector<ZkValue> values = c.values;
        engine->Universalereignis("Ev", values);
        EXPECT_EQ(host.calls, std::vector<std::string>{c.call}) << c.call;
        EXPECT_EQ(values.size(), c.values.size()) << "the caller's values keep their places";
    }
}

TEST_F(SceneWindowFixture, BackgroundSendsKeysAlwaysAndMouseOnlyWhenSwitchedOn) {
    auto& bg = engine->Background();
    layer->SetFocus(bg.hWnd());
    backend->MouseDown({5, 5}, kButtonLeft);
    backend->MouseUp({5, 5}, kButtonLeft);
    backend->KeyPress('K');
    layer->Pump();
    // The mouse click before the key left no trace; 75 is the code of 'K'.
    EXPECT_EQ(host.calls, std::vector<std::string>{"KeyDown 75 0"});
    host.calls.clear();
    bg.ActivateEvents();
    // The y of 6 tells this press from the earlier one at 5,5, so a late delivery of the first
    // could not pass for it.
    backend->MouseDown({5, 6}, kButtonLeft);
    layer->Pump();
    EXPECT_EQ(host.calls, std::vector<std::string>{"MausDown 1 5,6 Hintergrund 0"});
    // Only the return to the normal state is an event.
    host.calls.clear();
    for (auto s :
         {kv::window::WindowState::Minimised, kv::window::WindowState::Normal, kv::window::WindowState::Maximised}) {
        // State changes are put into the queue as raw events. Of the three, the middle one alone
        // yields a ResizeEvent.
        kv::window::RawEvent e;
        e.type = kv::window::RawEvent::Type::StateChange;
        e.topLevel = bg.hWnd();
        e.state = s;
        backend->Queue(e);
    }
    layer->Pump();
    EXPECT_EQ(host.calls, std::vector<std::string>{"Universal ResizeEvent 1"});
    // The height is given in fifteenths of a pixel: 7500 / 15 = 500. The -1 yields the width 1024.
    bg.Init(false, 0, 0, -1, 500 * 15);
    EXPECT_EQ(layer->GetRect(bg.hWnd()), kv::gfx2d::Rect::FromSize(0, 0, 1024, 500));
}

TEST_F(SceneWindowFixture, FreeAlwaysOnTopWindowsStayAboveThroughStackingHintsNotByRaising) {
    engine->SetScene(1, {4});
    ZkSceneWindow& dialog = *engine->SceneWindows[4];
    const auto& native = backend->Natives().at(dialog.hwnd());
    EXPECT_TRUE(native.onTop);
    EXPECT_EQ(native.owner, engine->Background().hWnd());
    // Puts the background in front on purpose, so the dialog's place on top has to come from its
    // on-top flag.
    layer->Raise(engine->Background().hWnd());
    // Drops the entries of the steps so far; what the log holds at the end can then come from the
    // deactivation alone.
    backend->ClearLog();
    // Losing the activation raises nothing: a raise would take the focus back.
    kv::window::RawEvent e;
    e.type = kv::window::RawEvent::Type::Deactivate;
    e.topLevel = dialog.hwnd();
    backend->Queue(e);
    layer->Pump();
    // The last top-level window is the uppermost one.
    EXPECT_EQ(layer->TopLevels().back(), dialog.hwnd());
    EXPECT_TRUE(backend->Log().empty());
}

// Child scenes lie in the order the set names them, the last on top,
// whatever their order in the skin's list.
TEST_F(SceneWindowFixture, ChildScenesLieInTheOrderOfTheSet) {
    // SetUp opened scene 1 with an empty set, yet the windows of scenes 2 and 3 exist already. The
    // ids are read once and must stay valid through both sets.
    const kv::window::WindowId child = engine->SceneWindows[2]->hwnd(), inner = engine->SceneWindows[3]->hwnd();
    for (const auto& [set, stack] : {std::pair{std::vector<int32_t>{2, 3}, std::vector{child, inner}},
                                     std::pair{std::vector<int32_t>{3, 2}, std::vector{inner, child}}}) {
        engine->SetScene(1, set);
        EXPECT_EQ(layer->GetChildren(main->hwnd()), stack) << set.front() << " first";
    }
}

TEST_F(SceneWindowFixture, ElementsDrawIntoTheRetainedPictureOfTheirScene) {
    const auto pic = main->Picture();
    // The scene is 640 wide on a background of 1024, which leaves (1024 - 640) / 2 = 192 on the
    // left, the offset used for the screen pixels below.
    ASSERT_EQ(pic.width, 640);
    pic.SetPixel(10, 10, 0xFF123456);
    // One pixel is marked for redrawing. It must show up at 202,154 of the composed frame, while
    // its right neighbour keeps the frame colour.
    main->Refresh(kv::gfx2d::Rect::FromSize(10, 10, 1, 1));
    layer->Render();
    const auto& frame = backend->GetFrame(engine->Background().hWnd()).View();
    EXPECT_EQ(frame.GetPixel(192 + 10, 144 + 10), 0xFF123456u);
    EXPECT_EQ(frame.GetPixel(192 + 11, 144 + 10), ZkSceneWindow::kFrameColour);
}

namespace {

// An element whose click or shortcut makes the host unload the whole skin
// (a quit or a skin-change button), while the scene is still handling it.
struct UnloadingElement : ZkElement {
    std::function<void()> unload;
    // The answer given to the scene by the two mouse checks; ShortcutEvent returns nothing, so the
    // value has no effect there.
    bool handled;
    // A button: presses ask it.
    UnloadingElement(std::function<void()> u, bool h) : unload(std::move(u)), handled(h) { BSubTyp = "BUTTON"; }
    // The unload deletes this element too: nothing of it is touched afterwards.
    bool Fire() {
        // Both members are copied to the stack first. Calling the member directly would destroy
        // the function object while it is still running.
        const auto u = unload;
        const bool h = handled;
        u();
        return h;
    }
    bool MausDownCheck(int32_t&, int32_t&, int32_t&, int32_t&, bool) override { return Fire(); }
    bool MausUpCheck(int32_t&, int32_t&, bool) override { return Fire(); }
    void ShortcutEvent(std::string&, int32_t&, int32_t&, int32_t&, int32_t&) override { Fire(); }
};

}  // namespace

TEST_F(EngineFixture, UnloadingTheSkinFromInsideAnEventLeavesNoDanglingScene) {
    enum class Trigger { Down, Up, Key, ButtonShortcut };
    const struct {
        Trigger trigger;
        bool handled;
    } cases[] = {
        {Trigger::Down, true}, {Trigger::Down, false}, {Trigger::Up, true},
        {Trigger::Up, false},  {Trigger::Key, true},   {Trigger::ButtonShortcut, true},
    };
    for (const auto& c : cases) {
        // The inner lambda looks up engine when it fires, not when it is made, so it sees the
        // finished engine. The row is captured by reference, which holds because the engine is
        // reset before the loop moves on.
        engine = MakeEngine([this, &c](const ZkTransferbutton&) {
            return std::make_unique<UnloadingElement>([this] { engine->UnloadAll(); }, c.handled);
        });
        engine->SetComObject(&host);
        ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
        engine->SetScene(1, {});
        // Valid until the unload fires during a Pump; the code below uses it for setup only.
        ZkSceneWindow* main = engine->SceneWindows[1].get();
        main->SendMausEvents = true;
        const int32_t play = engine->GetNameIndexCollection().Get("MA_PLAY");
        // A shortcut target is added just for the rows that test one, so the plain mouse rows
        // reach the element by its mouse checks.
        if (c.trigger == Trigger::Key) main->AddShortcutTarget(play, "play", vk::kReturn, -1);
        if (c.trigger == Trigger::ButtonShortcut) main->AddShortcutTarget(play, "menu", kButtonRight, 0);
        layer->SetFocus(main->hwnd());
        const kv::gfx2d::Point p{192 + 10, 144 + 20};
        switch (c.trigger) {
            case Trigger::Down:
                backend->MouseDown(p, kButtonLeft);
                break;
            case Trigger::Up:
                backend->MouseDown(p, kButtonLeft);
                layer->Pump();
                backend->MouseUp(p, kButtonLeft);
                break;
            case Trigger::Key:
                backend->KeyPress(vk::kReturn);
                break;
            case Trigger::ButtonShortcut:
                backend->MouseDown(p, kButtonRight);
                break;
        }
        layer->Pump();
        EXPECT_TRUE(engine->SceneWindows.empty()) << int(c.trigger) << " " << c.handled;
        // The next row builds a new engine on the same layer, so this one goes first, and its late
        // host calls are cleared after it.
        engine.reset();
        host.calls.clear();
    }
}

TEST_F(SceneWindowFixture, TheRubberBandFrameFollowsTheMouseWithItsBarsAndReportsBorderHits) {
    ASSERT_TRUE(main->PictureBoxesLoaded());
    EXPECT_EQ(engine->Scene_StartFrame(1, 10, 10, -1, 60), 0);
    ASSERT_TRUE(main->Frame().Active());
    for (kv::window::WindowId bar : main->FrameBars()) EXPECT_EQ(bar, kv::window::kNoWindow) << "no bars before a move";
    // The start point is 10,10, so a move to 4,30 opens the frame to the left: it spans x 4 to 10
    // and y 10 to 30. The left bar is the column 4 to 5, the bottom bar the row 29 to 30.
    backend->MouseMove(At(4, 30));
    layer->Pump();
    const auto bars = main->FrameBars();
    EXPECT_TRUE(layer->IsVisible(bars[0]));
    EXPECT_EQ(layer->GetRect(bars[0]), (kv::gfx2d::Rect{4, 10, 5, 30}));
    EXPECT_EQ(layer->GetRect(bars[3]), (kv::gfx2d::Rect{4, 29, 10, 30}));
    EXPECT_EQ(layer->GetChildren(main->hwnd()).back(), bars[3]) << "the bars lie above everything in the scene";

    host.calls.clear();
    // Both positions lie beyond the right limit of 60, so the frame stays at 60 and each move
    // reports a hit.
    for (int x : {80, 90}) {
        backend->MouseMove(At(x, 30));
        layer->Pump();
    }
    int hits = 0;
    for (const auto& c : host.calls) hits += c.find("FrameRightBorderHit") != std::string::npos;
    EXPECT_EQ(hits, 2) << "a hit on every move beyond the border";

    // The -1 values show that the call writes the outputs. The frame comes back as 10,10,60,30,
    // with its right edge held at the limit.
    int32_t l = -1, t = -1, r = -1, b = -1;
    EXPECT_EQ(engine->Scene_StopFrame(1, l, t, r, b), 0);
    EXPECT_EQ(std::vector<int32_t>({l, t, r, b}), std::vector<int32_t>({10, 10, 60, 30}));
    // A bar may be destroyed or merely hidden; both count as gone.
    for (kv::window::WindowId bar : bars) EXPECT_FALSE(layer->Exists(bar) && layer->IsVisible(bar));

    int32_t kept = 7;
    EXPECT_EQ(engine->Scene_StopFrame(99, kept, kept, kept, kept), 0);
    EXPECT_EQ(kept, 7) << "no such scene: the outputs keep their values";
    main->ichDarfNichtSenden = true;
    engine->Scene_StartFrame2(1, 10, 10, -1, -1, 5, -1, -1, 20);
    EXPECT_FALSE(main->Frame().Active()) << "a blocked scene starts no frame";
}
