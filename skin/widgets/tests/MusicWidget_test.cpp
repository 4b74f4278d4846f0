/*
 * Checks the behaviour that widget classes share and select through a set of forms: hit test,
 * fade, push, state, drops and picture loading. A bare widget that only counts its paints is built
 * with chosen forms, so each form can be observed without a real widget's drawing. Two real
 * classes then show the forms at work on pictures, and a table fixes the forms of every class it
 * lists. In the widget tests the engine is chosen first, then elements are added and their records
 * filled in, and only then does Build create the widgets.
 */
#include "skin/widgets/MusicWidget.h"

#include <gtest/gtest.h>

#include "common/CaseFolding.h"
#include "skin/widgets/ZkSamplePool.h"
#include "skin/widgets/ZkTaktleiste.h"
#include "skin/widgets/tests/WidgetsFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
// A widget with every standard form, counting its paints.
struct StandardWidget : MusicWidget {
    int32_t paints = 0;
    explicit StandardWidget(MusicWidgetForms f) : MusicWidget(f) {}
    void Paint() override { ++paints; }
};

// Varies only the push form and gives everything else a fixed value. The mouse-down form follows
// it, B with B and A with anything else, so a click and a direct push take the same route.
MusicWidgetForms PushForm(MusicWidgetForms::Push push) {
    MusicWidgetForms f;
    f.push = push;
    f.down = push == MusicWidgetForms::Push::B ? MusicWidgetForms::Down::B : MusicWidgetForms::Down::A;
    f.pictures = MusicWidgetForms::kActive | MusicWidgetForms::kPassive | MusicWidgetForms::kActiveRollover |
                 MusicWidgetForms::kPassiveRollover | MusicWidgetForms::kInvisible;
    f.startState = true;
    return f;
}

struct WidgetTest : WidgetsFixture {
    // Elements the test makes itself get the forms it asks for; the rest come
    // from the keyword table.
    void WithForms(MusicWidgetForms forms) {
        // The order of the checks decides the class. A keyword starting with WIDGET wins, which
        // lets "WIDGET NOFADE" carry an option. Next comes BUTTON anywhere in any case, then the
        // keyword table, and an unknown keyword ends as a bare button.
        engine = MakeEngine([this, forms](const ZkTransferbutton& r) -> std::unique_ptr<ZkElement> {
            if (r.Buttonsubtyp.rfind("WIDGET", 0) == 0) return std::make_unique<StandardWidget>(forms);
            if (kv::cp1252::ContainsNoCase(r.Buttonsubtyp, "BUTTON")) return std::make_unique<FakeButton>(&log);
            const ElementKind* kind = FindElementKind(r.Buttonsubtyp);
            return kind ? MakeElement(*kind) : MakeBareButton();
        });
        // The engine has just been replaced, so the host and the scene must be given to the new
        // one. Elements added before this call would belong to the old engine.
        engine->SetComObject(&host);
        AddScene("MAIN");
    }
    StandardWidget& Standard(int32_t i) { return Widget<StandardWidget>(i); }
};
}  // namespace

// Both edges are excluded: with left 10 and width 20 the inside runs from 11 to 29. At width 0 no
// x can lie strictly between 10 and 10, so such an element is never hit.
TEST_F(WidgetTest, TheInsideTestIsStrictOnEveryEdge) {
    WithForms(PushForm(MusicWidgetForms::Push::A));
    const int32_t w = AddElement("W", "WIDGET");  // 10,10 and 20 x 20
    const int32_t empty = AddElement("E", "WIDGET");
    GetRecord(empty).width = 0;
    Build();
    struct Case {
        int32_t x, y;
        bool inside;
    };
    for (const Case& c : {Case{10, 15, false},
                          {11, 15, true},
                          {29, 15, true},
                          {30, 15, false},
                          {15, 10, false},
                          {15, 11, true},
                          {15, 29, true},
                          {15, 30, false},
                          {11, 11, true}}) {
        EXPECT_EQ(Standard(w).IsInside(c.x, c.y), c.inside) << c.x << "," << c.y;
        int32_t x = c.x, y = c.y;
        // Moving and releasing have to use the same test, or a widget could react to one at a
        // pixel where it ignores the other.
        EXPECT_EQ(Standard(w).MausMoveCheck(x, y), c.inside);
        EXPECT_EQ(Standard(w).MausUpCheck(x, y), c.inside);
    }
    EXPECT_FALSE(Standard(empty).IsInside(10, 15));
    EXPECT_FALSE(Standard(empty).IsInside(11, 15));
}

TEST_F(WidgetTest, TheFadeBackLastsHalfASecondAfterThePointerLeft) {
    WithForms(PushForm(MusicWidgetForms::Push::A));
    const int32_t w = AddElement("W", "WIDGET");
    const int32_t nofade = AddElement("N", "WIDGET NOFADE");
    Build();
    struct Case {
        int32_t state;
        uint32_t after;
        bool fading;
        int32_t then;
    };
    // The time counts from the last poll with the pointer inside, and 500 ms still belongs to the
    // fade. The rollover look stays up to then, and the poll at 501 returns the plain state.
    const Case cases[] = {
        {kPassive, 500, true, kPassiveRollover},
        {kPassive, 501, false, kPassive},
        {kActive, 500, true, kActiveRollover},
        {kActive, 501, false, kActive},
    };
    for (const Case& c : cases) {
        StandardWidget& e = Standard(w);
        e.BStatus = c.state;
        clock.Set(40000);
        e.StartFade();
        EXPECT_EQ(e.BFadestarttime, 40000);
        // The pointer inside holds the rollover and restarts the time.
        clock.Set(40400);
        EXPECT_TRUE(e.DoFadeControl(15, 15));
        // This is 900 ms after StartFade in the 500 ms cases. They still fade only because the
        // poll at 40400 restarted the time.
        clock.Set(40400 + c.after);
        EXPECT_EQ(e.DoFadeControl(0, 0), c.fading) << c.state << " " << c.after;
        EXPECT_EQ(e.BStatus, c.then);
    }
    // States without a rollover are left alone and the fade is over all the same.
    for (int32_t s : {kPassive, kActive, kInvisible}) {
        Standard(w).BStatus = s;
        clock.Set(60000);
        // The start is written directly to make the fade 1000 ms old, with no poll inside that
        // would switch the state to a rollover.
        Standard(w).BFadestarttime = 59000;
        EXPECT_FALSE(Standard(w).DoFadeControl(0, 0));
        EXPECT_EQ(Standard(w).BStatus, s);
    }
    // "NOFADE" in the keyword: the first poll outside ends it.
    Standard(nofade).BStatus = kActive;
    Standard(nofade).StartFade();
    // The clock has not moved since StartFade, so it is the keyword and not the elapsed time that
    // ends this fade.
    EXPECT_FALSE(Standard(nofade).DoFadeControl(0, 0));
    EXPECT_EQ(Standard(nofade).BStatus, kActive);
    // The clock wraps: a fade begun just before the wrap still ends 500 ms later.
    Standard(w).BStatus = kPassive;
    clock.Set(0xFFFFFF00u);
    Standard(w).StartFade();
    // The sum wraps to 244, and 244 minus the start is 500 again in unsigned arithmetic. Comparing
    // the two times by size would go wrong here.
    clock.Set(0xFFFFFF00u + 500);
    EXPECT_TRUE(Standard(w).DoFadeControl(0, 0));
    clock.Set(0xFFFFFF00u + 501);
    EXPECT_FALSE(Standard(w).DoFadeControl(0, 0));
}

TEST_F(WidgetTest, PushFormAToggles) {
    WithForms(PushForm(MusicWidgetForms::Push::A));
    const int32_t w = AddElement("W", "WIDGET");
    GetRecord(w).FunctionName = "W_CMD";
    Build();
    struct Case {
        int32_t from, to;
    };
    // A rollover counts as its plain state, so the result is the opposite plain state and never a
    // rollover. An invisible widget keeps its state but is painted once like the others.
    for (const Case& c : {Case{kPassive, kActive},
                          {kPassiveRollover, kActive},
                          {kActive, kPassive},
                          {kActiveRollover, kPassive},
                          {kInvisible, kInvisible}}) {
        Standard(w).BStatus = c.from;
        const int32_t paints = Standard(w).paints;
        Standard(w).PushMe(true);
        EXPECT_EQ(Standard(w).BStatus, c.to) << c.from;
        EXPECT_EQ(Standard(w).paints, paints + 1);
    }
    int32_t x = 15, y = 15, b = 1, s = 0;
    EXPECT_TRUE(Standard(w).MausDownCheck(x, y, b, s));
    // The record names a command, so an empty list shows that form A ignores it, both when pushed
    // directly and when clicked.
    EXPECT_TRUE(Commands().empty());
}

TEST_F(WidgetTest, PushFormBSendsTheCommandOnly) {
    WithForms(PushForm(MusicWidgetForms::Push::B));
    const int32_t w = AddElement("W", "WIDGET");
    GetRecord(w).FunctionName = "W_CMD";
    GetRecord(w).FunctionValue = "7";
    GetRecord(w).State = "active";
    Build();
    // The argument decides whether the command goes out. Passing false keeps the host out of it,
    // and leaving it out sends exactly one command.
    Standard(w).PushMe(false);
    EXPECT_TRUE(host.calls.empty());
    Standard(w).PushMe();
    EXPECT_EQ(host.calls, std::vector<std::string>{"Befehl W_CMD 7 W " + std::to_string(w)});
    // Active is the start state taken from the record. The push neither toggles nor paints, so in
    // this form any change of look has to come from elsewhere.
    EXPECT_EQ(Standard(w).BStatus, kActive);
    EXPECT_EQ(Standard(w).paints, 0);
}

TEST_F(WidgetTest, StateMembersOfTheStandardForm) {
    WithForms(PushForm(MusicWidgetForms::Push::A));
    const int32_t w = AddElement("W", "WIDGET");
    GetRecord(w).RadioGroup = "G1";
    Build();
    StandardWidget& e = Standard(w);
    int32_t active = kActive;
    e.SetElementState(active, true);
    EXPECT_EQ(e.BStatus, kActive);
    EXPECT_EQ(e.paints, 1);
    // Another group's name must leave the widget alone; only its own group switches it off.
    e.ResetRadioGroup("g2");
    EXPECT_EQ(e.BStatus, kActive);
    e.ResetRadioGroup("g1");  // the group's name in any case
    EXPECT_EQ(e.BStatus, kPassive);
    // Only the plain active state is reset by the group. With the pointer over it, the widget
    // keeps its active rollover.
    e.BStatus = kActiveRollover;
    e.ResetRadioGroup("G1");
    EXPECT_EQ(e.BStatus, kActiveRollover);
    const int32_t paints = e.paints;
    e.BStatus = kPassive;
    e.ResetElement();
    // A passive widget is already reset, so no paint is spent on it, while an invisible one
    // becomes visible again as passive.
    EXPECT_EQ(e.paints, paints);
    e.BStatus = kInvisible;
    e.ResetElement();
    EXPECT_EQ(e.BStatus, kPassive);
}

TEST_F(WidgetTest, SpecialsShortcutsAndDropsOfTheStandardForm) {
    WithForms(PushForm(MusicWidgetForms::Push::B));
    const int32_t w =
        AddElement("W", "WIDGET", "MAIN", "", {{"CONTEXTMENU", "first"}, {"ContextMenu", "second"}, {"x", ""}});
    GetRecord(w).AddShortCut("play", "Space");
    Build();
    StandardWidget& e = Standard(w);
    // Keys are compared without regard to case and the first match wins. The later duplicate is
    // still stored, which is why three specials are counted below.
    EXPECT_EQ(e.GetSpecialValue("contextmenu"), "first");
    EXPECT_EQ(e.GetSpecialValue("none"), "");
    EXPECT_EQ(e.ShortcutCount(), 1);
    EXPECT_EQ(e.SpecialCount(), 3);
    ZkDropData data;
    // Seven values go in and the host is told of six, so whatever follows the sixth is dropped.
    std::vector<ZkValue> values = {&data, 1, 1, 0, 10.0, 12.0, 99};
    e.UniversalObjectBefehl("OLEDragDrop", values);
    // Forwarding is off until ActivateDragDrop turns it on, and even then only the drop message
    // passes.
    EXPECT_TRUE(host.calls.empty());
    e.ActivateDragDrop(true);
    e.UniversalObjectBefehl("Other", values);
    EXPECT_TRUE(host.calls.empty());
    e.UniversalObjectBefehl("oledragdrop", values);
    // The message is recognised in any case but reaches the host spelt as the caller wrote it.
    EXPECT_EQ(host.calls, std::vector<std::string>{"Universal oledragdrop 6"});
    e.UnloadAll();
    EXPECT_EQ(e.GetSpecialValue("x"), "");
    EXPECT_EQ(e.ShortcutCount(), 0);
}

TEST_F(WidgetTest, ThePicturesAClassUsesAreMadeAndLoaded) {
    AddPicture("P", 0x111111);
    AddPicture("A", 0x222222);
    AddPicture("AR", 0x333333);
    AddPicture("PAT", 0x444444);
    const int32_t ruler = AddElement("RULER", "TAKTLEISTE");
    const int32_t pool = AddElement("POOL", "SAMPLEPOOL");
    for (int32_t i : {ruler, pool}) {
        GetRecord(i).Passive = "P";
        GetRecord(i).Active = "A";
        GetRecord(i).ActiveRollover = "AR";
        // Names a picture that exists, so if the ruler has none it is because of its forms and not
        // because of a missing file.
        GetRecord(i).Invisible = "A";
        GetRecord(i).ResizePattern_P = "PAT";
        // No such picture was added. Only the pattern that was found is counted, which gives 1
        // below.
        GetRecord(i).ResizePattern_AR = "MISSING";
    }
    Build();
    ZkTaktleiste& r = Widget<ZkTaktleiste>(ruler);
    ZkSamplePool& p = Widget<ZkSamplePool>(pool);
    // The ruler has no Invisible picture but a fade copy of Passive when a rollover was made.
    EXPECT_FALSE(r.HasPicture(MusicWidgetForms::kInvisible));
    EXPECT_TRUE(p.HasPicture(MusicWidgetForms::kInvisible));
    EXPECT_NE(r.FadePicture(), nullptr);
    EXPECT_EQ(p.FadePicture(), nullptr);
    EXPECT_EQ(r.PatternCount(), 1);
    // Form B loads only the patterns, form A the Passive picture as well.
    r.LoadGraphics(engine->SourceMaster());
    p.LoadGraphics(engine->SourceMaster());
    EXPECT_FALSE(r.PassivePicture()->loaded);
    EXPECT_TRUE(p.PassivePicture()->loaded);
    // The ruler answers no mouse, forwards no drop and has no start state.
    int32_t x = 15, y = 15, b = 1, s = 0;
    EXPECT_FALSE(r.MausMoveCheck(x, y));
    EXPECT_FALSE(r.MausDownCheck(x, y, b, s));
    EXPECT_FALSE(r.MausUpCheck(x, y));
    // Activating drops does not override the class's forms: the message below is well formed and
    // still goes nowhere.
    r.ActivateDragDrop(true);
    ZkDropData data;
    std::vector<ZkValue> values = {&data, 1, 1, 0, 10.0, 12.0};
    r.UniversalObjectBefehl("OLEDragDrop", values);
    EXPECT_TRUE(host.calls.empty());
}

// Compares every form of each listed class, so a change meant for one class that also alters
// another fails under that class's number.
TEST(MusicWidgetForms, EachClassGetsItsStandardForms) {
    using F = MusicWidgetForms;
    using K = MusicWidgetKind;
    using M = F::Mouse;
    using D = F::Down;
    using P = F::Push;
    using L = F::Load;
    constexpr uint8_t all = F::kActive | F::kInvisible | F::kActiveRollover | F::kPassive | F::kPassiveRollover;
    // The full mask with one bit cleared: a class using it has both plain states and both
    // rollovers.
    constexpr uint8_t noInvisible = all & ~F::kInvisible;
    struct Row {
        K kind;
        M mouse;
        D down;
        P push;
        L load;
        bool fades, states, drops;
        uint8_t pictures;
        F::FadeBitmap fade;
        bool start;
    };
    using enum F::FadeBitmap;
    // The forms are independent and should not be derived from each other. WaveGraph, for example,
    // joins Down::B with Push::A, a pair that PushForm above never makes. In these rows, fades and
    // states do go together.
    const Row rows[] = {
        {K::DrumMatrix, M::Inside, D::A, P::A, L::A, true, true, true, noInvisible, None, false},
        {K::DrumTrack, M::Inside, D::B, P::B, L::A, false, false, true, all, FromRolloverNames, true},
        {K::EQ, M::Inside, D::A, P::A, L::B, true, true, false, 0, None, false},
        {K::SamplePool, M::Inside, D::B, P::B, L::A, false, false, true, all, None, true},
        {K::Taktleiste, M::Empty, D::Empty, P::A, L::B, true, true, false, noInvisible, FromRolloverPictures, false},
        {K::Trackwindow, M::Inside, D::B, P::B, L::A, false, false, true, all, None, true},
        {K::WaveEditor2, M::Inside, D::B, P::Empty, L::A, false, false, true, F::kPassive, None, false},
        {K::WaveGraph, M::Inside, D::B, P::A, L::A, true, true, true, F::kPassive, None, false},
        {K::ScratchModul, M::Inside, D::A, P::Empty, L::A, false, false, true, F::kPassive, None, false},
        {K::Taggenerator, M::Empty, D::Empty, P::Empty, L::A, false, false, true, F::kInvisible, None, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.kind));
        const F f = FormsOf(r.kind);
        EXPECT_EQ(f.mouse, r.mouse);
        EXPECT_EQ(f.down, r.down);
        EXPECT_EQ(f.push, r.push);
        EXPECT_EQ(f.load, r.load);
        EXPECT_EQ(f.fades, r.fades);
        EXPECT_EQ(f.states, r.states);
        EXPECT_EQ(f.dropForwarding, r.drops);
        EXPECT_EQ(f.pictures, r.pictures);
        EXPECT_EQ(f.fadeBitmap, r.fade);
        EXPECT_EQ(f.startState, r.start);
    }
}
