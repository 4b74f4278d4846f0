// The groove generator's two scenes over the recording skin engine and
// bridge: the calls each command makes, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/scenes/generators/kv_DrumMatrix.h"
#include "shell/scenes/generators/kv_DrumPads.h"
#include "shell/state/NumberText.h"
#include "testing/TempFolder.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

// Elements where a test puts them; the others where the recorder puts them.
class PlacingEngine : public RecordingEngine {
public:
    // Keyed by element name and read as x, y, width, height within the element's scene, which is
    // how the drop test fills it.
    std::map<std::string, Rect4> rects;
    std::map<int32_t, std::map<std::string, std::string>> persisted;
    bool leftButton = false;
    // An element that a test has not placed yields a default Rect4, so a test that depends on a
    // position has to enter it in rects first.
    Rect4 ElementRect(int32_t e) override {
        const auto it = rects.find(NameOf(e));
        return it == rects.end() ? Rect4{} : it->second;
    }
    bool LeftButtonDown() override { return leftButton; }
    // Searches with SameName instead of looking the key up, so SameName decides which spellings
    // match. A missing key reads as an empty string. Reading an unknown set creates that set empty
    // but adds no key to it, so counting a set's keys counts what was written.
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        for (const auto& [k, v] : persisted[set])
            if (SameName(k, key)) return v;
        return {};
    }
    // Stores under the exact spelling given. Two spellings that SameName treats as equal would
    // become two entries, and a read would return the first in map order.
    void SetPersistantValue(int32_t set, const std::string& key, const std::string& value) override {
        persisted[set][key] = value;
    }
};

// Writes into the rig's shared log, as ScrollLog does, so mixer and arranger calls stay in the
// order they were made.
class MuteLog : public Mixer {
public:
    explicit MuteLog(Lines& log) : log_(log) {}
    void Mute4MatrixPlay(int32_t track) override { log_.push_back("Mute4MatrixPlay " + std::to_string(track)); }

private:
    Lines& log_;
};

class ScrollLog : public Arranger {
public:
    explicit ScrollLog(Lines& log) : log_(log) {}
    void ScrollTracksSilent(const std::string& scene, int32_t value, bool, bool, bool) override {
        log_.push_back("ScrollTracksSilent " + scene + " " + std::to_string(value));
    }

private:
    Lines& log_;
};

// Member order matters: log comes before the mixer and arranger that keep a reference to it, and
// the engine, bridge and shell come before the scenes that work through them. The engine's
// callbacks capture this, so a rig has to stay where it was built.
struct GrooveRig {
    PlacingEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    Lines log;
    MuteLog mixer{log};
    ScrollLog arranger{log};
    SceneModules modules;
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;
    std::unique_ptr<kv_DrumPads> pads;
    std::unique_ptr<kv_DrumMatrix> matrix;

    explicit GrooveRig(const char* product = "Vimba5") {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = product;
        shell.quickTips = false;
        shell.resetKeyStates = [] {};
        shell.refreshMatrix = [] {};
        // Both scenes take organizerRef by reference while it is still null. The organizer can
        // therefore be built after them and still reach them, once organizerRef is set and before
        // their FirstInit runs.
        pads = std::make_unique<kv_DrumPads>(shell, organizerRef, modules);
        matrix = std::make_unique<kv_DrumMatrix>(shell, organizerRef, modules);
        modules.mixer = &mixer;
        modules.arranger = &arranger;
        modules.drumPads = pads.get();
        modules.drumMatrix = matrix.get();
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        message = std::make_unique<MessageBox>(shell, modules, *organizer);
        modules.message = message.get();
        organizer->SetMessageBox(message.get());
        organizer->GetScenes();
        organizer->actualScene = "DRUMPADS";
        organizerRef = organizer.get();
        message->FirstInit();
        message->SecondInit();
        // A push or a commanded state reports the element's command.
        engine.onPush = [this](const std::string& name) { Command(name); };
        engine.onState = [this](const std::string& name) { Command(name); };
        pads->FirstInit();
        matrix->FirstInit();
        pads->SecondInit();
        // Drops everything recorded during start-up, so a test's first look at the bridge, engine
        // or log shows just what its own commands caused.
        Clear();
    }
    // Routes by prefix, DP_ to the pads and DM_ to the grid; any other name gets 0 and reaches
    // neither scene. Because the engine's callbacks come through here too, one scene can set off
    // the other: DM_GG_DRUMPADS switches DP_GG_DRUMPADS active, and that arrives at the pads as a
    // command. A pushed MA_STOP is merely recorded.
    int32_t Command(const std::string& name, int32_t scroll = 0, const std::string& command = "",
                    const std::string& value = "") {
        const int32_t index = engine.ElementIndex(name);
        if (name.rfind("DP_", 0) == 0) return pads->TakeCommand(command, value, name, index, scroll);
        if (name.rfind("DM_", 0) == 0) return matrix->TakeCommand(command, value, name, index, scroll);
        return 0;
    }
    // A two-state button clicked into the state.
    int32_t Click(const std::string& name, const char* state) {
        // The state has to be in the engine before the command is given, because the command
        // itself carries no button state.
        engine.states[name] = state;
        return Command(name);
    }
    void Clear() {
        engine.calls.clear();
        bridge.calls.clear();
        log.clear();
    }
    // Hands over the calls and leaves the list empty, so each check sees what happened since the
    // one before.
    Lines Bridge() { return std::exchange(bridge.calls, {}); }
    // Clears all engine calls, including those that match none of the prefixes. A test that wants
    // several kinds of call from one action has to ask for them together; a second request would
    // find nothing.
    Lines Engine(std::initializer_list<const char*> prefixes) {
        Lines out = engine.Only(prefixes);
        engine.calls.clear();
        return out;
    }
};

// PLAY previews the bar once from the preview position, or loops it through
// the song player; the groove preview track sounds alone (the mixer asked
// only when another track was the preview). PLAY off, LOOP off and STOP end
// it, STOP only while it plays.
TEST(GrooveMatrix, PlayLoopAndStopMakeTheirCalls) {
    // Track 51 is the groove preview track, so the mixer is asked in the rows that start from 0 or
    // 49 and left alone in "preview again". After PLAY off the button is already passive and
    // nothing is darkened. STOP and LOOP off darken it with a silent state, since an ordinary one
    // would come back through onState as another DM_PLAY command.
    const struct {
        const char* what;
        bool loopy, playing;
        int32_t previewTrack;
        const char* element;
        const char* state;
        Lines bridge, log, engine;
        bool play, stop;
    } cases[] = {
        {"preview", false, false, 0, "DM_PLAY", "active", {"Preview GROOVE"}, {"Mute4MatrixPlay 51"}, {}, true, false},
        {"preview again", false, false, 51, "DM_PLAY", "active", {"Preview GROOVE"}, {}, {}, true, false},
        {"loop", true, false, 49, "DM_PLAY", "active", {"Play GROOVE 1"}, {"Mute4MatrixPlay 51"}, {}, true, false},
        {"play off", false, true, 51, "DM_PLAY", "passive", {"Play GROOVE 0"}, {}, {}, false, false},
        {"stop", false, true, 51, "DM_STOP", "", {"Play GROOVE 0"}, {}, {"Silent DM_PLAY passive"}, false, true},
        {"stop idle", false, false, 51, "DM_STOP", "", {}, {}, {}, false, false},
        {"loop off",
         true,
         true,
         51,
         "DM_LOOP_MATRIX",
         "passive",
         {"Play GROOVE 0"},
         {},
         {"Silent DM_PLAY passive"},
         false,
         true},
        {"loop on keeps a preview", false, true, 51, "DM_LOOP_MATRIX", "active", {}, {}, {}, true, false},
    };
    for (const auto& c : cases) {
        GrooveRig r;
        r.shell.previewTrack = c.previewTrack;
        r.matrix->isLoopy = c.loopy;
        r.matrix->matrixPlay = c.playing;
        r.bridge.offlinePos = 37.5;
        // An empty state marks a plain push button, which gets the command without a state being
        // set. The result is 1 in each row, even for STOP while idle: a claimed command need not
        // do anything.
        EXPECT_EQ(*c.state ? r.Click(c.element, c.state) : r.Command(c.element), 1) << c.what;
        EXPECT_EQ(r.Bridge(), c.bridge) << c.what;
        EXPECT_EQ(r.log, c.log) << c.what;
        EXPECT_EQ(r.Engine({"Silent", "State", "Push"}), c.engine) << c.what;
        EXPECT_EQ(r.matrix->matrixPlay, c.play) << c.what;
        EXPECT_EQ(r.matrix->matrixStop, c.stop) << c.what;
        // The preview takes its start from the bridge's offline position, 37.5 here; the other
        // rows leave playStart unchecked.
        if (std::string(c.what) == "preview") {
            EXPECT_EQ(r.matrix->playStart, 37.5);
        }
    }
}

TEST(GrooveMatrix, TheOtherButtonsMakeTheirCalls) {
    // Rows with two empty lists are commands the grid claims by returning 1 without a bridge call
    // or an engine call of the kinds checked. The bridge counts pads from 0, so label 12 gives
    // PlayPad 11.
    const struct {
        const char* element;
        const char* state;
        Lines bridge, engine;
    } cases[] = {
        {"DM_RECORD", "active", {"RecordPads 1"}, {}},
        {"DM_RECORD", "passive", {"RecordPads 0"}, {}},
        {"DM_METRONOME", "active", {"Metronome 1"}, {}},
        {"DM_METRONOME", "passive", {"Metronome 0"}, {}},
        {"DM_RESET", "", {"Clear GROOVE"}, {"UB UB_ResetDrumMatrix"}},
        // Pad 12 sounds and its label lights.
        {"DM_SAMPLENAME12_TEXT", "", {"PlayPad 11"}, {"Text DM_SAMPLENAME12_TEXT 'snare 12'"}},
        {"DM_GG_DRUMPADS", "", {}, {"State DP_GG_DRUMPADS active"}},
        {"DM_SAVE", "", {}, {}},
        {"DM_07_16TH", "", {}, {}},
        {"DM_TAKT_20", "", {}, {}},
        {"DM_MATRIX", "", {}, {}},
        {"DM_GG_MATRIX", "", {}, {}},
    };
    for (const auto& c : cases) {
        GrooveRig r;
        EXPECT_EQ(*c.state ? r.Click(c.element, c.state) : r.Command(c.element), 1) << c.element;
        EXPECT_EQ(r.Bridge(), c.bridge) << c.element;
        Lines engine;
        // UB lines end in the element's index, which depends on the recorder, so they are cut at
        // the first space after "UB ". "UB UB_ResetDrumMatrix 17" becomes "UB UB_ResetDrumMatrix",
        // while Text and State lines are compared whole.
        for (const std::string& line : r.Engine({"UB UB_Reset", "Text DM_", "State"}))
            engine.push_back(line.rfind("UB ", 0) == 0 ? line.substr(0, line.find(' ', 3)) : line);
        EXPECT_EQ(engine, c.engine) << c.element;
    }
    GrooveRig r;
    r.Command("DM_SAMPLENAME12_TEXT");
    EXPECT_EQ(r.matrix->padActive, 12) << "kept after the release";
    r.Command("DM_SCROLL_HOR", 9);
    EXPECT_EQ(r.log, Lines{"ScrollTracksSilent DRUMMATRIX 9"});
    EXPECT_EQ(r.shell.scrollPosition, 9);
    EXPECT_TRUE(r.arranger.ichScrolleHorizontal);
    // This name goes to the pads scene by its prefix, yet it is a text the editor fills and not a
    // control, so the scene returns 0.
    EXPECT_EQ(r.Command("DP_PAD01_PITCH_TEXT"), 0) << "not claimed";
    EXPECT_EQ(r.matrix->TakeCommand("", "", "DM_X", 0, 0), 0);
}

TEST(GrooveMatrix, ASkinForAnotherProductLeavesTheScenesInert) {
    GrooveRig r("Other");
    // DM_PLAY and DM_STOP return 1 in the tests above with the default product, so the 0 here
    // comes from the product value alone.
    for (const char* name : {"DM_PLAY", "DM_STOP", "DM_SAMPLENAME01_TEXT", "DP_PAD01", "DP_ED02"})
        EXPECT_EQ(r.Command(name), 0) << name;
    EXPECT_TRUE(r.Bridge().empty());
}

// Selecting a pad fills the editor without sending anything; the editor's
// controls then change the pad: volume and panorama in per mille, pitch in
// semitones, each converted for the audio side.
TEST(GroovePads, TheEditorShowsAPadAndChangesIt) {
    GrooveRig r;
    EXPECT_EQ(r.pads->editPad, 1) << "the editor starts on pad 1";
    // Written straight into the table, past the editor, so nothing is sent and the controls still
    // show pad 1 until DP_ED03 loads pad 3.
    r.pads->drumPads[3].pitch = 5;
    r.pads->drumPads[3].volume = 250;
    r.pads->drumPads[3].fx = 1;
    r.Command("DP_ED03");
    EXPECT_EQ(r.pads->editPad, 3);
    EXPECT_TRUE(r.Bridge().empty()) << "loading the editor sends nothing";
    const Lines shown = r.Engine({"Silent", "Scroller", "Text DP_"});
    EXPECT_EQ(shown,
              (Lines{"Text DP_PAD01_SAMPLENAME_TEXT 'snare 03'", "Silent DP_PAD01_FX active",
                     "Silent DP_PAD01_REVERSE passive", "Scroller DP_PAD01_VOLUME_SCROLL 250",
                     "Scroller DP_PAD01_PITCH_SCROLL 5", "Text DP_PAD01_PITCH_TEXT '5'", "Scroller DP_PAN 500"}));
    // Choosing the pad already shown returns before the controls are filled, so no text, state or
    // scroller is written again.
    r.Command("DP_ED03");
    EXPECT_TRUE(r.Engine({"Silent", "Scroller", "Text"}).empty()) << "the pad shown already";

    // The DP_PAD01_ controls belong to the editor and act on the pad it shows, here pad 3, which
    // is 2 on the bridge. DP_PAD05 is a pad itself and plays as 4. Pitch is sent as semitones
    // divided by 12, so 7 gives 0.583333; 40 is first held to 12 and gives 1. Volume and panorama
    // are divided by 1000, so 500 gives 0.5.
    const struct {
        const char* element;
        int32_t value;
        const char* state;
        Lines bridge;
    } cases[] = {
        {"DP_PAD01_PITCH_SCROLL", -12, "", {"PadPitch 2 -1"}},
        {"DP_PAD01_PITCH_SCROLL", 7, "", {"PadPitch 2 0.583333"}},
        {"DP_PAD01_PITCH_SCROLL", 7, "", {}},
        {"DP_PAD01_PITCH_SCROLL", 40, "", {"PadPitch 2 1"}},
        {"DP_PAD01_VOLUME_SCROLL", 500, "", {"PadVolume 2 0.5"}},
        {"DP_PAN", 1000, "", {"PadPan 2 1"}},
        {"DP_PAD01_FX", 0, "passive", {"PadFx 2 0"}},
        {"DP_PAD01_REVERSE", 0, "active", {"PadReverse 2 1"}},
        {"DP_PAD05", 0, "", {"PlayPad 4"}},
    };
    // The rows share one rig and build on each other: the second pitch of 7 sends nothing because
    // the first already set it. The values checked after the loop are those left by the last row
    // for each control.
    for (const auto& c : cases) {
        if (*c.state) r.engine.states[c.element] = c.state;
        EXPECT_EQ(r.Command(c.element, c.value), 1) << c.element;
        EXPECT_EQ(r.Bridge(), c.bridge) << c.element << " " << c.value;
    }
    const DrumPad& p = r.pads->Pad(3);
    EXPECT_EQ(p.pitch, 12);
    EXPECT_EQ(p.volume, 500);
    EXPECT_EQ(p.pan, 1000);
    EXPECT_EQ(p.fx, 0);
    EXPECT_EQ(p.reverse, 1);
}

// The pitch scroller counts from the pad shown: after pad 1 went to +3, pad
// 2 (at 0) moved to +3 is a change of pad 2.
TEST(GroovePads, APitchEqualToThePreviousPadsIsStillAChange) {
    GrooveRig r;
    r.Command("DP_PAD01_PITCH_SCROLL", 3);
    // Loading pad 2 has to move the remembered pitch to that pad's 0. If it stayed at pad 1's 3,
    // the next command would pass for a repeat and be dropped, as the doubled 7 is in the test
    // above.
    r.Command("DP_ED02");
    r.Clear();
    r.Command("DP_PAD01_PITCH_SCROLL", 3);
    EXPECT_EQ(r.Bridge(), Lines{"PadPitch 1 0.25"});
    EXPECT_EQ(r.pads->Pad(2).pitch, 3);
    EXPECT_EQ(r.pads->Pad(1).pitch, 3);
}

// The pad table in the song's set 7: written with "." in any locale, read
// back with "." or ",".
TEST(GroovePads, ThePadTableTravelsWithTheSong) {
    const char* locales[] = {"C", "de_DE.UTF-8"};
    for (const char* locale : locales) {
        // Copied into a string because a later setlocale call may overwrite the text its returned
        // pointer refers to.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        // When the locale is not installed, setlocale returns null and changes nothing. That round
        // then runs in the locale already set, and the failure message says so.
        const bool set = std::setlocale(LC_ALL, locale) != nullptr;
        GrooveRig r;
        DrumPad& p = r.pads->drumPads[2];
        p.volume = 333.5;
        p.pan = 12.25;
        p.pitch = -7;
        p.fx = 1;
        p.reverse = 1;
        p.sampleName = "Kick hard";
        p.sampleNumber = 4;
        // Despite its name, GetDrumPads writes the pad table into the song's set 7; SetDrumPads
        // further down reads it back.
        r.pads->GetDrumPads();
        std::string text;
        // Keys end in the two-digit pad number, so "02" picks out pad 2 alone among 1 to 16. The
        // map is sorted, which fixes the order of the expected text.
        for (const auto& [k, v] : r.engine.persisted[7])
            if (k.size() > 2 && k.substr(k.size() - 2) == "02") text += k + "=" + v + "\n";
        EXPECT_EQ(text,
                  "dpFX02=1\ndpName02=Kick hard\ndpNummer02=4\ndpPan02=12.25\ndpPitch02=-7\ndpRev02=1\n"
                  "dpVol02=333.5\n")
            << locale << (set ? "" : " (not installed)");
        // Seven values for each of the sixteen pads; the unused entry 0 is not stored.
        EXPECT_EQ(r.engine.persisted[7].size(), 16u * 7u);
        EXPECT_EQ(ReadNumber("333,5"), 333.5) << locale;
        EXPECT_EQ(ReadNumber("12.25"), 12.25) << locale;
        // The recorder writes the values it is sent with the locale's mark.
        std::setlocale(LC_ALL, before.c_str());
        // Read back by a fresh table.
        r.pads->InitDrums();
        // Replaces the stored "333.5" with the comma spelling, so the table read below has to cope
        // with both marks in one song.
        r.engine.persisted[7]["dpVol02"] = "333,5";
        r.Clear();
        r.pads->SetDrumPads();
        const DrumPad& q = r.pads->Pad(2);
        EXPECT_EQ(q.volume, 333.5);
        EXPECT_EQ(q.pan, 12.25);
        EXPECT_EQ(q.pitch, -7);
        EXPECT_EQ(q.fx, 1);
        EXPECT_EQ(q.reverse, 1);
        EXPECT_EQ(q.sampleName, "Kick hard");
        EXPECT_EQ(q.sampleNumber, 4);
        const Lines calls = r.Bridge();
        // Each pad sends six calls: sound, effect, reverse, volume, pitch, panorama. Pad 1 takes
        // positions 0 to 5 and pad 2 takes 6 to 11. This holds because GetDrumPads stored every
        // value, as a missing one sends no call. The sample number is the seventh stored value and
        // is read back without a call.
        const Lines pad2(calls.begin() + 6, calls.begin() + 12);
        EXPECT_EQ(pad2, (Lines{"PadSound 1 'Kick hard'", "PadFx 1 1", "PadReverse 1 1", "PadVolume 1 0.3335",
                               "PadPitch 1 -0.583333", "PadPan 1 0.01225"}));
    }
}

// Song files are exchanged: what a pad takes from one is held to its range,
// a path or a value that is no number changes nothing.
TEST(GroovePads, AStoredPadIsHeldToWhatPadsTake) {
    // Out-of-range values are held and still sent: pitch -36 becomes -12 and goes out as -1,
    // volume 4000 becomes 1000 and goes out as 1, and effect 7 becomes 1. Text that is no number,
    // "nan" included, sends nothing. A path in place of a name sends the pad's own "snare 01"
    // again.
    const struct {
        const char* key;
        const char* value;
        Lines calls;  // pad 1's
    } cases[] = {
        {"dpPitch01", "-36", {"PadPitch 0 -1"}},
        {"dpPitch01", "99", {"PadPitch 0 1"}},
        {"dpVol01", "4000", {"PadVolume 0 1"}},
        {"dpPan01", "-3", {"PadPan 0 0"}},
        {"dpFX01", "7", {"PadFx 0 1"}},
        {"dpVol01", "loud", {}},
        {"dpVol01", "", {}},
        {"dpVol01", "nan", {}},
        {"dpName01", "/etc/passwd", {"PadSound 0 'snare 01'"}},
        {"dpName01", "C:\\drums\\kick", {"PadSound 0 'snare 01'"}},
        {"dpName01", "Kick", {"PadSound 0 'Kick'"}},
    };
    for (const auto& c : cases) {
        // A new rig for each row leaves set 7 with a single key, which is why no other value of
        // pad 1, and no other pad, shows up among the calls.
        GrooveRig r;
        r.engine.persisted[7][c.key] = c.value;
        r.pads->SetDrumPads();
        EXPECT_EQ(r.Bridge(), c.calls) << c.key << "=" << c.value;
    }
}

// A drop on the pads scene goes to the pad under it, else to the pad the
// editor shows; on the grid scene to the row of the label band it is in
// (right of the label too), else nowhere. Without a pad in the editor the
// sample goes nowhere.
TEST(GroovePads, DroppedSamplesBecomeThePadsSound) {
    // An editPad of 0 means no pad is shown and -1 that the editor is reloading; neither may
    // receive a sample. A drop that finds a pad also moves the editor to it, which editAfter
    // checks.
    const struct {
        const char* what;
        const char* scene;
        int32_t x, y, editPad;
        Lines bridge;
        int32_t editAfter;
    } cases[] = {
        {"on pad 2", "DRUMPADS", 185, 115, 1, {"PadSound 1 'Loops/Kick'"}, 2},
        {"on pad 2's edge", "DRUMPADS", 160, 115, 1, {"PadSound 0 'Loops/Kick'"}, 1},
        {"off the pads", "DRUMPADS", 700, 600, 5, {"PadSound 4 'Loops/Kick'"}, 5},
        {"no pad in the editor", "DRUMPADS", 700, 600, 0, {}, 0},
        {"the editor reloading", "DRUMPADS", 700, 600, -1, {}, -1},
        {"label 3", "DRUMMATRIX", 32, 175, 1, {"PadSound 2 'Loops/Kick'"}, 3},
        {"right of label 3", "DRUMMATRIX", 900, 175, 1, {"PadSound 2 'Loops/Kick'"}, 3},
        {"above the labels", "DRUMMATRIX", 32, 105, 1, {}, 1},
        {"below the labels", "DRUMMATRIX", 32, 800, 1, {}, 1},
    };
    for (const auto& c : cases) {
        GrooveRig r;
        // The main scene lies at 10, 5 on the screen; the pads scene at 100, 100
        // in it, the grid scene at 0, 100.
        r.engine.centerX = 10;
        r.engine.centerY = 5;
        r.engine.sceneRects["DRUMPADS"] = {100, 100, 600, 400};
        r.engine.sceneRects["DRUMMATRIX"] = {0, 100, 800, 600};
        for (int32_t i = 1; i <= 16; ++i) {
            const std::string nn = std::string(1, char('0' + i / 10)) + char('0' + i % 10);
            // Four pads to a row, 50 pixels each. Pad 2's left edge is at 10 + 100 + 50 = 160 and
            // its top at 5 + 100 = 105, so 185, 115 lies inside. A drop at exactly x = 160 does
            // not count as pad 2 and ends on pad 1, which is also the editor's pad in that row.
            r.engine.rects["DP_PAD" + nn] = {(i - 1) % 4 * 50, (i - 1) / 4 * 50, 50, 50};
            // Label 3 covers y from 5 + 100 + 60 = 165 to 185, so 175 hits it at any x to its
            // right as well. Label 1 begins at 125 and label 16 ends at 445, which puts 105 above
            // the band and 800 below it.
            r.engine.rects["DM_SAMPLENAME" + nn + "_TEXT"] = {20, i * 20, 80, 20};
        }
        r.pads->editPad = c.editPad;
        r.organizer->actualScene = c.scene;
        r.Clear();
        r.pads->TakeDropEvent(c.x, c.y, "Loops/Kick", 7);
        EXPECT_EQ(r.Bridge(), c.bridge) << c.what;
        EXPECT_EQ(r.pads->editPad, c.editAfter) << c.what;
        if (!c.bridge.empty()) {
            EXPECT_EQ(r.pads->Pad(c.editAfter).sampleName, "Loops/Kick");
            const Lines texts = r.Engine({"Text DM_", "Text DP_PAD01_SAMPLENAME"});
            // The editor's text is written last and shows the full name, while the grid's label
            // shows just the part after the slash, "Kick".
            EXPECT_EQ(texts.back(), "Text DP_PAD01_SAMPLENAME_TEXT 'Loops/Kick'") << c.what;
            EXPECT_NE(std::find(texts.begin(), texts.end(),
                                "Text DM_SAMPLENAME0" + std::to_string(c.editAfter) + "_TEXT 'Kick'"),
                      texts.end())
                << c.what;
        }
    }
}

// The context menu: "K_SAVE" asks for the sample's name (the groove kind);
// any entry stops the song first and gives the cursor and focus back.
TEST(GroovePads, TheContextMenuSavesThePattern) {
    // The menu command is handed to the pads directly, because Command would drop its MA_ name. It
    // returns 0 even when the entry was carried out, so the result does not tell whether K_SAVE
    // was recognised.
    for (const char* key : {"K_SAVE", "K_OTHER"}) {
        GrooveRig r;
        // Each round gets a new, empty folder, so the suggested name starts at groove_001.wav.
        kv::test::TempFolder tmp("kv-groovesave");
        r.shell.saveFolder = tmp.Path().string() + "/";
        // Gives the menu a running song to stop, which is what makes MA_STOP the first recorded
        // call.
        r.arranger.isPlaying = true;
        EXPECT_EQ(r.pads->TakeCommand("KontextMenu", key, "MA_GROOVEGENERATOR_CM", 99, 0), 0);
        const Lines calls = r.Engine({"Push MA_STOP", "UB UB_Maus", "UB UB_UnLock", "UB UB_SetFocus"});
        EXPECT_EQ(calls.front(), "Push MA_STOP") << key;
        EXPECT_EQ(calls.back(), "UB UB_MausZeiger") << key;
        const bool asked = std::string(key) == "K_SAVE";
        EXPECT_EQ(r.message->answerTo, asked ? 3 : MessageBox::kNobody) << key;
        EXPECT_EQ(r.message->EditText(), asked ? "groove_001.wav" : "") << key;
    }
}

}  // namespace
}  // namespace kv::shell::test
