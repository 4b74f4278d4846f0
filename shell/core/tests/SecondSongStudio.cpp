// The second song's outside sounds and its picture: a take recorded in the
// studio, a track grabbed from a disc, and the 3D studio's choices.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "shell/core/tests/SecondSong.h"
#include "testing/CdImage.h"
#include "testing/FileBytes.h"
#include "testing/ToneMeasure.h"
#include "testing/shell/CaptureTone.h"

namespace kv::shell::test {
namespace {

constexpr int kRate = 44100;
// The capture source's tone, apart from the disc's 220, 440 and 880 Hz.
constexpr double kTakeHertz = 660.0;
// The tracks the take and the grab go on, below the ones made before.
constexpr int kTakeTrack = 7, kGrabTrack = 8;
// Every fourth pixel of a place is looked at when a look is compared.
constexpr int32_t kLookStep = 4;
// How far right of a loop's left edge the pointer takes it.
constexpr int32_t kGrab = 6;

// A mono take of the studio once its header declares its samples.
bool ReadMonoTake(const fs::path& path, std::vector<std::int16_t>& samples) {
    kv::MappedWav w;
    kv::WavLimits limits;
    limits.maxDataBytes = std::uint64_t{1} << 28;
    if (w.Open(path.string(), limits) != kv::WavStatus::Ok || w.Frames() == 0 || w.Format().channels != 1 ||
        w.Format().sampleRate != kRate || w.Format().bitsPerSample != 16)
        return false;
    samples.resize(size_t(w.Frames()));
    w.Samples().CopyTo(samples.data(), samples.size());
    return true;
}

// The pitch of the part that sounds (above -30 dBFS).
double SoundingHertz(const std::vector<std::int16_t>& s) {
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(int(s[i])) > 1036) first = std::min(first, i), last = i;
    if (first >= last || last - first < size_t(kRate / 10)) return 0;
    return kv::test::ToneHertz(std::span<const std::int16_t>(s).subspan(first, last - first));
}

// Whether most looks at a place are not black: a sky in the 3D view.
bool MostlyLit(kv::test::XDesktop& desk, const Place& p) {
    const std::vector<uint32_t> look = Sample(desk, p, 7);
    const auto lit = std::count_if(look.begin(), look.end(), [](uint32_t c) { return !Near(c, 0); });
    return !look.empty() && size_t(lit) * 2 > look.size();
}

// Whether a row shows a clip's light body.
bool RowShowsClip(kv::test::XDesktop& desk, const Place& row) {
    size_t light = 0;
    for (uint32_t c : Sample(desk, row, kLookStep)) light += Light(c);
    return light > 20;
}

// The lines of light text a list shows: runs of pixel rows with a light
// pixel in the list's left part (its background and its marked line are
// dark; its scroller on the right is light).
int TextLines(kv::test::XDesktop& desk, const Place& list) {
    int lines = 0;
    bool inLine = false;
    for (int32_t y = list.y + 1; y < list.y + list.h - 1; ++y) {
        const std::vector<uint32_t> row = desk.GetArea(list.x + 1, y, list.w * 3 / 4, 1);
        const bool lit = std::any_of(row.begin(), row.end(), Light);
        lines += lit && !inLine;
        inLine = lit;
    }
    return lines;
}

const char* const kOutsideVariables[] = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN", "SDL_DISKAUDIOFILE", "KV_CD_DEVICE"};

}  // namespace

void SecondSong::SetUp() {
    if (!run.SkipReason().empty()) return;
    // Longer than the take: the driver reads it in real time from the
    // studio's first record on.
    const fs::path tone = run.Home() / "tone.raw";
    ASSERT_TRUE(WriteCaptureTone(tone, kTakeHertz, 8.0));
    const int sectors = 10 * kv::test::kCdSectorsPerSecond;
    const std::string cue =
        kv::test::WriteCdImage((run.Home() / "disc").string(), {{220, sectors}, {440, sectors}, {880, sectors}});
    // The program inherits both; its sound output stays on the null device.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", tone.c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILE", (run.Home() / "out.raw").c_str(), 1);
    ::setenv("KV_CD_DEVICE", cue.c_str(), 1);
}

void SecondSong::TearDown() {
    for (const char* name : kOutsideVariables) ::unsetenv(name);
}

::testing::AssertionResult SecondSong::BackToMain() {
    run.Click(run.PlaceOf("MA_MAIN"));
    Desk().MoveTo(2, 2);
    return ProgramDesktop::WaitFor(
        "MAIN's arranger button lit", [&] { return bool(run.ShowsElement("MA_MAIN", run.MainX(), run.MainY(), true)); },
        [&] { return std::string(run.ShowsElement("MA_MAIN", run.MainX(), run.MainY(), true).message()); });
}

namespace {
// The studio's record track typed into its field; the field takes it when
// it loses the keyboard.
void ChooseRecordTrack(ProgramDesktop& run, int track) {
    run.Click(run.PlaceOf("RS_RECORDTRACK", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitTakenIn("the click into the record track"));
    run.Desk().GetKey("End");
    for (int i = 0; i < 4; ++i) run.Desk().GetKey("BackSpace");
    run.Type(std::to_string(track));
    ASSERT_TRUE(run.WaitTakenIn("the typed track"));
    run.Click(run.PlaceOf("RS_BACKGROUND", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitTakenIn("the field left"));
}

// The song's position back at its start: a take goes where the song stands.
void ToTheSongsStart(ProgramDesktop& run) {
    run.Click(run.PlaceOf("MA_START"));
    ASSERT_TRUE(run.WaitTakenIn("the song at its start"));
}
}  // namespace

void SecondSong::RecordATake() {
    ToTheSongsStart(run);
    if (HasFatalFailure()) return;
    run.Click(run.PlaceOf("MA_RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_RECORD", false)) << "the studio did not open";
    ChooseRecordTrack(run, kTakeTrack);
    if (HasFatalFailure()) return;
    const Place wave = run.PlaceOf("RS_WAVEGRAPH", "RECORDINGSTUDIO");
    run.Settled(wave, kLookStep);
    const std::vector<uint32_t> noWave = Sample(Desk(), wave, kLookStep);

    // Three seconds of the capture source reach the take as it delivers them.
    const fs::path temp = run.Home() / "cache" / "Vimba50" / "RecordTemp.wav";
    run.Click(run.PlaceOf("RS_RECORD", "RECORDINGSTUDIO"));
    ASSERT_TRUE(ProgramDesktop::WaitFor("three seconds recorded",
                                        [&] { return fs::exists(temp) && fs::file_size(temp) >= 44 + 3 * 2 * kRate; }));
    run.Click(run.PlaceOf("RS_STOP", "RECORDINGSTUDIO"));
    Desk().MoveTo(2, 2);
    std::vector<std::int16_t> take;
    ASSERT_TRUE(ProgramDesktop::WaitFor("the take finished", [&] { return ReadMonoTake(temp, take); }));
    const double seconds = double(take.size()) / kRate;
    EXPECT_GE(seconds, 2.9);
    EXPECT_LE(seconds, 5.0);
    EXPECT_NEAR(SoundingHertz(take), kTakeHertz, kTakeHertz * 0.02) << "the take is not the capture source's tone";
    // The take shows as a wave where the studio showed none.
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the take's wave shown",
        [&] { return Differences(Sample(Desk(), wave, kLookStep), noWave) * 10 > noWave.size(); },
        [&] { return std::to_string(Differences(Sample(Desk(), wave, kLookStep), noWave)) + " looks changed"; }));
    EXPECT_TRUE(run.Grab("06-record"));

    ASSERT_TRUE(run.NameTheTake("take1"));
    const fs::path saved = run.Data() / "RECSAV" / "take1.wav";
    std::vector<std::int16_t> kept;
    ASSERT_TRUE(ProgramDesktop::WaitFor("take1.wav saved", [&] { return ReadMonoTake(saved, kept); }));
    EXPECT_EQ(kept, take);
    EXPECT_TRUE(ProgramDesktop::WaitFor("take1 among the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("take1") != std::string::npos;
    }));
    made.mySounds.push_back("take1");
    made.clips.push_back({kTakeTrack, 1, "take1"});
    ASSERT_TRUE(BackToMain());
    EXPECT_TRUE(
        ProgramDesktop::WaitFor("the take on track 7 at bar 1", [&] { return run.ShowsClipAt(kTakeTrack, 1); }));
}

void SecondSong::GrabACdTrack() {
    ToTheSongsStart(run);
    if (HasFatalFailure()) return;
    run.Click(run.PlaceOf("MA_RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_RECORD", false)) << "the studio did not open";
    ChooseRecordTrack(run, kGrabTrack);
    if (HasFatalFailure()) return;
    run.Click(run.PlaceOf("RS_GRABBING_ON", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_GRABBING_PLAY", false)) << "CD mode showed no CD keys";
    // The list shows the disc's three titles, one a line.
    const Place list = run.PlaceOf("RS_TITELLIST", "RECORDINGSTUDIO");
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the disc's three titles listed", [&] { return TextLines(Desk(), list) == 3; },
        [&] { return std::to_string(TextLines(Desk(), list)) + " lines"; }));
    // The first title, then the next one with the arrow key: Track 02.
    run.Click({list.x + 8, list.y + 6, 1, 1});
    ASSERT_TRUE(run.WaitTakenIn("the click on the first title"));
    Desk().GetKey("Down");
    ASSERT_TRUE(run.WaitTakenIn("the next title"));

    const fs::path temp = run.Home() / "cache" / "Vimba50" / "RecordTemp.wav";
    run.Click(run.PlaceOf("RS_RECORD", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitTakenIn("the record button"));
    run.Click(run.PlaceOf("RS_GRABBING_PLAY", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitSceneShows("RECORDINGSTUDIO", "RS_GRABBING_PLAY", true)) << "the CD did not play";
    ASSERT_TRUE(ProgramDesktop::WaitFor("three seconds grabbed",
                                        [&] { return fs::exists(temp) && fs::file_size(temp) >= 44 + 3 * 2 * kRate; }));
    ASSERT_TRUE(run.StopTheGrab());
    std::vector<std::int16_t> take;
    ASSERT_TRUE(ProgramDesktop::WaitFor("the grab finished", [&] { return ReadMonoTake(temp, take); }));
    EXPECT_TRUE(run.Grab("06-cd"));

    ASSERT_TRUE(run.NameTheTake("grab2"));
    const fs::path saved = run.Data() / "RECSAV" / "grab2.wav";
    std::vector<std::int16_t> kept;
    ASSERT_TRUE(ProgramDesktop::WaitFor("grab2.wav saved", [&] { return ReadMonoTake(saved, kept); }));
    EXPECT_NEAR(SoundingHertz(kept), 440.0, 440.0 * 0.02) << "the grab is not the disc's second track";
    EXPECT_TRUE(ProgramDesktop::WaitFor("grab2 among the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("grab2") != std::string::npos;
    }));
    made.mySounds.push_back("grab2");
    made.clips.push_back({kGrabTrack, 1, "grab2"});
    // The studio back at its microphone for the next start.
    run.Click(run.PlaceOf("RS_RECORDING_ON", "RECORDINGSTUDIO"));
    ASSERT_TRUE(run.WaitTakenIn("the microphone mode"));
    ASSERT_TRUE(BackToMain());
    EXPECT_TRUE(
        ProgramDesktop::WaitFor("the grab on track 8 at bar 1", [&] { return run.ShowsClipAt(kGrabTrack, 1); }));
}

void SecondSong::ChooseThe3DView() {
    ToTheSongsStart(run);
    if (HasFatalFailure()) return;
    run.Click(run.PlaceOf("MA_ANIMATOR"));
    Desk().MoveTo(2, 2);
    ASSERT_TRUE(run.WaitSceneShows("ANIMATOR", "AN_FULLSCREEN", false)) << "the 3D studio did not open";
    // The animator's rows: three object tracks above the background's.
    const Place tracks = run.PlaceOf("AN_ANIMATORTRACK", "ANIMATOR");
    const int32_t rowHeight = tracks.h / 4;
    const Place objectRow{tracks.x, tracks.y, tracks.w, rowHeight};
    const Place backgroundRow{tracks.x, tracks.y + 3 * rowHeight, tracks.w, rowHeight};
    const Place view = run.PlaceOf("AN_PREVIEWWINDOW", "ANIMATOR");

    // The pool over the scene offers the pictures: a sky dragged onto the
    // background's row, an object onto the first object row.
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    ASSERT_TRUE(ProgramDesktop::WaitFor("the pool open", [&] {
        return run.SceneShows("SAMPLEPOOL", "SP_SKYBOX", false) || run.SceneShows("SAMPLEPOOL", "SP_SKYBOX", true);
    })) << "the pool offers no skies";
    const Place pool = run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL");
    auto dragFirst = [&](const char* category, const Place& row) {
        const bool chosen = run.SceneShows("SAMPLEPOOL", category, true);
        const std::vector<uint32_t> before = Sample(Desk(), pool, kLookStep);
        if (!chosen) {
            run.Press("SAMPLEPOOL", category);
            // The view refills with the category's pictures.
            EXPECT_TRUE(ProgramDesktop::WaitFor(std::string("the pool's ") + category + " listed", [&] {
                return ShowsSomething(Desk(), pool, kLookStep) && Sample(Desk(), pool, kLookStep) != before;
            }));
        }
        // A press while the pictures fly in only ends the flight: the drag
        // starts once they are at rest.
        EXPECT_TRUE(run.SettledListing(pool)) << "the pool lists no " << category;
        const auto [x, y] = FirstLoop(Desk(), pool);
        Desk().MoveTo(x, y);
        EXPECT_TRUE(run.WaitTakenIn("the pointer resting on the picture"));
        EXPECT_TRUE(run.Drag(x, y, row.x + 4 + kGrab, row.Cy()));
        return ProgramDesktop::WaitFor(std::string("a clip of ") + category + " on its row",
                                       [&] { return RowShowsClip(Desk(), row); });
    };
    EXPECT_TRUE(dragFirst("SP_SKYBOX", backgroundRow));
    EXPECT_TRUE(dragFirst("SP_OUTER", objectRow));
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    Desk().MoveTo(2, 2);
    ASSERT_TRUE(run.WaitSceneShows("ANIMATOR", "AN_FULLSCREEN", false));

    // The light's colour and brightness, each head taken where the screen
    // shows it and moved on its own.
    for (const char* scroller : {"AN_COLOUR02", "AN_BRIGHTNESS02"}) {
        const Place s = run.PlaceOf(scroller, "ANIMATOR");
        const int32_t head = run.DrawnHeadX(scroller, "ANIMATOR");
        ASSERT_GE(head, 0) << "no head on " << scroller;
        const std::vector<uint32_t> before = run.Row(s);
        const int32_t to = head < s.Cx() ? s.x + s.w * 3 / 4 : s.x + s.w / 4;
        EXPECT_TRUE(run.Drag(head, s.Cy(), to, s.Cy()));
        EXPECT_TRUE(ProgramDesktop::WaitFor(std::string(scroller) + " moved", [&] { return run.Row(s) != before; }));
    }
    Desk().MoveTo(2, 2);
    run.Settled(run.PlaceOf("AN_COLOUR02", "ANIMATOR"), 1);
    made.lightColour = run.Row(run.PlaceOf("AN_COLOUR02", "ANIMATOR"));
    made.lightBrightness = run.Row(run.PlaceOf("AN_BRIGHTNESS02", "ANIMATOR"));

    // While the song plays the sky fills the view and the view moves with it.
    run.Click(run.PlaceOf("MA_PLAY"));
    Desk().MoveTo(2, 2);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the play button lit", [&] { return bool(run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), true)); }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the sky in the view", [&] { return MostlyLit(Desk(), view); }));
    const std::vector<uint32_t> playing = Sample(Desk(), view, 7);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the view moving with the song",
        [&] { return Differences(Sample(Desk(), view, 7), playing) * 10 > playing.size(); },
        [&] { return std::to_string(Differences(Sample(Desk(), view, 7), playing)) + " looks changed"; }));
    EXPECT_TRUE(run.Grab("07-3d"));
    run.Click(run.PlaceOf("MA_STOP"));
    Desk().MoveTo(2, 2);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the play button dark", [&] { return bool(run.ShowsElement("MA_PLAY", run.MainX(), run.MainY(), false)); }));
    ASSERT_TRUE(BackToMain());
}

}  // namespace kv::shell::test
