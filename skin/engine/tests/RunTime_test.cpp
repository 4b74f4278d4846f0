// The run time: one MainLoop pass, the mouse routing of scene and element
// windows and the wheel slot, with recording elements and host on scenes
// made by hand and a manual clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "kv/skin/transfer.h"
#include "skin/elements/ZkAnimation.h"
#include "skin/elements/ZkImage.h"
#include "skin/elements/ZkWindowMover.h"
#include "skin/engine/tests/RunTimeFixture.h"

namespace kv::skin::test {
namespace {

using window::kButtonLeft;

struct RunTime : RunTimeTest {
    // Puts the cursor at a screen point without delivering the move.
    void CursorAt(int32_t x, int32_t y) {
        // The move is queued and then handled at once by Pump, so it is no longer waiting when the
        // next MainLoop runs.
        backend->MouseMove({x, y});
        layer->Pump();
    }
};

TEST_F(RunTime, StepsUnderSurfaceLockAndAnimationsOff) {
    struct Case {
        bool surfaceLocked, animationsOff;
        // The lock stops following the cursor and driving scrollers, while switching animations
        // off stops fades and animations. Neither switch touches the other's pair, which the four
        // rows check in full.
        bool cursorFollowed, scrollerDriven, fadeRuns, animRuns;
    };
    const Case cases[] = {
        {false, false, true, true, true, true},
        {true, false, false, false, true, true},
        {false, true, true, true, false, false},
        {true, true, false, false, false, false},
    };
    // The tests refer to elements by number in order of creation: SLIDER is 1, FADER 2, ANIM 3,
    // MATRIX 4, HOLDER 5, STRIP 6 and TURN 7. Inserting one in the middle shifts the numbers used
    // below.
    build->Element(main, "SLIDER", "scroller", gfx2d::Rect::FromSize(10, 10, 50, 10));
    build->Element(main, "FADER", "BUTTON rollover", gfx2d::Rect::FromSize(100, 10, 50, 10));
    build->Element(main, "ANIM", "BUTTON rollover animated", gfx2d::Rect::FromSize(200, 10, 50, 10));
    build->Element(main, "MATRIX", "DRUMMATRIX", gfx2d::Rect::FromSize(10, 100, 50, 50));
    build->Element(main, "HOLDER", "BUTTON HOLD", gfx2d::Rect::FromSize(100, 100, 50, 50));
    build->Element(main, "STRIP", "STRIP", gfx2d::Rect::FromSize(200, 100, 50, 50));
    build->Element(main, "TURN", "TURNTABLE", gfx2d::Rect::FromSize(300, 100, 50, 50));
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(step);
        log.lines.clear();
        engine->surfaceLocked = c.surfaceLocked;
        engine->animationsOff = c.animationsOff;
        // The work collections are filled by hand, which starts each effect without the mouse or
        // scene change that would normally do so.
        engine->scrollControlColl.Add(1);
        engine->FadingElements.Add("2", 2);
        engine->animColl.Add(3);
        engine->matrixColl.Add(4);
        engine->holdColl.Add(5);
        engine->AnimationOnElements.Add("6", 6);
        engine->playingColl.Add(6);
        engine->playControlColl.Add(7);
        for (auto i : {2, 3, 6, 7}) {
            // Five steps are more than the one pass of a case uses up, so no effect runs out while
            // it is being checked.
            El(i).fadeSteps = El(i).animSteps = El(i).onSteps = El(i).playSteps = 5;
        }
        // The point moves 7 pixels with each case (300, 307, 314, 321), because a cursor that
        // stands still would not be followed even with the surface unlocked. In the second case,
        // which is locked, the engine still holds 300, so the matrix is expected at 200,300
        // although the pointer is at 307.
        backend->MouseDown({300 + step * 7, 400}, kButtonLeft);  // held, not delivered
        ++step;
        // The counter grows over the whole test, so the case compares before and after instead of
        // expecting a fixed number.
        const uint64_t before = engine->cursorPasses;
        engine->MainLoop();
        EXPECT_EQ(engine->cursorPasses > before, c.cursorFollowed);
        // step has already been raised, hence the step - 1. The first case expects 300 - 100 = 200
        // across and 400 - 100 = 300 down.
        EXPECT_EQ(log.Has("SLIDER:Scroll " + std::to_string(300 + (step - 1) * 7 - 100) + ",300"), c.scrollerDriven);
        EXPECT_EQ(log.Has("FADER:Fade"), c.fadeRuns);
        EXPECT_EQ(log.Has("ANIM:Anim"), c.animRuns);
        // Whatever the switches, these always run.
        EXPECT_TRUE(log.Has("host:Befehl HOLDER_CMD 1 HOLDER 5"));
        EXPECT_TRUE(log.Has("STRIP:AnimOn"));
        EXPECT_TRUE(log.Has("STRIP:PlayMe"));
        EXPECT_TRUE(log.Has("TURN:PlayControl"));
        // The matrix is painted at the cursor the last unlocked pass read.
        EXPECT_TRUE(log.Has("MATRIX:Matrix " + std::to_string(engine->cursorX - 100) + ",300"));
        // The press and this release are both still queued; pumping them here keeps them out of
        // the next case and leaves the button up.
        backend->MouseUp({0, 0}, kButtonLeft);
        layer->Pump();
        engine->scrollControlColl.Clear();
        engine->FadingElements.Clear();
        engine->animColl.Clear();
        engine->matrixColl.Clear();
        engine->holdColl.Clear();
    }
}

// A slider's last move and its release can both be queued when a pass reads
// the pointer, which is then up already: the slider still ends where the
// pointer let go, not one move short. A release that never comes ends the
// drag on the pass after.
TEST_F(RunTime, AScrollerLetGoBetweenTwoPassesEndsWhereThePointerLetGo) {
    build->Element(main, "SLIDER", "scroller", gfx2d::Rect::FromSize(10, 10, 200, 10));
    // Screen (120, 115) is (20, 15) in the scene, inside the slider, so handling the press
    // registers element 1 as being dragged.
    backend->MouseDown({120, 115}, kButtonLeft);
    layer->Pump();
    ASSERT_TRUE(engine->scrollControlColl.Has(1));
    // This move is not pumped: the pass reads the pointer itself and drives the slider to 160 -
    // 100 = 60.
    backend->MouseMove({160, 115});
    engine->MainLoop();
    EXPECT_TRUE(log.Has("SLIDER:Scroll 60,15"));
    backend->MouseMove({200, 115});
    backend->MouseUp({200, 115}, kButtonLeft);
    // The pass finds the button up while the engine has not yet handled the release. It has to
    // keep the slider in the collection, or the release would find nothing left to bring to its
    // final place.
    engine->MainLoop();
    ASSERT_TRUE(engine->scrollControlColl.Has(1)) << "the drag ended before its release was read";
    layer->Pump();
    // Handling the release both drives the slider to 200 - 100 = 100 and takes it out of the
    // collection.
    EXPECT_TRUE(engine->scrollControlColl.Empty());
    EXPECT_TRUE(log.Has("SLIDER:Scroll 100,15")) << "the slider did not follow to the release";

    backend->MouseDown({120, 115}, kButtonLeft);
    layer->Pump();
    ASSERT_TRUE(engine->scrollControlColl.Has(1));
    backend->MouseUp({120, 115}, kButtonLeft);  // never delivered
    // The pointer moves before both of the following passes, so each one sees a changed cursor
    // with the button up. The first gives the release time to arrive, the second gives up waiting.
    backend->MouseMove({130, 115});
    engine->MainLoop();
    EXPECT_TRUE(engine->scrollControlColl.Has(1));
    // Cleared so that the check at the end covers the second pass alone.
    log.lines.clear();
    backend->MouseMove({140, 115});
    engine->MainLoop();
    EXPECT_TRUE(engine->scrollControlColl.Empty());
    // The pass that ends the drag does not carry the slider along to 140 - 100 = 40.
    EXPECT_FALSE(log.Has("SLIDER:Scroll 40,15"));
}

TEST_F(RunTime, CursorThatDoesNotMoveCausesNoSearch) {
    build->Element(main, "B", "BUTTON", gfx2d::Rect::FromSize(10, 10, 50, 20));
    // Screen (130, 120) is (30, 20) in the scene, which lies inside the button.
    CursorAt(130, 120);
    engine->MainLoop();
    EXPECT_EQ(engine->cursorPasses, 1u);
    EXPECT_TRUE(log.Has("B:Move 30,20"));
    EXPECT_EQ(engine->rolloverElement, 1);
    log.lines.clear();
    // With the pointer at rest a pass must neither hit-test the scene again nor call any element,
    // so both the counter and the log stay as they were.
    for (int k = 0; k < 5; ++k) engine->MainLoop();
    EXPECT_EQ(engine->cursorPasses, 1u);
    EXPECT_TRUE(log.lines.empty());
    // The scene ends at (500, 400), so this clears the rollover element as well as the scene under
    // the cursor.
    CursorAt(900, 700);  // off every scene
    engine->MainLoop();
    EXPECT_EQ(engine->sceneUnderCursor, 0);
    EXPECT_EQ(engine->rolloverElement, 0);
}

TEST_F(RunTime, PushedButtonFallsBackAfterMoreThan250Ms) {
    struct Case {
        uint32_t elapsed;
        bool leftDown;
        bool released;
    };
    // The limit itself does not release: at 250 ms the button stays in, at 251 it falls back. A
    // left button still held keeps it in even though the time is over.
    const Case cases[] = {{250, false, false}, {251, false, true}, {251, true, false}, {4000, false, true}};
    build->Element(main, "PUSH", "BUTTON push", gfx2d::Rect::FromSize(10, 10, 50, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        log.lines.clear();
        El(1).BStatus = kActive;
        // The start time is kept as a signed number although the clock is unsigned, which matters
        // once the clock passes the signed range.
        El(1).PushStartTime = static_cast<int32_t>(clock.NowMs());
        engine->pushColl.Add(1);
        clock.Advance(c.elapsed);
        // Pressed at the screen corner, outside the scene, so the engine sees the button held
        // without the press landing on PUSH.
        if (c.leftDown) backend->MouseDown({0, 0}, kButtonLeft);
        engine->MainLoop();
        EXPECT_EQ(engine->pushColl.Has(1), !c.released);
        EXPECT_EQ(log.Has("PUSH:State 0"), c.released);
        // Silent: the host hears nothing.
        EXPECT_FALSE(log.Has("host:Befehl PUSH_CMD 1 PUSH 1"));
        if (c.leftDown) backend->MouseUp({0, 0}, kButtonLeft);
        layer->Pump();
        // In the cases without a release the button is still registered; it must not be carried
        // over into the next one.
        engine->pushColl.Clear();
    }
}

TEST_F(RunTime, PushedButtonAcrossTheClockWrap) {
    build->Element(main, "PUSH", "BUTTON push", gfx2d::Rect::FromSize(10, 10, 50, 20));
    // As a signed number this start is -256. After 266 ms the clock has wrapped round to 10, and
    // 10 - (-256) is 266 again, which is over the limit of 250. Comparing the two times directly
    // instead of their difference would fail here.
    clock.Set(0xFFFFFF00u);
    El(1).PushStartTime = static_cast<int32_t>(clock.NowMs());
    engine->pushColl.Add(1);
    clock.Advance(0x100 + 10);  // 266 ms later, past zero
    engine->MainLoop();
    EXPECT_FALSE(engine->pushColl.Has(1));
}

TEST_F(RunTime, MousePositionLockFiresOnceOnePixelPastItsBorder) {
    struct Case {
        int32_t x, y;
        bool fires;
    };
    // With the lock at (500, 400) and a range of 10, a distance of exactly 10 is still inside. 510
    // stays quiet and 511 fires, and the same holds towards smaller values and on the other axis.
    const Case cases[] = {{510, 400, false}, {490, 390, false}, {511, 400, true},
                          {489, 400, true},  {500, 411, true},  {500, 389, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        log.lines.clear();
        // Each case starts from the centre while the lock is off, so coming back from the last
        // case's position cannot fire it.
        CursorAt(500, 400);
        engine->MainLoop();
        engine->mousePosLockX = 500;
        engine->mousePosLockY = 400;
        engine->mousePosLockRangeX = 10;
        engine->mousePosLockRangeY = 10;
        engine->mousePosLockArmed = true;
        CursorAt(c.x, c.y);
        engine->MainLoop();
        // The second pass, with the cursor where it was, would show up as a count of 2 if firing
        // did not disarm the lock.
        engine->MainLoop();
        // The three spaces come from an empty value and an empty element name.
        EXPECT_EQ(log.Count("host:Befehl UB_MausPosLockOff   0"), c.fires ? 1u : 0u);
        EXPECT_EQ(engine->mousePosLockArmed, !c.fires);
        // Once fired it stays quiet; unfired it is still armed.
        CursorAt(c.x + 50, c.y + 50);
        // 50 pixels further is out of range for all cases. The ones that were quiet fire now and
        // the others do not fire again, so both kinds end with a count of one.
        engine->MainLoop();
        EXPECT_EQ(log.Count("host:Befehl UB_MausPosLockOff   0"), 1u);
        engine->mousePosLockArmed = false;
    }
}

TEST_F(RunTime, OlderOpenListsCloseOnceAndTheNewestStays) {
    auto& a = build->Element(main, "LIST_A", "COMBOBOX", gfx2d::Rect::FromSize(10, 10, 50, 20));
    build->Element(main, "LIST_B", "COMBOBOX", gfx2d::Rect::FromSize(10, 40, 50, 20));
    build->Element(main, "LIST_C", "COMBOBOX", gfx2d::Rect::FromSize(10, 70, 50, 20));
    // LIST_A gets the request but leaves its index in the collection. The engine has to remove it
    // itself, or a loop that waits for the collection to shrink would not end.
    a.closesItself = false;  // a list that stays behind must not hang the pass
    // The order of adding is the order of opening, which makes 3 the newest list.
    for (int32_t i : {1, 2, 3}) engine->openListColl.Add(i);
    engine->MainLoop();
    EXPECT_EQ(log.Count("LIST_A:Befehl CloseList"), 1u);
    EXPECT_EQ(log.Count("LIST_B:Befehl CloseList"), 1u);
    EXPECT_EQ(log.Count("LIST_C:Befehl CloseList"), 0u);
    EXPECT_EQ(engine->openListColl.Items(), std::vector<int32_t>{3});
    engine->MainLoop();
    // A is out of the collection after the first pass, so the second has nothing to ask it again.
    EXPECT_EQ(log.Count("LIST_A:Befehl CloseList"), 1u);
}

TEST_F(RunTime, HidingAllScenesClosesEveryOpenListOnce) {
    build->Element(main, "LIST_A", "COMBOBOX", gfx2d::Rect::FromSize(10, 10, 50, 20));
    build->Element(main, "LIST_B", "COMBOBOX", gfx2d::Rect::FromSize(10, 40, 50, 20));
    engine->openListColl.Add(1);
    engine->openListColl.Add(2);
    // No list is spared here, not even the newest, which a normal pass would leave open.
    engine->HideAllScenes();
    EXPECT_EQ(log.Count("LIST_A:Befehl CloseList"), 1u);
    EXPECT_EQ(log.Count("LIST_B:Befehl CloseList"), 1u);
    EXPECT_TRUE(engine->openListColl.Empty());
}

TEST_F(RunTime, PendingDialogIsTakenOnlyOnceItsWindowExists) {
    engine->Background().SetVisible(true);
    const window::WindowId other = layer->Create(window::kNoWindow, gfx2d::Rect::FromSize(0, 0, 50, 50), "other");
    layer->Show(other, true);
    // Another window holds the focus, so a change of focus before the dialog exists would be
    // noticed.
    layer->SetFocus(other);
    // This name is the pending request: the engine looks for a window with this title and empties
    // the string once it has found it.
    engine->InterfaceObject()->findDialogName = "Open sample";
    engine->MainLoop();
    // Without a match the pass changes nothing, and the name is kept so that later passes look
    // again.
    EXPECT_EQ(layer->Focus(), other);
    EXPECT_EQ(engine->InterfaceObject()->findDialogName, "Open sample");

    const window::WindowId dlg = layer->Create(window::kNoWindow, gfx2d::Rect::FromSize(300, 200, 80, 60), "dlg");
    // The search goes by title. The window was created under the name "dlg", so it cannot be found
    // before this line.
    layer->SetTitle(dlg, "Open sample");
    layer->Show(dlg, true);
    engine->MainLoop();
    EXPECT_TRUE(engine->InterfaceObject()->findDialogName.empty());
    // Taking the dialog means making it a child of the background window and giving it the focus.
    EXPECT_EQ(layer->Parent(dlg), engine->Background().hWnd());
    EXPECT_EQ(layer->Focus(), dlg);
}

TEST_F(RunTime, PendingDialogAlreadyInTheBackgroundKeepsItsFocus) {
    engine->Background().SetVisible(true);
    const window::WindowId bg = engine->Background().hWnd();
    // The dialog starts as a child of the background, so there is nothing to take over.
    const window::WindowId dlg = layer->Create(bg, gfx2d::Rect::FromSize(30, 20, 80, 60), "dlg");
    const window::WindowId field = layer->Create(dlg, gfx2d::Rect::FromSize(5, 5, 40, 10), "field");
    layer->SetTitle(dlg, "Save mix");
    layer->Show(dlg, true);
    layer->Show(field, true);
    // The focus sits on a control inside the dialog. Giving it to the dialog itself would take it
    // away from the field, for instance while someone is typing.
    layer->SetFocus(field);
    engine->InterfaceObject()->findDialogName = "Save mix";
    engine->MainLoop();
    EXPECT_TRUE(engine->InterfaceObject()->findDialogName.empty());
    EXPECT_EQ(layer->Parent(dlg), bg);
    // Attaching the window a second time could shift it, so the rectangle is checked along with
    // the parent.
    EXPECT_EQ(layer->GetRect(dlg), gfx2d::Rect::FromSize(30, 20, 80, 60));
    EXPECT_EQ(layer->Focus(), field);
}

TEST_F(RunTime, StartMainLoopEndsWhenAPassStopsIt) {
    build->Element(main, "HOLDER", "BUTTON HOLD", gfx2d::Rect::FromSize(10, 10, 50, 20));
    // A held button sends its command to the host on each pass, which gives the stopper below one
    // call per pass.
    engine->holdColl.Add(1);
    struct Stopper : HostLog {
        ZkAppMaster2* engine = nullptr;
        int calls = 0;
        void ZkBefehl(const std::string&, const std::string&, const std::string&, int32_t,
                      const std::optional<std::string>&) override {
            // The stop comes from inside a pass, during the host call, so the loop must finish
            // that pass and then notice it.
            if (++calls == 3) engine->StopMainLoop();
        }
    } stopper;
    stopper.engine = engine.get();
    engine->SetComObject(&stopper);
    // With this off the loop waits on the manual clock, which makes the elapsed time countable.
    engine->NoSleep = false;
    const uint32_t t0 = clock.NowMs();
    EXPECT_EQ(engine->StartMainLoop(), 0);
    EXPECT_EQ(stopper.calls, 3);
    // Two milliseconds a pass and one between passes.
    EXPECT_EQ(clock.NowMs() - t0, 3u * 2 + 3u * 1);
}

TEST_F(RunTime, WindowDragsFollowTheCursorAndEndOnceTheLeftButtonIsUp) {
    // A free scene moves with the cursor, keeping the grab point.
    const int32_t free = build->Scene("free", gfx2d::Rect::FromSize(600, 100, 100, 80));
    ZkSceneWindow& f = *engine->SceneWindows[size_t(free)];
    // The scene has to be marked free for this drag, which places it by screen coordinates.
    f.Free = true;
    // The drag is set up by hand instead of by a press, including the grab point, which is the
    // offset of the pointer from the window's top left corner.
    engine->dragSceneColl.Add(free);
    engine->dragGrabX = 10;
    engine->dragGrabY = 5;
    backend->MouseDown({610, 105}, kButtonLeft);
    backend->MouseMove({650, 300});
    engine->MainLoop();
    // The new corner is the pointer less the grab point: 650 - 10 = 640 and 300 - 5 = 295.
    EXPECT_EQ(layer->ScreenRect(f.hwnd()), gfx2d::Rect::FromSize(640, 295, 100, 80));
    EXPECT_EQ(f.GetMyLeft(), 640);

    // The left button went up where the engine never heard of it. The first
    // pass that sees the cursor move with the button up leaves the window
    // for the release it expects; the next one ends the drag and focuses the
    // window.
    engine->mouseIsDown = true;
    backend->MouseUp({650, 300}, kButtonLeft);
    backend->MouseMove({660, 310});
    engine->MainLoop();
    EXPECT_FALSE(engine->dragSceneColl.Empty());
    EXPECT_EQ(layer->ScreenRect(f.hwnd()).left, 640);
    backend->MouseMove({670, 320});
    engine->MainLoop();
    EXPECT_TRUE(engine->dragSceneColl.Empty());
    EXPECT_FALSE(engine->mouseIsDown);
    EXPECT_EQ(layer->Focus(), f.hwnd());
    // The window stays at 640 although the pointer went on to 670: movement with the button up is
    // not applied to it.
    EXPECT_EQ(layer->ScreenRect(f.hwnd()).left, 640);
}

TEST_F(RunTime, AWindowMoverDragsItsFreeSceneKeepingTheGrabPoint) {
    const int32_t free = build->Scene("free", gfx2d::Rect::FromSize(600, 100, 200, 80));
    ZkSceneWindow& f = *engine->SceneWindows[size_t(free)];
    f.Free = true;
    // Taken before the element is added, so it is the slot the new element will get.
    const int32_t i = static_cast<int32_t>(engine->Elements.size());
    build->Element(free, "MOVER", "WINDOWMOVER", gfx2d::Rect::FromSize(0, 0, 200, 28));
    // The recording stand-in gives way to the real grip.
    ZkTransferbutton r;
    r.buttonname = "MOVER";
    r.Buttonsubtyp = "WINDOWMOVER";
    // The record needs the name of the scene itself, as the element is created from the record and
    // not through the builder.
    r.scene = f.mvarSceneName;
    r.width = 200, r.height = 28;
    auto mover = std::make_unique<ZkWindowMover>();
    ZkElementContext c;
    c.record = &r;
    // The element must know the same index as the slot it is put into below.
    c.elementindex = i;
    mover->CreateElement(c);
    mover->SetLeinwand(&f);
    // Replacing the pointer destroys the recording element, so a reference to it would no longer
    // be valid.
    engine->Elements[size_t(i)] = std::move(mover);
    // The lists made by the builder date from when the recording element was in this slot.
    engine->BuildActiveElementLists();

    backend->MouseDown({630, 112}, kButtonLeft);  // grab (30, 12)
    layer->Pump();
    EXPECT_TRUE(engine->dragSceneColl.Has(free));
    backend->MouseMove({500, 300});
    layer->Pump();
    engine->MainLoop();
    // 500 - 30 = 470 and 300 - 12 = 288: the grab point stays under the pointer.
    EXPECT_EQ(layer->ScreenRect(f.hwnd()), gfx2d::Rect::FromSize(470, 288, 200, 80));
    // Let go after a further move that no pass has seen yet: the box still
    // ends where the pointer let it go.
    backend->MouseMove({560, 340});
    backend->MouseUp({560, 340}, kButtonLeft);
    layer->Pump();
    EXPECT_TRUE(engine->dragSceneColl.Empty());
    EXPECT_EQ(layer->ScreenRect(f.hwnd()), gfx2d::Rect::FromSize(530, 328, 200, 80));
    // A further pass after the release must leave the window alone, so the release has to place it
    // finally: 560 - 30 = 530 and 340 - 12 = 328.
    engine->MainLoop();
    EXPECT_EQ(layer->ScreenRect(f.hwnd()), gfx2d::Rect::FromSize(530, 328, 200, 80));
    EXPECT_EQ(engine->Elements[size_t(i)]->BStatus, kPassive);
    // Dragging a window is no command, so the host must not have received one.
    for (const std::string& line : log.lines) EXPECT_EQ(line.find("host:Befehl"), std::string::npos) << line;

    // A release queued before the engine moved the window carries a point
    // relative to the window's old place; the box still ends under the
    // pointer, not one move further on.
    backend->MouseDown({540, 340}, kButtonLeft);  // grab (10, 12)
    layer->Pump();
    ASSERT_TRUE(engine->dragSceneColl.Has(free));
    backend->MouseMove({400, 500});
    engine->MainLoop();
    EXPECT_EQ(layer->ScreenRect(f.hwnd()), gfx2d::Rect::FromSize(390, 488, 200, 80));
    // Calls the engine directly with the stale point (-130, 172), measured from the old corner
    // (530, 328). Added to the new corner (390, 488) it would mean screen (260, 660) and throw the
    // box to (250, 648).
    engine->MausUp(0, 0, 400 - 530, 500 - 328, f.mvarSceneName, free);
    EXPECT_TRUE(engine->dragSceneColl.Empty());
    EXPECT_EQ(layer->ScreenRect(f.hwnd()), gfx2d::Rect::FromSize(390, 488, 200, 80));

    // A pass can read the button up and the pointer at its last place while
    // the last move and the release are still queued: the window is not
    // left one move short; the release puts it where the pointer let go.
    backend->MouseUp({400, 500}, kButtonLeft);
    layer->Pump();
    backend->MouseDown({400, 500}, kButtonLeft);  // grab (10, 12)
    layer->Pump();
    ASSERT_TRUE(engine->dragSceneColl.Has(free));
    backend->MouseMove({360, 540});
    engine->MainLoop();
    EXPECT_EQ(layer->ScreenRect(f.hwnd()), gfx2d::Rect::FromSize(350, 528, 200, 80));
    backend->MouseMove({380, 560});
    backend->MouseUp({380, 560}, kButtonLeft);
    // This pass already finds the button up. Ending the drag here would leave the window at (350,
    // 528), where the last pass put it.
    engine->MainLoop();
    ASSERT_TRUE(engine->dragSceneColl.Has(free)) << "the drag ended before its release was read";
    layer->Pump();
    EXPECT_TRUE(engine->dragSceneColl.Empty());
    // The release places it at 380 - 10 = 370 and 560 - 12 = 548.
    EXPECT_EQ(layer->ScreenRect(f.hwnd()), gfx2d::Rect::FromSize(370, 548, 200, 80));
}

TEST_F(RunTime, TheHostSetsStripsAndImagesThroughTheEngine) {
    // Puts a real element into the engine: the builder first makes a recording element to obtain a
    // slot in the scene, then the real one is created from the record and takes over that slot.
    // Ownership of the element passes to the engine, and the record stays with the caller.
    auto adopt = [&](std::unique_ptr<ZkElement> e, ZkTransferbutton& r) {
        const int32_t i = static_cast<int32_t>(engine->Elements.size());
        build->Element(main, r.buttonname, r.Buttonsubtyp, gfx2d::Rect::FromSize(10, 10, 40, 20));
        r.scene = engine->SceneWindows[size_t(main)]->mvarSceneName;
        r.left = 10, r.top = 10, r.width = 40, r.height = 20;
        ZkElementContext c;
        c.record = &r;
        c.interfaceobject = engine->InterfaceObject();
        c.canvas = engine->SceneWindows[size_t(main)].get();
        c.elementindex = i;
        // The strip gets the engine's own collections, so an animation it starts is registered
        // where the engine looks for it.
        c.AnimationOnColl = &engine->AnimationOnElements;
        c.AnimationOffColl = &engine->AnimationOffElements;
        e->CreateElement(c);
        engine->Elements[size_t(i)] = std::move(e);
        return i;
    };
    ZkTransferbutton sr;
    sr.buttonname = "LED";
    sr.Buttonsubtyp = "STRIP";
    sr.FunctionName = "Led";
    // Special values are given as text, and the strip turns "10" into the 10 phases expected
    // below.
    sr.AddSpecial("Phases", "10");
    sr.AddSpecial("ActivePhase", "10");
    const int32_t strip = adopt(std::make_unique<ZkAnimation>(), sr);
    ZkTransferbutton ir;
    ir.buttonname = "COVER";
    ir.Buttonsubtyp = "IMAGE";
    const int32_t image = adopt(std::make_unique<ZkImage>(), ir);
    // The casts hold because adopt put exactly these types into the two slots.
    auto& s = static_cast<ZkAnimation&>(*engine->Elements[size_t(strip)]);
    auto& i = static_cast<ZkImage&>(*engine->Elements[size_t(image)]);

    EXPECT_EQ(engine->Animation_GetPhases(strip), 10);
    // An element that is not a strip answers 0 instead of failing.
    EXPECT_EQ(engine->Animation_GetPhases(image), 0);
    engine->Animation_SetFramesPerSecond(strip, 5);
    // A negative rate is ignored, and the 5 set before stays.
    engine->Animation_SetFramesPerSecond(strip, -1);
    EXPECT_DOUBLE_EQ(s.FramesPerSecond(), 5.0);
    engine->Animation_SetPhase(strip, 7);
    EXPECT_EQ(s.ActualPhase, 7);
    // Setting a phase moves the picture alone; the element's state is not changed by it.
    EXPECT_EQ(s.BStatus, kPassive);
    engine->Animation_ResetAnimationLoud(strip, "Active");
    EXPECT_EQ(s.BStatus, kActive);
    // The function name comes from the record. The value is empty, hence the two spaces before
    // LED.
    EXPECT_TRUE(log.Has("host:Befehl Led  LED " + std::to_string(strip)));
    engine->Animation_ResetAnimation(strip, "Passive");
    EXPECT_EQ(s.BStatus, kPassive);

    const uint32_t black = i.HostForm()->Background();
    engine->Image_SetBGColor(image, "ff");  // no "&H": nothing
    EXPECT_EQ(i.HostForm()->Background(), black);
    // The prefix is accepted in lower case too, and the digits after it are read as hexadecimal.
    engine->Image_SetBGColor(image, "&hff");
    EXPECT_EQ(i.HostForm()->Background(), 0xFFu);
    engine->Image_LoadPicture(image, "/nonexistent/picture.bmp");
    // A file that cannot be loaded leaves the form without a picture and raises nothing.
    EXPECT_FALSE(i.HostForm()->HasPicture());
    engine->Image_SetBGColor(strip, "&H00FF00");  // not an image: nothing
    // Neither this call nor the one before has a result to check; they must simply return for an
    // element of the wrong type and for index 0.
    engine->Image_LoadPicture(0, "");
}

TEST_F(RunTime, AChildSceneDraggedInsideItsParentStopsAtItsEdges) {
    const int32_t child = build->Scene("child", gfx2d::Rect::FromSize(0, 0, 100, 50));
    ZkSceneWindow& c = *engine->SceneWindows[size_t(child)];
    const window::WindowId parent = engine->SceneWindows[size_t(main)]->hwnd();
    // The child is attached in the layer and also told its parent, since the engine reads the
    // latter from the scene window.
    layer->SetParent(c.hwnd(), parent);
    c.parent_Hwnd = parent;
    c.freeMoveable = true;
    // Both axes are limited on their own: the largest place is 400 - 100 = 300 across and 300 - 50
    // = 250 down, the smallest is 0. A cursor at (-50, 200) therefore gives (0, 200), with the
    // second value untouched.
    struct Case {
        window::Point cursor;
        window::Point place;
    };
    // The cursor less the grab point (0, 0) places the child in its parent,
    // the main scene of 400 x 300.
    const Case cases[] = {
        {{150, 170}, {150, 170}}, {{-20, -30}, {0, 0}}, {{1000, 700}, {300, 250}}, {{-50, 200}, {0, 200}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.cursor.x) + "," + std::to_string(k.cursor.y));
        // Added anew for each case, because the release at the end of the one before finished the
        // drag.
        engine->dragSceneColl.Add(child);
        backend->MouseDown({0, 0}, kButtonLeft);
        backend->MouseMove(k.cursor);
        engine->MainLoop();
        EXPECT_EQ(layer->GetRect(c.hwnd()), gfx2d::Rect::FromSize(k.place.x, k.place.y, 100, 50));
        backend->MouseUp({1, 1}, kButtonLeft);
        // The pass runs with the button already up and Pump then handles the queued events, so the
        // next case starts without a drag or a waiting release.
        engine->MainLoop();
        layer->Pump();
    }
}

TEST(RunTimeUnload, BeforeInitTwiceAndThenEveryEntryIsSafe) {
    window::ManualClock clock{1000};
    auto b = std::make_unique<window::HeadlessBackend>(window::Size{800, 600});
    window::HeadlessBackend* backend = b.get();
    // Clock and layer are declared before the engine, so they outlive it when the test ends.
    window::WindowLayer layer(std::move(b), &clock);
    SkinPlatform p;
    p.layer = &layer;
    p.libraryFolder = std::filesystem::temp_directory_path();
    ZkAppMaster2 engine(std::move(p));
    engine.UnloadAll();
    // The second call finds everything already taken down and must do nothing more.
    engine.UnloadAll();
    backend->MouseMove({10, 10});
    layer.Pump();
    // A pass without a loaded skin reports false.
    EXPECT_FALSE(engine.MainLoop());
    // Scene 1 and element 1 do not exist in this engine. The entries must check the indices before
    // using them, as a late event from a host could still arrive here.
    engine.MausDown(1, 0, 5, 5, "main", 1);
    engine.MausUp(1, 0, 5, 5, "main", 1);
    engine.ElementMausDown(1, 0, 5, 5, "main", 1, 1);
    engine.ElementMausMove(1, 0, 6, 6, "main", 1, 1);
    EXPECT_EQ(engine.GetSceneNumber(), 0);
}

TEST_F(RunTime, UnloadAllTakesDownRunningEffectsTheWheelAndTheHost) {
    RecordingElement& s = build->Element(main, "S", "scroller", gfx2d::Rect::FromSize(10, 10, 50, 20));
    build->Element(main, "H", "BUTTON HOLD", gfx2d::Rect::FromSize(100, 10, 50, 20));
    s.MousewheelEvents = true;
    // The press lands on S at (20, 20), which starts its scroll drag and, with MousewheelEvents
    // set, makes it the wheel element.
    engine->MausDown(1, 0, 20, 20, "main", main);
    // The other kinds of running work are added by hand, so the unload has something to clear in
    // each of them.
    engine->holdColl.Add(2);
    engine->FadingElements.Add("1", 1);
    engine->pushColl.Add(2);
    engine->openListColl.Add(1);
    engine->InterfaceObject()->findDialogName = "dlg";
    ASSERT_EQ(engine->InterfaceObject()->MouseWheelElement, 1);
    // Kept now, as the scene window object that knows it is gone after the unload.
    const window::WindowId sceneWindow = engine->SceneWindows[size_t(main)]->hwnd();

    // The elements are destroyed here, so s must not be used from this point on.
    engine->UnloadAll();
    EXPECT_TRUE(engine->Elements.empty());
    EXPECT_TRUE(engine->SceneWindows.empty());
    EXPECT_TRUE(engine->VisibleScenes.empty());
    for (const WorkCollection* c : {&engine->scrollControlColl, &engine->holdColl, &engine->pushColl,
                                    &engine->openListColl, &engine->animColl, &engine->matrixColl})
        EXPECT_TRUE(c->Empty());
    // Checked apart from the loop, since it is keyed by text and not one of the plain work
    // collections.
    EXPECT_TRUE(engine->FadingElements.Empty());
    EXPECT_EQ(engine->InterfaceObject()->MouseWheelElement, 0);
    EXPECT_EQ(engine->InterfaceObject()->WheelHookWindow, window::kNoWindow);
    EXPECT_TRUE(engine->InterfaceObject()->findDialogName.empty());
    // The window itself must be destroyed in the layer too, not merely forgotten by the engine.
    EXPECT_FALSE(layer->Exists(sceneWindow));

    log.lines.clear();
    CursorAt(150, 150);
    engine->MainLoop();
    engine->UnloadAll();
    engine->MainLoop();
    // After the unload the host must no longer be reached, even by a command sent directly.
    engine->SendBefehl("X", "", "", 0);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace kv::skin::test
