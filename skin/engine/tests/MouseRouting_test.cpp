// Presses, moves and releases over scene windows and element windows, and
// the wheel slot a slider takes, with recording elements.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/CaseFolding.h"
#include "skin/engine/tests/RunTimeFixture.h"

namespace kv::skin::test {
namespace {

using window::kButtonLeft;

// Drives the engine's mouse entry points with hand-made presses, moves and releases, then checks
// which elements were asked, in which order, and what the engine keeps afterwards. Elements are
// numbered from 1 in the order they are built, so El(3) is the third one built. Elements and host
// write into one shared log, which a test clears before a step whose calls it wants to see alone.
// A press files the element or its scene in one of the engine's collections, MainLoop works on
// what is filed there, and a release takes it out again. The wheel and resize tests also go
// through the backend and layer, because there the pointer's screen position counts.
struct Routing : RunTimeTest {
    // Calls the engine directly instead of sending backend input, so x and y are scene coordinates
    // and no Pump is needed before checking.
    void Press(int32_t x, int32_t y) { engine->MausDown(1, 0, x, y, "main", main); }
    void Release(int32_t x, int32_t y) { engine->MausUp(1, 0, x, y, "main", main); }
};

// Build order is first, second, last, the reverse of the order in which the lists are asked, so
// passing cannot be an accident of index order.
TEST_F(Routing, PressGoesToLastThenSecondThenFirstAndFirstAddedWithinAList) {
    const gfx2d::Rect r = gfx2d::Rect::FromSize(10, 10, 50, 20);
    build->Element(main, "F1", "BUTTON", r, "first");
    build->Element(main, "S1", "BUTTON", r, "second");
    build->Element(main, "L1", "BUTTON", r, "last");
    build->Element(main, "L2", "BUTTON", r, "last");
    build->Element(main, "IMG", "IMAGE", gfx2d::Rect::FromSize(0, 0, 400, 300), "last");
    Press(20, 20);
    EXPECT_EQ(log.lines, std::vector<std::string>{"L1:Down 20,20"});
    Release(20, 20);

    log.lines.clear();
    // A refusal hands the press on: L1 and L2 say no, S1 takes it, and F1 in the "first" list is
    // not reached.
    El(3).downAnswer = false;
    El(4).downAnswer = false;
    Press(20, 20);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"L1:Down 20,20", "L2:Down 20,20", "S1:Down 20,20"}));
    Release(20, 20);

    // The image covers this point but is never asked; the buttons are, and
    // decide themselves that the point is not theirs.
    log.lines.clear();
    Press(300, 200);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"L1:Down 300,200", "L2:Down 300,200", "S1:Down 300,200", "F1:Down 300,200"}));
    // The button counts as held although all four elements refused, so the flag follows the press
    // itself and not an element's answer.
    EXPECT_TRUE(engine->mouseIsDown);
    Release(300, 200);
    EXPECT_FALSE(engine->mouseIsDown);
}

TEST_F(Routing, ThePressedSubtypeSaysWhatThePressStarts) {
    struct Case {
        std::string subtype;
        // An empty string means that none of the collections checked below may hold the element or
        // its scene.
        std::string collection;  // where the element (or its scene) goes
        std::string call;        // a call the row makes on the element, if any
    };
    const Case cases[] = {
        {"scroller", "scroll", ""},
        {"TURNER", "scroll", ""},
        {"TURNTABLE", "scroll", ""},
        {"DRUMMATRIX", "matrix", ""},
        {"WINDOWMOVER", "drag", ""},
        {"BUTTON HOLD", "hold", ""},
        {"BUTTON HOLD animated", "hold", ""},
        {"BUTTON PRESS", "press", ""},
        {"BUTTON animated", "fade", ""},
        {"STRIP", "", "E:OrganiseAnimation"},
        {"BUTTON", "", ""},
        {"COMBOBOX", "", ""},
    };
    // One element serves all rows and only its subtype is rewritten, so its index stays 1
    // throughout.
    RecordingElement& e = build->Element(main, "E", "", gfx2d::Rect::FromSize(10, 10, 50, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        log.lines.clear();
        e.BSubTyp = c.subtype;
        // Puts the shared element back to one status, so that no row depends on what the previous
        // row's press left behind.
        e.BStatus = kPassiveRollover;
        Press(20, 25);
        // Comparing each collection with the row's expectation also fails a subtype that lands in
        // two of them, not just one that misses its own.
        EXPECT_EQ(engine->scrollControlColl.Has(1), c.collection == "scroll");
        EXPECT_EQ(engine->matrixColl.Has(1), c.collection == "matrix");
        EXPECT_EQ(engine->holdColl.Has(1), c.collection == "hold");
        EXPECT_EQ(engine->pressColl.Has(1), c.collection == "press");
        // Fades are keyed by the element index as text, unlike the integer keys of the scroll,
        // matrix, hold and press collections.
        EXPECT_EQ(engine->FadingElements.Has("1"), c.collection == "fade");
        EXPECT_EQ(engine->dragSceneColl.Has(main), c.collection == "drag");
        if (c.collection == "drag") {
            // The grab point is the pressed point; x and y differ so that swapped coordinates
            // would show.
            EXPECT_EQ(engine->dragGrabX, 20);
            EXPECT_EQ(engine->dragGrabY, 25);
        }
        if (!c.call.empty()) {
            EXPECT_TRUE(log.Has(c.call));
        }
        Release(20, 25);
        EXPECT_TRUE(engine->scrollControlColl.Empty() && engine->matrixColl.Empty() && engine->holdColl.Empty() &&
                    engine->pressColl.Empty() && engine->dragSceneColl.Empty());
        // The release check above leaves fades out, so they are cleared by hand; otherwise the
        // entry from "BUTTON animated" would fail the STRIP row that follows it.
        engine->FadingElements.Clear();
    }
}

TEST_F(Routing, ASecondSliderReleasesTheFirstAndATurntableHearsTheReleaseTwice) {
    RecordingElement& a = build->Element(main, "A", "scrollerpopup", gfx2d::Rect::FromSize(10, 10, 50, 20));
    build->Element(main, "T", "TURNTABLE", gfx2d::Rect::FromSize(100, 10, 50, 50));
    a.PopUpScroller = true;
    Press(20, 20);
    log.lines.clear();
    // No release comes between the presses. A is asked first and refuses, since x 120 lies outside
    // its 10 to 60; T accepts, and only then is A popped down and released.
    Press(120, 20);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A:Down 120,20", "T:Down 120,20", "A:Popdown", "A:Up 0,0"}));
    EXPECT_EQ(engine->scrollControlColl.Items(), std::vector<int32_t>{2});
    log.lines.clear();
    Release(130, 40);
    // T hears the ordinary release with the pointer's position, then a second one at 0,0, the same
    // form A got when it lost its place as the active slider.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"T:Up 130,40", "T:Up 0,0"}));
}

TEST_F(Routing, PushedButtonsOlderThan250MsFallBackOnRelease) {
    build->Element(main, "P", "BUTTON push", gfx2d::Rect::FromSize(10, 10, 50, 20));
    // The limit is exclusive: at exactly 250 ms the button stays pushed, at 300 ms it falls back.
    for (const auto& [age, released] : {std::pair{100u, false}, std::pair{250u, false}, std::pair{300u, true}}) {
        SCOPED_TRACE(age);
        El(1).PushStartTime = static_cast<int32_t>(clock.NowMs());
        engine->pushColl.Add(1);
        clock.Advance(age);
        // The release is at 0,0, away from the button, so age alone decides and not the pointer's
        // place.
        Release(0, 0);
        EXPECT_EQ(engine->pushColl.Has(1), !released);
        // Rows that are not released leave their entry behind; without this the next row would
        // start with it.
        engine->pushColl.Clear();
    }
}

TEST_F(Routing, APressOnALockedSurfaceAsksNoElement) {
    build->Element(main, "B", "BUTTON HOLD", gfx2d::Rect::FromSize(10, 10, 50, 20));
    engine->surfaceLocked = true;
    // Moves the clock on from the setup time, so the lastInputTime check proves that this press
    // wrote the value.
    clock.Advance(77);
    Press(20, 20);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(engine->quicktipLock);
    EXPECT_EQ(engine->lastInputTime, clock.NowMs());
    EXPECT_FALSE(engine->mouseIsDown);
    EXPECT_TRUE(engine->holdColl.Empty());
    // The surface is still locked here, yet the release lifts the quick tip lock that the press
    // had set.
    Release(20, 20);
    EXPECT_FALSE(engine->quicktipLock);
}

// A press through an element's own window starts its row only when the
// element answered the five-argument hit test; a pop-up slider's window is
// its hit test.
TEST_F(Routing, ElementWindowPressStartsARowOnlyOnAnAnsweredHit) {
    struct Case {
        std::string subtype;
        bool declaresItsme;
        bool answer;
        bool asked;
        bool started;
    };
    const Case cases[] = {
        {"BUTTON HOLD shaped", true, true, true, true},
        {"BUTTON HOLD shaped", true, false, true, false},  // a locked HOLD button never repeats
        {"BUTTON PRESS", false, true, false, false},       // no itsme: the call is not answered
        {"scrollerpopup", false, false, false, true},      // not asked, counts as hit
        {"COMBOBOX", true, true, false, false},            // ignored
    };
    RecordingElement& e = build->Element(main, "E", "", gfx2d::Rect::FromSize(10, 10, 50, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype + (c.answer ? " answers" : " refuses"));
        log.lines.clear();
        e.BSubTyp = c.subtype;
        e.declaresItsme = c.declaresItsme;
        e.downAnswer = c.answer;
        // The last argument names the element, index 1, so no search through the lists is
        // involved.
        engine->ElementMausDown(1, 0, 15, 15, "main", main, 1);
        EXPECT_EQ(log.Has("E:Down 15,15 itsme"), c.asked);
        // Depends on the previous row's release having emptied these collections: row one starts a
        // hold, and row two expects none.
        EXPECT_EQ(!engine->holdColl.Empty() || !engine->pressColl.Empty() || !engine->scrollControlColl.Empty(),
                  c.started);
        // Holds for refused and ignored presses too, as with presses through the scene window.
        EXPECT_TRUE(engine->mouseIsDown);
        // A held HOLD button repeats its command only when it started.
        engine->MainLoop();
        // Both conditions are needed: the pop-up slider starts a row but has no command to repeat,
        // and the refused HOLD button has the subtype but never started.
        EXPECT_EQ(log.Has("host:Befehl E_CMD 1 E 1"), c.started && cp1252::ContainsNoCase(c.subtype, "HOLD"));
        engine->ElementMausUp(1, 0, 15, 15, "main", main, 1);
        EXPECT_FALSE(engine->mouseIsDown);
    }
}

TEST_F(Routing, ElementWindowReleaseReachesTheHostOnlyWhenTheSceneSendsMouseEvents) {
    build->Element(main, "E", "BUTTON", gfx2d::Rect::FromSize(10, 10, 50, 20));
    engine->ElementMausUp(1, 0, 15, 16, "main", main, 1);
    EXPECT_FALSE(log.Has("host:MausUp 1 15,16 main"));
    // The same release is sent twice with only this flag changed, so the host's line can come from
    // nothing else.
    engine->SceneWindows[size_t(main)]->SendMausEvents = true;
    engine->ElementMausUp(1, 0, 15, 16, "main", main, 1);
    EXPECT_TRUE(log.Has("host:MausUp 1 15,16 main"));
}

TEST_F(Routing, RolloverFollowsTheMouseAndStartsFadesAndAnimations) {
    RecordingElement& f = build->Element(main, "F", "BUTTON rollover", gfx2d::Rect::FromSize(10, 10, 50, 20));
    build->Element(main, "A", "BUTTON rollover animated", gfx2d::Rect::FromSize(100, 10, 50, 20));
    f.QuickTip = "tip";
    engine->MausMove(0, 0, 20, 20, "main", main);
    // A plain rollover button gets StartFade and an entry in FadingElements; the animated one
    // further down gets StartAnim and an entry in animColl.
    EXPECT_EQ(engine->rolloverElement, 1);
    EXPECT_TRUE(log.Has("F:StartFade"));
    EXPECT_TRUE(engine->FadingElements.Has("1"));
    EXPECT_EQ(engine->quicktipText, "tip");
    log.lines.clear();
    engine->MausMove(0, 0, 20, 20, "main", main);  // the same point: nothing
    EXPECT_TRUE(log.lines.empty());
    engine->MausMove(0, 0, 120, 20, "main", main);
    EXPECT_EQ(engine->rolloverElement, 2);
    EXPECT_TRUE(log.Has("A:StartAnim"));
    EXPECT_TRUE(engine->animColl.Has(2));
    // With animations off the rollover is still followed, nothing starts.
    engine->animationsOff = true;
    log.lines.clear();
    engine->animColl.Clear();
    engine->MausMove(0, 0, 21, 20, "main", main);
    EXPECT_EQ(engine->rolloverElement, 1);
    EXPECT_FALSE(log.Has("F:StartFade"));
    // While a button is held only the position changes.
    engine->animationsOff = false;
    // Set directly instead of through Press, so that no element logs a Down call.
    engine->mouseIsDown = true;
    log.lines.clear();
    // This point lies over A and differs from the last one, so the shortcut for an unmoved pointer
    // cannot explain the empty log; the rollover stays on F because of the held button.
    engine->MausMove(0, 0, 120, 21, "main", main);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(engine->rolloverElement, 1);
}

TEST_F(Routing, AWheelSliderHooksItsSceneWindowUntilTheNextPress) {
    RecordingElement& s = build->Element(main, "S", "scroller", gfx2d::Rect::FromSize(10, 10, 50, 20));
    // Marks the slider as one that wants the wheel; the press then calls its ActivateMouseWheel
    // and records its index in MouseWheelElement.
    s.MousewheelEvents = true;
    Press(20, 20);
    Release(20, 20);
    EXPECT_TRUE(log.Has("S:ActivateMouseWheel"));
    EXPECT_EQ(engine->InterfaceObject()->MouseWheelElement, 1);
    layer->Render();
    backend->Wheel({150, 130}, -120);
    layer->Pump();
    // wParam: -120 above no keys; lParam: screen y 130 above x 150.
    const int32_t wParam = static_cast<int32_t>(static_cast<uint32_t>(-120) << 16);
    const int32_t lParam = (130 << 16) | 150;
    EXPECT_TRUE(log.Has("host:Universal MouseWheelEvent 1 " + std::to_string(wParam) + " " + std::to_string(lParam)));
    // The next press anywhere takes the hook away.
    log.lines.clear();
    // No element lies at this point, so the hook goes even when nothing else takes the press.
    Press(300, 200);
    backend->Wheel({150, 130}, 120);
    layer->Pump();
    EXPECT_FALSE(
        log.Has("host:Universal MouseWheelEvent 1 " + std::to_string(120 << 16) + " " + std::to_string(lParam)));
    // Zero means that no element holds the wheel, which works because element indexes start at 1.
    EXPECT_EQ(engine->InterfaceObject()->MouseWheelElement, 0);
}

}  // namespace
}  // namespace kv::skin::test

namespace kv::skin::test {
namespace {

TEST_F(Routing, TheResizeGripFrameFollowsTheCursorAndScalesScenesAndButtonsOnRelease) {
    const window::WindowId bg = engine->Background().hWnd();
    layer->SetRect(bg, gfx2d::Rect::FromSize(0, 0, 800, 600));
    layer->Show(bg, true);
    build->Element(main, "B1", "BUTTON", gfx2d::Rect::FromSize(10, 10, 20, 20));
    // Lower case and an extra word: the subtype still counts as a button when places are scaled.
    build->Element(main, "B2", "button pushed", gfx2d::Rect::FromSize(30, 30, 20, 20));
    build->Element(main, "S", "scroller", gfx2d::Rect::FromSize(30, 50, 20, 20));
    RecordingElement& grip = build->Element(main, "GRIP", "BUTTON", gfx2d::Rect::FromSize(380, 280, 20, 20));
    grip.Resizer = true;
    // Without this the five-argument hit test goes unanswered and the press would not start the
    // resize.
    grip.declaresItsme = true;
    // Read before the drag, because the release changes the scene's width.
    const int32_t sceneWidth = engine->SceneWindows[size_t(main)]->width();

    backend->MouseMove({790, 590});
    // The backend must hold the button as well: MainLoop ends the frame once it sees the button
    // up, as the next test shows.
    backend->MouseDown({790, 590}, window::kButtonLeft);
    engine->ElementMausDown(1, 0, 385, 285, "main", main, grip.index);
    ASSERT_TRUE(engine->resizerColl.Has(grip.index));
    EXPECT_FALSE(layer->IsVisible(bg)) << "the background steps aside for the frame";
    for (window::WindowId bar : engine->resizerBars) {
        ASSERT_TRUE(layer->Exists(bar));
        EXPECT_TRUE(layer->IsVisible(bar));
        EXPECT_TRUE(layer->AlwaysOnTop(bar));
    }
    // The bars are one pixel thick and lie inside the frame, so the right one of an 800 wide
    // background starts at 799.
    EXPECT_EQ(layer->GetRect(engine->resizerBars[2]), gfx2d::Rect::FromSize(799, 0, 1, 600));

    // The pointer moves by 200 and 150, so the frame grows from 800 by 600 to 1000 by 750, a
    // factor of 1.25 both ways.
    backend->MouseMove({990, 740});
    engine->MainLoop();
    EXPECT_EQ(layer->GetRect(engine->resizerBars[1]), gfx2d::Rect::FromSize(0, 0, 1000, 1));
    EXPECT_EQ(layer->GetRect(engine->resizerBars[3]), gfx2d::Rect::FromSize(0, 749, 1000, 1));

    // Copied before the release, so the last loop can ask about these windows whatever the release
    // leaves in resizerBars.
    const std::array<window::WindowId, 4> bars = engine->resizerBars;
    // The coordinates are the same as at the press; the new size comes from the backend's pointer,
    // not from these arguments.
    engine->MausUp(1, 0, 385, 285, "main", main);
    EXPECT_TRUE(engine->resizerColl.Empty());
    EXPECT_EQ(engine->Elements[1]->BLeft, 12) << "12.5 rounds to even";
    EXPECT_EQ(engine->Elements[2]->BLeft, 38) << "37.5 rounds to even";
    EXPECT_EQ(engine->Elements[2]->BTop, 38);
    EXPECT_EQ(engine->Elements[2]->BWidth, 20) << "sizes stay";
    EXPECT_EQ(engine->Elements[3]->BLeft, 30) << "elements that are no buttons keep their places";
    // 5/4 is the factor 1000/800; multiplying before dividing keeps the integer result from
    // collapsing to the old width.
    EXPECT_EQ(engine->SceneWindows[size_t(main)]->width(), sceneWidth * 5 / 4);
    EXPECT_EQ(layer->GetRect(bg), gfx2d::Rect::FromSize(0, 0, 1000, 750));
    EXPECT_TRUE(layer->IsVisible(bg));
    for (window::WindowId bar : bars) EXPECT_FALSE(layer->Exists(bar));
}

// The scene pressed steps aside with the background, and on a desktop its
// release may reach no window: the button let go ends the frame on the next
// pass of the main loop all the same.
TEST_F(Routing, TheResizeGripFrameEndsWhenTheButtonIsLetGoWithoutARelease) {
    const window::WindowId bg = engine->Background().hWnd();
    layer->SetRect(bg, gfx2d::Rect::FromSize(0, 0, 800, 600));
    layer->Show(bg, true);
    RecordingElement& grip = build->Element(main, "GRIP", "BUTTON", gfx2d::Rect::FromSize(380, 280, 20, 20));
    grip.Resizer = true;
    grip.declaresItsme = true;
    backend->MouseMove({790, 590});
    backend->MouseDown({790, 590}, window::kButtonLeft);
    engine->ElementMausDown(1, 0, 385, 285, "main", main, grip.index);
    backend->MouseMove({990, 740});
    engine->MainLoop();
    ASSERT_TRUE(engine->resizerColl.Has(grip.index)) << "held, the frame follows";
    // Only the backend learns of this; neither MausUp nor ElementMausUp is called, so the pass
    // below has to notice it by itself.
    backend->MouseUp({990, 740}, window::kButtonLeft);
    engine->MainLoop();
    EXPECT_TRUE(engine->resizerColl.Empty());
    // The drag is carried out and not dropped: the background ends at the size an ordinary release
    // gives.
    EXPECT_EQ(layer->GetRect(bg), gfx2d::Rect::FromSize(0, 0, 1000, 750));
    EXPECT_TRUE(layer->IsVisible(bg));
}

}  // namespace
}  // namespace kv::skin::test
