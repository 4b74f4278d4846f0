// The shell's side of the mixer: the main loop's pan, follow and lamps, the
// mouse-up, the dispatch, the effect presets and the mix state.
#include <gtest/gtest.h>

#include "shell/scenes/mixer/tests/MixerRig.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

TEST(MixerShell, MxCommandsReachTheMixer) {
    MixerRig r;
    r.uni->DispatchCommand("", "", "mx_vol_02", r.Index("MX_VOL_02"), 300);
    EXPECT_EQ(r.bridge.calls, Lines{"Vol 1 0.3"});
}

TEST(MixerShell, PanIsSentWhenTheLeftButtonIsUp) {
    MixerRig r;
    r.Drag("MX_PAN_01", 200);
    r.engine.leftDown = true;
    r.uni->Pass();
    EXPECT_TRUE(r.bridge.Only({"Pan"}).empty());
    r.engine.leftDown = false;
    r.uni->Pass();
    EXPECT_EQ(r.bridge.Only({"Pan"}), Lines{"Pan 0 0.2"});
    // The mouse-up sends it too, once.
    r.Drag("MX_PAN_01", 800);
    r.uni->HandleMouseUp();
    r.uni->Pass();
    EXPECT_EQ(r.bridge.Only({"Pan"}), (Lines{"Pan 0 0.2", "Pan 0 0.8"}));
}

TEST(MixerShell, StripsFollowTheViewsFirstTrack) {
    struct Case {
        int32_t reported;
        int32_t offset;  // -1: unchanged
    };
    const Case cases[] = {{7, 7}, {-3, 0}, {100, 100}, {101, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        MixerRig r;
        r.mixer->mixerOffset = 5;
        r.bridge.firstTracks = {c.reported};
        r.uni->Pass();
        EXPECT_EQ(r.mixer->mixerOffset, c.offset < 0 ? 5 : c.offset);
        const auto scrollers = r.engine.Only({"Scroller MA_SCROLL_VERT"});
        EXPECT_EQ(scrollers.size(), c.offset < 0 ? 0u : 2u);
    }
    // The view moved by the user's own scroller: nothing to follow.
    MixerRig r;
    r.scenes->Modules().arranger->ichScrolleVertical = true;
    r.bridge.firstTracks = {9};
    r.uni->Pass();
    EXPECT_EQ(r.mixer->mixerOffset, 0);
    EXPECT_FALSE(r.scenes->Modules().arranger->ichScrolleVertical);
}

// The song view the mixer leaves is given in skin units: at a level that
// doubles them the arranger moves to twice the skin's place, as the elements
// do.
TEST(MixerShell, TheSongViewBesideTheMixerIsScaledLikeTheElements) {
    for (const int32_t factor : {1, 2}) {
        SCOPED_TRACE(factor);
        MixerRig r;
        r.engine.barWidth = 60 * factor;
        r.engine.specials["MA_TRACKWINDOW/MIXERLEFT"] = "963";
        r.engine.specials["MA_TRACKWINDOW/MIXERWIDTH"] = "265";
        r.shell.trackWindowRect = {168 * factor, 116 * factor, 1060 * factor, 646 * factor};
        r.scenes->Organizer().JustDoIt("MIXER");
        EXPECT_EQ(
            r.bridge.Only({"Move"}),
            (std::vector<std::string>{"Move " + std::to_string(963 * factor) + " " + std::to_string(116 * factor) +
                                      " " + std::to_string(265 * factor) + " " + std::to_string(646 * factor)}));
    }
}

TEST(MixerShell, LampsOfARunningGroupFlickerEveryPass) {
    MixerRig r;
    r.shell.random = [](int32_t count) { return count - 1; };
    r.uni->Pass();
    EXPECT_TRUE(r.engine.Only({"Phase"}).empty());
    r.Push("MX_CHORUS_ON");
    r.Clear();
    r.uni->Pass();
    EXPECT_EQ(r.engine.Only({"Phase"}), (Lines{"Phase MX_EFF_LED_ACTIVE01 4", "Phase MX_BO_LED_ACTIVE01 4"}));
}

TEST(MixerShell, EffectPresetsComeFromTextsAndUserSettingsAndGoBack) {
    MixerRig r;
    r.engine.texts["T_E_SET1"] = "0100 0200 0300 1";
    r.engine.texts["T_C_SET5"] = "0001 0002";
    r.engine.store[LoudEngine::Key(2, "FXEchoUser01")] = "0400 0500 0600 2";
    r.engine.store[LoudEngine::Key(2, "FXChorusUser05")] = "0003 0004";
    r.uni->LoadEffectPresets();
    EXPECT_EQ(r.shell.effectPresets[1], "0100 0200 0300 1");
    EXPECT_EQ(r.shell.effectPresets[45], "0001 0002");
    EXPECT_EQ(r.shell.effectPresets[11], "0400 0500 0600 2");
    EXPECT_EQ(r.shell.effectPresets[50], "0003 0004");
    r.shell.effectPresets[30] = "0007 0008 0009 4";
    r.uni->SaveEffectPresets();
    EXPECT_EQ(r.engine.store[LoudEngine::Key(2, "FXReverbUser05")], "0007 0008 0009 4");
    EXPECT_EQ(r.engine.store[LoudEngine::Key(2, "FXEchoUser01")], "0400 0500 0600 2");
}

TEST(MixerShell, MixStateCarriesTheMixerBothWays) {
    MixerRig r;
    r.Drag("MX_VOL_03", 125);
    r.Push("MX_SOLO03");
    r.Push("MX_REVERB_ON");
    r.uni->CollectMixState();
    EXPECT_EQ(r.engine.GetPersistantValue("mxVol03", 6), "125");
    EXPECT_EQ(r.engine.GetPersistantValue("mxRevOn", 5), "active");
    EXPECT_EQ(r.engine.GetPersistantValue("soloColl", 6), "01$%$03$%$");

    MixerRig b;
    b.engine.store = r.engine.store;
    b.uni->RestoreMixState();
    EXPECT_EQ(b.mixer->Track(3).vol, 125);
    EXPECT_EQ(b.mixer->Track(3).solo, "active");
    EXPECT_EQ(b.shell.soloList, Lines{"03"});
    EXPECT_EQ(b.shell.mixerLeds, Lines{"mxEffects3"});
    EXPECT_EQ(b.bridge.Only({"ReverbUse"}), Lines{"ReverbUse 1"});
}

// A mix without the mixer's level or pan for a track (the start mix) keeps
// what the strip shows, and the song plays that: the engine's own values
// (full level in a new song) are never read back. Stored values win where
// there are any, and then nothing is sent.
TEST(MixerShell, AMixWithoutMixerValuesKeepsTheStripsAndTheSongPlaysThem) {
    MixerRig r;
    r.bridge.playedVol = {{0, 1.0}, {1, 0.25}, {2, 4.0}, {3, 0.9}};
    r.bridge.playedPan = {{0, 0.5}, {1, 0.0}};
    r.engine.store[LoudEngine::Key(6, "mxVol04")] = "300";
    r.engine.store[LoudEngine::Key(6, "mxPan04")] = "200";
    r.Clear();
    r.uni->RestoreMixState();
    const struct {
        int32_t track;
        double vol, pan;
    } cases[] = {{1, 500, 500}, {2, 500, 500}, {3, 500, 500}, {4, 300, 200}, {5, 500, 500}};
    for (const auto& c : cases) {
        EXPECT_EQ(r.mixer->Track(c.track).vol, c.vol) << "track " << c.track;
        EXPECT_EQ(r.mixer->Track(c.track).pan, c.pan) << "track " << c.track;
        const std::string t = std::to_string(c.track - 1);
        const std::string vol = "Vol " + t, pan = "Pan " + t;
        const Lines sent = r.bridge.Only({vol.c_str(), pan.c_str()});
        EXPECT_EQ(sent, c.track == 4 ? Lines{} : (Lines{"Vol " + t + " 0.5", "Pan " + t + " 0.5"}))
            << "track " << c.track;
    }
    EXPECT_EQ(r.engine.scrollers["MX_VOL_01"], 500);
}

// A bridge that raises the track flag it was given, as the view does.
int32_t* raisedTrackFlag = nullptr;
int32_t reportedTrack = 0;
int SetPositionFlags(int32_t*, int32_t* track) {
    raisedTrackFlag = track;
    return 0;
}
int GetNewPositions(int32_t* bar, int32_t* track) {
    if (bar) *bar = 0;
    if (track) *track = reportedTrack;
    return 0;
}
int StartBridge(const char*, const char*, const char*, int, int, int, int, double, int, int, int, int) { return 0; }

TEST(MixerShell, BridgeClientReportsEachNewFirstTrackOnce) {
    const std::map<std::string, void*> exports = {{"DoSoundgateInit", reinterpret_cast<void*>(&StartBridge)},
                                                  {"SetPositionFlags", reinterpret_cast<void*>(&SetPositionFlags)},
                                                  {"GetNewPositions", reinterpret_cast<void*>(&GetNewPositions)}};
    kv_Soundgate gate([&](const std::string& name) -> void* {
        const auto it = exports.find(name);
        return it == exports.end() ? nullptr : it->second;
    });
    int32_t track = -1;
    EXPECT_FALSE(gate.NewFirstTrack(track));  // not started: nothing registered
    EXPECT_EQ(raisedTrackFlag, nullptr);
    gate.R_DoSoundgateInit({});
    EXPECT_FALSE(gate.NewFirstTrack(track));
    ASSERT_NE(raisedTrackFlag, nullptr);
    reportedTrack = 12;
    *raisedTrackFlag = 1;
    EXPECT_TRUE(gate.NewFirstTrack(track));
    EXPECT_EQ(track, 12);
    EXPECT_FALSE(gate.NewFirstTrack(track));
}

}  // namespace
}  // namespace kv::shell::test
