/*
 * Drives a 16-step matrix with a hand-set clock and checks which column runs and how its cells are
 * painted. Time comes from the matrix's own clock, from positions the host supplies, or from
 * commands sent through the engine. With the own clock, StartMe fixes the start time, the test
 * advances the clock, and PlayMe works out the column and repaints. A column is a sixteenth of the
 * bar, so it lasts 60000 / tempo / 4 milliseconds.
 */
#include <gtest/gtest.h>

#include "skin/widgets/ZkDrumMatrix.h"
#include "skin/widgets/tests/MatrixFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct TimingTest : MatrixFixture {
    // A 16 x 1 grid at the application tempo, every step set.
    void Make16(int32_t bpm) {
        // The tempo has to be in the application record before the matrix is made, since it is
        // never passed to the matrix directly.
        engine->ApplicationRecord.BPM = bpm;
        // 160 pixels over 16 columns keep the cells 10 wide, which the fixture's cell centres rely
        // on.
        Make({}, 16, 1, 160, 10);
        for (int32_t x = 1; x <= 16; ++x) Matrix().SetMatrixElement(x, 1, 1);
        host.calls.clear();
    }
};
}  // namespace

TEST_F(TimingTest, TheOwnClockStepsThroughTheBarAtTheTempo) {
    struct Case {
        int32_t bpm;
        uint32_t elapsed;
        int32_t column;
    };
    // At 120 a step lasts 125 ms and the bar 2000 ms. 4125 ms is two full bars plus one step,
    // hence column 2.
    const Case cases[] = {
        {120, 0, 1},
        {120, 124, 1},
        {120, 125, 2},
        {120, 1999, 16},
        {120, 2000, 1},
        {120, 4125, 2},
        // 115.38 ms steps run as 115 ms, so the bar lasts 1840 ms.
        {130, 114, 1},
        {130, 115, 2},
        {130, 1839, 16},
        {130, 1840, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bpm) + " " + std::to_string(c.elapsed));
        // A new engine for each case, so no running clock or column is carried over from the case
        // before.
        Fresh();
        Make16(c.bpm);
        const uint32_t start = uint32_t(Matrix().StartMe(0));
        EXPECT_EQ(start, clock.NowMs());
        clock.Advance(c.elapsed);
        Matrix().PlayMe();
        EXPECT_EQ(Matrix().RunningColumn(), c.column);
        EXPECT_EQ(Shown(c.column, 1), kRunning);
        // The next column, with 16 followed by 1, must keep its normal look: only one column is
        // painted as running.
        EXPECT_EQ(Shown(c.column % 16 + 1, 1), kSetColour);
    }
}

TEST_F(TimingTest, TheClockWrapsAroundItsThirtyTwoBits) {
    // The start lies 100 ms before the largest value, so the current time is numerically smaller
    // than the start. Unsigned subtraction still gives 250 ms, which is two steps and therefore
    // column 3.
    clock.Set(0xFFFFFFFFu - 100);
    Make16(120);
    Matrix().StartMe(0);
    clock.Advance(250);  // past the wrap
    Matrix().PlayMe();
    EXPECT_EQ(Matrix().RunningColumn(), 3);
}

TEST_F(TimingTest, HostPositionsShowTheirColumn) {
    Make16(120);
    struct Case {
        double time, bar;
        int32_t column;
    };
    // The column comes from the fraction of time / bar: 6.5 / 4 is 1.625, and 0.625 * 16 = 10
    // gives column 11. A negative time counts back from the bar's end, so -0.25 becomes 0.75 and
    // column 13. The order matters: the last case expects the 16 left by the one before it.
    const Case cases[] = {
        {6.5, 4.0, 11},  {-1.0, 4.0, 13},   {0.0, 4.0, 1},
        {3.99, 4.0, 16}, {-1e-17, 4.0, 16},  // the fraction rounds to 1: the last column, never one past it
        {3.0, 0.0, 16},                      // no bar width: nothing changes
    };
    for (const Case& c : cases) {
        Matrix().PlayMeExtern(c.time, c.bar);
        EXPECT_EQ(Matrix().RunningColumn(), c.column) << c.time << " / " << c.bar;
        // A position from the host moves the column without starting the own clock.
        EXPECT_FALSE(Matrix().Running());
    }
}

TEST_F(TimingTest, StartingAgainResynchronisesAndATempoChangeKeepsTheColumn) {
    Make16(120);
    const uint32_t now = clock.NowMs();
    EXPECT_EQ(uint32_t(Matrix().StartMe(5000)), now);  // stopped: from now
    EXPECT_EQ(Matrix().StartMe(5000), 5000);           // started: to the time given
    // Puts the start back to the present, so that the 1000 ms below count from here.
    EXPECT_EQ(Matrix().StartMe(int32_t(now)), int32_t(now));
    clock.Advance(1000);
    Matrix().PlayMe();
    EXPECT_EQ(Matrix().RunningColumn(), 9);
    Matrix().SetBPMZahl(60);
    // Eight steps are done when column 9 runs. At 60 a step lasts 250 ms, so the start moves to 8
    // * 250 = 2000 ms ago and the column stays.
    EXPECT_EQ(Matrix().StartTime(), clock.NowMs() - 2000);
    Matrix().PlayMe();
    EXPECT_EQ(Matrix().RunningColumn(), 9);
    EXPECT_DOUBLE_EQ(Matrix().StepLength(), 250.0);
    // Tempo 0 shows no column until a tempo comes back.
    Matrix().SetBPMZahl(0);
    Matrix().PlayMe();
    EXPECT_EQ(Matrix().RunningColumn(), 0);
    EXPECT_EQ(Shown(9, 1), kSetColour);
}

TEST_F(TimingTest, AStoppedColumnKeepsItsNumberSoTheSameColumnIsNotDrawnAgain) {
    Make16(120);
    Matrix().StartMe(0);
    Matrix().PlayMe();
    EXPECT_EQ(Shown(1, 1), kRunning);
    Matrix().StopMe();
    EXPECT_EQ(Shown(1, 1), kSetColour);
    EXPECT_EQ(Matrix().RunningColumn(), 1);
    // Restarting without moving the clock gives column 1 again. It equals the number kept from
    // before, so PlayMe sees no change and paints nothing until the next step.
    Matrix().StartMe(0);
    Matrix().PlayMe();
    EXPECT_EQ(Shown(1, 1), kSetColour);
    clock.Advance(125);
    Matrix().PlayMe();
    EXPECT_EQ(Shown(2, 1), kRunning);
    // An edit in the running column shows its normal look until the column moves on.
    Press(2, 1);
    // The second press sets the cell again, so the colour below differs from the running one only
    // because the edit repainted it.
    Press(2, 1);
    EXPECT_EQ(Shown(2, 1), kSetColour);
}

TEST_F(TimingTest, TheEngineRunsAndStopsTheOwnClock) {
    Make16(120);
    std::vector<ZkValue> start{m, 0};
    engine->UniversalBefehl("UB_StartDrumMatrix", start);
    clock.Advance(250);
    // Plays just the elements the engine lists as playing, so reaching column 3 also shows that
    // the start command put the matrix on that list.
    for (int32_t i : engine->playingColl.Items()) engine->Elements[size_t(i)]->PlayMe();
    EXPECT_EQ(Matrix().RunningColumn(), 3);
    // The engine's tempo reaches every matrix.
    engine->SetBPM(60, 0);
    EXPECT_EQ(Matrix().Tempo(), 60);
    std::vector<ZkValue> stop{m};
    engine->UniversalBefehl("UB_StopDrumMatrix", stop);
    EXPECT_FALSE(Matrix().Running());
    EXPECT_EQ(Shown(3, 1), kSetColour);
}
