/*
 * Checks how UniMatrix keeps the state of a song and the start settings: it turns lists into
 * counted strings, writes them and other values into numbered sets of the recording engine, and
 * reads them back. A round trip usually runs through two rigs, where the second gets the first
 * one's persisted sets and then restores, so that whatever comes back must have passed through the
 * stored text. Sets 5 and 6 hold the mix state looked at here, set 2 the global presets and start
 * settings. The last test goes through the whole load of a mix file, with the bridge's answers
 * played by lambdas.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/core/SceneStubs.h"
#include "shell/core/UniMatrix.h"
#include "testing/TempFolder.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {

using Entries = std::vector<std::string>;

// The stored form is a two-digit count, then the separator, then the entries with a separator
// after each one, so an empty list is still written as its count 00.
TEST(MixState, ListsJoinAndSplit) {
    EXPECT_EQ(UniMatrix::JoinList({}), "00$%$");
    EXPECT_EQ(UniMatrix::JoinList({"mxEffects1", "mxBooster2"}), "02$%$mxEffects1$%$mxBooster2$%$");
    // The column before is what the target list holds already, since SplitList adds to it and does
    // not replace it. In the solo row 01 is appended, 05 is there already and the last 1, without
    // a separator after it, is dropped, which leaves 05, 01.
    const struct {
        const char* list;
        bool two;
        Entries before, after;
    } cases[] = {
        {"02$%$mxEffects1$%$mxBooster2$%$", false, {}, {"mxEffects1", "mxBooster2"}},
        {"03$%$a$%$b$%$", false, {}, {"a", "b"}},          // the count says more than there is
        {"02$%$a$%$b", false, {}, {"a"}},                  // no separator after the last
        {"02$%$a$%$b$%$", false, {"A"}, {"A", "b"}},       // already there (case ignored)
        {"xx$%$a$%$", false, {}, {}},                      // no count
        {"03$%$01$%$05$%$1", true, {"05"}, {"05", "01"}},  // solo entries: two characters
        {"", false, {}, {}},
    };
    for (const auto& c : cases) {
        std::string list = c.list;
        Entries into = c.before;
        UniMatrix::SplitList(list, into, c.two);
        EXPECT_EQ(into, c.after) << c.list;
    }
}

using Rig = StateRig;

// Rig a saves and rig b restores. Only the persisted sets pass between them, and b starts with
// other LEDs, another solo list and bar 9, so that leftovers from the mix before would show.
TEST(MixState, ASavedStateComesBackAndReplacesTheOneBefore) {
    Rig a;
    a.shell.mixerLeds = {"mxEffects1"};
    a.shell.soloList = {"03", "07"};
    a.uni->CollectMixState();
    EXPECT_EQ(a.engine.persisted[5]["maPitch"], "7");  // the recorder's scroller value
    EXPECT_EQ(a.engine.persisted[5]["ledCollMX"], "01$%$mxEffects1$%$");
    EXPECT_EQ(a.engine.persisted[6]["soloColl"], "02$%$03$%$07$%$");

    Rig b;
    // A copy of the stored sets, so nothing b does to them reaches a.
    b.engine.persisted = a.engine.persisted;
    b.shell.barWord = "Bar";
    b.shell.currentMixPath = "/home/u/Mix/song.mix";
    b.shell.currentBar = 9;
    // The restore has to empty both lists first: SplitList alone would append and leave mxBooster3
    // and 01 in front of the restored entries.
    b.shell.mixerLeds = {"mxBooster3"};  // from the mix before
    b.shell.soloList = {"01"};
    b.uni->RestoreMixState();
    EXPECT_EQ(b.shell.mixerLeds, Entries{"mxEffects1"});
    EXPECT_EQ(b.shell.soloList, (Entries{"03", "07"}));
    // The display gets the file name alone, without the folders of the current path.
    EXPECT_EQ(b.shell.displayTexts[1].name, "song.mix");
    EXPECT_EQ(b.shell.currentBar, 1);
    EXPECT_EQ(b.bridge.transport, (Entries{"Seek 1", "Seek 0"}));
    EXPECT_EQ(b.engine.Only({"Text MA_PITCH_TEXT"}), Entries{"Text MA_PITCH_TEXT '7'"});

    // A tempo of 0 (or below) restores 140; a missing one leaves the controls.
    for (const auto& [stored, shown] : std::vector<std::pair<std::string, Entries>>{
             {"0", {"Text MA_PITCH_TEXT '140'"}}, {"-3", {"Text MA_PITCH_TEXT '140'"}}, {"", {}}}) {
        Rig c;
        // An empty stored value stands for a missing key: the entry is not made at all, and then
        // no pitch text may be set.
        if (!stored.empty()) c.engine.persisted[5]["maPitch"] = stored;
        c.uni->RestoreMixState();
        EXPECT_EQ(c.engine.Only({"Text MA_PITCH_TEXT"}), shown) << stored;
    }
}

// Scene modules that say which of their parts of the song state they were
// asked for, in one log.
// Every call the fakes below hear, in order.
Entries g_moduleCalls;
// One shared log for all the fakes, so the order of calls across different modules can be compared
// as well as the calls themselves.
void Heard(const char* call) { g_moduleCalls.push_back(call); }

// Stands in for four scene modules and also notes state changes of the pad editor's buttons. The
// log is global, so the constructor empties it and two of these in use at once would mix their
// calls.
struct ModuleLog {
    Entries& calls = g_moduleCalls;
    struct Pads : DrumPads {
        void GetDrumPads() override { Heard("GetDrumPads"); }
        void SetDrumPads() override { Heard("SetDrumPads"); }
    } pads;
    struct Studio : Studio3D {
        void GetAnimPresets() override { Heard("GetAnimPresets"); }
        void SetAnimPresets() override { Heard("SetAnimPresets"); }
    } studio;
    struct Voice : VoiceGenerator {
        void GetVGPresetsGlobal() override { Heard("GetVGPresetsGlobal"); }
    } voice;
    struct Editor : SampleEditor {
        void GetUserStringsGlobal() override { Heard("GetUserStringsGlobal"); }
        void GetFXPresetsGlobal() override { Heard("GetFXPresetsGlobal"); }
    } editor;
    ModuleLog() { calls.clear(); }
    // Puts raw pointers to the members into the rig's slots and a lambda holding this into its
    // engine, so this object has to stay in place for as long as the rig may call them.
    void Into(StateRig& r) {
        SceneModules& m = r.scenes->ModuleSlots();
        m.drumPads = &pads;
        m.studio3D = &studio;
        m.voiceGenerator = &voice;
        m.sampleEditor = &editor;
        r.engine.onState = [this](const std::string& element) {
            // True only where the element's name starts with DP_ED; other elements whose state
            // changes stay out of the log.
            if (element.rfind("DP_ED", 0) == 0) calls.push_back("State " + element);
        };
    }
};

// The pads and the animator write their parts before a save and take them
// back after a load, where the pad editor's button is clicked again for the
// pad it showed; at exit the voice generator, the sample editor, the pad
// editor and the chord generator keep theirs in set 2.
TEST(MixState, TheSceneModulesKeepTheirPartsOfTheSongState) {
    // Declared before the rig so that it is destroyed after it, as the rig points into it.
    ModuleLog modules;
    Rig r;
    modules.Into(r);
    r.uni->CollectMixState();
    EXPECT_EQ(modules.calls, (Entries{"GetDrumPads", "GetAnimPresets"}));

    const struct {
        int32_t editPad;
        Entries calls;
    } restores[] = {
        {3, {"SetDrumPads", "State DP_ED03", "SetAnimPresets"}},
        {12, {"SetDrumPads", "State DP_ED12", "SetAnimPresets"}},
        {-1, {"SetDrumPads", "SetAnimPresets"}},  // no pad shown: no click
    };
    for (const auto& c : restores) {
        // The comparison below is against the whole log, so the calls of the round before must go.
        modules.calls.clear();
        // Set anew in each round because a restore leaves -1 behind, as checked below.
        modules.pads.editPad = c.editPad;
        r.uni->RestoreMixState();
        EXPECT_EQ(modules.calls, c.calls) << c.editPad;
        EXPECT_EQ(modules.pads.editPad, -1);
        if (c.editPad >= 0) {
            // The button's number has two digits: pad 3 gives 0 and 3, so DP_ED03, and pad 12
            // gives 1 and 2, so DP_ED12.
            EXPECT_EQ(r.engine.states["DP_ED" + std::to_string(c.editPad / 10) + std::to_string(c.editPad % 10)],
                      "active");
        }
    }

    modules.calls.clear();
    modules.pads.editPad = 5;
    // The chord generator is the rig's own, as ModuleLog fills only the four other slots.
    ChordGenerator& chord = *r.scenes->Modules().chordGenerator;
    chord.soundSample = "Warm Pad";
    chord.patternSample = "Pattern 7";
    chord.lastFX = "Echo";
    r.uni->SavePresetsGlobal();
    EXPECT_EQ(modules.calls, (Entries{"GetVGPresetsGlobal", "GetUserStringsGlobal", "GetFXPresetsGlobal"}));
    auto& set2 = r.engine.persisted[2];
    EXPECT_EQ(set2["dmEdit"], "5");
    EXPECT_EQ(set2["cgSound"], "Warm Pad");
    EXPECT_EQ(set2["cgPattern"], "Pattern 7");
    EXPECT_EQ(set2["cgFX"], "Echo");

    // Without the modules every other step still runs.
    Rig bare;
    // Takes the rig's own modules out too, the chord generator among them.
    bare.scenes->ModuleSlots() = SceneModules{};
    bare.shell.soloList = {"04"};
    bare.uni->CollectMixState();
    EXPECT_EQ(bare.engine.persisted[6]["soloColl"], "01$%$04$%$");
    bare.uni->RestoreMixState();
    EXPECT_EQ(bare.shell.soloList, Entries{"04"});
    bare.uni->SavePresetsGlobal();
    EXPECT_EQ(bare.engine.persisted[2]["maQuickies"], "1");
    // Asked with count, since reading the key with the index operator would create it.
    EXPECT_EQ(bare.engine.persisted[2].count("dmEdit"), 0u);
}

TEST(MixState, PageLedsFollowTheirSwitches) {
    Rig r;
    r.engine.states["MX_FX1"] = "active";
    r.uni->SetMixerPageLeds(r.engine.ElementIndex("MX_FX1"), "mxEffects1");
    // The same switch with another page name: the list is kept by name, so the second call adds an
    // entry.
    r.uni->SetMixerPageLeds(r.engine.ElementIndex("MX_FX1"), "mxEffects2");
    EXPECT_EQ(r.shell.mixerLeds, (Entries{"mxEffects1", "mxEffects2"}));
    r.engine.states["MX_FX1"] = "passive";
    // Switched off, the name is removed, and the different case shows that the match ignores it.
    // mxEffects2 stays although its switch is the same element.
    r.uni->SetMixerPageLeds(r.engine.ElementIndex("MX_FX1"), "MXEFFECTS1");
    EXPECT_EQ(r.shell.mixerLeds, Entries{"mxEffects2"});
    EXPECT_EQ(r.engine.phases, (Entries{"MX_BO_LED_ACTIVE01 1", "MX_EFF_LED_ACTIVE01 1"}));
    r.uni->SetFxPageLeds(r.engine.ElementIndex("FX_T"), "fxTime");
    EXPECT_EQ(r.engine.phases.back(), "FX_LED_ACTIVE05 1");
}

TEST(MixState, StartSettingsAndPresets) {
    const kv::test::TempFolder tmp("kv-startsettings");
    const std::string data = tmp.File("data");
    {
        // A first run: quick tips on, counter 0, the start mix in the Mix folder.
        Rig r;
        r.shell.UserDataFolder = data;
        r.uni->LoadStartSettings();
        EXPECT_TRUE(r.shell.quickTips);
        EXPECT_EQ(r.shell.updateCount, 0);
        EXPECT_EQ(r.shell.currentMixPath, data + "/Mix/start.mix");
        // Looks at the last engine call, so the quick tips button has to be the final thing the
        // load sets.
        EXPECT_TRUE(r.engine.calls.back().find("UB_QuickTipsOn") != std::string::npos) << r.engine.calls.back();
        EXPECT_TRUE(r.bridge.transport.empty());
    }
    Rig r;
    r.shell.UserDataFolder = data;
    r.shell.currentMixPath = "/gone/old.mix";
    r.shell.updateCount = 12;
    r.shell.quickTips = false;
    r.shell.fxPresets[1] = "fx low";
    // Slot numbers and key names differ: slot 7 is stored under MXUser5, and slot 1 of the effect
    // presets under FXLOPass.
    r.shell.mxPresets[7] = "mx user 5";
    r.shell.fxLeds = {"fxEQ"};
    r.uni->SavePresetsGlobal();
    auto& set2 = r.engine.persisted[2];
    EXPECT_EQ(set2["maName"], "/gone/old.mix");
    EXPECT_EQ(set2["maUpDateCount"], "12");
    EXPECT_EQ(set2["maQuickies"], "0");
    EXPECT_EQ(set2["FXLOPass"], "fx low");
    EXPECT_EQ(set2["MXUser5"], "mx user 5");
    EXPECT_EQ(set2["ledCollFX"], "01$%$fxEQ$%$");
    EXPECT_EQ(set2["dmMetro"], "passive");

    // A second start of the program: a fresh rig that knows only set 2 of the one before, plus a
    // background picture.
    Rig next;
    next.engine.persisted[2] = set2;
    next.engine.persisted[2]["HinBild"] = "/pics/wood.png";
    next.shell.UserDataFolder = data;
    next.uni->LoadStartSettings();
    EXPECT_EQ(next.shell.fxPresets[1], "fx low");  // written "FXLOPass", read "FXLoPass"
    EXPECT_EQ(next.shell.mxPresets[7], "mx user 5");
    EXPECT_EQ(next.shell.updateCount, 12);
    EXPECT_FALSE(next.shell.quickTips);
    // The remembered mix is gone: the start mix instead.
    EXPECT_EQ(next.shell.currentMixPath, data + "/Mix/start.mix");
    EXPECT_EQ(next.bridge.transport, (Entries{"Background /pics/wood.png 0 3x3", "Background /pics/wood.png 1 6x6"}));
}

TEST(MixState, TheRequestedMixLoadsOnTheFirstPassAndOneThatFailsIsReportedAndNotTaken) {
    const kv::test::TempFolder tmp("kv-requested");
    const std::string dir = tmp.Path().string();
    // A library in which every lookup finds nothing, so the mix runs without any function from it.
    LateLibrary none{LateLibrary::Lookup([](const std::string&) -> void* { return nullptr; })};
    const struct {
        const char* what;
        bool container;    // the file is a whole mix
        bool bridgeLoads;  // the bridge takes its engine data
        bool named;        // asked for by the load dialog (else the mix of the last run)
        MixStatus status;
        const char* current;  // the current mix afterwards ("=" the file)
        const char* message;  // the box's text; empty: no box
    } cases[] = {
        {"loads", true, true, true, MixStatus::Ok, "=", ""},
        {"last run's loads", true, true, false, MixStatus::Ok, "=", ""},
        {"not a mix", false, true, true, MixStatus::NotAMix, "/before.mix", "unreadable"},
        {"the bridge refuses it", true, false, true, MixStatus::EngineRefused, "/before.mix", "damaged"},
        {"last run's is refused", true, false, false, MixStatus::EngineRefused, "", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.shell.productValue = "vimba5";
        r.scenes->Message().FirstInit();
        r.engine.texts["M_MIX_UNREADABLE"] = "unreadable";
        r.engine.texts["M_MIX_DAMAGED"] = "damaged";
        std::vector<std::string> loaded;
        int setsReplaced = 0;
        MixServices s;
        // Notes the path before it answers, which tells a file turned down before the bridge was
        // asked from one the bridge refused.
        s.loadMix = [&](const std::string& path) {
            loaded.push_back(path);
            return c.bridgeLoads;
        };
        // The comma expression counts the call and then returns true, so replacing a set succeeds
        // in every case.
        s.setSet = [&](int32_t, const std::string&) { return ++setsReplaced, true; };
        kv_Mix mix(s, dir, dir, none, none);
        r.shell.mix = &mix;
        const std::string file = dir + "/song.mix";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before the load reads it. Opening it also replaces the file of the case before.
        std::ofstream(file, std::ios::binary)
            << (c.container ? kv_Mix::BuildContainer("", "", "", "", "", "SONG") : std::string("not a mix"));
        // A named request leaves another mix as the current one, which a failed load must keep.
        // Without a name the current path is itself the file to load, so a refusal has to clear
        // it.
        r.shell.currentMixPath = c.named ? "/before.mix" : file;
        if (c.named) r.shell.requestedMixPath = file;
        r.shell.mixLoadRequest = true;
        EXPECT_EQ(r.uni->LoadRequestedMix(), c.status);
        const bool ok = c.status == MixStatus::Ok;
        // The request is used up whether the load worked or not, so a bad file is not tried again
        // on the next pass.
        EXPECT_FALSE(r.shell.mixLoadRequest);
        EXPECT_TRUE(r.shell.requestedMixPath.empty());
        // The container is checked first: a file that is not a mix never reaches the bridge.
        EXPECT_EQ(loaded.size(), c.container ? 1u : 0u);
        // The sets are replaced only after the bridge has taken the mix, so a refused one leaves
        // the present state untouched.
        EXPECT_EQ(setsReplaced, ok ? 3 : 0);
        EXPECT_EQ(r.shell.currentMixPath, std::string(c.current) == "=" ? file : c.current);
        // The same two seeks as after RestoreMixState, and none after a failure.
        EXPECT_EQ(r.bridge.transport, ok ? (Entries{"Seek 1", "Seek 0"}) : Entries{});
        EXPECT_EQ(r.shell.lastMixStatus, c.status);
        // The first character decides: an empty message means that no box text may have been set
        // at all.
        EXPECT_EQ(r.engine.Only({"Text DB_LABEL2"}),
                  *c.message ? Entries{std::string("Text DB_LABEL2 '") + c.message + "'"} : Entries{});
    }
}

}  // namespace
}  // namespace kv::shell::test
