/*
 * Drives the engine through its text keywords and checks what they leave in the parameter table,
 * the wave settings and the groove settings. Effect and Drum look a keyword up, bring its value
 * into range and store it; they answer 1 for a known keyword and 0 for an unknown one. The pure
 * mapping functions are checked on their own, and so are the small host services for the busy
 * cursor, the memory log and the uninstall entry. The last test follows values on from the
 * parameter table into the wave player's coefficients.
 */
#include "legacy/engine/Keywords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "legacy/engine/HostServices.h"
#include "legacy/tests/EngineRig.h"
#include "testing/TempFolder.h"

using namespace kv::legacy;

TEST(Keywords, MatchWithoutCaseAndUnknownOnesAnswerZero) {
    kv::test::TempFolder dir;
    test::EngineRig rig(dir.Path());
    Engine& e = *rig.engine;
    for (const char* spelling : {"CutOff", "cutoff", "CUTOFF"}) {
        // Resetting the entry before each spelling makes sure 1234 was stored by this call and is
        // not left from the one before.
        e.SetParam(20, 0);
        EXPECT_EQ(e.Effect(spelling, 1234), 1) << spelling;
        EXPECT_EQ(e.Param(20), 1234) << spelling;
    }
    EXPECT_EQ(FindDrumKeyword("dvolume"), DrumKeyword::DVolume);
    // A misspelt keyword does nothing: no file is named or created.
    const auto file = dir.Path() / "CutOf";
    EXPECT_EQ(e.Effect(file.string(), 1), 0);
    EXPECT_EQ(e.Wave().recordFile, "");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(e.Drum("NoSuchThing", 1, 0), 0);
    const std::string name = (dir.Path() / "take.wav").string();
    // The value is the address of the text passed as an integer, so name has to be alive during
    // the call.
    EXPECT_EQ(e.Effect("recordfile", reinterpret_cast<std::intptr_t>(name.c_str())), 1);
    EXPECT_EQ(e.Wave().recordFile, name);
}

TEST(Keywords, ValueMappings) {
    // Taste 12 is the unchanged pitch 16384, 24 doubles it and 0 halves it, an octave each way.
    // Values outside 0..24 take the nearest end, so 25 gives 32768 again.
    const std::pair<int, int> taste[] = {{12, 16384}, {24, 32768}, {0, 8192}, {-1, 8192}, {25, 32768}};
    for (auto [v, g] : taste) EXPECT_EQ(PitchFromTaste(v), g) << v;
    const std::pair<int, int> drumVolume[] = {{32767, 128000}, {16384, 40961}, {0, 0}, {-1, 0}, {32768, 128000}};
    for (auto [v, level] : drumVolume) EXPECT_EQ(DrumVolumeLevel(v), level) << v;
    // Levels are in hundredths of a decibel: half of full scale is about -6 dB, hence -600. The
    // curve is cut off at the bottom, as 499 would come to roughly -3600 by the same formula but
    // gives the floor of -10000.
    const std::pair<int, int> grooveVolume[] = {{32767, 0}, {16384, -600}, {499, -10000}, {-1, -10000}, {32768, 0}};
    for (auto [v, cb] : grooveVolume) EXPECT_EQ(GrooveVolumeCentibel(v), cb) << v;
    EXPECT_EQ(SemitoneEntry(13), 16384);
}

// Each ranged keyword at one below and one above its range lands on the
// nearest end (or is ignored where the value selects something).
TEST(Keywords, OutOfRangeValuesAreHeldAtTheBoundary) {
    kv::test::TempFolder dir;
    test::EngineRig rig(dir.Path());
    Engine& e = *rig.engine;
    struct EffectCase {
        const char* keyword;
        std::intptr_t below, above;
        int param;
        std::int32_t low, high;
    };
    // FilterLed is the row that differs: -1 and 2 are both expected to store 1, so its low column
    // is not the bottom of a range. EchoLed uses 0 as its lower value.
    const EffectCase effects[] = {
        {"CutOff", -1, 32768, 20, 0, 32767},      {"Resonance", -1, 32768, 21, 0, 32767},
        {"OverDrive", -1, 32768, 22, 0, 32767},   {"FilterVolume", -1, 32768, 23, 0, 32767},
        {"EchoTime", -1, 32768, 24, 0, 32767},    {"FeedBack", -1, 32768, 25, 0, 32767},
        {"EchoVolume", -1, 32768, 26, 0, 32767},  {"Distortion1", -1, 32768, 27, 0, 32767},
        {"Distortion2", -1, 32768, 28, 0, 32767}, {"SampleVolume", -1, 32768, 29, 0, 32767},
        {"FilterLed", -1, 2, 30, 1, 1},           {"EchoLed", 0, 2, 31, 0, 1},
        {"RobotColor", -1, 32768, 35, 0, 32767},  {"RobotVolume", -1, 32768, 36, 0, 32767},
    };
    for (const EffectCase& c : effects) {
        e.Effect(c.keyword, c.below);
        EXPECT_EQ(e.Param(c.param), c.low) << c.keyword;
        e.Effect(c.keyword, c.above);
        EXPECT_EQ(e.Param(c.param), c.high) << c.keyword;
    }
    e.Effect("Taste", -1);
    EXPECT_EQ(e.Wave().pitch, 8192);
    e.Effect("Taste", 25);
    EXPECT_EQ(e.Wave().pitch, 32768);
    e.Effect("StretchRegler", -16384);
    EXPECT_GT(e.Wave().pitch, 0);
    e.Effect("StretchRegler", 16384);
    EXPECT_EQ(e.Wave().pitch, 16384);

    e.Drum("DrumPitch", -13, 0);
    EXPECT_EQ(e.Groove().instruments[0].pitch, -12);
    e.Drum("DrumPitch", 13, 0);
    EXPECT_EQ(e.Groove().instruments[0].pitch, 12);
    e.Drum("DrumVolume", 32767, 15);
    EXPECT_EQ(e.Groove().instruments[15].volume, 128000);
    // Tracks outside 0..15 select nothing.
    const GrooveSettings before = e.Groove();
    // The keyword itself is known, so the answer is still 1 although no instrument changes. The
    // copy taken before the calls is what the loop below compares with.
    for (int track : {-1, 16}) {
        EXPECT_EQ(e.Drum("DrumVolume", 0, track), 1);
        EXPECT_EQ(e.Drum("DrumPitch", 5, track), 1);
        EXPECT_EQ(e.Drum("LautSprecher", 5, track), 1);
    }
    for (int i = 0; i < kInstruments; ++i) {
        EXPECT_EQ(e.Groove().instruments[static_cast<std::size_t>(i)].volume,
                  before.instruments[static_cast<std::size_t>(i)].volume);
        EXPECT_EQ(e.Groove().instruments[static_cast<std::size_t>(i)].pitch,
                  before.instruments[static_cast<std::size_t>(i)].pitch);
    }
    e.Drum("DCutOff", -1, 0);
    EXPECT_EQ(e.Groove().effects[0], 0);
    e.Drum("DDistortion", 32768, 0);
    EXPECT_EQ(e.Groove().effects[4], 32767);
    e.Drum("DVolume", 16384, 0);
    EXPECT_EQ(e.Groove().volume, -600);
}

TEST(Keywords, RpDrumDoesWhatRDrumDoes) {
    kv::test::TempFolder dir;
    test::EngineRig a(dir.Path() / "a");
    test::EngineRig b(dir.Path() / "b");
    const struct {
        const char* keyword;
        std::intptr_t value;
        int track;
    } calls[] = {{"DrumVolume", 16384, 3}, {"Reverse", 1, 3}, {"DSwing", 1, 0}, {"StartTakt", 2, 0}};
    // Both engines receive the same calls through Drum and have to end in the same state; 16384
    // maps to the level 40961, as in the table of mappings.
    for (const auto& c : calls) {
        a.engine->Drum(c.keyword, c.value, c.track);
        b.engine->Drum(c.keyword, c.value, c.track);
    }
    EXPECT_EQ(a.engine->Groove().instruments[3].volume, 40961);
    EXPECT_EQ(a.engine->Groove().instruments[3].volume, b.engine->Groove().instruments[3].volume);
    EXPECT_EQ(b.engine->Groove().instruments[3].reverse, 1);
    EXPECT_EQ(b.engine->Groove().swing, 1);
    EXPECT_TRUE(b.engine->Groove().restartWithFade);
}

TEST(HostServices, CursorSwitchShowsOnceAndRestores) {
    CursorSwitch cursor;
    std::string calls;
    cursor.SetSink([&](bool busy) { calls += busy ? 'B' : 'R'; });
    // Zero shows the busy cursor and any other value tested restores it, but the sink hears only
    // real changes. The first 1 and the repeated 0 and 5 are silent, which leaves one B and one R.
    cursor.Set(1);  // nothing shown: nothing to restore
    cursor.Set(0);
    cursor.Set(0);
    cursor.Set(5);
    cursor.Set(5);
    EXPECT_EQ(calls, "BR");
    EXPECT_FALSE(cursor.Busy());
}

TEST(HostServices, MemoryLineAndUninstallManifest) {
    MemoryFigures m;
    m.load = 42;
    m.totalPhysical = 1000;
    m.availablePhysical = 580;
    EXPECT_EQ(MemoryLine("start", m), "start ML:42 TP:1000 AP:580 TPa:0 APa:0 TV:0 AV:0\n");
    kv::test::TempFolder dir;
    ASSERT_TRUE(AppendMemoryLine(dir.Path() / "memo.txt", "one"));
    ASSERT_TRUE(AppendMemoryLine(dir.Path() / "memo.txt", "two"));
    std::ifstream memo(dir.Path() / "memo.txt");
    std::string first, second;
    std::getline(memo, first);
    std::getline(memo, second);
    // The figures differ between machines, so only the start of each line is compared. Finding
    // both lines shows that the second call appended.
    EXPECT_EQ(first.rfind("one ML:", 0), 0u);
    EXPECT_EQ(second.rfind("two ML:", 0), 0u);

    // The line break inside the display name has to come out as a space, or the manifest would
    // gain a third line with a second UninstallString key.
    ASSERT_TRUE(WriteUninstallEntry(dir.Path(), "/opt/x/uninstall --all", "Studio\nUninstallString=evil"));
    std::ifstream in(dir.Path() / kUninstallManifest);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "DisplayName=Studio UninstallString=evil\nUninstallString=/opt/x/uninstall --all\n");
    EXPECT_TRUE(DeleteUninstallEntry(dir.Path()));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / kUninstallManifest));
}

// The wave player's coefficients follow the effect keywords; with the full
// scale (entry 19) set to 0 they keep what they were.
TEST(Keywords, AFullScaleOfZeroKeepsTheLastCoefficients) {
    kv::test::TempFolder dir;
    test::EngineRig rig(dir.Path());
    Engine& e = *rig.engine;
    e.Init();
    e.Effect("CutOff", 32767);
    e.Effect("EchoTime", 0);
    EXPECT_EQ(e.WaveCoefficients().smoothLength, 250);
    EXPECT_EQ(e.WaveCoefficients().echoDelay, 37798);
    e.SetParam(19, 0);
    // These two values still reach the parameter table; only the coefficients stay as they were.
    e.Effect("CutOff", 0);
    e.Effect("EchoTime", 32767);
    const EffectCoefficients kept = e.WaveCoefficients();
    EXPECT_EQ(kept.smoothLength, 250);
    EXPECT_EQ(kept.echoDelay, 37798);
    // Restoring the scale derives the coefficients anew from the values stored meanwhile, with no
    // further keyword. CutOff 0 now gives length 1, and EchoTime 32767 gives the short delay 1181
    // where 0 gave 37798.
    e.SetParam(19, 32767);
    EXPECT_EQ(e.WaveCoefficients().smoothLength, 1);
    EXPECT_EQ(e.WaveCoefficients().echoDelay, 1181);
    e.End();
}
