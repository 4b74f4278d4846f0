// A track of an audio CD grabbed in the real program on a private X desktop:
// the CD drive is a generated BIN/CUE image of three tones (220, 440 and
// 880 Hz). The studio's CD mode lists the tracks; Track 02 is chosen, the
// recording started and the track played; after three seconds both stop and
// Ctrl+S keeps the take, which holds the CD's 440 Hz. Every CD control is
// pressed. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "testing/CdImage.h"
#include "testing/FileBytes.h"
#include "testing/ToneMeasure.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace cd_grab_desktop {

constexpr int kRate = 44100;

bool ReadGrab(const fs::path& path, std::vector<std::int16_t>& samples) {
    kv::MappedWav w;
    kv::WavLimits limits;
    limits.maxDataBytes = std::uint64_t{1} << 28;
    if (w.Open(path.string(), limits) != kv::WavStatus::Ok || w.Frames() == 0 || w.Format().channels != 1) return false;
    samples.resize(size_t(w.Frames()));
    w.Samples().CopyTo(samples.data(), samples.size());
    return true;
}

// The part that sounds: from the first to the last sample above -30 dBFS.
std::vector<std::int16_t> Sounding(const std::vector<std::int16_t>& s) {
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(int(s[i])) > 1036) {
            first = std::min(first, i);
            last = i;
        }
    return first < last ? std::vector<std::int16_t>(s.begin() + long(first), s.begin() + long(last))
                        : std::vector<std::int16_t>{};
}

double Frequency(const std::vector<std::int16_t>& s) {
    return s.size() < size_t(kRate / 10) ? 0 : kv::test::ToneHertz(s);
}

class CdGrabDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "cdgrab", .log = true}};
    kv::test::XDesktop& Desk() { return run.Desk(); }
};

TEST_F(CdGrabDesktop, ATrackOfTheDiscBecomesATake) {
    KV_SKIP_UNLESS_RUNNING(run);
    const int sectors = 10 * kv::test::kCdSectorsPerSecond;
    const std::string cue =
        kv::test::WriteCdImage((run.Home() / "tones").string(), {{220, sectors}, {440, sectors}, {880, sectors}});
    ::setenv("KV_CD_DEVICE", cue.c_str(), 1);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    ::unsetenv("KV_CD_DEVICE");

    run.Click(run.PlaceOf("MA_RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_RECORD", false)) << "the studio did not open";
    run.Click(run.PlaceOf("RS_GRABBING_ON", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_GRABBING_PLAY", false)) << "CD mode showed no CD keys";
    run.Grab("1-cd-mode");
    // The first title, then the next one with the arrow key: Track 02.
    const Place list = run.PlaceOf("RS_TITELLIST", "RECORDINGSTUDIO");
    run.Click({list.x + 8, list.y + 6, 1, 1});
    ASSERT_TRUE(run.WaitTakenIn("the click on the first title"));
    Desk().GetKey("Down");
    ASSERT_TRUE(run.WaitTakenIn("the next title"));
    run.Grab("2-track-02");

    const fs::path temp = run.Home() / "cache" / "Vimba50" / "RecordTemp.wav";
    run.Click(run.PlaceOf("RS_RECORD", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitTakenIn("the record button"));
    run.Click(run.PlaceOf("RS_GRABBING_PLAY", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_GRABBING_PLAY", true)) << "the CD did not play";
    // Three seconds of the track reach the take as the CD plays them.
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "three seconds grabbed", [&] { return fs::exists(temp) && fs::file_size(temp) >= 44 + 3 * 2 * kRate; },
        [&] { return run.Log(); }));
    // Pause and on again, a wind step each way.
    for (const char* key : {"RS_GRABBING_PAUSE", "RS_GRABBING_PAUSE", "RS_GRABBING_FORWARD", "RS_GRABBING_REVERSE"}) {
        run.Click(run.PlaceOf(key, "RECORDINGSTUDIO"));
        ASSERT_TRUE(run.WaitTakenIn(key));
    }
    ASSERT_TRUE(run.StopTheGrab());
    std::vector<std::int16_t> take;
    ASSERT_TRUE(ProgramDesktop::WaitFor("the take finished", [&] { return ReadGrab(temp, take); }));
    run.Grab("3-grabbed");

    ASSERT_TRUE(run.NameTheTake("grab2"));
    const fs::path saved = run.Data() / "RECSAV" / "grab2.wav";
    std::vector<std::int16_t> kept;
    ASSERT_TRUE(ProgramDesktop::WaitFor("grab2.wav saved", [&] { return ReadGrab(saved, kept); }));
    const std::vector<std::int16_t> sounding = Sounding(kept);
    EXPECT_GE(sounding.size(), size_t(2 * kRate));
    EXPECT_NEAR(Frequency(sounding), 440.0, 440.0 * 0.02);

    // The tray: open and closed again (an image has none; the list stays).
    run.Click(run.PlaceOf("RS_GRABBING_EJECT", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitTakenIn("the eject button"));
    run.Grab("4-saved");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace cd_grab_desktop
}  // namespace kv::shell::test
