#include <gtest/gtest.h>

#include "shell/scenes/mixer/tests/MixerRig.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

// Every track's mute in the engine as the calls left it (1 muted).
std::map<int32_t, int32_t> EngineMutes(const MixerBridge& b) {
    std::map<int32_t, int32_t> m;
    for (const auto& c : b.Only({"Mute"})) {
        int32_t t = 0, v = 0;
        std::sscanf(c.c_str(), "Mute %d %d", &t, &v);
        m[t] = v;
    }
    return m;
}

TEST(MixerStrips, InitTracksSendsDefaultsForAll51Tracks) {
    MixerRig r;
    r.mixer->InitTracks();
    ASSERT_EQ(r.bridge.calls.size(), 51u * 6);
    EXPECT_EQ(Lines(r.bridge.calls.begin(), r.bridge.calls.begin() + 6),
              (Lines{"Mute 0 0", "Pan 0 0.5", "Vol 0 0.5", "Echo 0 0", "Chorus 0 0", "Reverb 0 0"}));
    EXPECT_EQ(r.bridge.calls.back(), "Reverb 50 0");
    EXPECT_EQ(r.mixer->Track(49).label, "HG");
    EXPECT_EQ(r.mixer->Track(50).label, "BG");
    EXPECT_EQ(r.mixer->Track(51).label, "GG");
    EXPECT_EQ(r.mixer->Track(48).label, "48");
}

TEST(MixerStrips, FirstSoloMutesEveryTrackThenUnmutesItsOwn) {
    MixerRig r;
    r.Push("MX_SOLO03");
    const auto mutes = r.bridge.Only({"Mute"});
    ASSERT_EQ(mutes.size(), 52u);
    for (int32_t t = 0; t < 51; ++t) EXPECT_EQ(mutes[size_t(t)], "Mute " + std::to_string(t) + " 1");
    EXPECT_EQ(mutes.back(), "Mute 2 0");
    EXPECT_EQ(r.shell.soloList, Lines{"03"});
    // The strips show every other mute on; the names are red but the soloed one.
    EXPECT_EQ(r.State("MX_MUTE01"), "active");
    EXPECT_EQ(r.State("MX_MUTE03"), "passive");
    EXPECT_EQ(r.State("MX_SOLO03"), "active");
    const auto texts = r.engine.Only({"Text MA_TEXT_TRACK"});
    ASSERT_EQ(texts.size(), 17u);
    EXPECT_EQ(texts[0], "Text MA_TEXT_TRACK01 '1' RED");
    EXPECT_EQ(texts[2], "Text MA_TEXT_TRACK03 '3' BLUE");
    // Only mutes, solos and names repaint.
    EXPECT_TRUE(r.engine.Only({"Scroller"}).empty());
}

TEST(MixerStrips, SoloAndMuteSequences) {
    struct Case {
        const char* name;
        Lines clicks;                       // element names pushed in order
        std::map<int32_t, int32_t> engine;  // engine track -> mute after all clicks
        Lines solos;
        int32_t lastMute;
    };
    const Case cases[] = {
        // A second solo unmutes only its own track; ending it mutes it again.
        {"second solo and its end", {"MX_SOLO01", "MX_SOLO02", "MX_SOLO02"}, {{0, 0}, {1, 1}, {2, 1}}, {"01"}, 0},
        // The last solo ends: every mute as before the first solo.
        {"last solo restores",
         {"MX_MUTE05", "MX_MUTE05", "MX_MUTE04", "MX_SOLO01", "MX_SOLO01"},
         {{0, 0}, {3, 1}, {4, 0}, {50, 0}},
         {},
         4},
        // No unmute while a solo is on: the button stays on and the track is
        // the last muted, so it stays muted after the solo ends.
        {"unmute refused while soloing", {"MX_SOLO01", "MX_MUTE02", "MX_SOLO01"}, {{0, 0}, {1, 1}, {2, 0}}, {}, 2},
        // Muting a soloed track ends its solo.
        {"mute ends solo", {"MX_SOLO01", "MX_SOLO02", "MX_MUTE02"}, {{0, 0}, {1, 1}, {2, 1}}, {"01"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixerRig r;
        for (const auto& click : c.clicks) r.Push(click);
        const auto mutes = EngineMutes(r.bridge);
        for (const auto& [track, mute] : c.engine) EXPECT_EQ(mutes.at(track), mute) << "engine track " << track;
        EXPECT_EQ(r.shell.soloList, c.solos);
        EXPECT_EQ(r.mixer->LastMuteTrack(), c.lastMute);
    }
}

TEST(MixerStrips, UnmuteWhileSoloingLeavesButtonOnAndTrackMuted) {
    MixerRig r;
    r.Push("MX_SOLO01");
    r.Clear();
    r.Push("MX_MUTE02");  // on since the solo: the click switches it off
    EXPECT_EQ(r.State("MX_MUTE02"), "active");
    EXPECT_EQ(r.mixer->Track(2).mute, "active");
    EXPECT_EQ(EngineMutes(r.bridge).at(1), 1);
}

TEST(MixerStrips, TrackNameClickActsByWhatTheNameShows) {
    MixerRig r;
    // The arranger hands its track-name clicks on.
    auto click = [&] { r.mixer->OrganizeTracks("MA_TEXT_TRACK02", r.mixer->mixerOffset, "", 0); };
    click();  // normal: mutes
    EXPECT_EQ(r.mixer->Track(2).mute, "active");
    click();  // muted: solos
    EXPECT_EQ(r.mixer->Track(2).solo, "active");
    EXPECT_EQ(r.mixer->Track(2).mute, "passive");
    // Soloed: the solo ends, then its mute button toggles.
    click();
    EXPECT_EQ(r.mixer->Track(2).solo, "passive");
    EXPECT_TRUE(r.shell.soloList.empty());
    EXPECT_EQ(r.State("MX_MUTE02"), "passive");
}

TEST(MixerStrips, ScrollersSetTheirTrackSendsInverted) {
    struct Case {
        const char* element;
        int32_t value;
        const char* call;
    };
    const Case cases[] = {
        {"MX_VOL_01", 500, "Vol 0 0.5"},      {"MX_ECHO_01", 1000, "Echo 0 0"},    {"MX_ECHO_02", 0, "Echo 1 1"},
        {"MX_CHOR_03", 250, "Chorus 2 0.75"}, {"MX_REV_17", 900, "Reverb 16 0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        MixerRig r;
        r.Drag(c.element, c.value);
        EXPECT_EQ(r.bridge.calls, Lines{c.call});
    }
}

TEST(MixerStrips, StripsFollowTheOffsetAndIgnoreTracksPastTheTable) {
    MixerRig r;
    r.mixer->ScrollTracks(40, true, false);
    r.Clear();
    r.Drag("MX_VOL_11", 800);  // track 51
    EXPECT_EQ(r.bridge.calls, Lines{"Vol 50 0.8"});
    r.Clear();
    r.Drag("MX_VOL_12", 800);  // track 52 does not exist
    r.Push("MX_SOLO17");
    EXPECT_TRUE(r.bridge.calls.empty());
    // The view may be scrolled to 100: no strip names a track.
    r.mixer->ScrollTracks(100, true, false);
    r.Clear();
    r.Push("MX_MUTE01");
    r.mixer->OrganizeTracks("MA_TEXT_TRACK01", 100, "", 0);
    EXPECT_TRUE(r.bridge.calls.empty());
}

TEST(MixerStrips, ScrollTracksWhileHiddenUpdatesOnlyTheNames) {
    MixerRig r(false);
    r.mixer->ScrollTracks(3, true, false);
    EXPECT_EQ(r.engine.Only({"Scroller", "Silent"}).size(), 0u);
    EXPECT_EQ(r.engine.Only({"Text MA_TEXT_TRACK01 '4'"}).size(), 1u);
}

TEST(MixerStrips, PanIsSentOnlyByScrollPan) {
    MixerRig r;
    r.Drag("MX_PAN_02", 100);
    r.Drag("MX_PAN_02", 0);
    EXPECT_TRUE(r.bridge.calls.empty());
    EXPECT_TRUE(r.mixer->mixerPan);
    r.mixer->ScrollPan();
    EXPECT_EQ(r.bridge.calls, Lines{"Pan 1 0"});
    EXPECT_FALSE(r.mixer->mixerPan);
}

TEST(MixerStrips, PreviewSoundsAloneAndTheSongComesBack) {
    MixerRig r;
    r.Push("MX_MUTE02");  // the user's own mute
    r.Clear();
    r.mixer->Mute4MatrixPlay(49);
    auto mutes = r.bridge.Only({"Mute"});
    EXPECT_EQ(mutes.size(), 51u);  // 50 audible tracks muted, then 48 unmuted
    EXPECT_EQ(mutes.back(), "Mute 48 0");
    EXPECT_EQ(r.shell.previewTrack, 49);
    r.Clear();
    r.mixer->Mute4MatrixPlay(50);
    EXPECT_EQ(r.bridge.calls, (Lines{"Mute 48 1", "Mute 49 0"}));
    EXPECT_EQ(r.shell.previewTrack, 50);
    // The table and the strips do not change.
    EXPECT_EQ(r.mixer->Track(49).mute, "passive");
    EXPECT_TRUE(r.engine.calls.empty());

    // The user muted the groove preview: it stays muted when the song starts.
    MixerRig g;
    g.mixer->ScrollTracks(34, true, false);
    g.Push("MX_MUTE17");  // track 51
    g.mixer->Mute4MatrixPlay(51);
    g.Clear();
    g.mixer->ResetMute4MainPlay(51);
    mutes = g.bridge.Only({"Mute"});
    EXPECT_EQ(mutes.size(), 51u);
    EXPECT_EQ(mutes.back(), "Mute 50 1");
    EXPECT_EQ(g.shell.previewTrack, 0);
}

}  // namespace
}  // namespace kv::shell::test
