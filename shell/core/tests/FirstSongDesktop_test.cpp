// A new user's first song on the real program, as the user makes it: an
// empty home, the sample pool and a loop heard there, loops dragged onto two
// tracks, a loop region framed on the ruler and played over and over between
// two presses of Space, track 2 turned down and to the left with a master
// reverb on,
// Ctrl+S through the skinned dialog, the end question, a restart and Ctrl+O,
// Ctrl+E, and undo and redo of a clip move from the keyboard. State and files
// are checked after each step; the screen of each step is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/WavFile.h"
#include "shell/core/tests/SavedSong.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

// Every fourth pixel of a place is looked at when a look is compared.
constexpr int32_t kLookStep = 4;

// How far right of a loop's left edge the pointer takes it.
constexpr int32_t kGrab = 6;

// Where the first clip of a track row begins: the first of four light
// pixels in a row along the row's middle (a clip's light body), or -1.
int32_t ClipLeft(kv::test::XDesktop& desk, const Place& row) {
    int32_t run = 0;
    for (int32_t x = row.x + 1; x < row.x + row.w - 1; x += 2) {
        run = Light(desk.GetPixel(x, row.Cy())) ? run + 1 : 0;
        if (run == 4) return x - 6;
    }
    return -1;
}

// An exported song as the user gets it.
struct Export {
    bool ok = false;
    WavFormat format;
    uint64_t frames = 0;
    double rmsLeft = 0, rmsRight = 0;
    int peak = 0;  // the largest magnitude of a sample
};

Export ReadExport(const fs::path& path) {
    Export out;
    MappedWav wav;
    if (wav.Open(path.string(), WavLimits{.maxDataBytes = uint64_t(1) << 31}) != WavStatus::Ok) return out;
    out.format = wav.Format();
    out.frames = wav.Frames();
    if (out.format.channels != 2) return out;
    double left = 0, right = 0;
    for (uint64_t i = 0; i < out.frames; ++i) {
        const double l = wav.Samples()[std::ptrdiff_t(2 * i)], r = wav.Samples()[std::ptrdiff_t(2 * i + 1)];
        left += l * l;
        right += r * r;
        out.peak = std::max({out.peak, std::abs(int(l)), std::abs(int(r))});
    }
    if (out.frames > 0) {
        out.rmsLeft = std::sqrt(left / double(out.frames));
        out.rmsRight = std::sqrt(right / double(out.frames));
    }
    out.ok = true;
    return out;
}

// The root mean square of both channels of an exported song between two
// times (seconds); 0 when the file cannot be read or holds nothing there.
double SpanRms(const fs::path& path, double from, double to) {
    MappedWav wav;
    if (wav.Open(path.string(), WavLimits{.maxDataBytes = uint64_t(1) << 31}) != WavStatus::Ok) return 0;
    const WavFormat f = wav.Format();
    if (f.channels != 2) return 0;
    const uint64_t first = uint64_t(from * f.sampleRate), last = std::min(wav.Frames(), uint64_t(to * f.sampleRate));
    double sum = 0;
    for (uint64_t i = first; i < last; ++i)
        for (uint64_t c = 0; c < 2; ++c) {
            const double v = wav.Samples()[std::ptrdiff_t(2 * i + c)];
            sum += v * v;
        }
    return last > first ? std::sqrt(sum / double(2 * (last - first))) : 0;
}

class FirstSong : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "firstsong"}};

    kv::test::XDesktop& Desk() { return run.Desk(); }
    ::testing::AssertionResult BoxMessage() { return run.BoxMessage(); }
    bool BoxShown() { return run.BoxShown(); }
    void PressBox(const char* button) { run.PressBox(button); }
    Place TrackRow(int track) { return run.TrackRow(track); }
    // The bar among the ruler's cells first..last that shows the play colour
    // (0: none, or more than one). Each cell is read at once: the mark moves.
    int PlayBar(int first, int last) {
        int found = 0;
        for (int bar = first; bar <= last; ++bar) {
            char name[16];
            std::snprintf(name, sizeof name, "MA_TAKT_%02d", bar);
            const Place cell = run.PlaceOf(name);
            int orange = 0;
            for (uint32_t c : Desk().GetArea(cell.x + 2, cell.y + 2, cell.w - 4, cell.h - 4)) {
                const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                if (r > 200 && g > 120 && g < 200 && b < 90) ++orange;
            }
            if (orange == 0) continue;
            if (found != 0) return 0;
            found = bar;
        }
        return found;
    }
    static int32_t HeadX(const Place& s, double value) { return ProgramDesktop::HeadX(s, value); }
    int32_t DrawnHeadX(const std::string& element, const std::string& scene) { return run.DrawnHeadX(element, scene); }
    std::vector<uint32_t> Row(const Place& s) { return run.Row(s); }
};

TEST_F(FirstSong, ANewUserMakesAFirstSong) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    kv::test::XDesktop& desk = Desk();
    const fs::path mixes = run.Data() / "Mix", waves = run.Data() / "MIXWAVES";

    // 1. The first start on empty per-user folders opens MAIN.
    ASSERT_FALSE(fs::exists(run.Data())) << "the home is not empty";
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    EXPECT_TRUE(fs::exists(mixes / "start.mix"));
    EXPECT_TRUE(run.Grab("1-main"));

    // 2. The pool shows the archive's categories; a category lists its loops.
    ASSERT_TRUE(run.OpenScene("MA_SAMPLEPOOL", "SAMPLEPOOL", "SP_BASS")) << "the pool did not open";
    const Place view = run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL");
    run.Click(run.PlaceOf("SP_BEATS", "SAMPLEPOOL"));
    EXPECT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_BEATS", true)) << "Beats did not light";
    // The view reads its pictures on its first frame: slow on a loaded machine.
    const bool listed = run.SettledListing(view);
    EXPECT_TRUE(run.Grab("2-pool"));
    EXPECT_TRUE(listed) << "the pool's archive view shows no loops of the category";
    // A click on the first loop (the view's double click) previews it: the
    // loop reaches the sound output. The first loop is where the view draws
    // it once the view has settled (its first frames read the pictures).
    int32_t drumX = 0, drumY = 0;
    if (listed) {
        std::tie(drumX, drumY) = FirstLoop(desk, view);
        desk.MoveTo(drumX, drumY);
        EXPECT_TRUE(run.WaitTakenIn("the pointer on the first loop"));
        const size_t ticks = run.SoundLevels().size();
        desk.Click(drumX, drumY);
        desk.Click(drumX, drumY);
        EXPECT_TRUE(run.SoundRises(ticks)) << "the loop's preview did not reach the sound output";
    }

    // 3. A drum loop dragged onto track 1 at bar 2 and a bass loop onto
    // track 2 at bar 7: the arranger draws them.
    bool placed = false;
    const Place track1 = TrackRow(1), track2 = TrackRow(2);
    // A row with a clip shows the clip's light body; the grid's small
    // marks, which fade in and out by themselves, light few samples.
    auto shows = [&](const Place& row) {
        size_t light = 0;
        for (uint32_t c : Sample(desk, row, kLookStep))
            if (Light(c)) ++light;
        return light > 20;
    };
    if (listed) {
        const Place bar2 = run.PlaceOf("MA_TAKT_02"), bar7 = run.PlaceOf("MA_TAKT_07");
        // The loop just heard, then the first bass loop once the view has
        // settled again (a click on a category fills it anew). The pointer
        // rests on a loop before it is taken, as a user's does.
        desk.MoveTo(drumX, drumY);
        EXPECT_TRUE(run.WaitTakenIn("the pointer resting on the loop"));
        run.Drag(drumX, drumY, bar2.x + 4 + kGrab, track1.Cy());
        ProgramDesktop::Wait([&] { return shows(track1); });
        EXPECT_TRUE(run.Grab("3-drum"));
        const std::vector<uint32_t> drums = Sample(desk, view, kLookStep);
        run.Click(run.PlaceOf("SP_BASS", "SAMPLEPOOL"));
        EXPECT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_BASS", true)) << "Bass did not light";
        EXPECT_TRUE(ProgramDesktop::WaitFor("the view refilled with the bass loops",
                                            [&] { return Sample(desk, view, kLookStep) != drums; }));
        EXPECT_TRUE(run.SettledListing(view)) << "the pool lists no bass loop";
        const auto [bassX, bassY] = FirstLoop(desk, view);
        run.Drag(bassX, bassY, bar7.x + 4 + kGrab, track2.Cy());
        placed = ProgramDesktop::Wait([&] { return shows(track1) && shows(track2); });
        EXPECT_TRUE(run.Grab("3-arranged"));
        EXPECT_TRUE(placed) << "the arranger showed no clip after a loop dragged out of the pool onto"
                            << (shows(track1) ? "" : " track 1") << (shows(track1) || shows(track2) ? "" : " and")
                            << (shows(track2) ? "" : " track 2");
    }

    const Place time = run.PlaceOf("MA_DISPLAY_TIME"), meter = run.PlaceOf("MA_VOLUME_PEGEL01");
    const Place arranger = run.PlaceOf("MA_TRACKWINDOW");
    if (placed) {
        // The song at defaults, to measure the mixer's settings against.
        EXPECT_TRUE(run.ThroughNameDialog("e", "defaults", waves / "defaults.wav")) << "Ctrl+E at defaults";
        // Two loops at the default faders leave headroom: no sample reaches
        // -0.3 dBFS.
        const Export first = ReadExport(waves / "defaults.wav");
        EXPECT_TRUE(first.ok) << "defaults.wav is no stereo wave file";
        const double peakDb = 20.0 * std::log10(std::max(first.peak, 1) / 32768.0);
        std::printf("export peak at defaults: %d (%.2f dBFS)\n", first.peak, peakDb);
        EXPECT_LT(peakDb, -0.3) << "the first song clips: its peak is " << first.peak;

        // 4. A loop region: a frame drawn on the ruler from bar 2 to bar 3 and
        // the loop button on. The song plays from bar 1 into it and repeats
        // it; without the loop it would go on through bar 4 to its end.
        const Place cell2 = run.PlaceOf("MA_TAKT_02"), cell3 = run.PlaceOf("MA_TAKT_03");
        run.Drag(cell2.Cx(), cell2.Cy(), cell3.Cx(), cell3.Cy(), 6);
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            "the play bar at the loop's start, bar 2", [&] { return PlayBar(1, 5) == 2; },
            [&] { return "play bar " + std::to_string(PlayBar(1, 5)); }));
        run.Click(run.PlaceOf("MA_LOOP"));
        EXPECT_TRUE(run.WaitSceneShows("MAIN", "MA_LOOP", true)) << "the loop button is not lit";
        EXPECT_TRUE(run.Grab("4-loop-region"));

        // The preview has played out: what sounds next is the song.
        EXPECT_TRUE(run.SoundFalls(kv::test::kWaitBound)) << "the preview did not fall silent";
        const size_t silent = run.SoundLevels().size();
        // Space plays: the song is heard, the time display runs, the play
        // line and the meters move; Space stops.
        // The drum loop sounds from bar 2, 1.7 s in. The meters come first:
        // on a loaded machine each look at the screen takes a while. The play
        // line is looked for along one row near the arranger's top (the pool
        // covers its lower half).
        desk.MoveTo(arranger.Cx(), arranger.y + arranger.h - 20);
        const Place row{arranger.x, arranger.y + 40, arranger.w, 3};
        const std::vector<uint32_t> time0 = Sample(desk, time, kLookStep), row0 = Sample(desk, row, kLookStep);
        desk.GetKey("space");
        EXPECT_TRUE(run.SoundRises(silent)) << "the playing song does not reach the sound output";
        EXPECT_TRUE(
            ProgramDesktop::WaitFor("the meters moving", [&] { return ShowsSomething(desk, meter, kLookStep); }));
        EXPECT_TRUE(ProgramDesktop::WaitFor("the time display running",
                                            [&] { return Differences(Sample(desk, time, kLookStep), time0) > 0; }));
        EXPECT_TRUE(ProgramDesktop::WaitFor("a play line moving",
                                            [&] { return Differences(Sample(desk, row, kLookStep), row0) > 0; }));
        EXPECT_TRUE(run.Grab("4-playing"));
        // The play bar runs 2, 3 and back to 2 (a bar lasts 1.7 s), never
        // into bar 4; the song, 12 s long, goes on past its end.
        std::vector<int> bars;
        ProgramDesktop::Wait([&] {
            const int bar = PlayBar(1, 5);
            if (bar != 0 && (bars.empty() || bars.back() != bar)) bars.push_back(bar);
            return bars.size() >= 2 && bars[bars.size() - 2] == 3 && bars.back() == 2;
        });
        std::string seen;
        for (int b : bars) seen += " " + std::to_string(b);
        EXPECT_TRUE(bars.size() >= 2 && bars[bars.size() - 2] == 3 && bars.back() == 2)
            << "the play bar did not go back from bar 3 to bar 2; it showed" << seen;
        EXPECT_EQ(std::count(bars.begin(), bars.end(), 4), 0) << "the play ran past the loop region:" << seen;
        EXPECT_TRUE(run.Grab("4-looped"));
        EXPECT_TRUE(run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), true)) << "the song ended before Space";
        desk.GetKey("space");
        // Stopped: Play dark, and the time display stands (while a song
        // plays it changes at every frame the program draws).
        EXPECT_TRUE(ProgramDesktop::WaitFor("Play to go dark after Space", [&] {
            return bool(run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), false));
        }));
        EXPECT_TRUE(run.Settled(time, kLookStep)) << "Space did not stop the song";
        // The loop off again, for the song to play through.
        run.Click(run.PlaceOf("MA_LOOP"));
        EXPECT_TRUE(run.WaitSceneShows("MAIN", "MA_LOOP", false)) << "the loop button is not out";
    }

    // 5. The mixer: track 2's fader down, its pan to the left, the master
    // reverb on with its third type.
    ASSERT_TRUE(run.OpenScene("MA_MIXER", "MIXER", "MX_SOLO01")) << "the mixer did not open";
    const Place volume2 = run.PlaceOf("MX_VOL_02", "MIXER"), pan2 = run.PlaceOf("MX_PAN_02", "MIXER");
    const Place volume3 = run.PlaceOf("MX_VOL_03", "MIXER"), pan3 = run.PlaceOf("MX_PAN_03", "MIXER");
    auto strip2LikeStrip3 = [&] { return Row(volume2) == Row(volume3) && Row(pan2) == Row(pan3); };
    EXPECT_TRUE(strip2LikeStrip3()) << "a new song's strips differ";
    // A new song's faders and pans stand in the middle (500): each head is
    // taken where the screen shows it and moved on its own.
    const int32_t fader2 = DrawnHeadX("MX_VOL_02", "MIXER"), panHead2 = DrawnHeadX("MX_PAN_02", "MIXER");
    EXPECT_NEAR(fader2, HeadX(volume2, 0.5), 3) << "track 2's fader does not stand at the middle";
    EXPECT_NEAR(panHead2, HeadX(pan2, 0.5), 3) << "track 2's pan does not stand at the middle";
    ASSERT_GE(fader2, 0) << "no fader head on the screen";
    ASSERT_GE(panHead2, 0) << "no pan head on the screen";
    run.Drag(fader2, volume2.Cy(), fader2 - (volume2.w - volume2.h) / 4, volume2.Cy());
    EXPECT_TRUE(ProgramDesktop::WaitFor("track 2's fader moved", [&] { return Row(volume2) != Row(volume3); }));
    EXPECT_EQ(Row(pan2), Row(pan3)) << "the fader's drag moved the pan";
    run.Drag(panHead2, pan2.Cy(), pan2.x - 20, pan2.Cy());
    EXPECT_TRUE(ProgramDesktop::WaitFor("track 2's pan moved", [&] { return Row(pan2) != Row(pan3); }));
    run.Click(run.PlaceOf("MX_REVERB_ON", "MIXEREFFECTS"));
    EXPECT_TRUE(run.WaitSceneShows("MIXEREFFECTS", "MX_REVERB_ON", true)) << "the reverb is not on";
    EXPECT_TRUE(run.Grab("5-mixer"));
    const std::vector<uint32_t> mixed2 = Row(volume2), panned2 = Row(pan2);

    // 6. Ctrl+S saves as "first"; the close button asks the end question
    // (and, for a song with edits, whether to drop them); Yes quits.
    EXPECT_TRUE(run.ThroughNameDialog("s", "first", mixes / "first.mix")) << "Ctrl+S";
    if (placed) {
        // One loop on each of tracks 1 and 2, where its picture's left edge
        // was let go: by bars 2 and 7 (beats 4 and 24; the picture's edge lies
        // a few pixels left of the loop's first light pixel), on the grid.
        SavedSong saved;
        ASSERT_TRUE(ReadSavedSong(mixes / "first.mix", saved)) << "first.mix is no song";
        for (const auto& [track, beat] : {std::pair{size_t{1}, 4.0}, std::pair{size_t{2}, 24.0}}) {
            const std::vector<SavedClip> clips = saved.Clips(track);
            ASSERT_EQ(clips.size(), 1u) << "track " << track << " of first.mix:" << saved.log;
            EXPECT_NEAR(clips[0].position, beat, 0.5) << "track " << track;
            EXPECT_EQ(std::fmod(clips[0].position, 0.25), 0.0) << "track " << track << " off the grid";
        }
    }
    EXPECT_TRUE(run.Grab("6-saved"));
    run.Click(run.PlaceOf("MA_CLOSE"));
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the end question", [&] { return BoxShown(); }, [&] { return std::string(BoxMessage().message()); }));
    EXPECT_TRUE(run.Grab("6-question"));
    PressBox("DB_BUTTON1");
    if (!run.Process().WaitEnd(3s)) {
        // A song with edits: the second question, whether to drop them. A
        // loaded machine may also just take longer to end.
        ASSERT_TRUE(ProgramDesktop::WaitFor(
            "the program ended or asking", [&] { return run.Process().WaitEnd(0ms) || BoxShown(); },
            [&] { return std::string(BoxMessage().message()); }));
        if (!run.Process().WaitEnd(0ms)) {
            EXPECT_TRUE(run.Grab("6-drop-question"));
            PressBox("DB_BUTTON1");
        }
    }
    ASSERT_TRUE(run.Process().WaitEnd(kv::test::kWaitBound)) << "Yes did not end the program";
    EXPECT_EQ(run.Process().ExitCode(), 0);

    // 7. A restart and Ctrl+O "first": the mixer's settings are back.
    ASSERT_TRUE(run.Start()) << "the restart did not show MAIN";
    EXPECT_TRUE(run.WaitSongNameShown());
    EXPECT_TRUE(run.Grab("7-restart"));
    // The restart opened the last song already; the user opens it again.
    const fs::file_time_type savedAt = fs::last_write_time(mixes / "first.mix");
    EXPECT_TRUE(run.ThroughNameDialog("o", "first", mixes / "first.mix")) << "Ctrl+O after a restart";
    EXPECT_EQ(fs::last_write_time(mixes / "first.mix"), savedAt) << "opening the song changed its file";
    ASSERT_TRUE(run.OpenScene("MA_MIXER", "MIXER", "MX_SOLO01")) << "the mixer did not open after the load";
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "track 2's fader and pan as they were saved", [&] { return Row(volume2) == mixed2 && Row(pan2) == panned2; },
        [&] {
            return std::to_string(Differences(Row(volume2), mixed2)) + " fader and " +
                   std::to_string(Differences(Row(pan2), panned2)) + " pan samples differ";
        }));
    EXPECT_TRUE(run.SceneShows("MIXEREFFECTS", "MX_REVERB_ON", true)) << "the reverb is not on after the load";
    EXPECT_TRUE(run.Grab("7-loaded"));

    // 8. Ctrl+E "first": the working format, as long as the song, and with
    // track 2 lowered and on the left where the song has sound.
    EXPECT_TRUE(run.ThroughNameDialog("e", "first", waves / "first.wav")) << "Ctrl+E";
    const Export song = ReadExport(waves / "first.wav");
    ASSERT_TRUE(song.ok) << "first.wav is no stereo wave file";
    EXPECT_EQ(song.format.sampleRate, 44100u);
    EXPECT_EQ(song.format.bitsPerSample, 16u);
    EXPECT_EQ(song.format.channels, 2u);
    if (placed) {
        const Export defaults = ReadExport(waves / "defaults.wav");
        ASSERT_TRUE(defaults.ok);
        EXPECT_EQ(song.frames, defaults.frames) << "the exports are not as long as the song";
        // As long as the saved song: to the end of its last clip, at 18900
        // frames a beat.
        SavedSong saved;
        ASSERT_TRUE(ReadSavedSong(mixes / "first.mix", saved)) << "first.mix is no song";
        EXPECT_EQ(song.frames, uint64_t(std::llround(saved.End() * 18900.0))) << "first.mix:" << saved.log;
        auto dbfs = [](double rms) { return 20.0 * std::log10(std::max(rms, 1e-9) / 32768.0); };
        std::printf("export level (dBFS, left/right): at defaults %.1f/%.1f, mixed %.1f/%.1f\n", dbfs(defaults.rmsLeft),
                    dbfs(defaults.rmsRight), dbfs(song.rmsLeft), dbfs(song.rmsRight));
        // Not silent: above -40 dBFS over the whole song (which is silent
        // before its first clip; the strips' default level leaves headroom).
        const double loud = 32768.0 * std::pow(10.0, -40.0 / 20.0);
        EXPECT_GT(defaults.rmsLeft, loud) << "the song's export at defaults is nearly silent";
        EXPECT_GT(song.rmsLeft, loud) << "the song's export is nearly silent";
        if (defaults.rmsLeft > loud && song.rmsLeft > loud) {
            // Track 2 turned to the left: the right channel lost more than the left.
            EXPECT_LT(song.rmsRight / song.rmsLeft, 0.9 * defaults.rmsRight / defaults.rmsLeft)
                << "track 2's pan is not in the export: left " << song.rmsLeft << " right " << song.rmsRight
                << ", at defaults " << defaults.rmsLeft << " / " << defaults.rmsRight;
            EXPECT_LT(song.rmsRight, defaults.rmsRight) << "track 2's fader is not in the export";
        }
    }

    // 9. A clip moved by the mouse, undone with Ctrl+Z and redone with
    // Ctrl+Y; closing asks before the changed song is dropped.
    if (placed) {
        run.Click(run.PlaceOf("MA_MAIN"));
        // The loaded song's clips are back on their tracks.
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            "the loaded song's clips on tracks 1 and 2", [&] { return shows(track1) && shows(track2); },
            [&] {
                return std::string("track 1 ") + (shows(track1) ? "shows" : "empty") + ", track 2 " +
                       (shows(track2) ? "shows" : "empty");
            }));
        const Place bar2 = run.PlaceOf("MA_TAKT_02"), bar6 = run.PlaceOf("MA_TAKT_06");
        // The clip's place along the row's middle, where its light body
        // begins: the background behind it and its selection frame do not
        // count. The arranger has just widened again after the mixer: the
        // place is taken once the row has stood still.
        run.Settled(track1, kLookStep);
        const int32_t at2 = ClipLeft(desk, track1);
        ASSERT_GE(at2, 0) << "no clip on track 1";
        auto near = [&](int32_t x) { return std::abs(ClipLeft(desk, track1) - x) <= 4; };
        run.Drag(bar2.x + 10, track1.Cy(), bar6.x + 10, track1.Cy());
        ASSERT_TRUE(ProgramDesktop::WaitFor(
            "the clip moved right of " + std::to_string(at2), [&] { return ClipLeft(desk, track1) > at2 + 20; },
            [&] { return "the clip begins at " + std::to_string(ClipLeft(desk, track1)); }));
        desk.MoveTo(arranger.Cx(), arranger.y + arranger.h - 20);
        ASSERT_TRUE(run.WaitKeysReachMain());
        run.CtrlKey("z");
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            "Ctrl+Z's clip back at " + std::to_string(at2), [&] { return near(at2); },
            [&] { return "the clip begins at " + std::to_string(ClipLeft(desk, track1)); }));
        EXPECT_TRUE(run.Grab("9-undone"));
        run.CtrlKey("y");
        // The redone clip left bar 2 again.
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            "Ctrl+Y's clip moved again", [&] { return ClipLeft(desk, track1) > at2 + 20; },
            [&] { return "the clip begins at " + std::to_string(ClipLeft(desk, track1)); }));
        EXPECT_TRUE(run.Grab("9-redone"));
        run.Click(run.PlaceOf("MA_CLOSE"));
        ASSERT_TRUE(ProgramDesktop::WaitFor(
            "the end question", [&] { return BoxShown(); }, [&] { return std::string(BoxMessage().message()); }));
        PressBox("DB_BUTTON1");
        EXPECT_TRUE(run.WaitTakenIn("Yes to the end question"));
        EXPECT_FALSE(run.Process().WaitEnd(1s)) << "the changed song was dropped without a question";
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            "the question before the song is dropped", [&] { return BoxShown(); },
            [&] { return std::string(BoxMessage().message()); }));
        EXPECT_TRUE(run.Grab("9-question"));
        PressBox("DB_BUTTON2");
        EXPECT_FALSE(run.Process().WaitEnd(1s)) << "No ended the program";
    }
    EXPECT_TRUE(run.Terminate());
}

// The slider right of the tempo is the level of the clip clicked last: a
// click on a clip shows that clip's level, a drag sets it (the level is the
// slider's value squared), and the export plays the clip that much quieter.
TEST_F(FirstSong, TheClipSliderShowsAndSetsTheClickedClipsLevel) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    // Two clips of one tone on track 1: bars 1-2 and bars 3-4.
    fs::create_directories(run.Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run.Data() / "Mix" / "start.mix", 4));
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const Place track1 = TrackRow(1), slider = run.PlaceOf("MA_SAMPLEVOLUME_SCROLL");
    ASSERT_TRUE(ProgramDesktop::WaitFor("a clip on track 1", [&] { return ClipLeft(Desk(), track1) >= 0; }));
    const Place first = run.PlaceOf("MA_TAKT_01"), second = run.PlaceOf("MA_TAKT_03");
    const auto headNear = [&](double value) {
        return ProgramDesktop::WaitFor(
            "the clip slider's head at " + std::to_string(value),
            [&] { return std::abs(DrawnHeadX("MA_SAMPLEVOLUME_SCROLL", "") - HeadX(slider, value)) <= 3; },
            [&] { return "head at " + std::to_string(DrawnHeadX("MA_SAMPLEVOLUME_SCROLL", "")); });
    };

    // A clip at its full level: the head at the slider's right end.
    run.Click({first.Cx(), track1.y, 1, track1.h});
    EXPECT_TRUE(headNear(1.0)) << "the slider does not show the clicked clip's level";
    run.Grab("clip-level-clicked");
    // Half way: the clip at a quarter of its level.
    run.Drag(HeadX(slider, 1.0), slider.Cy(), HeadX(slider, 0.5), slider.Cy());
    ASSERT_TRUE(headNear(0.5));
    const double set =
        double(DrawnHeadX("MA_SAMPLEVOLUME_SCROLL", "") - slider.x - slider.h / 2) / double(slider.w - slider.h);
    // The other clip shows its own level, the first one its new one.
    run.Click({second.Cx(), track1.y, 1, track1.h});
    EXPECT_TRUE(headNear(1.0)) << "the second clip does not show its own level";
    run.Click({first.Cx(), track1.y, 1, track1.h});
    EXPECT_TRUE(headNear(0.5)) << "the first clip does not show the level it was given";
    run.Grab("clip-level-set");

    // The export: the first clip's span is quieter by the level set.
    const fs::path wave = run.Data() / "MIXWAVES" / "levels.wav";
    ASSERT_TRUE(run.ThroughNameDialog("e", "levels", wave)) << "Ctrl+E";
    const double bar = 4 * 60.0 / 140.0;
    const double quiet = SpanRms(wave, 0.25 * bar, 1.75 * bar), full = SpanRms(wave, 2.25 * bar, 3.75 * bar);
    ASSERT_GT(full, 100.0) << "the second clip is not heard in the export";
    const double heardDb = 20 * std::log10(std::max(quiet, 1e-9) / full), expectedDb = 20 * std::log10(set * set);
    std::printf("clip level: slider %.3f, expected %.2f dB, heard %.2f dB\n", set, expectedDb, heardDb);
    EXPECT_NEAR(heardDb, expectedDb, 1.0) << "the clip's level is not heard in the export";
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
