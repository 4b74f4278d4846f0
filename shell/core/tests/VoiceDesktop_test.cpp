// The voice generator in the real program on a private X desktop, speaking
// through espeak-ng: MAIN's voice button opens the scene, a typed text is
// spoken to its end, and Ctrl+S with a typed name keeps it as a 44100 Hz
// sample in the save folder and in "My sounds". Every control of the scene
// is pressed once. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "testing/FileBytes.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace voice_desktop {

struct Sample {
    std::uint32_t rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

bool ReadSample(const fs::path& path, Sample& s) {
    kv::MappedWav w;
    kv::WavLimits limits;
    limits.maxDataBytes = std::uint64_t{1} << 28;
    if (w.Open(path.string(), limits) != kv::WavStatus::Ok || w.Frames() == 0) return false;
    s.rate = w.Format().sampleRate;
    s.channels = w.Format().channels;
    s.samples.resize(size_t(w.Frames()) * size_t(s.channels));
    w.Samples().CopyTo(s.samples.data(), s.samples.size());
    return true;
}

double RmsDbfs(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t v : s) sum += double(v) * double(v);
    const double rms = std::sqrt(sum / double(std::max<size_t>(s.size(), 1))) / 32768.0;
    return 20.0 * std::log10(std::max(rms, 1e-9));
}

class VoiceDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "voice", .log = true}};
    kv::test::XDesktop& Desk() { return run.Desk(); }
};

TEST_F(VoiceDesktop, ATypedTextIsSpokenAndKeptAsASample) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    run.Click(run.PlaceOf("MA_VOICEGENERATOR"));
    ASSERT_TRUE(run.WaitSceneShows("VOICEGENERATOR", "VG_PLAY", false)) << "the voice generator did not open";
    run.Grab("1-voice");

    // Each control once: a voice, the voice scroller and the three sliders.
    for (const char* control : {"VG_VOICELIST", "VG_VOICELIST_SCROLL_BG", "VG_SPEED", "VG_TUNE", "VG_VOLUME"}) {
        run.Click(run.PlaceOf(control, "VOICEGENERATOR"));
        ASSERT_TRUE(run.WaitTakenIn(control));
    }
    // The text replaces the default one.
    run.Click(run.PlaceOf("VG_TEXTFELD", "VOICEGENERATOR"));
    ASSERT_TRUE(run.WaitTakenIn("the click into the text"));
    Desk().GetKey("End");
    for (size_t i = 0; i < std::string("Play Your Music Loud!").size(); ++i) Desk().GetKey("BackSpace");
    Desk().TypeText(U"Hello musicians");
    ASSERT_TRUE(run.WaitTakenIn("the typed text"));
    run.Grab("2-typed");

    // Play: the words are heard and the play button goes out at their end.
    const size_t heard = run.SoundLevels().size();
    run.Click(run.PlaceOf("VG_PLAY", "VOICEGENERATOR"));
    Desk().MoveTo(2, 2);
    EXPECT_TRUE(run.SoundRises(heard)) << "nothing was spoken";
    EXPECT_TRUE(run.SoundFalls());
    EXPECT_TRUE(run.WaitSceneShows("VOICEGENERATOR", "VG_PLAY", false)) << "the play button stayed on";
    // Stop while nothing speaks changes nothing.
    run.Click(run.PlaceOf("VG_STOP", "VOICEGENERATOR"));
    ASSERT_TRUE(run.WaitTakenIn("the stop button"));

    // Ctrl+S, the name typed, Return: the sample is rendered and kept.
    run.CtrlKey("s");
    ASSERT_TRUE(run.WaitSceneShows("DIALOGBOX", "DB_BUTTON1", false)) << "Ctrl+S asked for no name";
    run.Click(run.PlaceOf("DB_TEXTEDIT", "DIALOGBOX"));
    ASSERT_TRUE(run.WaitTakenIn("the click into the name field"));
    Desk().GetKey("End");
    for (size_t i = 0; i < std::string("voice_001.wav").size(); ++i) Desk().GetKey("BackSpace");
    run.Type("hello");
    ASSERT_TRUE(run.WaitTakenIn("the typed name"));
    Desk().GetKey("Return");
    const fs::path saved = run.Data() / "RECSAV" / "hello.wav";
    Sample s;
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "hello.wav saved", [&] { return ReadSample(saved, s); }, [&] { return run.Log(); }));
    EXPECT_EQ(s.rate, 44100u);
    const double seconds = double(s.samples.size()) / s.channels / s.rate;
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 5.0);
    EXPECT_GT(RmsDbfs(s.samples), -35.0);
    EXPECT_TRUE(ProgramDesktop::WaitFor("hello in the list of the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("hello") != std::string::npos;
    }));
    run.Grab("3-saved");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace voice_desktop
}  // namespace kv::shell::test
