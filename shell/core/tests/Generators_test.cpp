// The shell's side of the generators: cell events to their owners, the
// running columns, the stop requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/core/UniMatrix.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/kv_Soundgate.h"
#include "testing/TempFolder.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

template <class Base>
class CellLog : public Base {
public:
    CellLog(Lines& log, const char* name) : log_(log), name_(name) {}
    int32_t MatrixEvent(const std::string& element, int32_t index, int32_t x, int32_t y, int32_t status,
                        int32_t shortcut) override {
        log_.push_back(name_ + " " + element + " " + std::to_string(index) + " " + std::to_string(x) + "," +
                       std::to_string(y) + "=" + std::to_string(status) + " " + std::to_string(shortcut));
        return 0;
    }

private:
    Lines& log_;
    std::string name_;
};

struct GeneratorRig : StateRig {
    Lines log;
    CellLog<HyperGenerator> hyper{log, "Hyper"};
    CellLog<BassGenerator> bass{log, "Bass"};
    DrumMatrixStub groove;
    ChordGeneratorStub chord;
    uint32_t clock = 1000;
    GeneratorRig() {
        SceneModules& m = scenes->ModuleSlots();
        m.hyperGenerator = &hyper;
        m.bassGenerator = &bass;
        m.drumMatrix = &groove;
        m.chordGenerator = &chord;
        shell.now = [this] { return clock; };
    }
    Lines Calls(std::initializer_list<const char*> prefixes) {
        Lines out = engine.Only(prefixes);
        engine.calls.clear();
        return out;
    }
    void Scene(const char* name) { scenes->Organizer().actualScene = name; }
};

// Hyper and bass cells go to their scenes whole; groove cells straight to
// the audio side (row and step from 0); chord cells into the chord pattern;
// other grids are nobody's.
TEST(GeneratorCells, EachGridsEventsReachItsOwner) {
    const struct {
        const char* element;
        Lines scenes, bridge;
    } cases[] = {
        {"HG_MATRIX", {"Hyper HG_MATRIX 9 3,7=5 2"}, {}},
        {"hg_matrix", {"Hyper hg_matrix 9 3,7=5 2"}, {}},
        {"BG_MATRIX", {"Bass BG_MATRIX 9 3,7=5 2"}, {}},
        {"DM_MATRIX", {}, {"GrooveToggle 6 2 5"}},
        {"Dm_Matrix", {}, {"GrooveToggle 6 2 5"}},
        {"XX_MATRIX", {}, {}},
        {"HG", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        GeneratorRig r;
        EXPECT_EQ(r.uni->MatrixEvent(c.element, 9, 3, 7, 5, 2), 0);
        EXPECT_EQ(r.log, c.scenes) << c.element;
        EXPECT_EQ(r.bridge.calls, c.bridge) << c.element;
        EXPECT_EQ(r.shell.chordArrays, ChordArrays{}) << c.element;
    }
}

// Chord cells land in both arrays at the shown bar; a tie out of step 16
// carries into the next bar's first step, unless it is the last bar or a
// tied note starts there already; cells outside the pattern write nothing.
TEST(GeneratorCells, ChordCellsWriteThePatternWithTheTieCarry) {
    struct Cell {
        int32_t x, y, bar, value;
    };
    const struct {
        const char* what;
        int32_t bar, x, y, status;
        std::vector<Cell> before, after;  // cells (both arrays)
    } cases[] = {
        {"a stroke", 2, 5, 3, 1, {}, {{5, 3, 2, 1}}},
        {"cleared", 2, 5, 3, 0, {{5, 3, 2, 1}}, {}},
        {"tied mid-bar", 1, 8, 25, 5, {}, {{8, 25, 1, 5}}},
        {"tied out of bar 1", 1, 16, 4, 5, {}, {{16, 4, 1, 5}, {1, 4, 2, 1}}},
        {"tied out of bar 3", 3, 16, 4, 5, {}, {{16, 4, 3, 5}, {1, 4, 4, 1}}},
        {"tied out of bar 4", 4, 16, 4, 5, {}, {{16, 4, 4, 5}}},
        {"a tied note there", 1, 16, 4, 5, {{1, 4, 2, 5}}, {{16, 4, 1, 5}, {1, 4, 2, 5}}},
        {"a plain stroke there", 1, 16, 4, 5, {{1, 4, 2, 1}}, {{16, 4, 1, 5}, {1, 4, 2, 1}}},
        {"step 16 untied", 1, 16, 4, 1, {}, {{16, 4, 1, 1}}},
        {"step 17", 1, 17, 4, 1, {}, {}},
        {"row 26", 1, 3, 26, 1, {}, {}},
        {"step 0", 1, 0, 4, 1, {}, {}},
        {"bar 5", 5, 3, 4, 1, {}, {}},
    };
    for (const auto& c : cases) {
        GeneratorRig r;
        r.chord.actualBar = c.bar;
        ChordArrays want;
        for (const Cell& k : c.before) {
            r.shell.chordArrays.Cell(k.x, k.y, k.bar) = r.shell.chordArrays.Stroke(k.x, k.y, k.bar) = k.value;
        }
        for (const Cell& k : c.after) want.Cell(k.x, k.y, k.bar) = want.Stroke(k.x, k.y, k.bar) = k.value;
        r.uni->MatrixEvent("CG_MATRIX", 4, c.x, c.y, c.status, 0);
        EXPECT_EQ(r.shell.chordArrays, want) << c.what;
    }
}

// Before the audio side started, the groove cell is not handed to a bridge
// that is not there.
TEST(GeneratorCells, GrooveCellsGoThroughTheBridgesGuard) {
    kv_Soundgate gate("/nowhere/libSoundgate.so");
    ASSERT_FALSE(gate.audioPI);
    EXPECT_EQ(gate.GroovePadInMatrixToggle(3, 4, 1), 0);
    double beats = 5;
    EXPECT_FALSE(gate.GetOfflinePlayPos(beats));
    EXPECT_LT(gate.GeneratorExportClip("GROOVE", "/nowhere/x.wav"), 0) << "a render not made is a failure";
}

// The running columns of the generator shown: from the song position while
// the song plays or the pattern loops, else from the preview position, which
// ends a one-bar preview after four beats (the play button goes dark on the
// next pass and the scene no longer plays).
TEST(GeneratorCursors, TheShownGeneratorFollowsItsPlayback) {
    const struct {
        const char* what;
        const char* scene;
        bool matrixPlay, loopy, songPlays;
        double songPos, previewPos;
        Lines calls;
        bool stopAfter, playAfter;
    } cases[] = {
        {"groove preview",
         "DRUMMATRIX",
         true,
         false,
         false,
         0,
         12.5,
         {"PlayMe DM_TAKTLEISTE 2.5 4", "PlayMe DM_MATRIX 2.5 4"},
         false,
         true},
        {"groove loop",
         "DRUMMATRIX",
         true,
         true,
         false,
         21,
         0,
         {"PlayMe DM_TAKTLEISTE 13 4", "PlayMe DM_MATRIX 13 4"},
         false,
         true},
        {"hyper preview",
         "HYPERGENERATOR",
         true,
         false,
         false,
         0,
         11,
         {"PlayMe HG_MATRIX 1 4", "PlayMe HG_TAKTLEISTE 1 4"},
         false,
         true},
        {"bass under the song",
         "BASSGENERATOR",
         false,
         false,
         true,
         9.5,
         0,
         {"PlayMe BG_MATRIX 1.5 4", "PlayMe BG_TAKTLEISTE 1.5 4"},
         false,
         false},
        {"preview over",
         "HYPERGENERATOR",
         true,
         false,
         false,
         0,
         14,
         {"StopMe HG_MATRIX", "StopMe HG_TAKTLEISTE", "Silent HG_PLAY passive"},
         false,
         false},
        {"not playing", "HYPERGENERATOR", false, false, false, 5, 14, {}, false, false},
        {"another scene", "MAIN", true, false, false, 5, 11, {}, false, true},
    };
    for (const auto& c : cases) {
        GeneratorRig r;
        r.Scene(c.scene);
        r.scenes->ModuleSlots().arranger->isPlaying = c.songPlays;
        r.scenes->ModuleSlots().arranger->playStart = 8;
        r.bridge.playPos = c.songPos;
        r.bridge.offlinePos = c.previewPos;
        auto set = [&](auto& g) {
            g.matrixPlay = c.matrixPlay;
            g.isLoopy = c.loopy;
            g.playStart = 10;
        };
        set(r.hyper);
        set(r.bass);
        set(r.groove);
        r.uni->GeneratorPass();
        EXPECT_EQ(r.Calls({"PlayMe", "StopMe", "Silent"}), c.calls) << c.what;
        EXPECT_EQ(r.hyper.matrixStop || r.bass.matrixStop || r.groove.matrixStop, c.stopAfter) << c.what;
        const bool playing = SameName(c.scene, "BASSGENERATOR") ? r.bass.matrixPlay
                             : SameName(c.scene, "DRUMMATRIX")  ? r.groove.matrixPlay
                                                                : r.hyper.matrixPlay;
        EXPECT_EQ(playing, c.playAfter) << c.what;
    }
}

// A stop request of any generator, shown or not, stops its columns and
// darkens its play button once.
TEST(GeneratorCursors, StopRequestsAreCarriedOutOnce) {
    GeneratorRig r;
    r.Scene("MAIN");
    r.groove.matrixStop = true;
    r.chord.matrixStop = true;
    r.uni->GeneratorPass();
    EXPECT_EQ(r.Calls({"StopMe", "Silent"}),
              (Lines{"StopMe DM_MATRIX", "StopMe DM_TAKTLEISTE", "Silent DM_PLAY passive", "StopMe CG_MATRIX",
                     "StopMe CG_TAKTLEISTE", "Silent CG_PLAY passive"}));
    EXPECT_FALSE(r.groove.matrixStop);
    EXPECT_FALSE(r.chord.matrixStop);
    r.uni->GeneratorPass();
    EXPECT_TRUE(r.Calls({"StopMe", "Silent"}).empty());
}

// Stopping the song stops every hyper, bass and chord preview that plays.
TEST(GeneratorCursors, StopAllPreviewsStopsThoseThatPlay) {
    GeneratorRig r;
    r.hyper.matrixPlay = true;
    r.chord.matrixPlay = true;
    r.shell.stopAllPreviews();
    EXPECT_EQ(r.bridge.transport, (Lines{"Play HYPER 0", "Play CHORD 0"}));
    EXPECT_EQ(r.Calls({"Silent"}), (Lines{"Silent HG_PLAY passive", "Silent CG_PLAY passive"}));
    EXPECT_TRUE(r.hyper.matrixStop && r.chord.matrixStop);
    EXPECT_FALSE(r.bass.matrixStop);
    EXPECT_FALSE(r.hyper.matrixPlay || r.chord.matrixPlay);
}

// The chord cursor counts bars of the player's own clock: each bar the
// pattern fills is shown as the player reaches it, and at the pattern's end
// it starts over (loop) or stops.
TEST(GeneratorCursors, TheChordCursorSwitchesBarsAndEndsThePattern) {
    const double bar = 75600.0 / 44100.0 * 1000.0;  // ms
    const struct {
        const char* what;
        int32_t beats;
        bool loopy;
        std::vector<double> bars;  // the clock at each pass, in bars since the start
        Lines pushes;
    } cases[] = {
        {"four bars", 16, false, {0.5, 1.01, 1.5, 2.2, 3.0, 4.0}, {"CG_BAR_02", "CG_BAR_03", "CG_BAR_04", "CG_STOP"}},
        {"two bars, looped", 8, true, {0.5, 1.2, 2.1, 2.5, 3.3}, {"CG_BAR_02", "CG_BAR_01", "CG_BAR_02"}},
        {"one bar", 4, false, {0.9, 1.0}, {"CG_STOP"}},
        {"no pattern", 0, false, {1.0}, {"CG_STOP"}},
        {"a slow pass", 16, false, {0.1, 3.5}, {"CG_BAR_02", "CG_BAR_03", "CG_BAR_04"}},
    };
    for (const auto& c : cases) {
        GeneratorRig r;
        r.Scene("CHORDGENERATOR");
        r.chord.matrixPlay = true;
        r.chord.loopy = c.loopy;
        r.chord.numOfBars = c.beats;
        const uint32_t start = 0xFFFFF000u;  // across the clock's wrap
        r.chord.playStart2 = start;
        Lines pushes;
        for (double b : c.bars) {
            r.clock = start + static_cast<uint32_t>(std::ceil(b * bar));
            r.uni->GeneratorPass();
            for (const std::string& line : r.Calls({"Push "})) pushes.push_back(line.substr(5));
        }
        EXPECT_EQ(pushes, c.pushes) << c.what;
    }
}

TEST(GeneratorCursors, TheChordBarFollowsTheBaseTempoAndStaysWithoutOne) {
    const double bar = 75600.0 / 44100.0 * 1000.0;
    const struct {
        double base, ms;
    } cases[] = {{140, bar}, {140.4, bar * 140.4 / 140}, {0, bar}, {0.3, bar}, {-5, bar}};
    for (const auto& c : cases) {
        GeneratorRig r;
        r.shell.baseTempo = c.base;
        EXPECT_DOUBLE_EQ(r.uni->ChordBarMs(), c.ms) << c.base;
    }
}

// The chord columns move in bars of 1.0 while the chord scene is shown.
TEST(GeneratorCursors, TheChordColumnsMoveByBars) {
    GeneratorRig r;
    r.Scene("CHORDGENERATOR");
    r.chord.matrixPlay = true;
    r.chord.numOfBars = 16;
    r.chord.playStart2 = 1000;
    r.clock = 1000 + static_cast<uint32_t>(75600.0 / 44100.0 * 1000.0 / 2);
    r.uni->GeneratorPass();
    const Lines calls = r.Calls({"PlayMe"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("PlayMe CG_MATRIX 0.49", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("PlayMe CG_TAKTLEISTE 0.49", 0), 0u) << calls[1];
    r.Scene("MAIN");
    r.uni->GeneratorPass();
    EXPECT_TRUE(r.Calls({"PlayMe"}).empty());
}

}  // namespace
}  // namespace kv::shell::test

namespace kv::shell::test {
namespace {

// The program's own pads scene under the shell's keys.
struct PadKeysRig : StateRig {
    PadKeysRig() {
        shell.productValue = "Vimba5";
        scenes->Modules().drumPads->FirstInit();
        scenes->Organizer().actualScene = "MAIN";
    }
    Lines Strikes() {
        Lines out;
        for (const std::string& c : bridge.calls)
            if (c.rfind("PlayPad", 0) == 0) out.push_back(c);
        bridge.calls.clear();
        return out;
    }
    std::string Button(int pad) {
        const std::string nn = std::string(1, char('0' + pad / 10)) + char('0' + pad % 10);
        return engine.GetButtonState(engine.ElementIndex("DP_PAD" + nn));
    }
};

// Holding E then pressing D strikes pad 1 only (one strike until a release),
// yet both pad buttons light; auto-repeat strikes nothing more; releasing E
// lets the next key strike; a key let go darkens its button on the next pass.
TEST(PadKeys, OneStrikeUntilTheReleaseWhileEveryHeldKeyLightsItsPad) {
    PadKeysRig r;
    r.engine.keys['E'] = true;
    r.uni->HandleShortcutKey('E', 0);
    r.engine.keys['D'] = true;
    r.uni->HandleShortcutKey('D', 0);
    r.uni->HandleShortcutKey('E', 0);  // auto-repeat
    r.uni->GeneratorPass();
    EXPECT_EQ(r.Strikes(), Lines{"PlayPad 0"});
    EXPECT_EQ(r.Button(1), "active");
    EXPECT_EQ(r.Button(2), "active");
    r.engine.keys['E'] = false;
    r.uni->HandleKeyUp('E', 0);
    r.uni->GeneratorPass();
    EXPECT_EQ(r.Button(1), "passive");
    EXPECT_EQ(r.Button(2), "active");
    r.uni->HandleShortcutKey('V', 0);
    EXPECT_EQ(r.Strikes(), Lines{"PlayPad 5"});
}

// The keys of the sixteen pads, the digits also on the numeric pad; not with
// a modifier and not while a box is shown.
TEST(PadKeys, EachKeyStrikesItsPadInAnyScene) {
    const struct {
        int32_t key, shift;
        bool messageShown;
        const char* scene;
        Lines strikes;
    } cases[] = {
        {'E', 0, false, "MAIN", {"PlayPad 0"}},
        {'V', 0, false, "MIXER", {"PlayPad 5"}},
        {'1', 0, false, "MAIN", {"PlayPad 6"}},
        {'9', 0, false, "MAIN", {"PlayPad 14"}},
        {'0', 0, false, "MAIN", {"PlayPad 15"}},
        {96 + 3, 0, false, "MAIN", {"PlayPad 8"}},
        {'E', 1, false, "MAIN", {}},
        {'E', 2, false, "MAIN", {}},
        {'E', 4, false, "MAIN", {}},
        {'E', 0, true, "MAIN", {}},
        {'Q', 0, false, "MAIN", {}},
        {'5', 0, false, "DRUMMATRIX", {"PlayPad 10"}},
    };
    for (const auto& c : cases) {
        PadKeysRig r;
        r.scenes->Organizer().actualScene = c.scene;
        r.shell.messageShown = c.messageShown;
        r.uni->HandleShortcutKey(c.key, c.shift);
        EXPECT_EQ(r.Strikes(), c.strikes) << c.key << " " << c.shift;
    }
}

// A pad held with the mouse stays lit while its key is up.
TEST(PadKeys, APadHeldWithTheMouseStaysLit) {
    PadKeysRig r;
    r.engine.states["DP_PAD03"] = "active";
    r.engine.leftButton = true;
    r.uni->GeneratorPass();
    EXPECT_EQ(r.Button(3), "active");
    r.engine.leftButton = false;
    r.uni->GeneratorPass();
    EXPECT_EQ(r.Button(3), "passive");
}

// Ctrl+S in the groove scenes asks for the pattern's sample name.
TEST(PadKeys, CtrlSInTheGrooveScenesSavesThePattern) {
    for (const char* scene : {"DRUMMATRIX", "DRUMPADS"}) {
        PadKeysRig r;
        kv::test::TempFolder tmp("kv-ctrls");
        r.shell.saveFolder = tmp.Path().string() + "/";
        r.shell.resetKeyStates = [] {};
        r.shell.refreshMatrix = [] {};
        r.scenes->Message().FirstInit();
        r.scenes->Organizer().actualScene = scene;
        r.uni->HandleShortcutKey('S', 2);
        EXPECT_EQ(r.scenes->Message().answerTo, 3) << scene;
        EXPECT_EQ(r.scenes->Message().EditText(), "groove_001.wav") << scene;
    }
}

// A pad struck by its name label sounds until the mouse button is let go.
TEST(PadKeys, ALabelStrikeEndsWithTheMouseRelease) {
    PadKeysRig r;
    r.uni->HandleMouseUp();
    r.scenes->Modules().drumMatrix->padActive = 4;
    r.scenes->Modules().drumPads->MakeDrumActive(4);
    r.scenes->Modules().drumPads->MakeDrumActive(5);
    EXPECT_EQ(r.Strikes(), Lines{"PlayPad 3"});
    r.uni->HandleMouseUp();
    r.scenes->Modules().drumPads->MakeDrumActive(5);
    EXPECT_EQ(r.Strikes(), Lines{"PlayPad 4"});
}

}  // namespace
}  // namespace kv::shell::test
