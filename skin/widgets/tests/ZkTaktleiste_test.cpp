/*
 * Checks a ruler that lights one step button at a time, in step with the music. Its specials name
 * the buttons, and the step to light comes from a direct PlayElement call, from a host position
 * through PlayMeExtern, or from the layer's clock through StartMe and PlayMe. The tests read the
 * result from LitStep and from the paint commands that Take returns. Take also empties that list,
 * so it is called before an action whose painting is checked.
 */
#include "skin/widgets/ZkTaktleiste.h"

#include <gtest/gtest.h>

#include <limits>

#include "skin/widgets/tests/WidgetsFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct RulerTest : WidgetsFixture {
    int32_t r = 0;
    ZkTaktleiste& Ruler() { return Widget<ZkTaktleiste>(r); }
    // A 16-step ruler at the given application tempo, built.
    void Make16(int32_t bpm = 120) {
        engine->ApplicationRecord.BPM = bpm;
        r = AddRuler("TK_RULER", 16);
        Build();
        // Drops what building painted, so a test's first Take shows only its own commands.
        Take();
    }
    // The line expected when a step lights: state 2 on its button, so Lit(5) is "TK_05 PaintSilent
    // 2". Going dark sends state 0.
    static std::string Lit(int32_t step) {
        char n[32];
        std::snprintf(n, sizeof n, "TK_%02d PaintSilent 2", int(step));
        return n;
    }
    static std::string Unlit(int32_t step) {
        char n[32];
        std::snprintf(n, sizeof n, "TK_%02d PaintSilent 0", int(step));
        return n;
    }
};
}  // namespace

TEST_F(RulerTest, StepCountIsTheSpecialsLessOne) {
    struct Case {
        const char* name;
        int32_t buttons;
        std::vector<std::pair<std::string, std::string>> extra;
        int32_t steps;
    };
    // Every special counts, whatever its name. R16 has 16 buttons and BPM, 17 less one. R15 lacks
    // BPM, so its last button falls out of the count. R17 has an extra "colour" and gets a step
    // without a button. No specials at all gives -1.
    const std::vector<Case> cases = {
        {"R16", 16, {{"BPM", "120"}}, 16},
        {"R15", 16, {}, 15},  // takt16 is then never read
        {"R17", 16, {{"BPM", "120"}, {"colour", "red"}}, 17},
        {"R0", 0, {{"BPM", "120"}}, 0},
        {"RNONE", 0, {}, -1},
    };
    std::vector<int32_t> index;
    // The name prefix gives each ruler its own buttons, such as R16_01, so all five can live in
    // one engine.
    for (const Case& c : cases) index.push_back(AddRuler(c.name, c.buttons, c.extra, std::string(c.name) + "_"));
    Build();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ZkTaktleiste& t = Widget<ZkTaktleiste>(index[i]);
        EXPECT_EQ(t.StepCount(), cases[i].steps);
        if (cases[i].steps >= 15) {
            EXPECT_NE(t.StepElement(1), nullptr);
            EXPECT_EQ(t.StepElement(1)->BName, std::string(cases[i].name) + "_01");
        }
    }
    // Step 17 of R17 names nothing: lighting it paints nothing.
    Take();
    Widget<ZkTaktleiste>(index[2]).PlayElement(17);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Widget<ZkTaktleiste>(index[1]).StepName(16), "");
}

TEST_F(RulerTest, AStepMustBeAButtonMadeBeforeTheRuler) {
    AddElement("TK_01", "COMMON");
    // Three ways to miss: TK_01 exists but is no button, TK_LATER is added after the ruler, and
    // TK_NONE does not exist. The count is still 3, four specials less one, since it does not look
    // at what was found.
    const int32_t t = AddElement("TK_RULER", "TAKTLEISTE", "MAIN", "",
                                 {{"takt01", "TK_01"}, {"takt02", "TK_LATER"}, {"takt03", "TK_NONE"}, {"BPM", "90"}});
    Button("TK_LATER");
    Build();
    ZkTaktleiste& ruler = Widget<ZkTaktleiste>(t);
    ASSERT_EQ(ruler.StepCount(), 3);
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(ruler.StepElement(i), nullptr) << i;
    Take();
    for (int32_t i = 1; i <= 3; ++i) ruler.PlayElement(i);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RulerTest, TempoComesFromTheApplicationElseTheBpmSpecial) {
    struct Case {
        int32_t passed;
        const char* special;  // null: no BPM special
        int32_t tempo;
        double step;
    };
    // A bar is four beats, or 240 / tempo seconds, shared here by two steps. At 128 that is 1875
    // ms and 937.5 ms a step. A tempo passed by the application wins over the special, and a
    // special that is no number counts as 0.
    const Case cases[] = {
        {0, "128", 128, 240.0 / 128 * 1000 / 2},
        {0, nullptr, 0, 500.0},  // a bar of one second
        {0, "fast", 0, 500.0},
        {140, "128", 140, 240.0 / 140 * 1000 / 2},
    };
    for (const Case& c : cases) {
        Fresh();
        engine->ApplicationRecord.BPM = c.passed;
        std::vector<std::pair<std::string, std::string>> extra;
        extra.emplace_back(c.special ? "BPM" : "other", c.special ? c.special : "x");
        const int32_t t = AddRuler("TK_RULER", 2, extra);
        Build();
        SCOPED_TRACE(c.passed);
        EXPECT_EQ(Widget<ZkTaktleiste>(t).Tempo(), c.tempo);
        EXPECT_DOUBLE_EQ(Widget<ZkTaktleiste>(t).StepLength(), c.step);
    }
}

TEST_F(RulerTest, HostPositionsLightTheirStep) {
    Make16();
    struct Case {
        double time, bar;
        int32_t step;
    };
    // The step is the fraction of the bar times 16, rounded down, plus one. 5.0 / 4.0 leaves 0.25,
    // so step 5. Negative quotients wrap into the bar: -0.25 becomes 0.75, which is step 13,
    // whichever of the two numbers is negative.
    const Case cases[] = {
        {0.0, 4.0, 1}, {3.99, 4.0, 16},   {-1.0, 4.0, 13}, {5.0, 4.0, 5},
        {2.0, 4.0, 9}, {-1e-17, 4.0, 16},  // the fraction rounds to 1: the last step, never one past it
        {4.0, 4.0, 1}, {1.0, -4.0, 13},
    };
    for (const Case& c : cases) {
        // Puts the previous step out beforehand, and Take drops that command. Otherwise the list
        // below would start with an Unlit line.
        Ruler().PlayElement(0);
        Take();
        Ruler().PlayMeExtern(c.time, c.bar);
        EXPECT_EQ(Ruler().LitStep(), c.step) << c.time << " / " << c.bar;
        EXPECT_EQ(Take(), std::vector<std::string>{Lit(c.step)}) << c.time;
        EXPECT_FALSE(Ruler().Running());
    }
    // A bar width of 0 (or a position that is no number) changes nothing.
    for (double bar : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
        Ruler().PlayMeExtern(1.0, bar);
        // Step 13 is still lit from the last case above.
        EXPECT_EQ(Ruler().LitStep(), 13);
    }
    EXPECT_TRUE(Take().empty());
}

TEST_F(RulerTest, TheSameStepIsPaintedOnceAndAfterStopNotAgain) {
    Make16();
    Ruler().PlayMeExtern(1.0, 4.0);
    EXPECT_EQ(Take(), std::vector<std::string>{Lit(5)});
    // 1.1 / 4.0 * 16 is 4.4, still step 5, so nothing is sent. 1.25 gives exactly 5 and moves on
    // to step 6, with the old step put out before the new one lights.
    Ruler().PlayMeExtern(1.1, 4.0);
    EXPECT_TRUE(Take().empty());
    Ruler().PlayMeExtern(1.25, 4.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{Unlit(5), Lit(6)}));
    // Stopped with step 6 lit: step 6 stays dark, step 7 lights as usual.
    Ruler().StopMe();
    EXPECT_EQ(Take(), std::vector<std::string>{Unlit(6)});
    // 1.3 falls in step 6 again. StopMe darkened the button but the ruler still remembers that
    // step, so it sees no change. That is also why moving to step 7 sends Unlit(6) a second time.
    Ruler().PlayMeExtern(1.3, 4.0);
    EXPECT_TRUE(Take().empty());
    Ruler().PlayMeExtern(1.5, 4.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{Unlit(6), Lit(7)}));
    Ruler().PlayElement(7);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RulerTest, SelfRunningStepsFollowTheLayersClock) {
    Make16(120);  // 125 ms steps
    clock.Set(100000);
    EXPECT_EQ(Ruler().StartMe(777), 100000);  // never started: now, the argument unused
    EXPECT_TRUE(Ruler().Running());
    struct Case {
        uint32_t at;
        int32_t step;
    };
    // Elapsed time wraps at the bar of 2000 ms: 2130 leaves 130, which is one whole step of 125
    // ms, so step 2 is lit.
    for (const Case& c : {Case{0, 1}, {124, 1}, {125, 2}, {1000, 9}, {1999, 16}, {2000, 1}, {2130, 2}}) {
        clock.Set(100000 + c.at);
        Ruler().PlayMe();
        EXPECT_EQ(Ruler().LitStep(), c.step) << c.at;
    }
    // At 140 the step is 107.14 ms and PlayMe counts whole 107 ms steps.
    Ruler().SetBPMZahl(140);
    EXPECT_EQ(Ruler().StartMe(200000), 200000);  // started: the argument is the new start
    clock.Set(200000 + 106);
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 1);
    clock.Set(200000 + 107);
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 2);
    // 1712 is 16 * 107, a full bar in whole steps, so the light is back at step 1. With the exact
    // 107.14 ms it would still be on step 16.
    clock.Set(200000 + 1712);
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 1);
}

TEST_F(RulerTest, ATempoChangeMidBarKeepsTheStep) {
    Make16(120);
    clock.Set(50000);
    Ruler().StartMe(0);
    clock.Set(51000);  // half the bar: step 9
    Ruler().PlayMe();
    ASSERT_EQ(Ruler().LitStep(), 9);
    Take();
    Ruler().SetBPMZahl(120);  // the same tempo changes nothing
    EXPECT_EQ(Ruler().StartTime(), 50000u);
    // At 60 a step lasts 250 ms, so the 1000 ms since the start would mean step 5. The ruler has
    // to shift its start so that eight steps, now 2000 ms, count as passed, and step 9 stays lit
    // without repainting.
    Ruler().SetBPMZahl(60);
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 9);
    EXPECT_TRUE(Take().empty());
    // The remaining steps take twice as long: 250 ms each.
    clock.Set(51249);
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 9);
    clock.Set(51250);
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 10);
}

TEST_F(RulerTest, NoStepsOrTempoZeroLightNothingAndNeverDivide) {
    engine->ApplicationRecord.BPM = 120;
    // This ruler has no specials and counts -1 steps, while TK_ONE counts 0. Neither value may
    // reach a division or light anything.
    const int32_t none = AddElement("TK_NONE", "TAKTLEISTE");
    const int32_t one = AddRuler("TK_ONE", 0);
    Build();
    for (int32_t i : {none, one}) {
        ZkTaktleiste& t = Widget<ZkTaktleiste>(i);
        t.StartMe(0);
        clock.Advance(333);
        t.PlayMe();
        t.PlayMeExtern(1.0, 4.0);
        t.PlayElement(1);
        t.SetBPMZahl(0);
        t.SetBPMZahl(90);
        t.PlayMe();
        EXPECT_EQ(t.LitStep(), 0);
    }
    EXPECT_TRUE(Take().empty());

    // Tempo 0 on a running ruler: PlayMe puts the light out until a tempo comes.
    Fresh();
    Make16(120);
    clock.Set(70000);
    Ruler().StartMe(0);
    clock.Set(70300);
    Ruler().PlayMe();
    ASSERT_EQ(Ruler().LitStep(), 3);
    Take();
    Ruler().SetBPMZahl(0);
    EXPECT_EQ(Ruler().StartTime(), 70000u);
    // Two calls but one Unlit below: the second finds no lit step and paints nothing.
    Ruler().PlayMe();
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 0);
    EXPECT_EQ(Take(), std::vector<std::string>{Unlit(3)});
    // Host positions need no tempo.
    Ruler().PlayMeExtern(1.0, 4.0);
    EXPECT_EQ(Ruler().LitStep(), 5);
    Ruler().SetBPMZahl(120);
    // The start of 70000 outlived the tempo of 0, so the clock at 70300 gives 300 / 125, two whole
    // steps, and step 3 again.
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 3);
}

TEST_F(RulerTest, AStartAheadOfTheClockCountsBackFromTheBarsEnd) {
    Make16(120);
    clock.Set(10000);
    Ruler().StartMe(0);
    // The first StartMe ignores its argument because the ruler was not started, so a second call
    // is needed to set a start in the future. The elapsed -250 ms are -2 steps, which wrap to 14,
    // hence step 15.
    Ruler().StartMe(10250);  // two steps ahead
    Ruler().PlayMe();
    EXPECT_EQ(Ruler().LitStep(), 15);
}

TEST_F(RulerTest, TheEngineDrivesTheRuler) {
    Make16(120);
    // Host positions through the engine's PlayMe, the stop through StopMe.
    engine->PlayMe(r, 3.0, 4.0);
    EXPECT_EQ(Ruler().LitStep(), 13);
    engine->StopMe(r);
    EXPECT_EQ(Take(), (std::vector<std::string>{Lit(13), Unlit(13)}));
    // The tempo reaches every ruler.
    engine->SetBPM(60);
    EXPECT_EQ(Ruler().Tempo(), 60);
    // The self-running mode: started through the universal command, polled by the main loop.
    clock.Set(90000);
    std::vector<ZkValue> values{r};
    EXPECT_EQ(std::get<int32_t>(engine->UniversalBefehl("UB_StartDrumTaktleiste", values)), 90000);
    // SetBPM(60) above made a step 250 ms long, so four steps have passed and the fifth is lit.
    clock.Set(90000 + 250 * 4);
    engine->MainLoop();
    EXPECT_EQ(Ruler().LitStep(), 5);
    std::vector<ZkValue> stop{r};
    engine->UniversalBefehl("UB_StopDrumTaktleiste", stop);
    EXPECT_FALSE(Ruler().Running());
    EXPECT_EQ(Ruler().StartTime(), 0u);
}

TEST_F(RulerTest, UnloadDropsTheStepsAndTables) {
    Make16();
    Ruler().UnloadAll();
    EXPECT_EQ(Ruler().StepElement(1), nullptr);
    EXPECT_EQ(Ruler().StepName(1), "");
    EXPECT_EQ(Ruler().GetSpecialValue("BPM"), "");
    // This position would light step 5 on a loaded ruler. Without its step buttons nothing is
    // painted.
    Ruler().PlayMeExtern(1.0, 4.0);
    EXPECT_TRUE(Take().empty());
}
