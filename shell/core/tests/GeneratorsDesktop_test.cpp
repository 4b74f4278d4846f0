// The generators in the real program on a private X desktop, as a new user
// meets them: the pad keys sound the start kit; in the hyper generator four
// steps clicked play once and the play key goes out after the bar; Ctrl+S
// and Return save the bar as hyper_001.wav, a sound of the pool's own; the
// groove generator's bar and the chord generator's start pattern likewise.
// Every control the scenes show is pressed once. The screens stay in the
// build's artefact folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/shell/ProgramDesktop.h"
#include "testing/shell/SampleFiles.h"
#include "testing/shell/SampleNameDialog.h"
#include "testing/shell/StepGrid.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

class GeneratorsDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.name = "generators", .log = true}};
    kv::test::XDesktop& Desk() { return run.Desk(); }

    // MAIN's scene key, then the scene's control on the screen.
    ::testing::AssertionResult Open(const std::string& key, const std::string& scene, const std::string& control) {
        run.Click(run.PlaceOf(key));
        return run.WaitSceneShows(scene, control, false);
    }

    // An on-off control lit by a press and put out by the next.
    void Toggle(const std::string& scene, const std::string& control) {
        run.Press(scene, control);
        EXPECT_TRUE(run.WaitSceneShows(scene, control, true)) << control;
        run.Press(scene, control);
        EXPECT_TRUE(run.WaitSceneShows(scene, control, false)) << control;
    }
    // What a place shows, every fourth pixel.
    std::vector<uint32_t> LookOf(const std::string& scene, const std::string& element) {
        return Sample(Desk(), run.PlaceOf(element, scene), 4);
    }
    // PLAY sounds, and a bar's preview puts PLAY out by itself.
    void PlayOnce(const std::string& scene, const std::string& play) {
        const size_t from = run.SoundLevels().size();
        run.Press(scene, play);
        EXPECT_TRUE(run.SoundRises(from)) << play << " was not heard";
        EXPECT_TRUE(run.WaitSceneShows(scene, play, false)) << play << " stayed lit after its bar";
    }

    // Ctrl+S asks for the name it proposes; Return takes it. The file is
    // written whole and the pool lists it among the user's sounds.
    void SaveAsSample(const std::string& file, uint32_t frames) {
        ASSERT_TRUE(SaveSampleAs(run, file));
        const fs::path saved = run.Data() / "RECSAV" / file;
        EXPECT_TRUE(ProgramDesktop::WaitFor(
            file + " written whole", [&] { return bool(ValidWav(saved, frames)); },
            [&] { return std::string(ValidWav(saved, frames).message()); }));
        const std::string stem = fs::path(file).stem().string();
        EXPECT_TRUE(ProgramDesktop::WaitFor(stem + " in the list of the user's sounds", [&] {
            return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find(stem) != std::string::npos;
        }));
    }
    // A key generator as a user tries it: four steps of its start sound, a
    // key button heard, the metronome on and off, the bar played once and
    // saved; then LOOP and PLAY run the column past the bar's end back to its
    // first step, STOP ends it and CLEAR empties the grid.
    void KeyGeneratorRound(const std::string& scene, const std::string& p, const std::string& file) {
        const StepGrid grid(run, scene, p + "MATRIX", 16, 25);
        const std::vector<std::pair<int, int>> steps{{1, 13}, {5, 13}, {9, 8}, {13, 13}};
        grid.Set(steps);
        // The first note made the bar's pattern; its keys sound one by one.
        size_t from = run.SoundLevels().size();
        run.Press(scene, p + "KEY_13");
        EXPECT_TRUE(run.SoundRises(from)) << "the key button was not heard";
        Toggle(scene, p + "METRO");
        run.Grab(scene);
        PlayOnce(scene, p + "PLAY");
        SaveAsSample(file, 75600);
        EXPECT_TRUE(HoldsSound(run.Data() / "RECSAV" / file));

        run.Press(scene, p + "LOOP");
        EXPECT_TRUE(run.WaitSceneShows(scene, p + "LOOP", true));
        from = run.SoundLevels().size();
        run.Press(scene, p + "PLAY");
        EXPECT_TRUE(run.SoundRises(from)) << "the loop was not heard";
        const StepGrid::Cell first = grid.CellAt(1, 13), last = grid.CellAt(13, 13);
        EXPECT_TRUE(ProgramDesktop::WaitFor("the running column on step 13",
                                            [&] { return grid.Shows(last, StepGrid::Look::Running); }));
        EXPECT_TRUE(ProgramDesktop::WaitFor("the running column back on step 1",
                                            [&] { return grid.Shows(first, StepGrid::Look::Running); }));
        run.Grab(scene + "-looping");
        EXPECT_TRUE(run.WaitSceneShows(scene, p + "PLAY", true)) << "PLAY went out while looping";
        run.Press(scene, p + "STOP");
        EXPECT_TRUE(run.WaitSceneShows(scene, p + "PLAY", false)) << "STOP left PLAY lit";
        EXPECT_TRUE(run.SoundFalls()) << "the loop played on after STOP";
        run.Press(scene, p + "LOOP");
        EXPECT_TRUE(run.WaitSceneShows(scene, p + "LOOP", false));

        run.Press(scene, p + "CLEAR");
        for (const auto& [col, row] : steps) {
            const StepGrid::Cell c = grid.CellAt(col, row);
            EXPECT_TRUE(ProgramDesktop::WaitFor("step " + std::to_string(col) + " cleared in " + grid.Name(),
                                                [&] { return grid.Shows(c, StepGrid::Look::Empty); }));
        }
    }
};

TEST_F(GeneratorsDesktop, PadKeysAndTheGrooveGridSoundAndSaveTheirBar) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start());

    // The groove generator opens on its pads; a pad key sounds the kit.
    ASSERT_TRUE(Open("MA_GROOVEGENERATOR", "DRUMPADS", "DP_PAD01"));
    run.Grab("pads");
    size_t from = run.SoundLevels().size();
    Desk().MoveTo(2, 2);
    Desk().GetKey("e");
    EXPECT_TRUE(run.SoundRises(from)) << "the pad key E was not heard";
    from = run.SoundLevels().size();
    run.Press("DRUMPADS", "DP_PAD02");
    EXPECT_TRUE(run.SoundRises(from)) << "pad 2 was not heard";
    // The editor: another pad, its switches and sliders.
    const Place sampleName = run.PlaceOf("DP_PAD01_SAMPLENAME_TEXT", "DRUMPADS");
    const std::vector<uint32_t> firstPad = Sample(Desk(), sampleName, 2);
    run.Press("DRUMPADS", "DP_ED02");
    EXPECT_TRUE(ProgramDesktop::WaitFor("the editor to show pad 2's sample",
                                        [&] { return Sample(Desk(), sampleName, 2) != firstPad; }));
    run.Grab("pad-editor");
    for (const char* control : {"DP_PAD01_FX", "DP_PAD01_REVERSE"}) {
        run.Press("DRUMPADS", control);
        EXPECT_TRUE(run.WaitSceneShows("DRUMPADS", control, true)) << control;
        run.Press("DRUMPADS", control);
        EXPECT_TRUE(run.WaitSceneShows("DRUMPADS", control, false)) << control;
    }
    for (const char* slider : {"DP_PAD01_VOLUME_SCROLL", "DP_PAD01_PITCH_SCROLL", "DP_PAN"}) {
        const Place p = run.PlaceOf(slider, "DRUMPADS");
        run.Drag(p.Cx(), p.Cy(), p.Cx() + p.w / 8, p.Cy());
    }

    // The step grid: a kick on every beat plays one bar and saves.
    run.Press("DRUMPADS", "DP_GG_MATRIX");
    ASSERT_TRUE(run.WaitSceneShows("DRUMMATRIX", "DM_PLAY", false)) << "the step grid did not open";
    StepGrid(run, "DRUMMATRIX", "DM_MATRIX", 16, 16).Set({{1, 1}, {5, 1}, {9, 1}, {13, 1}});
    run.Grab("groove");
    for (const char* toggle : {"DM_METRONOME", "DM_RECORD"}) {
        run.Press("DRUMMATRIX", toggle);
        EXPECT_TRUE(run.WaitSceneShows("DRUMMATRIX", toggle, true)) << toggle;
        run.Press("DRUMMATRIX", toggle);
        EXPECT_TRUE(run.WaitSceneShows("DRUMMATRIX", toggle, false)) << toggle;
    }
    PlayOnce("DRUMMATRIX", "DM_PLAY");
    SaveAsSample("groove_001.wav", 75600);
    EXPECT_TRUE(run.Terminate());
}

TEST_F(GeneratorsDesktop, TheHyperAndChordGeneratorsSoundAndSaveTheirBars) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start());

    // The hyper generator with its start sound.
    ASSERT_TRUE(Open("MA_HYPERGENERATOR", "HYPERGENERATOR", "HG_PLAY"));
    KeyGeneratorRound("HYPERGENERATOR", "HG_", "hyper_001.wav");

    // The chord generator: the start pattern with the start sound.
    ASSERT_TRUE(Open("MA_CHORDGENERATOR", "CHORDGENERATOR", "CG_PLAY"));
    run.Press("CHORDGENERATOR", "CG_STACCATO");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_STACCATO", true));
    run.Press("CHORDGENERATOR", "CG_STACCATO");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_STACCATO", false));
    run.Grab("chord");
    // Each bar of the pattern shows its own chords; the first shows again.
    const std::vector<uint32_t> bar1 = LookOf("CHORDGENERATOR", "CG_MATRIX");
    std::string lit = "CG_BAR_01";
    for (const char* bar : {"CG_BAR_02", "CG_BAR_03", "CG_BAR_04"}) {
        run.Press("CHORDGENERATOR", bar);
        EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", bar, true)) << bar;
        EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", lit, false)) << lit << " stayed lit beside " << bar;
        lit = bar;
        EXPECT_TRUE(ProgramDesktop::WaitFor(std::string(bar) + "'s chords in the grid",
                                            [&] { return LookOf("CHORDGENERATOR", "CG_MATRIX") != bar1; }));
    }
    run.Press("CHORDGENERATOR", "CG_BAR_01");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_BAR_01", true));
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", lit, false));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the first bar's chords in the grid again",
                                        [&] { return LookOf("CHORDGENERATOR", "CG_MATRIX") == bar1; }));
    size_t from = run.SoundLevels().size();
    run.Press("CHORDGENERATOR", "CG_PLAY");
    EXPECT_TRUE(run.SoundRises(from)) << "the chord pattern was not heard";
    run.Press("CHORDGENERATOR", "CG_STOP");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_PLAY", false));
    EXPECT_TRUE(run.SoundFalls()) << "the pattern played on after STOP";
    // Looped, it plays until STOP.
    run.Press("CHORDGENERATOR", "CG_LOOP");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_LOOP", true));
    from = run.SoundLevels().size();
    run.Press("CHORDGENERATOR", "CG_PLAY");
    EXPECT_TRUE(run.SoundRises(from)) << "the looped pattern was not heard";
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_PLAY", true));
    run.Press("CHORDGENERATOR", "CG_STOP");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_PLAY", false));
    EXPECT_TRUE(run.SoundFalls()) << "the loop played on after STOP";
    run.Press("CHORDGENERATOR", "CG_LOOP");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_LOOP", false));

    // A pattern of the pool dropped on the scene: its name shows, its chords
    // play; the pool closes again.
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    ASSERT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_MYSOUNDS", false)) << "the pool did not open over the scene";
    // The group's buttons are laid out anew for the chord generator: the
    // view's patterns (their names seen when the drop lands) tell that the
    // press reached the button.
    run.Press("SAMPLEPOOL", "SP_PATTERNS");
    const std::optional<std::pair<int32_t, int32_t>> pattern =
        run.SettledLoop(run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL"), "patterns");
    ASSERT_TRUE(pattern) << "the pool lists no pattern";
    const std::vector<uint32_t> startPattern = LookOf("CHORDGENERATOR", "CG_PATTERNNAME");
    const Place grid = run.PlaceOf("CG_MATRIX", "CHORDGENERATOR");
    ASSERT_TRUE(run.Drag(pattern->first, pattern->second, grid.Cx(), grid.y + grid.h / 4));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the dropped pattern's name",
                                        [&] { return LookOf("CHORDGENERATOR", "CG_PATTERNNAME") != startPattern; }));
    run.Grab("pattern-dropped");
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the pool closed",
                                        [&] { return !run.SceneShows("SAMPLEPOOL", "SP_MYSOUNDS", false); }));
    from = run.SoundLevels().size();
    run.Press("CHORDGENERATOR", "CG_PLAY");
    EXPECT_TRUE(run.SoundRises(from)) << "the dropped pattern was not heard";
    run.Press("CHORDGENERATOR", "CG_STOP");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_PLAY", false));
    SaveAsSample("chord_001.wav", 302400);
    EXPECT_TRUE(HoldsSound(run.Data() / "RECSAV" / "chord_001.wav"));

    EXPECT_TRUE(run.Terminate());
}

// The bass generator likewise; its saved bar, dragged from the pool's own
// sounds onto track 1, plays in the song.
TEST_F(GeneratorsDesktop, TheBassGeneratorsSavedBarPlaysInTheSong) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(Open("MA_BASSGENERATOR", "BASSGENERATOR", "BG_PLAY"));
    KeyGeneratorRound("BASSGENERATOR", "BG_", "bass_001.wav");

    // The song view, with the pool's own sounds under it; nothing plays in
    // the song (the grid was cleared) until the saved bar is on track 1.
    run.Click(run.PlaceOf("MA_MAIN"));
    ASSERT_TRUE(run.WaitSceneShows("MAIN", "MA_MAIN", true)) << "the song view did not come back";
    run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    ASSERT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_MYSOUNDS", false)) << "the pool did not open";
    run.Press("SAMPLEPOOL", "SP_MYSOUNDS");
    ASSERT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_MYSOUNDS", true));
    const std::optional<std::pair<int32_t, int32_t>> sample =
        run.SettledLoop(run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL"), "mysounds");
    ASSERT_TRUE(sample) << "the pool lists no sound of the user's";
    const Place bar1 = run.PlaceOf("MA_TAKT_01"), track1 = run.PlaceOf("MA_TEXT_TRACK01");
    ASSERT_TRUE(run.Drag(sample->first, sample->second, bar1.x + 4, track1.Cy()));
    // A clip's body is light; the song view's background is dark.
    const Place cell{bar1.x, track1.y, bar1.w, track1.h};
    EXPECT_TRUE(ProgramDesktop::WaitFor("the saved bar on track 1", [&] {
        for (const uint32_t c : Sample(Desk(), cell, 2))
            if ((c >> 16 & 0xFF) > 150 && (c >> 8 & 0xFF) > 150 && (c & 0xFF) > 150) return true;
        return false;
    }));
    run.Grab("bass-on-track-1");
    const size_t from = run.SoundLevels().size();
    run.Press("MAIN", "MA_PLAY");
    EXPECT_TRUE(run.SoundRises(from)) << "the saved bar on track 1 was not heard in the song";
    run.Press("MAIN", "MA_STOP");
    EXPECT_TRUE(run.SoundFalls());
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
