// The animator scene in the real program on a private X desktop, as a user
// meets it: MAIN's Animator button opens the scene with the 3D view on its
// place; while the song plays the full-screen button puts the view over the
// whole screen, and Escape brings the scene back with the view in its place
// and the button dark. The menu key's "Export video..." opens the video
// export, whose Start writes the song's animation and sound into an AVI file
// of the default settings, read back with ffprobe; Ctrl+E then exports the
// song as "song.mp3". A song with the pool's Sky and Cube on the animator's
// tracks shows them in the view while it plays, moving with the song. The
// screens stay in the build's artefact folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "testing/shell/MediaProbe.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

// The tone song plays for about two minutes: longer than the test on a busy
// machine.
constexpr int kLongSongBars = 64;

class AnimatorDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "animator", .log = true}};
    kv::test::XDesktop& Desk() { return run.Desk(); }

    // Every look at a place is black: the 3D view of a song without pictures
    // (the skin has no pure black there).
    bool Black(const Place& p) {
        const std::vector<uint32_t> look = Sample(Desk(), p, 7);
        return !look.empty() && std::all_of(look.begin(), look.end(), [](uint32_t c) { return Near(c, 0); });
    }
    std::string Seen(const Place& p) {
        const std::vector<uint32_t> look = Sample(Desk(), p, 7);
        const auto lit = std::count_if(look.begin(), look.end(), [](uint32_t c) { return !Near(c, 0); });
        return std::to_string(lit) + " of " + std::to_string(look.size()) + " looks not black";
    }
    // The mean of a place's looks' channels (0 to 255).
    double Level(const Place& p) {
        const std::vector<uint32_t> look = Sample(Desk(), p, 7);
        double sum = 0;
        for (uint32_t c : look) sum += double((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3;
        return look.empty() ? 0 : sum / double(look.size());
    }
    // Most of a place's looks are not black: the song's sky fills the view.
    bool MostlyLit(const Place& p) {
        const std::vector<uint32_t> look = Sample(Desk(), p, 7);
        const auto lit = std::count_if(look.begin(), look.end(), [](uint32_t c) { return !Near(c, 0); });
        return !look.empty() && size_t(lit) * 2 > look.size();
    }
};

TEST_F(AnimatorDesktop, TheSongsSkyAndCubeFillTheViewAndMoveWithTheSong) {
    KV_SKIP_UNLESS_RUNNING(run);
    fs::create_directories(run.Data() / "Mix");
    ASSERT_TRUE(WriteAnimatedToneSong(ProgramDesktop::ProgramFolder(), run.Data() / "Mix" / "start.mix", kLongSongBars))
        << "the song with the sky and the cube could not be made";
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    ASSERT_TRUE(run.WaitSongNameShown());
    run.Click(run.PlaceOf("MA_ANIMATOR"));
    Desk().MoveTo(2, 2);
    ASSERT_TRUE(run.WaitSceneShows("ANIMATOR", "AN_FULLSCREEN", false));
    const Place view = run.PlaceOf("AN_PREVIEWWINDOW", "ANIMATOR");
    // Stopped, the view is black.
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the black view of a song that does not play", [&] { return Black(view); }, [&] { return Seen(view); }));

    // While the song plays the sky fills the view and the camera moves
    // through it: the view changes from one look to another.
    run.Click(run.PlaceOf("MA_PLAY"));
    Desk().MoveTo(2, 2);
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the play button to light", [&] { return bool(run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), true)); }));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the song's sky in the view", [&] { return MostlyLit(view); }, [&] { return Seen(view); }));
    run.Grab("sky");
    const std::vector<uint32_t> playing = Sample(Desk(), view, 7);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the view to move with the song",
        [&] { return Differences(Sample(Desk(), view, 7), playing) * 10 > playing.size(); },
        [&] {
            return std::to_string(Differences(Sample(Desk(), view, 7), playing)) + " of " +
                   std::to_string(playing.size()) + " looks changed";
        }));
    run.Grab("playing");

    // The ambient light colours the sky: its brightness at the left end
    // darkens the view, at the right end the sky is bright again.
    const Place brightness = run.PlaceOf("AN_BRIGHTNESS01", "ANIMATOR");
    const double lit = Level(view);
    const auto dragBrightnessTo = [&](int32_t x) {
        const int32_t head = run.DrawnHeadX("AN_BRIGHTNESS01", "ANIMATOR");
        ASSERT_GE(head, 0) << "the ambient brightness scroller's head is not on the screen";
        ASSERT_TRUE(run.Drag(head, brightness.Cy(), x, brightness.Cy()));
        Desk().MoveTo(2, 2);
    };
    dragBrightnessTo(brightness.x);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the view darkened by the ambient brightness", [&] { return Level(view) * 3 < lit; },
        [&] { return "level " + std::to_string(Level(view)) + ", lit " + std::to_string(lit); }));
    run.Grab("ambient-dark");
    dragBrightnessTo(brightness.x + brightness.w - 1);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the view bright again", [&] { return Level(view) > lit * 0.8; },
        [&] { return "level " + std::to_string(Level(view)) + ", lit " + std::to_string(lit); }));
    run.Grab("ambient-bright");

    EXPECT_TRUE(run.Terminate());
}

TEST_F(AnimatorDesktop, TheViewFillsTheScreenWhileTheSongPlaysAndEscapeBringsTheSceneBack) {
    KV_SKIP_UNLESS_RUNNING(run);
    fs::create_directories(run.Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run.Data() / "Mix" / "start.mix", kLongSongBars));
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    EXPECT_EQ(run.Log().find("start-up block failed: 3D animator"), std::string::npos) << run.Log();

    run.Click(run.PlaceOf("MA_ANIMATOR"));
    Desk().MoveTo(2, 2);
    ASSERT_TRUE(ProgramDesktop::WaitFor("the animator scene's full-screen button",
                                        [&] { return run.SceneShows("ANIMATOR", "AN_FULLSCREEN", false); }));
    const Place view = run.PlaceOf("AN_PREVIEWWINDOW", "ANIMATOR");
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the 3D view on its place", [&] { return Black(view); }, [&] { return Seen(view); }));
    run.Grab("scene");

    run.Click(run.PlaceOf("MA_PLAY"));
    Desk().MoveTo(2, 2);
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the play button to light", [&] { return bool(run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), true)); }));

    // Full screen: the view covers MAIN, its buttons and the scene alike.
    const Place mainButton = run.PlaceOf("MA_MAIN"), fullScreenButton = run.PlaceOf("AN_FULLSCREEN", "ANIMATOR");
    ASSERT_FALSE(Black(mainButton));
    run.Click(fullScreenButton);
    // The pointer leaves the button: resting on it when the scene comes back,
    // it would bring up the button's tip over the button.
    Desk().MoveTo(2, 2);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the 3D view over the whole screen",
        [&] { return Black(mainButton) && Black(fullScreenButton) && Black(run.PlaceOf("MA_PLAY")); },
        [&] { return "MAIN's arranger button: " + Seen(mainButton); }));
    run.Grab("fullscreen");
    // Escape goes to the window that has the keyboard: the view's, once the
    // window manager has made it the active one.
    const auto viewActive = [&] {
        int x = 0, y = 0, w = 0, h = 0;
        const unsigned long active = Desk().ActiveWindow();
        return active != 0 && Desk().Geometry(active, x, y, w, h) && w >= run.Width() && h >= run.Height();
    };
    EXPECT_TRUE(ProgramDesktop::WaitFor("the full-screen view active", viewActive,
                                        [&] { return "active X window " + std::to_string(Desk().ActiveWindow()); }));

    Desk().GetKey("Escape");
    EXPECT_TRUE(ProgramDesktop::WaitFor("MAIN and the scene back, the full-screen button dark", [&] {
        return !Black(mainButton) && run.SceneShows("ANIMATOR", "AN_FULLSCREEN", false) &&
               run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), true);
    }));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the 3D view back on its place", [&] { return Black(view); }, [&] { return Seen(view); }));
    run.Grab("back");
    EXPECT_TRUE(run.Terminate());
}

// The loudest sample in dBFS (-inf for silence).
double PeakDb(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (const int16_t v : samples) peak = std::max(peak, std::abs(int(v)));
    return peak == 0 ? -INFINITY : 20 * std::log10(peak / 32768.0);
}

TEST_F(AnimatorDesktop, TheMenusExportVideoWritesTheSongAsAnAviFile) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libKuvoWMExport.so"))
        GTEST_SKIP() << "the media export is not built";
    fs::create_directories(run.Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run.Data() / "Mix" / "start.mix"));
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    run.Click(run.PlaceOf("MA_ANIMATOR"));
    ASSERT_TRUE(run.WaitSceneShows("ANIMATOR", "AN_FULLSCREEN", false));

    // The menu key opens the scene's menu as a window of its own, which
    // takes the keys once the program has drawn it: Up from no row chooses
    // the last, "Export video...".
    const size_t windowsBefore = MappedWindows(Desk().DisplayName()).size();
    run.Click(run.PlaceOf("MA_CONTEXT"));
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the animator's menu open", [&] { return MappedWindows(Desk().DisplayName()).size() > windowsBefore; },
        [&] { return std::to_string(MappedWindows(Desk().DisplayName()).size()) + " mapped windows"; }));
    ASSERT_TRUE(run.WaitTakenIn("the menu drawn"));
    run.Grab("menu");
    Desk().GetKey("Up");
    ASSERT_TRUE(run.WaitTakenIn("the last row marked"));
    Desk().GetKey("Return");
    ASSERT_TRUE(run.WaitSceneShows("VIDEOEXPORT", "VE_START", false)) << run.Log();
    // The target field shows the default target and the box beside Start
    // the settings before anything is pressed.
    const Place target = run.PlaceOf("VE_PATH", "VIDEOEXPORT"), settings = run.PlaceOf("VE_TEXT", "VIDEOEXPORT");
    EXPECT_TRUE(ProgramDesktop::WaitFor("the target and the settings shown", [&] {
        return ShowsSomething(Desk(), target, 2) && ShowsSomething(Desk(), settings, 2);
    }));
    run.Grab("videoexport");

    const fs::path videos = run.Data() / "VIDEO";
    EXPECT_TRUE(AviFiles(videos).empty());
    const size_t windowsOfTheScene = MappedWindows(Desk().DisplayName()).size();
    run.Press("VIDEOEXPORT", "VE_START");
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the video written into " + videos.string(), [&] { return AviFiles(videos).size() == 1; },
        [&] { return run.Log(); }));
    // The export ends with the scene in its place again.
    EXPECT_TRUE(run.WaitSceneShows("VIDEOEXPORT", "VE_START", false));
    run.Grab("exported");
    const fs::path avi = AviFiles(videos).front();
    EXPECT_EQ(avi.filename().string().rfind("_Video.avi"), avi.filename().string().size() - 10) << avi;

    // The default settings: 320 x 240 at 12 frames a second, the song's
    // sound as 16-bit PCM at 44.1 kHz in stereo, both as long as the song
    // within a frame.
    const auto video = ProbeStream(avi, "v", "codec_name,width,height,r_frame_rate,duration");
    const auto audio = ProbeStream(avi, "a", "codec_name,sample_rate,channels");
    EXPECT_EQ(video.count("codec_name"), 1u) << "no picture in " << avi;
    EXPECT_EQ(video.count("width") ? video.at("width") : "", "320");
    EXPECT_EQ(video.count("height") ? video.at("height") : "", "240");
    EXPECT_EQ(video.count("r_frame_rate") ? video.at("r_frame_rate") : "", "12/1");
    EXPECT_EQ(audio.count("codec_name") ? audio.at("codec_name") : "", "pcm_s16le");
    EXPECT_EQ(audio.count("sample_rate") ? audio.at("sample_rate") : "", "44100");
    EXPECT_EQ(audio.count("channels") ? audio.at("channels") : "", "2");
    const double videoSeconds = video.count("duration") ? std::strtod(video.at("duration").c_str(), nullptr) : 0;
    const std::vector<int16_t> sound = DecodedSound(avi);
    const double audioSeconds = double(sound.size() / 2) / 44100;
    EXPECT_GT(videoSeconds, 1.0);
    EXPECT_NEAR(videoSeconds, audioSeconds, 1.0 / 12) << "picture and sound of different lengths";
    // The tone is heard in the file.
    EXPECT_GT(PeakDb(sound), -30.0);

    // Back in the animator, Ctrl+E with a name ending in ".mp3" exports the
    // song compressed, as long as the video's sound.
    // The progress box has gone before the scene takes clicks again.
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the progress box gone", [&] { return MappedWindows(Desk().DisplayName()).size() == windowsOfTheScene; },
        [&] { return std::to_string(MappedWindows(Desk().DisplayName()).size()) + " mapped windows"; }));
    ASSERT_TRUE(run.WaitTakenIn("the scene back after the export"));
    run.Press("VIDEOEXPORT", "VE_CLOSE");
    ASSERT_TRUE(run.WaitSceneShows("ANIMATOR", "AN_FULLSCREEN", false)) << run.Log();
    const fs::path mp3 = run.Data() / "MIXWAVES" / "song.mp3";
    ASSERT_TRUE(run.ThroughNameDialog("e", "song.mp3", mp3)) << run.Log();
    EXPECT_FALSE(fs::exists(run.Data() / "MIXWAVES" / "song.mp3.wav"));
    const auto compressed = ProbeStream(mp3, "a", "codec_name,sample_rate,duration");
    EXPECT_EQ(compressed.count("codec_name") ? compressed.at("codec_name") : "", "mp3");
    const double mp3Seconds =
        compressed.count("duration") ? std::strtod(compressed.at("duration").c_str(), nullptr) : 0;
    EXPECT_NEAR(mp3Seconds, audioSeconds, 0.05) << "the MP3 is not as long as the song";
    EXPECT_GT(PeakDb(DecodedSound(mp3)), -30.0);
    run.Grab("mp3");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
