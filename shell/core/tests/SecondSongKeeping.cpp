// The second song kept: mixed, saved, reopened after a restart with all it
// holds, exported as sound and as video, and undone and redone.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "shell/core/tests/SavedSong.h"
#include "shell/core/tests/SecondSong.h"
#include "testing/FileBytes.h"
#include "testing/shell/MediaProbe.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

// At 140 BPM a beat lasts 18900 frames of 44.1 kHz.
constexpr double kFramesPerBeat = 18900.0;
constexpr double kSecondsPerBeat = 60.0 / 140.0;
// The song's last tracks: the animator's three object tracks, then its background.
constexpr size_t kKeptObjectTrack = 52, kKeptBackgroundTrack = 55;
// The mixer's strips show tracks 1 to 17.
constexpr int kStrips = 17;
// The take's clip moved once the song is back, for undo and redo.
constexpr int kMovedTakeBar = 6;

std::string Two(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The first clip of a saved track that begins in a bar (1-based), if any.
std::optional<SavedClip> ClipInBar(const SavedSong& song, int track, int bar) {
    for (const SavedClip& c : song.Clips(size_t(track)))
        if (std::abs(c.position - (bar - 1) * 4.0) <= 0.5) return c;
    return std::nullopt;
}

// The notes and steps of the generators' patterns: what the clips on the
// tracks after the audio tracks hold. A grid step is one more of them,
// whether or not it also made its pattern's clip (the first step of an empty
// pattern does); what a stroke holds in turn (its pad) is not counted.
size_t PatternStrokes(const SavedSong& song) {
    size_t n = 0;
    for (size_t t = kSavedAudioTracks + 1; t <= song.tracks.size(); ++t)
        for (const SavedClip& clip : song.Clips(t)) n += song.Children(clip.id).size();
    return n;
}

std::string ClipsText(const SavedSong& song, int track) {
    std::string text;
    for (const SavedClip& c : song.Clips(size_t(track)))
        text += " " + std::to_string(c.position) + "+" + std::to_string(c.length);
    return text.empty() ? " none" : text;
}

// An exported song: 16-bit frames of its channels, and its format.
struct Export {
    bool ok = false;
    WavFormat format;
    std::vector<int16_t> samples;
    uint64_t Frames() const { return format.channels ? samples.size() / format.channels : 0; }
};

Export ReadExport(const fs::path& path) {
    Export out;
    MappedWav wav;
    if (wav.Open(path.string(), WavLimits{.maxDataBytes = uint64_t(1) << 31}) != WavStatus::Ok) return out;
    out.format = wav.Format();
    out.samples.resize(size_t(wav.Frames()) * out.format.channels);
    wav.Samples().CopyTo(out.samples.data(), out.samples.size());
    out.ok = out.format.channels == 2 && out.format.bitsPerSample == 16;
    return out;
}

// How a clip's span sounds in the song's export against the export of its
// track alone: the solo's level, and how much of the solo the song holds
// (the song's projection onto the solo: 1 when the song carries the solo's
// sound as it is, the other tracks' sounds being unlike it).
struct SpanMeasure {
    double soloRms = 0;
    double share = 0;
};

SpanMeasure MeasureSpan(const Export& song, const Export& solo, double fromBeat, double toBeat) {
    SpanMeasure m;
    const uint64_t frames = std::min(song.Frames(), solo.Frames());
    const uint64_t first = std::min(frames, uint64_t(std::max(0.0, fromBeat) * kFramesPerBeat));
    const uint64_t last = std::min(frames, uint64_t(toBeat * kFramesPerBeat));
    double soloSquares = 0, products = 0;
    for (uint64_t i = 2 * first; i < 2 * last; ++i) {
        const double s = solo.samples[i], a = song.samples[i];
        soloSquares += s * s;
        products += s * a;
    }
    if (last > first) m.soloRms = std::sqrt(soloSquares / double(2 * (last - first)));
    if (soloSquares > 0) m.share = products / soloSquares;
    return m;
}

}  // namespace

void SecondSong::ArrangeMixSaveAndReopen() {
    kv::test::XDesktop& desk = Desk();
    const fs::path mixes = run.Data() / "Mix";

    // Arranged: the grab moves from bar 1 to bar 4 of its track.
    const auto grab =
        std::find_if(made.clips.begin(), made.clips.end(), [](const SongMade::Clip& c) { return c.sample == "grab2"; });
    if (grab != made.clips.end() && grab->track <= 9) {
        const Place bar1 = run.PlaceOf("MA_TAKT_01"), bar4 = run.PlaceOf("MA_TAKT_04"), row = run.TrackRow(grab->track);
        EXPECT_TRUE(run.Drag(bar1.x + 10, row.Cy(), bar4.x + 10, row.Cy()));
        desk.MoveTo(2, 2);
        if (ProgramDesktop::WaitFor("the grab moved to bar 4", [&] {
                return run.ShowsClipAt(grab->track, 4) && !run.ShowsClipAt(grab->track, 1);
            }))
            grab->bar = 4;
        else
            ADD_FAILURE() << "the grab's clip did not move";
    }

    // Mixed: the take's strip down a quarter and to the left, the master reverb on.
    made.mixedTrack = 7;
    ASSERT_TRUE(run.OpenScene("MA_MIXER", "MIXER", "MX_SOLO01")) << "the mixer did not open";
    const std::string strip = Two(made.mixedTrack);
    const Place volume = run.PlaceOf("MX_VOL_" + strip, "MIXER"), pan = run.PlaceOf("MX_PAN_" + strip, "MIXER");
    const int32_t fader = run.DrawnHeadX("MX_VOL_" + strip, "MIXER"),
                  panHead = run.DrawnHeadX("MX_PAN_" + strip, "MIXER");
    ASSERT_GE(fader, 0) << "no fader head on the screen";
    ASSERT_GE(panHead, 0) << "no pan head on the screen";
    const std::vector<uint32_t> volume0 = run.Row(volume), pan0 = run.Row(pan);
    EXPECT_TRUE(run.Drag(fader, volume.Cy(), fader - (volume.w - volume.h) / 4, volume.Cy()));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the strip's fader moved", [&] { return run.Row(volume) != volume0; }));
    EXPECT_TRUE(run.Drag(panHead, pan.Cy(), pan.x - 20, pan.Cy()));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the strip's pan moved", [&] { return run.Row(pan) != pan0; }));
    run.Press("MIXEREFFECTS", "MX_REVERB_ON");
    EXPECT_TRUE(run.WaitSceneShows("MIXEREFFECTS", "MX_REVERB_ON", true)) << "the reverb is not on";
    run.Settled(volume, 1);
    made.mixedVolume = run.Row(volume);
    made.mixedPan = run.Row(pan);
    EXPECT_TRUE(run.Grab("08-mixed"));

    // Saved as "second": every clip where it was placed, the 3D studio's
    // pictures on their tracks.
    const fs::path file = mixes / "second.mix";
    ASSERT_TRUE(run.ThroughNameDialog("s", "second", file)) << "Ctrl+S";
    {
        SavedSong saved;
        ASSERT_TRUE(ReadSavedSong(file, saved)) << "second.mix is no song";
        for (const SongMade::Clip& c : made.clips)
            EXPECT_TRUE(ClipInBar(saved, c.track, c.bar)) << c.sample << " is not on track " << c.track << " at bar "
                                                          << c.bar << ":" << ClipsText(saved, c.track);
        EXPECT_FALSE(saved.Clips(kKeptBackgroundTrack).empty()) << "no background saved:" << saved.log;
        EXPECT_FALSE(saved.Clips(kKeptObjectTrack).empty()) << "no object saved:" << saved.log;
    }

    // Ended, started again, "second" opened.
    ASSERT_TRUE(run.EndThroughQuestions()) << "the program did not end through its questions";
    ASSERT_TRUE(run.Start()) << "the restart did not show MAIN";
    EXPECT_TRUE(run.WaitSongNameShown());
    EXPECT_TRUE(run.ThroughNameDialog("o", "second", file)) << "Ctrl+O";
    ASSERT_TRUE(BackToMain());

    // Every clip on its track and bar (the rows MAIN shows: tracks 1 to 9,
    // bars 1 to 20).
    for (const SongMade::Clip& c : made.clips) {
        if (c.track > 9 || c.bar > 20) continue;
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            c.sample + " on track " + std::to_string(c.track) + " at bar " + std::to_string(c.bar),
            [&] { return run.ShowsClipAt(c.track, c.bar); }));
    }
    EXPECT_TRUE(run.Grab("08-reopened"));

    // The strip's fader and pan, and the reverb, as they were saved.
    ASSERT_TRUE(run.OpenScene("MA_MIXER", "MIXER", "MX_SOLO01")) << "the mixer did not open after the load";
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the strip's fader and pan as they were saved",
        [&] { return run.Row(volume) == made.mixedVolume && run.Row(pan) == made.mixedPan; },
        [&] {
            return std::to_string(Differences(run.Row(volume), made.mixedVolume)) + " fader and " +
                   std::to_string(Differences(run.Row(pan), made.mixedPan)) + " pan pixels differ";
        }));
    EXPECT_TRUE(run.SceneShows("MIXEREFFECTS", "MX_REVERB_ON", true)) << "the reverb is not on after the load";

    // The 3D studio's pictures on their rows and the light as chosen.
    run.Click(run.PlaceOf("MA_ANIMATOR"));
    desk.MoveTo(2, 2);
    ASSERT_TRUE(run.WaitSceneShows("ANIMATOR", "AN_FULLSCREEN", false)) << "the 3D studio did not open";
    const Place tracks = run.PlaceOf("AN_ANIMATORTRACK", "ANIMATOR");
    const int32_t rowHeight = tracks.h / 4;
    for (const auto& [what, row] :
         {std::pair{"an object", Place{tracks.x, tracks.y, tracks.w, rowHeight}},
          std::pair{"a background", Place{tracks.x, tracks.y + 3 * rowHeight, tracks.w, rowHeight}}}) {
        EXPECT_TRUE(ProgramDesktop::WaitFor(std::string(what) + " on its row after the load", [&] {
            size_t light = 0;
            for (uint32_t c : Sample(desk, row, 4)) light += Light(c);
            return light > 20;
        }));
    }
    const Place colour = run.PlaceOf("AN_COLOUR02", "ANIMATOR"),
                brightness = run.PlaceOf("AN_BRIGHTNESS02", "ANIMATOR");
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the light's colour and brightness as they were saved",
        [&] { return run.Row(colour) == made.lightColour && run.Row(brightness) == made.lightBrightness; },
        [&] {
            return std::to_string(Differences(run.Row(colour), made.lightColour)) + " colour and " +
                   std::to_string(Differences(run.Row(brightness), made.lightBrightness)) + " brightness pixels differ";
        }));
    EXPECT_TRUE(run.Grab("08-3d-reopened"));

    // The user's sounds: in the pool's list, and "My sounds" shows them.
    const std::string list = kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf");
    for (const std::string& name : made.mySounds)
        EXPECT_NE(list.find(name), std::string::npos) << name << " is not among the user's sounds";
    ASSERT_TRUE(BackToMain());
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    ASSERT_TRUE(ProgramDesktop::WaitFor("the pool open", [&] {
        return run.SceneShows("SAMPLEPOOL", "SP_MYSOUNDS", false) || run.SceneShows("SAMPLEPOOL", "SP_MYSOUNDS", true);
    })) << "the pool did not open";
    run.Press("SAMPLEPOOL", "SP_MYSOUNDS");
    EXPECT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_MYSOUNDS", true)) << "My sounds did not open";
    const Place view = run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL");
    EXPECT_TRUE(
        ProgramDesktop::WaitFor("My sounds listing the user's sounds", [&] { return ShowsSomething(desk, view, 4); }));
    EXPECT_TRUE(run.Grab("08-mysounds"));
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    ASSERT_TRUE(BackToMain());
}

void SecondSong::ExportSoundAndVideo() {
    kv::test::XDesktop& desk = Desk();
    const fs::path waves = run.Data() / "MIXWAVES";
    SavedSong saved;
    ASSERT_TRUE(ReadSavedSong(run.Data() / "Mix" / "second.mix", saved)) << "second.mix is no song";

    // The song as 44.1 kHz 16-bit stereo, as long as the song.
    ASSERT_TRUE(run.ThroughNameDialog("e", "second", waves / "second.wav")) << "Ctrl+E";
    const Export song = ReadExport(waves / "second.wav");
    ASSERT_TRUE(song.ok) << "second.wav is no 16-bit stereo wave file";
    EXPECT_EQ(song.format.sampleRate, 44100u);
    // To the end of the last clip, within the rounding to a frame.
    EXPECT_NEAR(double(song.Frames()), saved.End() * kFramesPerBeat, 1.0) << "second.mix:" << saved.log;

    // Each track of the song's clips exported alone through its solo button.
    std::set<int> soloed;
    for (const SongMade::Clip& c : made.clips)
        if (c.track <= kStrips) soloed.insert(c.track);
    ASSERT_TRUE(run.OpenScene("MA_MIXER", "MIXER", "MX_SOLO01")) << "the mixer did not open";
    for (int track : soloed) {
        const std::string solo = "MX_SOLO" + Two(track);
        run.Press("MIXER", solo);
        EXPECT_TRUE(run.WaitSceneShows("MIXER", solo, true));
        EXPECT_TRUE(run.ThroughNameDialog("e", "solo" + Two(track), waves / ("solo" + Two(track) + ".wav")))
            << "Ctrl+E with track " << track << " alone";
        run.Press("MIXER", solo);
        EXPECT_TRUE(run.WaitSceneShows("MIXER", solo, false));
    }
    // Each clip's span of the song carries the clip's sound.
    for (const SongMade::Clip& c : made.clips) {
        if (!soloed.count(c.track)) continue;
        const std::optional<SavedClip> clip = ClipInBar(saved, c.track, c.bar);
        if (!clip) {
            ADD_FAILURE() << c.sample << " is not in second.mix on track " << c.track << " at bar " << c.bar;
            continue;
        }
        const Export solo = ReadExport(waves / ("solo" + Two(c.track) + ".wav"));
        ASSERT_TRUE(solo.ok) << "the solo export of track " << c.track;
        EXPECT_EQ(solo.Frames(), song.Frames()) << "the solo export of track " << c.track << " is not as long";
        const SpanMeasure m = MeasureSpan(song, solo, clip->position, clip->position + clip->length);
        std::printf("%s on track %d: solo %.1f dBFS, share of the song %.2f\n", c.sample.c_str(), c.track,
                    20 * std::log10(std::max(m.soloRms, 1e-9) / 32768.0), m.share);
        // Above -40 dBFS alone, and in the song as it sounds alone.
        EXPECT_GT(m.soloRms, 327.0) << c.sample << " is nearly silent in its span of its track alone";
        EXPECT_NEAR(m.share, 1.0, 0.3) << c.sample << "'s sound is not in its span of the song";
    }
    EXPECT_TRUE(run.Grab("09-exported"));

    // The video: the 3D studio's menu, "Export video...", Start.
    run.Click(run.PlaceOf("MA_ANIMATOR"));
    desk.MoveTo(2, 2);
    ASSERT_TRUE(run.WaitSceneShows("ANIMATOR", "AN_FULLSCREEN", false)) << "the 3D studio did not open";
    const size_t windowsBefore = MappedWindows(desk.DisplayName()).size();
    run.Click(run.PlaceOf("MA_CONTEXT"));
    ASSERT_TRUE(ProgramDesktop::WaitFor("the 3D studio's menu open",
                                        [&] { return MappedWindows(desk.DisplayName()).size() > windowsBefore; }));
    ASSERT_TRUE(run.WaitTakenIn("the menu drawn"));
    // Up from no row chooses the last, "Export video...".
    desk.GetKey("Up");
    ASSERT_TRUE(run.WaitTakenIn("the last row marked"));
    desk.GetKey("Return");
    ASSERT_TRUE(run.WaitSceneShows("VIDEOEXPORT", "VE_START", false)) << "the video export did not open";
    const fs::path videos = run.Data() / "VIDEO";
    const size_t before = AviFiles(videos).size();
    const size_t windowsOfTheScene = MappedWindows(desk.DisplayName()).size();
    run.Press("VIDEOEXPORT", "VE_START");
    ASSERT_TRUE(ProgramDesktop::WaitFor("the video written into " + videos.string(),
                                        [&] { return AviFiles(videos).size() == before + 1; }));
    EXPECT_TRUE(run.WaitSceneShows("VIDEOEXPORT", "VE_START", false));
    EXPECT_TRUE(run.Grab("09-video"));
    const fs::path avi = AviFiles(videos).front();
    // One picture and one sound, the picture at 320 x 240, both as long as
    // the song within a frame.
    const std::vector<std::string> kinds = StreamKinds(avi);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "video"), 1) << avi;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "audio"), 1) << avi;
    const auto picture = ProbeStream(avi, "v", "width,height,r_frame_rate,duration");
    EXPECT_EQ(picture.count("width") ? picture.at("width") : "", "320");
    EXPECT_EQ(picture.count("height") ? picture.at("height") : "", "240");
    const double pictureSeconds = picture.count("duration") ? std::strtod(picture.at("duration").c_str(), nullptr) : 0;
    const std::vector<int16_t> sound = DecodedSound(avi);
    const double soundSeconds = double(sound.size() / 2) / 44100;
    const double songSeconds = saved.End() * kSecondsPerBeat;
    std::printf("video: picture %.2f s, sound %.2f s, song %.2f s\n", pictureSeconds, soundSeconds, songSeconds);
    EXPECT_NEAR(pictureSeconds, songSeconds, 1.0 / 12 + 0.01) << "the picture is not as long as the song";
    EXPECT_NEAR(soundSeconds, songSeconds, 1.0 / 12 + 0.01) << "the sound is not as long as the song";

    // The progress box has gone before the scene takes clicks again.
    ASSERT_TRUE(ProgramDesktop::WaitFor("the progress box gone",
                                        [&] { return MappedWindows(desk.DisplayName()).size() == windowsOfTheScene; }));
    ASSERT_TRUE(run.WaitTakenIn("the scene back after the export"));
    run.Press("VIDEOEXPORT", "VE_CLOSE");
    ASSERT_TRUE(run.WaitSceneShows("ANIMATOR", "AN_FULLSCREEN", false));
    ASSERT_TRUE(BackToMain());
}

void SecondSong::UndoRedoAndClose() {
    kv::test::XDesktop& desk = Desk();
    const auto take =
        std::find_if(made.clips.begin(), made.clips.end(), [](const SongMade::Clip& c) { return c.sample == "take1"; });
    ASSERT_NE(take, made.clips.end()) << "no take in the song";
    ASSERT_LE(take->track, 9);
    const int track = take->track, bar = take->bar;

    // The groove generator's step grid, from MAIN: the scene opens on its
    // pads or, once shown, on the grid.
    auto openGrooveGrid = [&] {
        run.Click(run.PlaceOf("MA_GROOVEGENERATOR"));
        desk.MoveTo(2, 2);
        if (!ProgramDesktop::WaitFor("the groove generator open", [&] {
                return run.SceneShows("DRUMPADS", "DP_PAD01", false) || run.SceneShows("DRUMMATRIX", "DM_PLAY", false);
            }))
            return false;
        if (!run.SceneShows("DRUMMATRIX", "DM_PLAY", false)) run.Press("DRUMPADS", "DP_GG_MATRIX");
        return bool(run.WaitSceneShows("DRUMMATRIX", "DM_PLAY", false));
    };
    // A step of the grid: the third step of its second row.
    const Place grid = run.PlaceOf("DM_MATRIX", "DRUMMATRIX");
    const Place step{grid.x + 2 * grid.w / 16 + 2, grid.y + grid.h / 16 + 2, grid.w / 16 - 4, grid.h / 16 - 4};
    auto stepLook = [&] { return Sample(desk, step, 2); };

    // Two edits of the reopened song: a step of the groove set, then the
    // take's clip moved along its track.
    ASSERT_TRUE(openGrooveGrid()) << "the groove grid did not open";
    run.Settled(step, 2);
    const std::vector<uint32_t> stepOff = stepLook();
    run.Click(step);
    desk.MoveTo(2, 2);
    ASSERT_TRUE(ProgramDesktop::WaitFor("the step set", [&] { return stepLook() != stepOff; }));
    ASSERT_TRUE(BackToMain());
    const Place from = run.PlaceOf("MA_TAKT_" + Two(bar)), to = run.PlaceOf("MA_TAKT_" + Two(kMovedTakeBar));
    const Place row = run.TrackRow(track);
    EXPECT_TRUE(run.Drag(from.x + 10, row.Cy(), to.x + 10, row.Cy()));
    desk.MoveTo(2, 2);
    auto at = [&](int b) {
        return run.ShowsClipAt(track, b) && !run.ShowsClipAt(track, b == bar ? kMovedTakeBar : bar);
    };
    ASSERT_TRUE(ProgramDesktop::WaitFor("the take moved", [&] { return at(kMovedTakeBar); }));

    // Undo walks back over the move and then the step; redo walks forward
    // over both again. The take shows where it is; the song saved at each
    // end holds the grid step or not.
    const fs::path mixes = run.Data() / "Mix";
    ASSERT_TRUE(run.WaitKeysReachMain());
    run.CtrlKey("z");
    EXPECT_TRUE(ProgramDesktop::WaitFor("Ctrl+Z's take back at bar " + std::to_string(bar), [&] { return at(bar); }));
    run.CtrlKey("z");
    EXPECT_TRUE(run.WaitTakenIn("the second Ctrl+Z"));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the take still at bar " + std::to_string(bar), [&] { return at(bar); }));
    EXPECT_TRUE(run.Grab("10-undone"));
    ASSERT_TRUE(run.ThroughNameDialog("s", "undone", mixes / "undone.mix"));
    // The dialog had the keyboard: Ctrl+Y waits until MAIN has it back.
    ASSERT_TRUE(run.WaitKeysReachMain());
    run.CtrlKey("y");
    EXPECT_TRUE(run.WaitTakenIn("the first Ctrl+Y"));
    run.CtrlKey("y");
    EXPECT_TRUE(ProgramDesktop::WaitFor("Ctrl+Y's take moved again", [&] { return at(kMovedTakeBar); }));
    EXPECT_TRUE(run.Grab("10-redone"));
    ASSERT_TRUE(run.ThroughNameDialog("s", "redone", mixes / "redone.mix"));
    SavedSong undone, redone;
    ASSERT_TRUE(ReadSavedSong(mixes / "undone.mix", undone));
    ASSERT_TRUE(ReadSavedSong(mixes / "redone.mix", redone));
    EXPECT_TRUE(ClipInBar(undone, track, bar)) << "undone.mix:" << ClipsText(undone, track);
    EXPECT_TRUE(ClipInBar(redone, track, kMovedTakeBar)) << "redone.mix:" << ClipsText(redone, track);
    // Redo brought the grid step back into the groove's pattern.
    EXPECT_EQ(PatternStrokes(redone), PatternStrokes(undone) + 1)
        << "undone.mix:" << undone.log << "\nredone.mix:" << redone.log;
    // An edit not saved: the take moved back by hand.
    EXPECT_TRUE(run.Drag(to.x + 10, row.Cy(), from.x + 10, row.Cy()));
    desk.MoveTo(2, 2);
    EXPECT_TRUE(ProgramDesktop::WaitFor("the take back at bar " + std::to_string(bar), [&] { return at(bar); }));

    // Closing asks before the changed song is dropped; No keeps it.
    run.Click(run.PlaceOf("MA_CLOSE"));
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the end question", [&] { return run.BoxShown(); }, [&] { return std::string(run.BoxMessage().message()); }));
    run.PressBox("DB_BUTTON1");
    EXPECT_TRUE(run.WaitTakenIn("Yes to the end question"));
    EXPECT_FALSE(run.Process().WaitEnd(1s)) << "the changed song was dropped without a question";
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the question before the song is dropped", [&] { return run.BoxShown(); },
        [&] { return std::string(run.BoxMessage().message()); }));
    EXPECT_TRUE(run.Grab("10-question"));
    run.PressBox("DB_BUTTON2");
    EXPECT_FALSE(run.Process().WaitEnd(1s)) << "No ended the program";
    EXPECT_TRUE(BackToMain());
    EXPECT_TRUE(run.Terminate());
}

}  // namespace kv::shell::test
