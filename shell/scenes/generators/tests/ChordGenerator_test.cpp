// The chord generator over the recording skin engine and bridge.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/scenes/generators/PatternFile.h"
#include "shell/scenes/generators/kv_ChordGenerator.h"
#include "shell/state/allSamples.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

class ChordEngine : public RecordingEngine {
public:
    std::map<std::string, std::string> globals;  // set 2
    std::vector<std::string> cells;
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        const auto it = globals.find(key);
        return set == 2 && it != globals.end() ? it->second : std::string();
    }
    void SetDrumMatrixElement(int32_t, int32_t x, int32_t y, int32_t state) override {
        if (state != 0) cells.push_back(std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(state));
    }
};

class PatternPool : public SamplePool {
public:
    explicit PatternPool(allSamples& db) : db_(db) {}
    allSamples* Samples() override { return &db_; }

private:
    allSamples& db_;
};

struct ChordRig {
    ChordEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    allSamples db{engine, bridge};
    PatternPool pool{db};
    SceneModules modules;
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;
    kv_ChordGenerator chord{shell, organizerRef, modules};
    kv::test::TempFolder tmp{"kv-chord"};
    uint32_t clock = 5000;

    ChordRig() {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = "Vimba5";
        shell.quickTips = false;
        shell.resetKeyStates = [] {};
        shell.refreshMatrix = [] {};
        shell.now = [this] { return clock; };
        modules.samplePool = &pool;
        modules.chordGenerator = &chord;
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        message = std::make_unique<MessageBox>(shell, modules, *organizer);
        modules.message = message.get();
        organizer->SetMessageBox(message.get());
        organizer->GetScenes();
        organizerRef = organizer.get();
        message->FirstInit();
        chord.FirstInit();
        engine.onPush = [this](const std::string& name) { Command(name); };
        engine.onState = [this](const std::string& name) { Command(name); };
        engine.calls.clear();
    }
    int32_t Command(const std::string& name) { return chord.TakeCommand("", "", name, engine.ElementIndex(name), 0); }
    int32_t Click(const std::string& name, const char* state) {
        engine.states[name] = state;
        return Command(name);
    }
    Lines Bridge() { return std::exchange(bridge.calls, {}); }
    // A pattern file in the pool under its display name.
    void AddPattern(const std::string& title, const ChordArrays& arrays, float beats) {
        const std::string path = tmp.Path().string() + "/" + title + "_1.pat";
        ASSERT_TRUE(WritePatternFile(path, arrays));
        const int32_t slot = static_cast<int32_t>(db.PatternList.size() == 0 ? 1 : db.PatternList.size());
        db.PatternList.resize(static_cast<size_t>(slot) + 1);
        SampleRecord& r = db.PatternList[static_cast<size_t>(slot)];
        r.recordNo = slot;
        r.listPath = path;
        r.title = r.displayName = title;
        r.storedLength = beats;
        r.category = 22;
        db.PatternNames[title] = slot;
    }
};

// Two tied strokes in bar 1 (key 3, steps 1-3), one in bar 2 (key 0, step 5).
ChordArrays TwoBars() {
    ChordArrays a;
    a.Cell(1, 4, 1) = a.Stroke(1, 4, 1) = 5;
    a.Cell(2, 4, 1) = a.Stroke(2, 4, 1) = 5;
    a.Cell(3, 4, 1) = a.Stroke(3, 4, 1) = 1;
    a.Stroke(1, 4, 1) = ChordArrays::kLengthBase + 3;
    a.Stroke(2, 4, 1) = a.Stroke(3, 4, 1) = 0;
    a.Cell(5, 1, 2) = a.Stroke(5, 1, 2) = 1;
    a.Cell(9, 9, 3) = a.Stroke(9, 9, 3) = 1;  // beyond a two-bar pattern
    return a;
}

// PLAY makes the player anew from the grid with the sound, shows bar 1 and
// starts it; STOP only while it plays.
TEST(ChordGenerator, PlayRebuildsThePlayerFromTheGrid) {
    ChordRig r;
    r.chord.soundSample = "Pad warm";
    r.shell.chordArrays = TwoBars();
    r.shell.chordArrays.Stroke(1, 4, 1) = 5;  // as the grid's events leave it
    r.Click("CG_PLAY", "active");
    EXPECT_EQ(r.Bridge(), (Lines{"ChordNewClip", "Sound CHORD Pad warm", "Stroke 3 0 3", "Stroke 0 20 1",
                                 "Stroke 8 40 1", "Play CHORD 1"}));
    EXPECT_TRUE(r.chord.matrixPlay);
    EXPECT_EQ(r.chord.playStart2, 5000u);
    EXPECT_EQ(r.chord.actualBar, 1);
    EXPECT_EQ(r.engine.cells, (Lines{"3,4=1", "2,4=5", "1,4=5"})) << "bar 1 shown, steps from 16 down";
    r.Command("CG_STOP");
    EXPECT_EQ(r.Bridge(), Lines{"Play CHORD 0"});
    EXPECT_TRUE(r.chord.matrixStop);
    r.Command("CG_STOP");
    EXPECT_TRUE(r.Bridge().empty());
    r.Click("CG_LOOP", "active");
    EXPECT_EQ(r.Bridge(), Lines{"ChordLoop 1"});
    EXPECT_TRUE(r.chord.loopy);
}

// One effect at a time: another button darkens the first without a
// command; the same button again switches every effect off.
TEST(ChordGenerator, EffectsAreExclusive) {
    ChordRig r;
    r.Click("CG_REVERSE", "active");
    r.Click("CG_VIBRATO", "active");
    EXPECT_EQ(r.Bridge(), (Lines{"ChordEffect 2", "ChordEffect 4"}));
    EXPECT_EQ(r.engine.Only({"Silent"}), Lines{"Silent CG_REVERSE passive"});
    EXPECT_EQ(r.chord.lastFX, "CG_VIBRATO");
    r.Click("CG_VIBRATO", "passive");
    EXPECT_EQ(r.Bridge(), Lines{"ChordEffect 0"});
    EXPECT_EQ(r.chord.lastFX, "");
}

// A dropped or remembered pattern fills the arrays; the player gets only its
// bars' strokes, with the sound set again; a file that is no whole pattern
// changes nothing.
TEST(ChordGenerator, APatternLoadsIntoTheArraysAndThePlayer) {
    ChordRig r;
    r.AddPattern("Pop", TwoBars(), 8);
    r.chord.soundSample = "Pad warm";
    r.shell.chordArrays.Cell(7, 7, 4) = 1;
    EXPECT_TRUE(r.chord.ReadPatternSample("Pop"));
    EXPECT_EQ(r.shell.chordArrays, TwoBars());
    EXPECT_EQ(r.Bridge(), (Lines{"ChordNewClip", "Sound CHORD Pad warm", "Stroke 3 0 3", "Stroke 0 20 1"}));
    EXPECT_EQ(r.chord.numOfBars, 8);
    EXPECT_EQ(r.engine.Only({"Push"}), Lines{"Push CG_BAR_01"});

    ChordRig broken;
    broken.AddPattern("Short", TwoBars(), 8);
    ASSERT_TRUE(kv::test::WriteFileBytes(broken.db.PatternList[1].listPath, std::string_view("not a pattern")));
    broken.shell.chordArrays.Cell(7, 7, 4) = 1;
    const ChordArrays before = broken.shell.chordArrays;
    EXPECT_FALSE(broken.chord.ReadPatternSample("Short"));
    EXPECT_EQ(broken.shell.chordArrays, before);
    EXPECT_TRUE(broken.Bridge().empty());
    EXPECT_FALSE(broken.chord.ReadPatternSample("Missing"));
}

// The bar buttons show their bar of the pattern.
TEST(ChordGenerator, TheBarButtonsShowTheirBar) {
    ChordRig r;
    r.shell.chordArrays = TwoBars();
    r.Command("CG_BAR_02");
    EXPECT_EQ(r.chord.actualBar, 2);
    EXPECT_EQ(r.engine.cells, Lines{"5,1=1"});
    EXPECT_EQ(r.engine.Only({"UB"}),
              Lines{"UB UB_ResetDrumMatrix " + std::to_string(r.engine.ElementIndex("CG_MATRIX"))});
}

// The start takes back the sound's name, the pattern and the effect; an
// effect name that is no effect button of the scene fires nothing.
TEST(ChordGenerator, TheStartRestoresSoundPatternAndEffect) {
    const struct {
        const char* fx;
        Lines effect;
        const char* lastFX;
    } cases[] = {
        {"cg_staccato", {"ChordEffect 1"}, "CG_STACCATO"},
        {"MA_PLAY", {}, ""},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        ChordRig r;
        r.AddPattern("Pop", TwoBars(), 8);
        r.engine.globals = {{"cgSound", "Pad warm"}, {"cgPattern", "Pop"}, {"cgFX", c.fx}};
        r.chord.SecondInit();
        EXPECT_EQ(r.chord.soundSample, "Pad warm");
        EXPECT_EQ(r.chord.patternSample, "Pop");
        EXPECT_EQ(r.chord.numOfBars, 8);
        Lines effect;
        for (const std::string& call : r.Bridge())
            if (call.rfind("ChordEffect", 0) == 0) effect.push_back(call);
        EXPECT_EQ(effect, c.effect) << c.fx;
        EXPECT_EQ(r.chord.lastFX, c.lastFX) << c.fx;
        EXPECT_TRUE(r.engine.Only({"State MA_"}).empty()) << c.fx;
    }
}

// Saving renders what the grid holds now: the player is rebuilt from the
// grid and the sound right before the four-bar render.
TEST(ChordGenerator, TheSaveRendersTheGridAsItIsNow) {
    ChordRig r;
    r.shell.saveFolder = r.tmp.Path().string() + "/RECSAV/";
    r.chord.soundSample = "Pad warm";
    r.shell.chordArrays = TwoBars();
    r.bridge.exportClip = [](const std::string&, const std::string& path) {
        kv::test::WriteWav(path, std::vector<int16_t>(302400 * 2, 3), 2);
        return 0;
    };
    Lines listed;
    r.shell.insertSample = [&listed](const std::string& path) {
        listed.push_back(path);
        return ShellState::InsertedSample{3, "chord_001", path, 16, 0};
    };
    r.chord.TakeCommand("KontextMenu", "K_SAVE", "CG_CONTEXT", 50, 0);
    EXPECT_EQ(r.message->answerTo, 2);
    r.Bridge();
    r.chord.DLT001_SampleName_Answer(1, "");
    const Lines calls = r.Bridge();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + 5),
              (Lines{"ChordNewClip", "Sound CHORD Pad warm", "Stroke 3 0 3", "Stroke 0 20 1", "Stroke 8 40 1"}));
    EXPECT_EQ(calls[5].rfind("Export CHORD " + r.shell.saveFolder + "chord_001.wav", 0), 0u) << calls[5];
    EXPECT_EQ(listed, Lines{r.shell.saveFolder + "chord_001.wav"});
}

}  // namespace
}  // namespace kv::shell::test
