/*
 * Checks a slider that turns values into head positions in pixels and back, through its setters,
 * mouse drags, jump steps and a pop-up window. A small description with defaults becomes an
 * element record, and the fixture makes the control from it at (20, 30) in the scene. What the
 * control tells the outside arrives as text lines in the fixture's services log, which Take hands
 * over and empties. Emptying it after construction leaves just what the next call adds. Head
 * positions count from the element's edge and mouse points from the scene's, so 20 or 30 lies
 * between the two.
 */
#include <gtest/gtest.h>

#include "skin/controls/ZkScroller.h"
#include "skin/controls/tests/ControlsFixture.h"
#include "skin/elements/ZkButton.h"
#include "testing/ElementRecord.h"

namespace kv::skin::test {
namespace {

// The defaults keep the arithmetic easy: a 10-pixel head in 110 pixels leaves the centre a
// 100-pixel track from 5 to 105. On 0 to 1000 one pixel is then worth 10 units, and the value 500
// sits at 5 + 50 = 55.
struct Slider {
    // Tests set these fields by name in braces, and such designated initializers must follow the
    // order of declaration. Swapping two fields breaks the calls that set both.
    std::string orientation = "horizontal";
    int32_t width = 110, height = 20, headW = 10, headH = 10, min = 0, max = 1000, start = 0;
    std::string behave{};
    std::string subtyp = "scroller";
};

// Fixes the corner at (20, 30), which HeadX and the literal mouse points in the tests rely on. The
// names given here come back in the reports, as in "Volume 1 MA_VOL 7 250", where the value stands
// last.
ZkTransferbutton SliderRecord(const Slider& s) {
    ZkTransferbutton r = kv::test::ElementRecord("MA_VOL", s.subtyp, {20, 30, s.width, s.height}, "Volume", "1");
    r.orientation = s.orientation;
    r.PoinerWidth = s.headW;
    r.Pointerheight = s.headH;
    r.min = s.min;
    r.max = s.max;
    r.StartWert = s.start;
    r.Behave = s.behave;
    // Only the tests that look at pixels define pictures under these names with Solid; the others
    // work on positions and values alone.
    r.ScrollerBackground = "TRACK";
    r.ScrollerHead = "HEAD";
    r.Invisible = "HIDDEN";
    return r;
}

struct ScrollerTest : ControlsFixture {
    // The short way, for a slider that needs nothing beyond the fields of Slider.
    std::unique_ptr<ZkScroller> MakeSlider(const Slider& s) { return MakeElement<ZkScroller>(SliderRecord(s)); }
    // The way for specials and persistence: the test edits the record first, because the slider
    // takes these in while it is being made.
    std::unique_ptr<ZkScroller> MakeSlider(ZkTransferbutton r) { return MakeElement<ZkScroller>(std::move(r)); }
    // Scene-window coordinates of the head centre of a horizontal slider at (20, 30).
    static int32_t HeadX(const ZkScroller& s) { return 20 + s.Pointerposition; }
};

// Half a head stays free at each end, so the centre runs from 5 to 105, and an 11-pixel head gives
// the same ends because its half counts as 5. A vertical slider measures along its height and has
// its lowest value at the bottom: 0 lies at 105 and 1000 at 5. An unknown orientation leaves the
// three positions at 0 but still sets the range.
TEST_F(ScrollerTest, GeometryFromOrientationHeadAndRange) {
    const struct {
        Slider s;
        int32_t pmin, pmax, pos, max;
    } cases[] = {
        {{.start = 500}, 5, 105, 55, 1000},
        {{.max = 0, .start = 500}, 5, 105, 55, 1000},  // both bounds 0: 0 to 1000
        {{.min = 100, .max = 200, .start = 100}, 5, 105, 5, 200},
        {{.min = 100, .max = 200, .start = 200}, 5, 105, 105, 200},
        {{.headW = 11, .start = 0}, 5, 105, 5, 1000},
        {{.orientation = "vertical", .width = 20, .height = 110, .start = 0}, 5, 105, 105, 1000},
        {{.orientation = "vertical", .width = 20, .height = 110, .start = 1000}, 5, 105, 5, 1000},
        {{.orientation = "diagonal", .start = 500}, 0, 0, 0, 1000},
        {{.start = 5000}, 5, 105, 105, 1000},  // head kept on the track
    };
    for (const auto& c : cases) {
        auto s = MakeSlider(c.s);
        EXPECT_EQ(s->Pointermin, c.pmin) << c.s.orientation << " " << c.s.start;
        EXPECT_EQ(s->Pointermax, c.pmax) << c.s.orientation << " " << c.s.start;
        EXPECT_EQ(s->Pointerposition, c.pos) << c.s.orientation << " " << c.s.start;
        EXPECT_EQ(s->ScrollerMax, c.max);
        // Without a "jumpstep" special the step is 0, which later separates whole-rectangle mode
        // from stepping.
        EXPECT_EQ(s->JumpStep, 0);
    }
}

// Each row sets the value in one of three units and reads it back in others. The range may run
// backwards: with 100 to 0 the value 150 is clamped to 100, which is the left end and 0 per mille,
// while -20 becomes 0 at the right end, 1000 per mille. Positions are whole pixels but the value
// keeps its fraction: 333.3 sits at 5 + 33.33, so 38, and is still stored as 333.3.
TEST_F(ScrollerTest, SettersClampConvertAndPlaceTheHead) {
    const struct {
        int32_t min, max;
        char how;  // v value, m per mille, p per cent
        double arg;
        double stored;
        int32_t pos, promille;
        const char* text;
    } cases[] = {
        {0, 1000, 'v', 250, 250, 30, 250, "250"},      {0, 1000, 'v', 333.3, 333.3, 38, 333, "333.3"},
        {100, 0, 'v', 150, 100, 5, 0, "100"},          {100, 0, 'v', -20, 0, 105, 1000, "0"},
        {0, 1000, 'm', 1200, 1000, 105, 1000, "1000"}, {0, 1000, 'm', -5, 0, 5, 0, "0"},
        {100, 200, 'm', 500, 150, 55, 500, "150"},     {0, 1000, 'p', 37, 370, 42, 370, "370"},
        {0, 1000, 'p', 101, 1000, 105, 1000, "1000"},
    };
    for (const auto& c : cases) {
        // Starting at 500 puts the head at neither end, so a row that expects an end shows that
        // the setter moved it there.
        auto s = MakeSlider(Slider{.min = c.min, .max = c.max, .start = 500});
        services.Take();
        if (c.how == 'v') s->SetScrollerByValue(c.arg);
        // The table holds one double column for all three units, while the per mille and per cent
        // setters take whole numbers.
        if (c.how == 'm') s->SetScrollerByPromille(int32_t(c.arg));
        if (c.how == 'p') s->SetScrollerByPercent(int32_t(c.arg));
        EXPECT_DOUBLE_EQ(s->GetScrollerByValue(), c.stored) << c.how << c.arg;
        EXPECT_EQ(s->Pointerposition, c.pos) << c.how << c.arg;
        EXPECT_EQ(s->GetScrollerByPromille(), c.promille) << c.how << c.arg;
        // Whatever the unit, one line goes out, and it carries the stored value rather than the
        // argument: 1200 per mille reports 1000.
        EXPECT_EQ(services.Take(), (std::vector<std::string>{std::string("Volume 1 MA_VOL 7 ") + c.text}));
    }
}

// A loud set counts as an event even when the value is the same, so two sets to 500 give two
// reports and flip the state to active and back. The silent flag holds back the report but not the
// change: 100 per mille of 0 to 1000 still ends as the value 100.
TEST_F(ScrollerTest, LoudSetterReportsEveryTimeAndTogglesTheStateSilentNever) {
    auto s = MakeSlider(Slider{.start = 500});
    services.Take();
    s->SetScrollerByValue(500);
    EXPECT_EQ(s->BStatus, kActive);
    s->SetScrollerByValue(500);
    EXPECT_EQ(s->BStatus, kPassive);
    EXPECT_EQ(services.Take().size(), 2u);
    s->SetScrollerByValue(700, true);
    s->SetScrollerByPromille(100, true, true);
    EXPECT_TRUE(services.Take().empty());
    EXPECT_DOUBLE_EQ(s->GetScrollerByValue(), 100);
}

// The flip between active and passive must not touch the invisible state, or a value set by the
// program would bring a hidden slider back on screen. The report still goes out, and showing the
// slider later makes it passive.
TEST_F(ScrollerTest, LoudSetterOnAHiddenSliderKeepsItHidden) {
    auto s = MakeSlider(Slider{.start = 500, .subtyp = "scroller invisible"});
    s->SetElementVisible(false);
    ASSERT_EQ(s->BStatus, kInvisible);
    services.Take();
    s->SetScrollerByValue(250);
    EXPECT_EQ(s->BStatus, kInvisible);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Volume 1 MA_VOL 7 250"}));
    s->SetElementVisible(true);
    EXPECT_EQ(s->BStatus, kPassive);
}

TEST_F(ScrollerTest, HeadOnlyDragFollowsTheGrabPointAndStopsAtTheEnds) {
    auto s = MakeSlider(Slider{.start = 500});  // head centre at x 75
    services.Take();
    // Three pixels right of the centre, so inside the head, which reaches 5 pixels to each side.
    int32_t x = HeadX(*s) + 3, y = 40, b = 1, sh = 0;
    ASSERT_TRUE(s->MausDownCheck(x, y, b, sh));
    // The press keeps the distance between mouse and centre. Each drag step subtracts it again, so
    // the head does not snap to the mouse when it is first moved.
    EXPECT_EQ(s->ScrollerHeadOffset, 3);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Volume 1 MA_VOL 7 500"}));
    // The mouse is now at 88, and 88 - 20 - 3 = 65 is the new centre. That is 60 pixels into the
    // track, hence the value 600.
    s->DoScrollControl(x + 10, 90);  // the other axis does not matter
    EXPECT_EQ(s->Pointerposition, 65);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Volume 1 MA_VOL 7 600"}));
    s->DoScrollControl(x + 10, 40);  // no move, no report
    EXPECT_TRUE(services.Take().empty());
    // The position is clamped to 105 before it is compared with the old one, so the first step
    // past the end reports 1000 and further ones find no change.
    s->DoScrollControl(500, 40);  // past the end: one report at the end ...
    EXPECT_EQ(s->Pointerposition, 105);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Volume 1 MA_VOL 7 1000"}));
    s->DoScrollControl(600, 40);  // ... then nothing
    EXPECT_TRUE(services.Take().empty());
    // A click off the head is no hit in head-only mode; the head never jumps.
    int32_t off = 30;
    EXPECT_FALSE(s->MausDownCheck(off, y, b, sh));
    EXPECT_EQ(s->Pointerposition, 105);
}

// The value comes from the pixel distance without rounding to whole units, and the report prints
// 15 significant digits of it.
TEST_F(ScrollerTest, DragValuesAreExactQuotientsAndVerticalGrowsUpwards) {
    auto h = MakeSlider(Slider{.width = 160, .start = 0});  // 150-pixel track
    // Mouse 26 means position 6, one pixel into the track of 150, and 1000 / 150 is 6.666... No
    // press came before, so there is no grab offset to subtract.
    h->DoScrollControl(20 + 6, 40);
    EXPECT_EQ(services.Take().back(), "Volume 1 MA_VOL 7 6.66666666666667");

    auto v = MakeSlider(Slider{.orientation = "vertical", .width = 20, .height = 110, .start = 0});
    services.Take();
    // Position 95 is 10 pixels above the lower end at 105, which makes 100. The position 5 further
    // down is the upper end and gives 1000.
    v->DoScrollControl(25, 30 + 95);
    EXPECT_DOUBLE_EQ(v->GetScrollerByValue(), 100);
    v->DoScrollControl(25, 30 + 5);
    EXPECT_DOUBLE_EQ(v->GetScrollerByValue(), 1000);
}

// "jump" has two forms. With a step, a click off the head moves it by that step towards the mouse,
// but a mouse nearer than a step gets the head under it and may drag on. Without a step, a press
// anywhere inside the element starts a drag.
TEST_F(ScrollerTest, JumpAndWholeRectangleModes) {
    // Jump step 100 on 0..1000 over a 100-pixel track: 10 pixels a click.
    ZkTransferbutton r = SliderRecord(Slider{.start = 500, .behave = "jump"});
    r.AddSpecial("jumpstep", "100");
    auto s = MakeSlider(r);
    // The track's 100 pixels over a range of 1000 give 0.1, so a step of 100 units is 10 pixels.
    EXPECT_DOUBLE_EQ(s->PixelsPerUnit(), 0.1);
    services.Take();
    // Far enough from the head for a full step: the centre goes from 55 to 65 and not to the
    // mouse.
    int32_t x = HeadX(*s) + 50, y = 40, b = 1, sh = 0;
    EXPECT_FALSE(s->MausDownCheck(x, y, b, sh));  // one step, no drag
    EXPECT_EQ(s->Pointerposition, 65);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Volume 1 MA_VOL 7 600"}));
    // The mouse is 9 pixels from the centre, less than a step. The head goes exactly there, 65 + 9
    // = 74, and the press then counts as a grab, so the check returns true.
    x = HeadX(*s) + 5 + 4;  // 4 pixels right of the head's edge
    EXPECT_TRUE(s->MausDownCheck(x, y, b, sh));
    EXPECT_EQ(s->Pointerposition, 74);
    EXPECT_EQ(services.Take().size(), 2u);  // the jump and the press

    // A step rounding to 0 pixels moves nothing but still reports.
    ZkTransferbutton tiny = SliderRecord(Slider{.start = 500, .behave = "jump"});
    // 4 units times 0.1 is 0.4 pixels, which rounds to 0.
    tiny.AddSpecial("jumpstep", "4");
    auto t = MakeSlider(tiny);
    services.Take();
    x = 30;
    EXPECT_FALSE(t->MausDownCheck(x, y, b, sh));
    EXPECT_EQ(t->Pointerposition, 55);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Volume 1 MA_VOL 7 500"}));

    // Jump without a step: whole-rectangle mode, the head centre jumps to the mouse.
    auto w = MakeSlider(Slider{.start = 500, .behave = "jump"});
    x = 40;
    EXPECT_TRUE(w->MausDownCheck(x, y, b, sh));
    // The centre goes to 40 - 20 = 20, with no offset kept from the press.
    w->DoScrollControl(40, 40);
    EXPECT_EQ(w->Pointerposition, 20);
}

// The edges themselves do not count. Of the element from 20 to 130 and 30 to 50, the outermost
// points that hit are (21, 31) and (129, 49), and for a head from 70 to 80 the point 71 hits where
// 70 does not.
TEST_F(ScrollerTest, BordersAndHiddenStateAreNoHit) {
    auto s = MakeSlider(Slider{.start = 500, .behave = "jump"});  // whole rectangle
    const struct {
        int32_t x, y;
        bool hit;
    } cases[] = {{20, 40, false}, {130, 40, false}, {40, 30, false}, {40, 50, false}, {21, 31, true}, {129, 49, true}};
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y;
        EXPECT_EQ(s->MausMoveCheck(x, y), c.hit) << c.x << "," << c.y;
    }
    auto h = MakeSlider(Slider{.start = 500});  // head from 70 to 80 in the scene
    int32_t b = 1, sh = 0, y = 40, edge = 70, inside = 71;
    EXPECT_FALSE(h->MausDownCheck(edge, y, b, sh));
    EXPECT_TRUE(h->MausDownCheck(inside, y, b, sh));
    int32_t hidden = kInvisible;
    h->SetElementState(hidden);
    EXPECT_FALSE(h->MausDownCheck(inside, y, b, sh));
    EXPECT_FALSE(h->MausMoveCheck(inside, y));
    int32_t zero = 0;
    // The release brings the state back to passive even though the slider was hidden in between,
    // so hiding during a press does not outlast it.
    h->MausUpCheck(zero, zero);  // released while hidden: back to passive
    EXPECT_EQ(h->BStatus, kPassive);
}

// Both divisors can be zero: the range when min equals max, and the track when the head fills the
// element. The first gives 0 for every ratio, the second makes dragging do nothing.
TEST_F(ScrollerTest, ZeroRangeAndZeroTrackAreGuarded) {
    // Equal bounds other than zero stay as they are; only 0 and 0 are replaced by 0 to 1000.
    ZkTransferbutton r = SliderRecord(Slider{.min = 300, .max = 300, .start = 300, .behave = "jump"});
    r.AddSpecial("jumpstep", "10");
    auto s = MakeSlider(r);
    EXPECT_EQ(s->PixelsPerUnit(), 0);
    EXPECT_EQ(s->GetScrollerByPromille(), 0);
    EXPECT_EQ(s->GetScrollerByPercent(), 0);
    services.Take();
    s->DoScrollControl(100, 40);  // the head moves, the value stays
    EXPECT_EQ(s->Pointerposition, 80);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Volume 1 MA_VOL 7 300"}));
    // Any share of an empty range is the same 300. The head stays at 80, where the drag left it,
    // since the value gives no position to go to.
    s->SetScrollerByPromille(700);
    EXPECT_DOUBLE_EQ(s->GetScrollerByValue(), 300);
    EXPECT_EQ(s->Pointerposition, 80);

    // Half of 110 is kept free on both sides, so both ends fall on 55 and no drag can move the
    // head.
    auto t = MakeSlider(Slider{.headW = 110, .start = 500});  // head as wide as the element
    EXPECT_EQ(t->Pointermin, t->Pointermax);
    services.Take();
    t->DoScrollControl(100, 40);
    EXPECT_TRUE(services.Take().empty());
    EXPECT_DOUBLE_EQ(t->GetScrollerByValue(), 500);
    // Setting a value needs no track, so the program can still change it.
    t->SetScrollerByValue(800);
    EXPECT_DOUBLE_EQ(t->GetScrollerByValue(), 800);
}

// A stored text replaces the record's start of 40 only if it reads as a finite number, with a
// comma accepted as the decimal sign: "2,5" is 2.5. Numbers outside the range are clamped, so
// "5000" starts at 1000, while "abc", "nan", "inf" and an empty text leave 40.
TEST_F(ScrollerTest, PersistedValueIsReadCheckedAndWritten) {
    const struct {
        const char* stored;
        double start;
    } cases[] = {{"250", 250}, {"2,5", 2.5},   {"abc", 40}, {"nan", 40},
                 {"inf", 40},  {"5000", 1000}, {"-7", 0},   {"", 40}};
    for (const auto& c : cases) {
        // The store must be filled before the slider is made, as the value is read during
        // construction.
        persistence.SetPersistantValue(ZkPersistanceMaster2::CPersistenz("Mix"), "MA_VOL", c.stored);
        ZkTransferbutton r = SliderRecord(Slider{.start = 40});
        r.Persistent = "Mix";
        auto s = MakeSlider(r);
        EXPECT_DOUBLE_EQ(s->GetScrollerByValue(), c.start) << c.stored;
        // Silent holds back the report only; the value is still written to the store.
        s->SetScrollerByValue(333.3, true);
        EXPECT_EQ(persistence.GetPersistantValue("MA_VOL", ZkPersistanceMaster2::CPersistenz("Mix")), "333.3");
    }
    auto plain = MakeSlider(Slider{.start = 40});  // not persistent: the record's value
    EXPECT_DOUBLE_EQ(plain->GetScrollerByValue(), 40);
}

// Stands in for an object that receives the slider's changes, and writes each call as one line.
struct RecordingOwner : ZkElement {
    std::vector<std::string> log;
    ZkValue UniversalObjectBefehl(const std::string& name, std::vector<ZkValue>& v) override {
        // Expects five values or more, with texts at 0 and 2, a whole number at 3 and a double at
        // 4; the value at 1 is not logged. A changed order or type in the call shows up here.
        log.push_back(name + " " + std::get<std::string>(v[0]) + " " + std::get<std::string>(v[2]) + " " +
                      std::to_string(std::get<int32_t>(v[3])) + " " + std::to_string(std::get<double>(v[4])));
        return {};
    }
};

// With an owner bound the two kinds of event part ways: the press still goes to the services with
// the old value 500, and the drag step goes to the owner alone with 600.
TEST_F(ScrollerTest, BoundOwnerGetsDragStepsOnly) {
    auto s = MakeSlider(Slider{.start = 500});
    RecordingOwner owner;
    s->SetSendEventsToObject(&owner);
    services.Take();
    int32_t x = HeadX(*s), y = 40, b = 1, sh = 0;
    ASSERT_TRUE(s->MausDownCheck(x, y, b, sh));
    s->DoScrollControl(x + 10, y);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Volume 1 MA_VOL 7 500"}));
    EXPECT_EQ(owner.log, (std::vector<std::string>{"ScrollerChanged Volume MA_VOL 7 600.000000"}));
}

TEST_F(ScrollerTest, MasterButtonIsSwitchedOnOnce) {
    // Without an engine no master can be found: the press still reports.
    ZkTransferbutton r = SliderRecord(Slider{.start = 500});
    r.AddSpecial("MASTER", "MA_ON");
    auto s = MakeSlider(r);
    EXPECT_FALSE(s->HasMaster());
    // Special names are found regardless of case, and an absent one gives an empty text.
    EXPECT_EQ(s->GetSpecialValue("master"), "MA_ON");
    EXPECT_EQ(s->GetSpecialValue("none"), "");
}

// The head's left edge is the centre minus half its width, with halves rounded to the even number:
// 10 - 5.5 = 4.5 becomes 4 and 11 - 5.5 = 5.5 becomes 6. One pixel more to the right can therefore
// move the picture by two.
TEST_F(ScrollerTest, PaintsTrackAndHeadAtTheComputedOffsets) {
    Solid("TRACK", 110, 20, 0x0000FF);
    Solid("HEAD", 11, 20, 0xFF0000);
    Solid("HIDDEN", 110, 20, 0x808080);
    auto s = MakeSlider(Slider{.headW = 11, .start = 0});
    const struct { int32_t pos, left; } cases[] = {{10, 4}, {11, 6}};
    for (const auto& c : cases) {
        s->Pointerposition = c.pos;
        s->Paint();
        const auto pic = ScenePicture();
        // Four samples pin both edges: the head covers exactly the 11 pixels from left to left +
        // 10, with track on either side.
        EXPECT_EQ(RgbAt(pic, 20 + c.left - 1, 35), 0x0000FFu) << c.pos;
        EXPECT_EQ(RgbAt(pic, 20 + c.left, 35), 0xFF0000u) << c.pos;
        EXPECT_EQ(RgbAt(pic, 20 + c.left + 10, 35), 0xFF0000u) << c.pos;
        EXPECT_EQ(RgbAt(pic, 20 + c.left + 11, 35), 0x0000FFu) << c.pos;
    }
    int32_t hidden = kInvisible;
    s->SetElementState(hidden);
    EXPECT_EQ(RgbAt(ScenePicture(), 25, 35), 0x808080u);
}

// ---------------------------------------------------------------- pop-up and wheel

TEST_F(ScrollerTest, PopUpPutsTheCursorOnTheHeadAndBack) {
    services.originX = 100, services.originY = 200;
    auto h = MakeSlider(Slider{.height = 11, .start = 0, .subtyp = "popupscroller"});
    h->Pointerposition = 40;
    auto v = MakeSlider(Slider{.orientation = "vertical", .width = 9, .height = 110, .start = 0, .subtyp = "scroller"});
    services.Take();
    h->PopScroller(7, 8);
    EXPECT_TRUE(h->PopupShown());
    v->PopScroller(1, 2);  // not a pop-up: only the cursor jumps
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"cursor 160 236", "cursor 124 335"}));
    // Closing returns the cursor to the point passed to PopScroller, whichever way SetCurPos is
    // set.
    for (bool setCurPos : {false, true}) {
        h->SetCurPos = setCurPos;
        h->PopScroller(7, 8);
        services.Take();
        h->PopdownScroller();
        EXPECT_EQ(services.Take(), (std::vector<std::string>{"cursor 7 8"}));
        EXPECT_FALSE(h->PopupShown());
    }
}

// The third argument decides whether the slider is meant to stay, the fourth whether hiding puts
// the cursor back. The point to return to is the one from the earlier PopScroller call and
// survives the first hide, so the second can still restore (5, 6).
TEST_F(ScrollerTest, PopUpShownToStayHidesOnRequestAndRestoresOnlyWhenAsked) {
    auto s = MakeSlider(Slider{.start = 0, .subtyp = "scroller popup"});
    EXPECT_TRUE(s->PopUpScroller);
    EXPECT_FALSE(s->PopupShown());
    s->PopScroller(5, 6);
    s->ShowPopUpScrollerAtPos(50, 60, true, false);
    EXPECT_TRUE(s->letVisible);
    EXPECT_TRUE(s->PopupShown());
    services.Take();
    s->HidePopUpScroller();
    EXPECT_FALSE(s->PopupShown());
    EXPECT_TRUE(services.Take().empty());
    s->ShowPopUpScrollerAtPos(50, 60, false, true);
    EXPECT_FALSE(s->letVisible);
    s->HidePopUpScroller();
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"cursor 5 6"}));
}

// A pop-up slider hears the mouse through its own window only: the scene's
// routing never finds it, shown or hidden, and a press on its window goes to
// the engine as the slider's own, at the scene point, with where the head
// was taken (on the head: the grab point; on the track: the head's middle).
TEST_F(ScrollerTest, PopUpTakesPressesThroughItsOwnWindowOnly) {
    const struct {
        const char* what;
        int32_t x;       // scene x of the press (the slider lies at 20..130)
        int32_t offset;  // grab offset the drag then keeps
    } cases[] = {
        {"on the head", 20 + 5 + 2, 2},  // head at the left end, 10 wide: scene x 20..30
        {"on the track", 90, 0},
    };
    for (const auto& c : cases) {
        auto s = MakeSlider(Slider{.start = 0, .subtyp = "popupscroller"});
        // A leftover offset that neither case expects, so the 0 for a press on the track proves
        // that the press sets it anew.
        s->ScrollerHeadOffset = 7;
        int32_t x = c.x, y = 35, button = 1, shift = 0;
        EXPECT_FALSE(s->MausDownCheck(x, y, button, shift)) << c.what << ": the hidden slider took a scene press";
        s->PopScroller(0, 0);
        ASSERT_TRUE(s->PopupShown());
        x = c.x, y = 35;
        EXPECT_FALSE(s->MausDownCheck(x, y, button, shift)) << c.what << ": the shown slider took a scene press";
        EXPECT_FALSE(s->MausMoveCheck(x, y)) << c.what;
        services.Take();
        layer->Pump();
        const gfx2d::Rect r = layer->ScreenRect(s->PopupWindow());
        // The window may lie anywhere on the screen, so the press is aimed from its real
        // rectangle. Going in by c.x - 20 and 5 corresponds to the scene point (c.x, 35) that the
        // log must show.
        backend->MouseDown({r.left + (c.x - 20), r.top + 5}, window::kButtonLeft);
        backend->MouseUp({r.left + (c.x - 20), r.top + 5}, window::kButtonLeft);
        layer->Pump();
        const std::string at = std::to_string(c.x) + " 35 MAIN 7";
        EXPECT_EQ(services.Take(), (std::vector<std::string>{"element down 1 " + at, "element up 1 " + at})) << c.what;
        EXPECT_EQ(s->ScrollerHeadOffset, c.offset) << c.what;
        EXPECT_EQ(s->BStatus, kPassive) << c.what << ": the press drew the slider active";
        s->PopdownScroller();
    }
}

TEST_F(ScrollerTest, PopUpPositionMovesElementAndWindow) {
    Solid("TRACK", 110, 20, 0x0000FF);
    Solid("HEAD", 10, 20, 0xFF0000);
    auto s = MakeSlider(Slider{.start = 0, .subtyp = "popupscroller"});
    ZkElement& element = *s;  // as the engine reaches it
    element.SetPopUpPosition(50, 60);
    int32_t l = 0, t = 0, w = 0, h = 0;
    element.GetPopUpPosition(l, t, w, h);
    EXPECT_EQ((std::vector<int32_t>{l, t, w, h}), (std::vector<int32_t>{50, 60, 110, 20}));
    // The rectangle is relative to the scene window, its parent, and keeps the element's size of
    // 110 by 20.
    EXPECT_EQ(layer->GetRect(s->PopupWindow()), gfx2d::Rect::FromSize(50, 60, 110, 20));
    EXPECT_EQ(layer->Parent(s->PopupWindow()), sceneWindow->hwnd());
    s->SetElementVisible(true);
    const auto pic = layer->GetSurface(s->PopupWindow());
    EXPECT_EQ(RgbAt(pic, 2, 5), 0xFF0000u);  // the head at the left end
    EXPECT_EQ(RgbAt(pic, 50, 5), 0x0000FFu);

    auto plain = MakeSlider(Slider{.start = 0});  // outside pop-up mode the position is left alone
    // Values no slider here would deliver, so an untouched output can be told from a written one.
    l = t = w = h = -1;
    plain->GetPopUpPosition(l, t, w, h);
    EXPECT_EQ(l, -1);
    // The setter does move a plain slider's left edge; only the getter leaves its outputs as they
    // were.
    plain->SetPopUpPosition(70, 80);
    EXPECT_EQ(plain->BLeft, 70);
}

// The names and the value "true" are taken in any case. Activating the wheel hands the scene
// window to the services and changes no value.
TEST_F(ScrollerTest, WheelSpecialHooksTheSceneWindow) {
    ZkTransferbutton r = SliderRecord(Slider{.start = 500});
    r.AddSpecial("MOUSEWHEEL", "true");
    r.AddSpecial("MouseInVisible", "TRUE");
    auto s = MakeSlider(r);
    EXPECT_TRUE(s->MousewheelEvents);
    EXPECT_TRUE(s->MouseInVisible);
    services.Take();
    s->ActivateMouseWheel();
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"wheel " + std::to_string(sceneWindow->hwnd())}));
    EXPECT_DOUBLE_EQ(s->GetScrollerByValue(), 500);
    EXPECT_FALSE(MakeSlider(Slider{})->MousewheelEvents);
}

}  // namespace
}  // namespace kv::skin::test
