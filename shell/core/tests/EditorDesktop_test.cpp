// The sample editor in the real program on a private X desktop, as a new
// user meets it: "Sample Editor" opens it on the EQ page; a Beats loop of
// the pool dragged onto the wave display shows there; the pages change;
// Space plays the loop and stops it; Ctrl+S and Return save it as
// effect_001.wav, a sound of the pool's own; the next start brings the loop
// and the effects back. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/WavFile.h"
#include "testing/FileBytes.h"
#include "testing/shell/ProgramDesktop.h"
#include "testing/shell/ScrollerKnob.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

constexpr int32_t kLookStep = 4;

// Where the second clip of a pool listing lies: right of the first, past a
// gap, on the first clip's row.
std::optional<std::pair<int32_t, int32_t>> SecondClip(kv::test::XDesktop& desk, const Place& view) {
    const auto [x0, y0] = FirstLoop(desk, view);
    bool gap = false;
    const kv::test::XDesktop::Area line = desk.ReadArea(x0, y0, view.x + view.w - x0, 1);
    for (int32_t x = x0; x < view.x + view.w; ++x) {
        const bool lit = Light(line.At(x, y0));
        if (!lit) gap = true;
        if (lit && gap) return std::pair{x + 8, y0};
    }
    return std::nullopt;
}

// The peak of a frame range of a 16-bit wave, and its RMS, as fractions of
// full scale.
struct Loudness {
    double peak = 0, rms = 0;
};
Loudness LoudnessOf(MappedWav& w, uint64_t from, uint64_t count) {
    Loudness l;
    double sum = 0;
    uint64_t n = 0;
    const unsigned char* data = w.Data();
    const uint64_t frames = std::min<uint64_t>(w.Frames(), from + count);
    for (uint64_t f = from; f < frames; ++f)
        for (uint64_t c = 0; c < 2; ++c) {
            const size_t at = size_t((f * 2 + c) * 2);
            const double v = int16_t(uint16_t(data[at] | data[at + 1] << 8)) / 32768.0;
            l.peak = std::max(l.peak, std::abs(v));
            sum += v * v;
            ++n;
        }
    l.rms = n ? std::sqrt(sum / double(n)) : 0;
    return l;
}

bool OpenWav(MappedWav& w, const fs::path& path) {
    WavLimits limits;
    limits.maxDataBytes = uint64_t{1} << 30;
    return w.Open(path.string(), limits) == WavStatus::Ok && w.Format().sampleRate == 44100 &&
           w.Format().channels == 2 && w.Format().bitsPerSample == 16;
}

class EditorDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "editor", .log = true}};
    kv::test::XDesktop& Desk() { return run.Desk(); }
};

TEST_F(EditorDesktop, ANewUserEditsAPoolLoopHearsItAndSavesIt) {
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libKvWaveEditorCtrl.so"))
        GTEST_SKIP() << "the wave editor control is not built";
    kv::test::XDesktop& desk = Desk();
    ASSERT_TRUE(run.Start()) << "MAIN did not show";

    // 1. "Sample Editor" opens the editor on its EQ page.
    run.Click(run.PlaceOf("MA_EFFECTBAY"));
    desk.MoveTo(2, 2);
    ASSERT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", false)) << "the sample editor did not open";
    EXPECT_TRUE(run.WaitSceneShows("EQ", "FX_EQ_ON", false)) << "the EQ page did not show";
    const Place wave = run.PlaceOf("FX_WAVEEDITOR", "FXBOX");
    EXPECT_TRUE(
        ProgramDesktop::WaitFor("the wave display drawn", [&] { return ShowsSomething(desk, wave, kLookStep); }));
    run.Grab("1-editor");
    // MAIN's Editor button lights as the Mixer's does; the shared display
    // names the empty editor instead of going blank; both scrollers of the
    // empty display stand at their start.
    EXPECT_TRUE(run.WaitSceneShows("MAIN", "MA_EFFECTBAY", true)) << "the Editor button did not light";
    EXPECT_TRUE(run.WaitSceneShows("MAIN", "MA_MAIN", false)) << "the Arranger button stayed lit";
    for (const char* display : {"MA_DISPLAY_NAME", "MA_DISPLAY_TIME", "MA_DISPLAY_TAKT"}) {
        const Place p = run.PlaceOf(display);
        EXPECT_TRUE(ProgramDesktop::WaitFor(std::string(display) + " showing a text",
                                            [&] { return ShowsSomething(desk, p, 1); }));
    }
    const Place waveScroll = run.PlaceOf("FX_WAVE_SCROLL", "FXBOX");
    const Place zoomScroll = run.PlaceOf("FX_ZOOM_SCROLL", "FXBOX");
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the zoom scroller at its start", [&] { return std::abs(KnobFraction(desk, zoomScroll)) < 0.02; },
        [&] { return "at " + std::to_string(KnobFraction(desk, zoomScroll)); }));
    EXPECT_LT(std::abs(KnobFraction(desk, waveScroll)), 0.02);
    const std::vector<uint32_t> empty = Sample(desk, wave, kLookStep);
    // A first look at the ECHO page (before the pool lies over its lower
    // part).
    run.Press("FXBOX", "FX_FXECHO");
    EXPECT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_ON", false)) << "the echo page did not show";
    // The sliders stand where the preset the list names puts them ("Slap
    // back": time 80, feedback 100, volume 450 of 1000).
    {
        const struct {
            const char* slider;
            double at;
        } rows[] = {{"FX_ECHO_TIME", 0.08}, {"FX_ECHO_FEEDBACK", 0.10}, {"FX_ECHO_VOLUME", 0.45}};
        for (const auto& row : rows) {
            const Place p = run.PlaceOf(row.slider, "ECHO");
            EXPECT_TRUE(ProgramDesktop::WaitFor(
                std::string(row.slider) + " at its preset",
                [&] { return std::abs(KnobFraction(desk, p) - row.at) < 0.03; },
                [&] { return "at " + std::to_string(KnobFraction(desk, p)); }));
        }
    }
    // A click on a type lights it and puts out the one lit before.
    run.Press("ECHO", "FX_ECHO_ZWEI");
    EXPECT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_ZWEI", true)) << "the second echo type did not light";
    EXPECT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_EINS", false)) << "the first echo type stayed lit";
    run.Press("ECHO", "FX_ECHO_EINS");
    EXPECT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_EINS", true)) << "the first echo type did not light again";
    run.Press("FXBOX", "FX_FXEQ");
    EXPECT_TRUE(run.WaitSceneShows("EQ", "FX_EQ_ON", false));

    // 2. A Beats loop of the pool dragged onto the wave display shows there.
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    // The pool may light its first category as it opens: the wait is for a
    // key it leaves alone.
    const bool poolOpen = run.WaitSceneShows("SAMPLEPOOL", "SP_MYSOUNDS", false);
    run.Grab("2-pool");
    ASSERT_TRUE(poolOpen) << "the pool did not open";
    const Place view = run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL");
    run.Click(run.PlaceOf("SP_BEATS", "SAMPLEPOOL"));
    ASSERT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_BEATS", true)) << "Beats did not light";
    ASSERT_TRUE(run.SettledListing(view)) << "the pool's archive view shows no loops";
    const auto [loopX, loopY] = FirstLoop(desk, view);
    desk.MoveTo(loopX, loopY);
    ASSERT_TRUE(run.WaitTakenIn("the pointer on the first loop"));
    run.Drag(loopX, loopY, wave.Cx(), wave.y + wave.h / 3);
    EXPECT_TRUE(ProgramDesktop::WaitFor("the loop's wave in the display", [&] {
        // The wave's lines over the display's picture.
        return Differences(Sample(desk, wave, kLookStep), empty) > 100;
    }));
    run.Grab("2-loaded");

    // 3. The pages change what the editor shows below the display.
    run.Press("FXBOX", "FX_FXECHO");
    EXPECT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_ON", false)) << "the echo page did not show";
    run.Press("ECHO", "FX_ECHO_ON");
    EXPECT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_ON", true)) << "echo did not switch on";
    run.Press("FXBOX", "FX_FXTIME");
    EXPECT_TRUE(run.WaitSceneShows("TIME", "FX_TIME_ON", false)) << "the time page did not show";
    run.Grab("3-time");
    run.Press("FXBOX", "FX_FXEQ");
    EXPECT_TRUE(run.WaitSceneShows("EQ", "FX_EQ_ON", false));

    // 4. Space plays the loop with its effects to its end; with Loop on it
    // repeats until Space stops it.
    const size_t from = run.SoundLevels().size();
    desk.MoveTo(2, 2);
    desk.GetKey("space");
    EXPECT_TRUE(run.SoundRises(from)) << "the edited loop was not heard";
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", true)) << "PLAY did not light";
    run.Grab("4-playing");
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", false)) << "the loop did not end";
    EXPECT_TRUE(run.SoundFalls()) << "the loop went on sounding";
    const std::vector<int> played = run.SoundLevels();
    run.Press("FXBOX", "FX_LOOP");
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_LOOP", true));
    const size_t looped = run.SoundLevels().size();
    desk.GetKey("space");
    EXPECT_TRUE(run.SoundRises(looped)) << "the looped loop was not heard";
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", true)) << "PLAY did not light";
    desk.GetKey("space");
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", false)) << "Space did not stop";
    EXPECT_TRUE(run.SoundFalls()) << "the loop went on sounding";

    // 5. Ctrl+S proposes effect_001; Return saves it into the effect folder,
    // a whole 44.1 kHz 16-bit stereo wave, listed among the user's sounds.
    run.CtrlKey("s");
    ASSERT_TRUE(run.WaitSceneShows("DIALOGBOX", "DB_BUTTON1", false)) << "Ctrl+S asked for no name";
    run.Grab("5-name");
    desk.GetKey("Return");
    const fs::path saved = run.Data() / "EFFECSAV" / "effect_001.wav";
    EXPECT_TRUE(ProgramDesktop::WaitFor("effect_001.wav written", [&] {
        MappedWav w;
        return OpenWav(w, saved) && w.Frames() > 44100;
    }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("effect_001 in the list of the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("effect_001") != std::string::npos;
    }));
    uint64_t loopFrames = 0;
    {
        MappedWav w;
        ASSERT_TRUE(OpenWav(w, saved));
        loopFrames = w.Frames();
    }
    // The loop was heard above -30 dBFS for about its length (10 ms ticks;
    // its quiet tail and a late first tick aside).
    {
        constexpr int kHeard = 1036;
        size_t first = played.size(), last = 0;
        for (size_t i = from; i < played.size(); ++i)
            if (played[i] > kHeard) {
                first = std::min(first, i);
                last = i;
            }
        ASSERT_LT(first, played.size());
        const double heard = double(last - first + 1) / 100.0, length = double(loopFrames) / 44100.0;
        EXPECT_GT(heard, 0.6 * length) << "heard " << heard << " s of a loop of " << length << " s";
        EXPECT_LT(heard, 1.2 * length) << "heard " << heard << " s of a loop of " << length << " s";
    }

    // 5b. A drag over the loop's second beat selects it; while the
    // selection plays, Ctrl+X stops playback and cuts the beat. Then the
    // start faded in, all of it normalised.
    const int32_t cutFrom = wave.x + wave.w / 4, cutTo = wave.x + wave.w / 2;
    ASSERT_TRUE(run.Drag(cutFrom, wave.Cy(), cutTo, wave.Cy()));
    ASSERT_TRUE(run.Settled(wave, kLookStep));
    const std::vector<uint32_t> selected = Sample(desk, wave, kLookStep);
    const size_t replay = run.SoundLevels().size();
    run.Press("FXBOX", "FX_PLAY");
    EXPECT_TRUE(run.SoundRises(replay)) << "the selection was not heard";
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", true)) << "PLAY did not light";
    run.CtrlKey("x");
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", false)) << "the cut did not stop playback";
    EXPECT_TRUE(run.SoundFalls()) << "the loop went on sounding after the cut";
    EXPECT_TRUE(ProgramDesktop::WaitFor("the cut shown",
                                        [&] { return Differences(Sample(desk, wave, kLookStep), selected) > 100; }));
    run.Grab("5-cut");
    // From a sixth of the way in to beyond the display's left edge: the
    // selection starts at the first frame.
    ASSERT_TRUE(run.Drag(wave.x + wave.w / 6, wave.Cy(), wave.x - 20, wave.Cy()));
    run.Press("FXBOX", "FX_FADEIN");
    ASSERT_TRUE(run.WaitTakenIn("the fade in"));
    run.CtrlKey("a");
    ASSERT_TRUE(run.WaitTakenIn("the whole loop selected"));
    run.Press("FXBOX", "FX_NORMALIZE");
    ASSERT_TRUE(run.WaitTakenIn("the normalisation"));
    run.Grab("5-faded");
    // A name of the user's own: the proposal (effect_002.wav) erased, "myloop" typed.
    run.CtrlKey("s");
    ASSERT_TRUE(run.WaitSceneShows("DIALOGBOX", "DB_BUTTON1", false)) << "the second Ctrl+S asked for no name";
    // The field takes the keys once clicked.
    run.Click(run.PlaceOf("DB_TEXTEDIT", "DIALOGBOX"));
    ASSERT_TRUE(run.WaitTakenIn("the click into the name field"));
    desk.GetKey("End");
    for (size_t i = 0; i < std::string("effect_002.wav").size(); ++i) desk.GetKey("BackSpace");
    run.Type("myloop");
    ASSERT_TRUE(run.WaitTakenIn("the typed name"));
    run.Grab("5-myloop");
    desk.GetKey("Return");
    const fs::path mine = run.Data() / "EFFECSAV" / "myloop.wav";
    EXPECT_TRUE(ProgramDesktop::WaitFor("myloop.wav written", [&] {
        MappedWav w;
        return OpenWav(w, mine);
    }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("myloop in the list of the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("myloop") != std::string::npos;
    }));
    // The saved loop is the loop less the cut (within a display column at
    // each end of the drag), starts faded in and sounds loud once normalised.
    {
        MappedWav w;
        ASSERT_TRUE(OpenWav(w, mine));
        const double column = double(loopFrames) / double(wave.w);
        const double cut = double(cutTo - cutFrom) * column;
        EXPECT_NEAR(double(w.Frames()), double(loopFrames) - cut, 2 * column);
        EXPECT_LT(LoudnessOf(w, 0, 64).peak, 0.01) << "the first 64 frames are not under -40 dBFS";
        EXPECT_GT(LoudnessOf(w, 0, w.Frames()).rms, 0.1) << "the loop's RMS is not above -20 dBFS";
    }

    // The pool lists it among the user's sounds; a double click previews it.
    run.Click(run.PlaceOf("SP_MYSOUNDS", "SAMPLEPOOL"));
    ASSERT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_MYSOUNDS", true)) << "My sounds did not open";
    ASSERT_TRUE(run.SettledListing(view)) << "My sounds lists no sound";
    const std::optional<std::pair<int32_t, int32_t>> myloop = SecondClip(desk, view);
    ASSERT_TRUE(myloop) << "My sounds lists no second sound";
    run.Grab("5-mysounds");
    ASSERT_TRUE(run.SoundFalls());
    const size_t preview = run.SoundLevels().size();
    desk.Click(myloop->first, myloop->second);
    desk.Click(myloop->first, myloop->second);
    EXPECT_TRUE(run.SoundRises(preview)) << "the preview of myloop was not heard";
    EXPECT_TRUE(run.SoundFalls()) << "the preview did not end";

    // The VOCODER page takes a Beats loop dropped on its display as the
    // carrier: its name and its wave show.
    run.Press("FXBOX", "FX_FXVOCODER");
    ASSERT_TRUE(run.WaitSceneShows("VOCODER", "FX_VOCODER_ON", false)) << "the vocoder page did not show";
    const Place carrier = run.PlaceOf("FX_VOCODERWAVE", "VOCODER");
    const Place carrierName = run.PlaceOf("FX_NAME_TEXT", "VOCODER");
    run.Settled(carrier, kLookStep);
    const std::vector<uint32_t> noCarrier = Sample(desk, carrier, kLookStep);
    const std::vector<uint32_t> noName = Sample(desk, carrierName, 2);
    run.Click(run.PlaceOf("SP_BEATS", "SAMPLEPOOL"));
    ASSERT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_BEATS", true));
    ASSERT_TRUE(run.SettledListing(view)) << "the pool's archive view shows no loops";
    const auto [beatX, beatY] = FirstLoop(desk, view);
    desk.MoveTo(beatX, beatY);
    ASSERT_TRUE(run.WaitTakenIn("the pointer on the first loop"));
    run.Drag(beatX, beatY, carrier.Cx(), carrier.y + carrier.h / 3);
    EXPECT_TRUE(ProgramDesktop::WaitFor("the carrier's wave shown",
                                        [&] { return Differences(Sample(desk, carrier, kLookStep), noCarrier) > 50; }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the carrier's name shown",
                                        [&] { return Differences(Sample(desk, carrierName, 2), noName) > 10; }));
    run.Grab("5-carrier");

    // 6. The next start brings the effect settings and the last loop back.
    ASSERT_TRUE(run.Terminate());
    ASSERT_TRUE(run.Start()) << "the restart did not show MAIN";
    run.Click(run.PlaceOf("MA_EFFECTBAY"));
    ASSERT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", false)) << "the sample editor did not open after the restart";
    EXPECT_TRUE(ProgramDesktop::WaitFor("the last loop in the display after the restart",
                                        [&] { return Differences(Sample(desk, wave, kLookStep), empty) > 100; }));
    run.Press("FXBOX", "FX_FXECHO");
    EXPECT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_ON", true)) << "echo was off after the restart";
    run.Grab("6-restart");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
