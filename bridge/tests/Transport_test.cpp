// The transport exports: loop, seek, tempo, play position and metronome, and
// the generators following the bar the song is at.
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/tests/SoundgateLib.h"

namespace {

// Every field starts at -1, a value these tests don't expect back, so a field the engine leaves
// unwritten can't pass for a real position or flag.
struct TransportState {
    double position = -1.0, loopStart = -1.0, loopEnd = -1.0;
    int looping = -1;
};

class Transport : public BridgeTest {
protected:
    TransportState State() {
        TransportState s;
        EXPECT_EQ(Engine().Call<int>("TestEngine_Transport", &s.position, &s.loopStart, &s.loopEnd, &s.looping), 0);
        return s;
    }
    // Reads the whole 25 by 16 grid afresh on each call, so the answer follows the bar shown at
    // that moment. Cells lie row by row: row 12, column 3 is word 12 * 16 + 3 = 195. The fill of
    // -7 makes an unwritten cell differ from both 0 and 1.
    std::int32_t HyperCell(int row, int column) {
        std::vector<std::int32_t> words(25 * 16, -7);
        EXPECT_EQ(sg.Call<int>("HyperGetMatrixState", words.data(), 25, 16), 0);
        return words[static_cast<std::size_t>(row * 16 + column)];
    }
};

TEST_F(Transport, LoopTakesInTheBarAtItsEnd) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("AudioMainLoop", 1, 8.0, 12.0), 0);
    TransportState s = State();
    // Bars are four beats long. The end point 12.0 names the bar that starts there, so the loop
    // runs on to 12 + 4 = 16.
    EXPECT_EQ(s.loopStart, 8.0);
    EXPECT_EQ(s.loopEnd, 16.0);
    EXPECT_EQ(s.looping, 1);
    // Negative or non-finite loop points change nothing.
    const double refused[][2] = {{-4.0, 12.0}, {2.0, -1.0}, {-4.0, -1.0}};
    for (const auto& r : refused) EXPECT_EQ(sg.Call<int>("AudioMainLoop", 0, r[0], r[1]), -1) << r[0] << " " << r[1];
    s = State();
    EXPECT_EQ(s.loopStart, 8.0);
    EXPECT_EQ(s.loopEnd, 16.0);
    EXPECT_EQ(s.looping, 1);
}

TEST_F(Transport, TempoFactorIsRelativeTo140BeatsAMinute) {
    StartBridge();
    const struct {
        double factor;
        int result;
        double tempo;
    } cases[] = {{1.0, 0, 7.0 / 3.0}, {0.5, 0, 7.0 / 6.0}, {-1.0, -1, 7.0 / 6.0}};
    // The rows run in order on one engine: the refused factor -1.0 must leave the 7/6 set by the
    // row before it.
    for (const auto& c : cases) {
        EXPECT_EQ(sg.Call<int>("SetMasterPitch", c.factor), c.result) << c.factor;
        EXPECT_DOUBLE_EQ(Engine().Call<double>("TestEngine_Tempo"), c.tempo) << c.factor;
    }
}

// Seeking goes to the start of the whole bar, and the generators show that bar.
TEST_F(Transport, SeekToBarMovesTheGenerators) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("AudioSeekToBar", 2.0), 0);
    // The key is set while the song is at bar 2, so it belongs to that bar and the same cell must
    // read 0 at bar 0.
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 3, 1), 0);
    ASSERT_EQ(sg.Call<int>("AudioSeekToBar", 0.0), 0);
    EXPECT_EQ(State().position, 0.0);
    EXPECT_EQ(HyperCell(12, 3), 0);
    ASSERT_EQ(sg.Call<int>("AudioSeekToBar", 2.7), 0);
    // The fraction of 2.7 is dropped: bar 2 starts at 2 * 4 = 8 beats.
    EXPECT_EQ(State().position, 8.0);
    EXPECT_EQ(HyperCell(12, 3), 1);
    EXPECT_EQ(sg.Call<int>("AudioSeekToBar", -1.0), -1);
    EXPECT_EQ(State().position, 8.0);
}

TEST_F(Transport, PlayPositionMovesTheGeneratorsToItsBar) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("AudioSeekToBar", 3.0), 0);
    ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 1, 2, 1), 0);
    ASSERT_EQ(sg.Call<int>("AudioSeekToBar", 0.0), 0);
    // The position changes in the engine alone, as it does during playback. The GetPlayPos call
    // below is what brings the generators from bar 0 to bar 3, which covers beats 12 to 16.
    Engine().Call<void>("TestEngine_SetPosition", 13.5);
    double p = -1.0;
    ASSERT_EQ(sg.Call<int>("GetPlayPos", &p), 0);
    EXPECT_EQ(p, 13.5);
    std::vector<std::int32_t> words(16 * 16, -7);
    ASSERT_EQ(sg.Call<int>("GrooveGetMatrixState", words.data(), 16, 16), 0);
    EXPECT_EQ(words[1 * 16 + 2], 1);
    // A pad played while recording lands on the step the song is at: 13.5 is step 6 of its bar.
    ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 4, -1, 1), 0);
    ASSERT_EQ(sg.Call<int>("GrooveGetMatrixState", words.data(), 16, 16), 0);
    // Column -1 left the choice of step to the bridge: (13.5 - 12) * 4 = 6 sixteenths into the
    // bar.
    EXPECT_EQ(words[4 * 16 + 6], 1);
    EXPECT_EQ(sg.Call<int>("GetPlayPos", static_cast<double*>(nullptr)), -1);
}

TEST_F(Transport, MetronomeAndPlaying) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("AudioUseMetronome", 1), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_ModuleInt", &KvId::MetronomeUse), 1);
    EXPECT_EQ(sg.Call<int>("SetMetronomeWave", "/samples/click.wav"), 0);
    EXPECT_EQ(sg.Call<int>("SetMetronomeWave", static_cast<const char*>(nullptr)), -1);
    ASSERT_EQ(sg.Call<int>("MainPlay", 1), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_Playing"), 1);
    ASSERT_EQ(sg.Call<int>("MainPlay", 0), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_Playing"), 0);
    EXPECT_EQ(sg.Call<double>("GetMixLength"), 0.0);
}

}  // namespace
