// The recording studio in the real program on a private X desktop, recording
// from SDL's disk capture driver, which reads a generated tone in real time
// in place of a sound card: MAIN's record button opens the studio, Record
// takes the tone, Stop ends the take, Play plays it to its end, and Ctrl+S
// with a typed name keeps it in the save folder, in "My sounds" and on the
// record track. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "testing/FileBytes.h"
#include "testing/ToneMeasure.h"
#include "testing/shell/CaptureTone.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

constexpr int kRate = 44100;
// The take: the file's samples once its header declares them.
struct Take {
    int channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};
bool ReadTake(const fs::path& path, Take& take) {
    kv::MappedWav w;
    kv::WavLimits limits;
    limits.maxDataBytes = std::uint64_t{1} << 28;
    if (w.Open(path.string(), limits) != kv::WavStatus::Ok || w.Frames() == 0) return false;
    take.channels = w.Format().channels;
    take.bits = w.Format().bitsPerSample;
    take.rate = w.Format().sampleRate;
    take.samples.resize(size_t(w.Frames()) * size_t(take.channels));
    w.Samples().CopyTo(take.samples.data(), take.samples.size());
    return true;
}

// The pitch over the samples after the first 50 ms.
double Frequency(const std::vector<std::int16_t>& s) {
    const size_t from = kRate / 20;
    if (s.size() <= from + kRate / 10) return 0;
    return kv::test::ToneHertz(std::span<const std::int16_t>(s).subspan(from));
}

int Peak(const std::vector<std::int16_t>& s) { return kv::test::PeakOf(s); }

class RecordingDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "recording", .log = true}};
    kv::test::XDesktop& Desk() { return run.Desk(); }
};

TEST_F(RecordingDesktop, ATakeIsRecordedPlayedAndKeptOnItsTrack) {
    KV_SKIP_UNLESS_RUNNING(run);
    const fs::path tone = run.Home() / "tone.raw";
    ASSERT_TRUE(WriteCaptureTone(tone, 440.0, 4.0));
    // The program inherits the capture driver; its sound output stays on the null device.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", tone.c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILE", (run.Home() / "out.raw").c_str(), 1);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILEIN");
    ::unsetenv("SDL_DISKAUDIOFILE");

    run.Click(run.PlaceOf("MA_RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_RECORD", false)) << "the studio did not open";
    // Track 2.
    run.Click(run.PlaceOf("RS_UP", "RECORDINGSTUDIO"));
    run.Grab("1-studio");

    const fs::path temp = run.Home() / "cache" / "Vimba50" / "RecordTemp.wav";
    run.Click(run.PlaceOf("RS_RECORD", "RECORDINGSTUDIO"));
    // Two seconds of input reach the take as the driver delivers them.
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "two seconds recorded", [&] { return fs::exists(temp) && fs::file_size(temp) >= 44 + 2 * 2 * kRate; },
        [&] { return run.Log(); }));
    run.Click(run.PlaceOf("RS_STOP", "RECORDINGSTUDIO"));
    Desk().MoveTo(2, 2);
    Take take;
    ASSERT_TRUE(ProgramDesktop::WaitFor("the take finished", [&] { return ReadTake(temp, take); }));
    EXPECT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_RECORD", false)) << "the record button stayed on";
    run.Grab("2-stopped");
    EXPECT_EQ(take.channels, 1);
    EXPECT_EQ(take.rate, 44100u);
    EXPECT_EQ(take.bits, 16);
    const double seconds = double(take.samples.size()) / kRate;
    EXPECT_GE(seconds, 1.7);
    EXPECT_LE(seconds, 3.0);
    EXPECT_NEAR(Frequency(take.samples), 440.0, 440.0 * 0.02);
    EXPECT_GT(Peak(take.samples), 1036);  // above -30 dBFS

    // Play: the take is heard, and the studio stops by itself at its end.
    const size_t heard = run.SoundLevels().size();
    run.Click(run.PlaceOf("RS_PLAY", "RECORDINGSTUDIO"));
    Desk().MoveTo(2, 2);
    EXPECT_TRUE(run.SoundRises(heard)) << "the take was not heard";
    EXPECT_TRUE(run.SoundFalls());
    EXPECT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_PLAY", false)) << "the play button stayed on";

    // Ctrl+S, the name typed, Return: the take moves into the save folder.
    ASSERT_TRUE(run.NameTheTake("take1"));
    const fs::path saved = run.Data() / "RECSAV" / "take1.wav";
    EXPECT_TRUE(ProgramDesktop::WaitFor("take1.wav saved", [&] { return fs::exists(saved); }));
    Take kept;
    ASSERT_TRUE(ReadTake(saved, kept));
    EXPECT_EQ(kept.samples, take.samples);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(ProgramDesktop::WaitFor("take1 in the list of the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("take1") != std::string::npos;
    }));
    run.Grab("3-saved");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
