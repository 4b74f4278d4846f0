// The sample editor in the real program on a private X desktop, as a new
// user meets it: "Sample Editor" opens it on the EQ page; a Beats loop of
// the pool dragged onto the wave display shows there; the pages change;
// Space plays the loop and stops it; Ctrl+S and Return save it as
// effect_001.wav, a sound of the pool's own; the next start brings the loop
// and the effects back. The screens stay in the build's artefact folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/WavFile.h"
#include "testing/FileBytes.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

constexpr int32_t kLookStep = 4;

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
    ASSERT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", false)) << "the sample editor did not open";
    EXPECT_TRUE(run.WaitSceneShows("EQ", "FX_EQ_ON", false)) << "the EQ page did not show";
    const Place wave = run.PlaceOf("FX_WAVEEDITOR", "FXBOX");
    EXPECT_TRUE(
        ProgramDesktop::WaitFor("the wave display drawn", [&] { return ShowsSomething(desk, wave, kLookStep); }));
    run.Grab("1-editor");
    const std::vector<uint32_t> empty = Sample(desk, wave, kLookStep);

    // 2. A Beats loop of the pool dragged onto the wave display shows there.
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    const bool poolOpen = run.WaitSceneShows("SAMPLEPOOL", "SP_BEATS", false);
    run.Grab("2-pool");
    ASSERT_TRUE(poolOpen) << "the pool did not open";
    const Place view = run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL");
    run.Click(run.PlaceOf("SP_BEATS", "SAMPLEPOOL"));
    ASSERT_TRUE(ProgramDesktop::Wait([&] { return ShowsSomething(desk, view, kLookStep); }))
        << "the pool's archive view shows no loops";
    run.Settled(view, kLookStep);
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

    // 4. Space plays the loop with its effects; Space stops it.
    const size_t from = run.SoundLevels().size();
    desk.MoveTo(2, 2);
    desk.GetKey("space");
    EXPECT_TRUE(run.SoundRises(from)) << "the edited loop was not heard";
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", true)) << "PLAY did not light";
    run.Grab("4-playing");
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
        WavLimits limits;
        limits.maxDataBytes = uint64_t{1} << 30;
        return w.Open(saved.string(), limits) == WavStatus::Ok && w.Format().sampleRate == 44100 &&
               w.Format().channels == 2 && w.Format().bitsPerSample == 16 && w.Frames() > 44100;
    }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("effect_001 in the list of the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("effect_001") != std::string::npos;
    }));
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
    EXPECT_TRUE(ProgramDesktop::WaitFor("myloop.wav written", [&] { return fs::exists(mine); }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("myloop in the list of the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("myloop") != std::string::npos;
    }));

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
