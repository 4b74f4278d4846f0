/*
 * Pushes buttons and drags sliders on a simulated mixer, then compares the logged engine calls,
 * lamp groups and button states with the expected ones. Table-driven tests build a fresh rig per
 * case, so no state carries over, and logs are cleared after a setup that makes calls of its own.
 * Many checks compare whole call lists, so an extra, missing or reordered call fails just like a
 * wrong value.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/scenes/mixer/tests/MixerRig.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

TEST(MixerMaster, ElementTableHas178DistinctNames) {
    // Names and member pointers are counted apart: a row that reuses another row's pointer under a
    // new name still gives 178 names but only 177 members. Adding a row means changing the count
    // here.
    kv_Mixer::Elements e;
    const auto table = kv_Mixer::ElementTable(e);
    ASSERT_EQ(table.size(), 178u);
    std::set<std::string> names;
    std::set<int32_t*> members;
    for (const auto& [name, member] : table) {
        names.insert(name);
        members.insert(member);
    }
    EXPECT_EQ(names.size(), 178u);
    EXPECT_EQ(members.size(), 178u);
}

TEST(MixerMaster, AnotherProductResolvesNothingAndTakesNoCommand) {
    MixerRig r;
    r.shell.productValue = "Other";
    SceneOrganizer* none = nullptr;
    SceneModules modules;
    // This second mixer shares the rig's shell, so any engine call it made would land in the rig's
    // bridge log.
    kv_Mixer m(r.shell, modules, none);
    m.FirstInit();
    for (const char* name : {"MX_ECHO_ON", "MX_VOL_01", "MX_EQ_05"})
        EXPECT_EQ(m.TakeCommand("", "", name, r.Index(name), 500), 0) << name;
    EXPECT_TRUE(r.bridge.calls.empty());
}

TEST(MixerMaster, MasterCommandsReachTheEngine) {
    struct Case {
        const char* element;
        bool button;  // pushed; else dragged to the value
        int32_t value;
        Lines calls;
    };
    // Type buttons send a zero-based number, so the third echo button gives 2. Sliders send their
    // position divided by 1000: 120 becomes 0.12, and 1000 is logged as plain 1.
    const Case cases[] = {
        {"MX_ECHO_DREI", true, 0, {"EchoType 2"}},
        {"MX_REVERB_FUENF", true, 0, {"ReverbType 4"}},
        {"MX_ECHO_ON", true, 0, {"EchoUse 1"}},
        {"MX_COMPRESSOR_ON", true, 0, {"CompUse 1"}},
        {"MX_CHORUS_VOLUME", false, 250, {"ChorusDrive 0.25"}},
        {"MX_CHORUS_SPEED", false, 10, {"ChorusSpeed 0.01"}},
        {"MX_ECHO_TIME", false, 120, {"EchoTime 0.12"}},
        {"MX_REVERB_PREDELAY", false, 1000, {"ReverbPredelay 1"}},
        {"MX_STEREOWIDE_INTENSITY", false, 500, {"Wide 0.5"}},
        {"MX_COMPRESSOR_GAIN", false, 0, {"CompGain 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        MixerRig r;
        if (c.button)
            r.Push(c.element);
        else
            r.Drag(c.element, c.value);
        EXPECT_EQ(r.bridge.calls, c.calls);
    }
}

TEST(MixerMaster, OnOffButtonsLightTheirLampGroupFirst) {
    MixerRig r;
    r.Push("MX_REVERB_ON");
    EXPECT_EQ(r.shell.mixerLeds, Lines{"mxEffects3"});
    r.Push("MX_EQ_ON");
    EXPECT_TRUE(r.mixer->equalOn);
    EXPECT_EQ(r.shell.mixerLeds, (Lines{"mxEffects3", "mxBooster1"}));
    // Clear empties the logs but not the mixer's state, so the next push finds the equaliser on
    // and switches it off, while the reverb's lamp group stays lit.
    r.Clear();
    r.Push("MX_EQ_ON");
    EXPECT_FALSE(r.mixer->equalOn);
    EXPECT_EQ(r.shell.mixerLeds, Lines{"mxEffects3"});
    // Switched off, the group's lamps go dark before the engine hears it.
    EXPECT_EQ(r.engine.Only({"Phase"}), (Lines{"Phase MX_BO_LED_ACTIVE02 1", "Phase MX_EFF_LED_ACTIVE02 1"}));
    EXPECT_EQ(r.bridge.calls, Lines{"EQUse 0"});
}

TEST(MixerMaster, TypeButtonsCountByIdentityNotIndexDistance) {
    // A skin whose type buttons are not consecutive: other elements between.
    MixerRig r(true, {"MX_ECHO_EINS", "MX_CLEAR", "MX_ECHO_ZWEI", "MX_BACKGROUND", "MX_ECHO_DREI", "MX_ECHO_VIER",
                      "MX_EQ_03", "MX_ECHO_FUENF", "MX_REVERB_FUENF", "MX_REVERB_EINS"});
    // Counting by distance from the first button would give the second echo button type 2 and the
    // third type 4 in this skin, and the fifth reverb button, which stands before the first, -1.
    for (const char* b : {"MX_ECHO_EINS", "MX_ECHO_ZWEI", "MX_ECHO_DREI", "MX_ECHO_VIER", "MX_ECHO_FUENF",
                          "MX_REVERB_EINS", "MX_REVERB_FUENF"})
        r.Push(b);
    EXPECT_EQ(r.bridge.calls, (Lines{"EchoType 0", "EchoType 1", "EchoType 2", "EchoType 3", "EchoType 4",
                                     "ReverbType 0", "ReverbType 4"}));
}

// A linked move by d takes the adjacent faders along by 3/4 of d and those two away by 1/4. Fader
// 5 going from 500 to 600 puts faders 4 and 6 at 575, and 3 and 7 at 525. The neighbours are sent
// first, the dragged fader last.
TEST(MixerMaster, LinkedFadersMoveTheirNeighbours) {
    struct Case {
        const char* name;
        const char* fader;
        int32_t value;
        // Keys count faders from 1, the logged bands from 0: key 3 at 10 appears as EQ 2, at 10 +
        // 500 / 4 = 135. Key 4 at 900 would reach 1275 and stops at 1000.
        std::map<int32_t, int32_t> start;  // band -> position (others 500)
        Lines calls;
    };
    const Case cases[] = {
        {"middle", "MX_EQ_05", 600, {}, {"EQ 2 0.525", "EQ 3 0.575", "EQ 5 0.575", "EQ 6 0.525", "EQ 4 0.6"}},
        {"first fader moves only two", "MX_EQ_01", 400, {}, {"EQ 1 0.425", "EQ 2 0.475", "EQ 0 0.4"}},
        {"last fader", "MX_EQ_10", 700, {}, {"EQ 7 0.55", "EQ 8 0.65", "EQ 9 0.7"}},
        {"neighbours stop at the ends",
         "MX_EQ_05",
         1000,
         {{4, 900}, {3, 10}, {6, 990}},
         {"EQ 2 0.135", "EQ 3 1", "EQ 5 1", "EQ 6 0.625", "EQ 4 1"}},
        {"and at zero", "MX_EQ_02", 0, {{1, 100}, {3, 200}}, {"EQ 0 0", "EQ 2 0", "EQ 3 0.375", "EQ 1 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixerRig r;
        r.Push("MX_LINKEDFADERS");
        // Setting a start position pulls no neighbours along, although linking is already on; the
        // starts would otherwise shift one another.
        for (const auto& [band, value] : c.start) r.mixer->SetEqFader(band, value);
        r.Clear();
        r.Drag(c.fader, c.value);
        EXPECT_EQ(r.bridge.calls, c.calls);
    }
    // Individual faders move alone.
    MixerRig r;
    r.Push("MX_LINKEDFADERS");
    r.Push("MX_INDIVIDUALFADERS");
    r.Clear();
    r.Drag("MX_EQ_05", 600);
    EXPECT_EQ(r.bridge.calls, Lines{"EQ 4 0.6"});
}

TEST(MixerMaster, ResetWithThreeSolosLeavesEveryTrackAudibleAtDefaults) {
    MixerRig r;
    for (const char* s : {"MX_SOLO01", "MX_SOLO05", "MX_SOLO09"}) r.Push(s);
    r.Drag("MX_VOL_05", 900);
    r.Push("MX_ECHO_ON");
    r.Push("MX_EQ_ON");
    r.Clear();
    // The reset reports 0 although it does its work, so 0 from TakeCommand does not mean that
    // nothing happened.
    EXPECT_EQ(r.mixer->TakeCommand("KontextMenu", "K_RESET_MIXER", "MA_MIXER_CM", r.Index("MA_MIXER_CM"), 0), 0);
    EXPECT_TRUE(r.shell.soloList.empty());
    for (int32_t t = 1; t <= kv_Mixer::kTracks; ++t) {
        EXPECT_EQ(r.mixer->Track(t).mute, "passive");
        EXPECT_EQ(r.mixer->Track(t).solo, "passive");
        EXPECT_EQ(r.mixer->Track(t).vol, 500);
        EXPECT_EQ(r.mixer->Track(t).pan, 500);
    }
    EXPECT_EQ(r.bridge.Only({"Mute"}).size(), 51u);
    EXPECT_EQ(r.bridge.Only({"EQUse", "EchoUse", "ChorusUse", "ReverbUse", "CompUse", "WideUse"}),
              (Lines{"EQUse 0", "EchoUse 0", "ChorusUse 0", "ReverbUse 0", "CompUse 0", "WideUse 0"}));
    EXPECT_FALSE(r.mixer->equalOn);
    EXPECT_TRUE(r.shell.mixerLeds.empty());
    // One arranger update covers the whole reset, not one per track or per solo.
    EXPECT_EQ(r.bridge.Proxies(), Lines{"UpdateArranger"});
    EXPECT_EQ(r.State("MX_SOLO05"), "passive");
    // Only the last UB entry counts here: whatever the reset logs before it, UB_MausZeiger must
    // come at the end.
    EXPECT_EQ(r.engine.Only({"UB"}).back(), "UB UB_MausZeiger");
}

TEST(MixerMaster, SubSceneTabsSwitchTheShownSubScene) {
    MixerRig r;
    r.Push("MX_EFF_BOOSTER");
    EXPECT_EQ(r.mixer->actualSubScene, "MIXERBOOSTER");
    EXPECT_EQ(r.State("MX_BO_BOOSTER"), "active");
    r.Push("MX_BO_FXBOX");
    EXPECT_EQ(r.mixer->actualSubScene, "MIXEREFFECTS");
    // Shown elements are claimed, others not.
    EXPECT_EQ(r.mixer->TakeCommand("", "", "MX_BACKGROUND", r.Index("MX_BACKGROUND"), 0), 1);
    EXPECT_EQ(r.mixer->TakeCommand("", "", "MX_ECHOGROUP", r.Index("MX_ECHOGROUP"), 0), 0);
}

}  // namespace
}  // namespace kv::shell::test
