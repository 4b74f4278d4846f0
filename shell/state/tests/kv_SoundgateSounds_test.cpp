#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/state/kv_Soundgate.h"

namespace kv::shell::test {
namespace {

std::vector<std::string> soundCalls;

// An empty part after the first still adds its space, so a chord call with no source reads
// "Chord", two spaces and then the numbers.
std::string Join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}
std::string N(int v) { return std::to_string(v); }

// After the pad, name and path come the wave flag, the record's length, offset and length of the
// left channel, the same pair for the right, and the block: 1 for a packed sample, -1 for a wave.
int PadSound(int pad, const char* name, const char* path, int isFile, int length, int lo, int ll, int ro, int rl,
             int block) {
    soundCalls.push_back(Join({"Pad", N(pad), name, path, N(isFile), N(length), N(lo), N(ll), N(ro), N(rl), N(block)}));
    return 0;
}
int HyperSound(const char* name, const char* path, int isFile, int lo, int ll, int ro, int rl, int block) {
    soundCalls.push_back(Join({"Hyper", name, path, N(isFile), N(lo), N(ll), N(ro), N(rl), N(block)}));
    return 0;
}
int BassSound(const char* name, const char* path, int isFile, int lo, int ll, int ro, int rl, int block) {
    soundCalls.push_back(Join({"Bass", name, path, N(isFile), N(lo), N(ll), N(ro), N(rl), N(block)}));
    return 0;
}
int ChordSound(const char* source, int fromFile, int lo, int ll, int ro, int rl, int bars) {
    soundCalls.push_back(Join({"Chord", source, N(fromFile), N(lo), N(ll), N(ro), N(rl), N(bars)}));
    return 0;
}
// The length arrives as a double and is logged without its fraction, so the 1 in the expected
// lines covers values from 1 up to just below 2.
int DefaultSound(int matrix, const char* name, const char* path, int isWave, int lo, int ll, int ro, int rl,
                 double length, int block) {
    soundCalls.push_back(Join({"Default", N(matrix), name, path, N(isWave), N(lo), N(ll), N(ro), N(rl),
                               N(static_cast<int>(length)), N(block)}));
    return 0;
}
int SampleFolders(const char* folders) {
    soundCalls.push_back(std::string("Folders ") + folders);
    return 0;
}
// Logs nothing, so starting the gate adds no line to soundCalls.
int QuietInit(const char*, const char*, const char*, int, int, int, int, double, int, int, int, int) { return 0; }

// A sample table: 1 a wave, 2 and 3 a packed stereo pair, 4 packed mono, 5 a
// packed sample at the block's start.
class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        soundCalls.clear();
        // An unknown name gives index 0, and index 0 is the empty record at the head of the table.
        // The two callbacks together turn a missing sample into a record of empty fields.
        gate.findSample = [this](const std::string& name) {
            const auto it = names.find(name);
            return it == names.end() ? 0 : it->second;
        };
        // Indexes outside the table also give an empty record, so asking for the record after the
        // last one stays within bounds.
        gate.sampleRecord = [this](int32_t index) {
            return index > 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)]
                                                                          : kv_Soundgate::SoundRecord{};
        };
        gate.blockFileStem = [] { return std::string("/opt/ZRK/Vimba50D"); };
        gate.currentBar = [this] { return bar; };
        gate.setGlobalValue = [this](const std::string& key, const std::string& value) { globals[key] = value; };
    }
    void Start() { gate.R_DoSoundgateInit({}); }

    // Declared before gate, so the map is already built whenever the gate's lookup is called.
    std::map<std::string, void*> exports = {
        {"DoSoundgateInit", reinterpret_cast<void*>(&QuietInit)},
        {"GrooveSetPadSound", reinterpret_cast<void*>(&PadSound)},
        {"HyperSetSound", reinterpret_cast<void*>(&HyperSound)},
        {"BassSetSound", reinterpret_cast<void*>(&BassSound)},
        {"ChordSetSound", reinterpret_cast<void*>(&ChordSound)},
        {"SetMatrixDefaultSound", reinterpret_cast<void*>(&DefaultSound)},
        {"SetSampleFolders", reinterpret_cast<void*>(&SampleFolders)},
    };
    kv_Soundgate gate{[this](const std::string& name) -> void* {
        const auto it = exports.find(name);
        return it == exports.end() ? nullptr : it->second;
    }};
    // The order matters: the right channel of record 2 is taken from record 3 because it comes
    // next. In a record the path is followed by offset, length in the block, musical length and
    // the stereo mark.
    std::vector<kv_Soundgate::SoundRecord> table = {
        {},
        {"/home/u/waves/Kick.wav", 0, 0, 8, false},
        {"", 1000, 300, 16, true},
        {"", 1300, 310, 16, false},
        {"", 2000, 200, 6, false},
        {"", 0, 150, 4, false},
    };
    std::map<std::string, int32_t> names = {{"Kick", 1}, {"Pad (L)", 2}, {"Pad (R)", 3}, {"Bass", 4}, {"First", 5}};
    int32_t bar = 3;
    std::map<std::string, std::string> globals;
};

TEST_F(Sounds, ANameBecomesItsWaveFileOrItsPlaceInTheBlockFile) {
    Start();
    // The cases share one gate and run in order: First expects the packed Bass sound that the case
    // before it left with the chord player. The chord's last number is a quarter of the record's
    // musical length in whole bars: 16 gives 4, 8 gives 2, and 6 gives 2 where the quarter is 1.5.
    const struct {
        std::function<void(kv_Soundgate&)> call;
        std::string reaches;
    } cases[] = {
        // A wave by its path; packed by the block's file name, the right
        // channel from the next record of a stereo pair.
        {[](kv_Soundgate& g) { g.R_HyperSetSound("Kick"); }, "Hyper Kick /home/u/waves/Kick.wav 1 0 0 0 0 -1"},
        {[](kv_Soundgate& g) { g.R_HyperSetSound("Pad (L)"); }, "Hyper Pad (L) Vimba50D 0 1000 300 1300 310 1"},
        {[](kv_Soundgate& g) { g.R_BassSetSound("Bass"); }, "Bass Bass Vimba50D 0 2000 200 0 0 1"},
        // The pad follows the record, whatever category the pool shows.
        {[](kv_Soundgate& g) { g.R_GrooveSetPadSound(4, "Kick"); }, "Pad 4 Kick /home/u/waves/Kick.wav 1 8 0 0 0 0 -1"},
        {[](kv_Soundgate& g) { g.R_GrooveSetPadSound(0, "Pad (L)"); },
         "Pad 0 Pad (L) Vimba50D 0 16 1000 300 1300 310 1"},
        // The chord player gets the whole block path and whole bars.
        {[](kv_Soundgate& g) { g.R_ChordSetSound("Pad (L)"); }, "Chord /opt/ZRK/Vimba50D 0 1000 300 1300 310 4"},
        {[](kv_Soundgate& g) { g.R_ChordSetSound("Bass"); }, "Chord /opt/ZRK/Vimba50D 0 2000 200 0 0 2"},
        // Offset 0 means "no packed sound" to the chord player: the last one stays.
        {[](kv_Soundgate& g) { g.R_ChordSetSound("First"); }, "Chord /opt/ZRK/Vimba50D 0 2000 200 0 0 2"},
        {[](kv_Soundgate& g) { g.R_ChordSetSound("Kick"); }, "Chord /home/u/waves/Kick.wav 1 0 0 0 0 2"},
        {[](kv_Soundgate& g) { g.R_SetMatrixDefaultSound(2, "Bass"); }, "Default 2 Bass Vimba50D 0 2000 200 0 0 1 1"},
        {[](kv_Soundgate& g) { g.R_SetMatrixDefaultSound(1, "Kick"); },
         "Default 1 Kick /home/u/waves/Kick.wav 1 0 0 0 0 1 -1"},
        // An unknown name is the empty record.
        {[](kv_Soundgate& g) { g.R_HyperSetSound("Gone"); }, "Hyper Gone Vimba50D 0 0 0 0 0 1"},
        // The shell's generator names.
        {[](kv_Soundgate& g) { g.GeneratorSetSound("BASS", "Kick"); }, "Bass Kick /home/u/waves/Kick.wav 1 0 0 0 0 -1"},
    };
    for (const auto& c : cases) {
        // Only the log is emptied between cases; the gate keeps its state.
        soundCalls.clear();
        c.call(gate);
        EXPECT_EQ(soundCalls, std::vector<std::string>{c.reaches});
    }
}

// One folder a line, before the start too; a name that holds a line break
// would split into two and is left out.
TEST_F(Sounds, TheUsersSampleFoldersGoOverOneALine) {
    // There is no Start() here, since the folders must go over before the start as well. Each name
    // ends with a line break, and an empty list still makes a call, with an empty text.
    gate.R_SetSampleFolders({"/home/u/loops", "/bad\nname", "/home/u/drums"});
    gate.R_SetSampleFolders({});
    EXPECT_EQ(soundCalls, (std::vector<std::string>{"Folders /home/u/loops\n/home/u/drums\n", "Folders "}));
}

TEST_F(Sounds, TheRightChannelIsResetByAMonoSample) {
    Start();
    // The stereo sample leaves 1300 in the gate's own fields. If a mono sample did not set them
    // back to 0, its call would carry the right channel of the sound before it.
    gate.R_HyperSetSound("Pad (L)");
    EXPECT_EQ(gate.rightZrkOffset, 1300);
    gate.R_HyperSetSound("Bass");
    EXPECT_EQ(gate.rightZrkOffset, 0);
    EXPECT_EQ(gate.rightZrkLength, 0);
}

TEST_F(Sounds, AnUnknownChordSoundOrOneAtTheBlocksStartKeepsThePreviousPackedOne) {
    Start();
    // With no packed sound chosen yet, these first two calls go out with an empty source and
    // zeros. After Bass the same two names repeat the Bass call instead.
    gate.R_ChordSetSound("Gone");
    gate.R_ChordSetSound("First");
    gate.R_ChordSetSound("Bass");
    gate.R_ChordSetSound("Gone");
    gate.R_ChordSetSound("First");
    const std::string bass = "Chord /opt/ZRK/Vimba50D 0 2000 200 0 0 2";
    EXPECT_EQ(soundCalls, (std::vector<std::string>{"Chord  0 0 0 0 0 0", "Chord  0 0 0 0 0 0", bass, bass, bass}));
}

TEST_F(Sounds, HyperAndBassRememberTheSoundPerBarAndInTheSettingsBeforeTheStartToo) {
    // 4 is the index of "Bass" in names. Bar 1000 still has a place in the table, while 1001 and
    // -1 have none. In the first case the gate is not started: no call goes out, yet the bar is
    // remembered.
    const struct {
        int32_t bar;
        bool started;
        size_t soundCalls;
        int32_t at3, at1000;
    } cases[] = {
        {3, false, 0, 4, 0},
        {1000, true, 1, 0, 4},
        {1001, true, 1, 0, 0},  // outside the table: only loaded and kept
        {-1, true, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // A new gate for each case, because a sound remembered for one bar would otherwise still
        // be there when the next case checks it.
        kv_Soundgate fresh([this](const std::string& name) -> void* {
            const auto it = exports.find(name);
            return it == exports.end() ? nullptr : it->second;
        });
        fresh.findSample = gate.findSample;
        fresh.sampleRecord = gate.sampleRecord;
        fresh.currentBar = [&c] { return c.bar; };
        // The copied callback still writes into the fixture's globals, which is why that map is
        // emptied before the sound is set.
        fresh.setGlobalValue = gate.setGlobalValue;
        if (c.started) fresh.R_DoSoundgateInit({});
        soundCalls.clear();
        globals.clear();
        fresh.R_BassSetSound("Bass");
        EXPECT_EQ(soundCalls.size(), c.soundCalls) << c.bar;
        EXPECT_EQ(fresh.bassSoundByBar[3], c.at3) << c.bar;
        EXPECT_EQ(fresh.bassSoundByBar[1000], c.at1000) << c.bar;
        // Setting the bass sound must leave the hyper table alone.
        EXPECT_EQ(fresh.hyperSoundByBar[3], 0) << c.bar;
        // What the generator scenes read back for a bar.
        EXPECT_EQ(fresh.GeneratorSoundAtBar("BASS", 3), c.at3) << c.bar;
        // The generator's name is accepted in lower case as well.
        EXPECT_EQ(fresh.GeneratorSoundAtBar("bass", 1000), c.at1000) << c.bar;
        EXPECT_EQ(fresh.GeneratorSoundAtBar("HYPER", 3), 0) << c.bar;
        // Asking for a bar outside the table gives 0, the same answer as for a bar with no sound.
        EXPECT_EQ(fresh.GeneratorSoundAtBar("BASS", 1001), 0) << c.bar;
        // The name is stored in each case, whether the gate was started or not and whether the bar
        // has a place in the table or not.
        EXPECT_EQ(globals, (std::map<std::string, std::string>{{"bgSamName", "Bass"}})) << c.bar;
    }
}

}  // namespace
}  // namespace kv::shell::test
