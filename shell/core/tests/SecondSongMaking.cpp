// The second song's own sounds: the groove, bass, hyper and chord
// generators, a pool loop edited in the sample editor, and a spoken line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/core/tests/SecondSong.h"
#include "testing/FileBytes.h"
#include "testing/shell/SampleFiles.h"
#include "testing/shell/SampleNameDialog.h"
#include "testing/shell/ScrollerKnob.h"
#include "testing/shell/StepGrid.h"

namespace kv::shell::test {
namespace making {

// Every fourth pixel of a place is looked at when a look is compared.
constexpr int32_t kLookStep = 4;
// How far right of a loop's left edge the pointer takes it.
constexpr int32_t kGrab = 6;
// -30 dBFS: the sound of a loop, not of a tail.
constexpr int kHeard = 1036;
// A bar of the pool's loops, in frames at 44100 Hz (140 BPM).
constexpr uint64_t kBarFrames = 75600;
// The loops' tempo, and the beats per second the editor's effects count in.
constexpr int kLoopTempo = 140;
constexpr double kEditorBeatsPerSecond = kLoopTempo / 60.0;
// The echo's longest delay, in beats (its time slider at the right end).
constexpr double kLongestEchoBeats = 2;

// MAIN with the song view, from whatever scene shows.
::testing::AssertionResult BackToMain(ProgramDesktop& run) {
    run.Click(run.PlaceOf("MA_MAIN"));
    run.Desk().MoveTo(2, 2);
    return run.WaitSceneShows("MAIN", "MA_MAIN", true);
}

// The pool over the lower part of MAIN (its close key shows), or gone.
bool PoolShown(ProgramDesktop& run) { return run.SceneShows("SAMPLEPOOL", "SP_CLOSE", false); }
::testing::AssertionResult OpenPool(ProgramDesktop& run) {
    if (!PoolShown(run)) run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    return ProgramDesktop::WaitFor("the pool open", [&] { return PoolShown(run); });
}
::testing::AssertionResult ClosePool(ProgramDesktop& run) {
    if (PoolShown(run)) run.Click(run.PlaceOf("MA_SAMPLEPOOL"));
    return ProgramDesktop::WaitFor("the pool closed", [&] { return !PoolShown(run); });
}

// A track's row in the song view (tracks 1 to 8 show above the pool).
Place TrackRow(ProgramDesktop& run, int track) {
    const Place name = run.PlaceOf("MA_TEXT_TRACK" + std::string(track < 10 ? "0" : "") + std::to_string(track));
    const Place window = run.PlaceOf("MA_TRACKWINDOW");
    return {window.x, name.y, window.w, name.h};
}

// Where a clip's light body lies along a row's middle: its first and last
// light column (first is -1 on an empty row). The grid's small marks light
// single pixels, a clip runs of them.
std::pair<int32_t, int32_t> ClipSpan(kv::test::XDesktop& desk, const Place& row) {
    constexpr int32_t kBody = 4;
    int32_t first = -1, last = -1, run = 0;
    const kv::test::XDesktop::Area line = desk.ReadArea(row.x + 1, row.Cy(), row.w - 2, 1);
    for (int32_t x = row.x + 1; x < row.x + row.w - 1; ++x) {
        run = Light(line.At(x, row.Cy())) ? run + 1 : 0;
        if (run < kBody) continue;
        if (first < 0) first = x - kBody + 1;
        last = x;
    }
    return {first, last};
}

// The loops a pool listing shows along the row of its first one, left to
// right: a point inside each (where a user takes it).
std::vector<std::pair<int32_t, int32_t>> LoopsInRow(kv::test::XDesktop& desk, const Place& view) {
    // A loop's title bar is at least this wide; letters and the gap between
    // two loops are darker runs, a gap wider than a letter's stroke.
    constexpr int32_t kBar = 10, kGap = 4, kInto = 7;
    const auto [x0, y0] = FirstLoop(desk, view);
    // FirstLoop looks a little below the row where the title bars begin.
    const int32_t y = y0 - 3;
    std::vector<std::pair<int32_t, int32_t>> loops;
    int32_t lit = 0, dark = kGap;
    const kv::test::XDesktop::Area line = desk.ReadArea(view.x + 1, y, view.w - 2, 1);
    for (int32_t x = view.x + 1; x < view.x + view.w - 1; ++x) {
        if (Light(line.At(x, y))) {
            if (++lit == kBar && dark >= kGap) loops.push_back({x - kBar + kInto, y0});
            if (lit >= kBar) dark = 0;
        } else {
            lit = 0;
            ++dark;
        }
    }
    return loops;
}

// "My sounds" of the pool listed at rest; a point inside each of its sounds.
std::vector<std::pair<int32_t, int32_t>> MySounds(ProgramDesktop& run, const std::string& step) {
    const Place view = run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL");
    run.Press("SAMPLEPOOL", "SP_MYSOUNDS");
    EXPECT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_MYSOUNDS", true)) << "My sounds did not open";
    if (!run.SettledLoop(view, step)) return {};
    return LoopsInRow(run.Desk(), view);
}

// A sound of "My sounds" (the index-th of the listing) dragged onto a
// track at bar 1: the clip shows there from the bar's start.
::testing::AssertionResult PlaceMySound(ProgramDesktop& run, size_t index, int track, const std::string& step) {
    if (!OpenPool(run)) return ::testing::AssertionFailure() << "the pool did not open";
    const std::vector<std::pair<int32_t, int32_t>> sounds = MySounds(run, step);
    if (sounds.size() <= index)
        return ::testing::AssertionFailure()
               << "My sounds lists " << sounds.size() << " sounds, the " << index + 1 << ". is wanted";
    const auto [x, y] = sounds[index];
    run.Desk().MoveTo(x, y);
    if (!run.WaitTakenIn("the pointer resting on the sound")) return ::testing::AssertionFailure();
    const Place bar1 = run.PlaceOf("MA_TAKT_01"), row = TrackRow(run, track);
    if (!run.Drag(x, y, bar1.x + 4 + kGrab, row.Cy())) return ::testing::AssertionFailure() << "the drag failed";
    return ProgramDesktop::WaitFor(
        "the sound's clip on track " + std::to_string(track) + " from bar 1",
        [&] {
            const auto [first, last] = ClipSpan(run.Desk(), row);
            return first >= 0 && std::abs(first - bar1.x) <= 8 && last - first > bar1.w / 4;
        },
        [&] {
            const auto [first, last] = ClipSpan(run.Desk(), row);
            return "light from " + std::to_string(first) + " to " + std::to_string(last) + ", bar 1 at " +
                   std::to_string(bar1.x);
        });
}

// A generator's track area in its scene shows the pattern's clip: it looks
// other than before the first cell was set, with a clip's light body.
::testing::AssertionResult PatternClipShown(ProgramDesktop& run, const Place& track,
                                            const std::vector<uint32_t>& before) {
    return ProgramDesktop::WaitFor(
        "the pattern's clip on the generator's track",
        [&] {
            const std::vector<uint32_t> now = Sample(run.Desk(), track, 2);
            return Differences(now, before) > 20 && std::any_of(now.begin(), now.end(), Light);
        },
        [&] { return std::to_string(Differences(Sample(run.Desk(), track, 2), before)) + " samples differ"; });
}

// A generator's PLAY: its bar is heard, and PLAY goes out after it.
void PlayOnce(ProgramDesktop& run, const std::string& scene, const std::string& play) {
    const size_t from = run.SoundLevels().size();
    run.Press(scene, play);
    EXPECT_TRUE(run.SoundRises(from)) << play << " was not heard";
    EXPECT_TRUE(run.WaitSceneShows(scene, play, false)) << play << " stayed lit after its bar";
}

// A cell's mark: a press (a button, or a key over the cell) changes how the
// cell looks.
void MarkCell(ProgramDesktop& run, const StepGrid& grid, int32_t col, int32_t row, const std::string& mark,
              const std::function<void(int32_t, int32_t)>& press) {
    const StepGrid::Cell c = grid.CellAt(col, row);
    const Place area = grid.Area(col, row);
    run.Desk().MoveTo(c.x, c.y);
    ASSERT_TRUE(run.WaitTakenIn("the pointer on step " + std::to_string(col)));
    const std::vector<uint32_t> before = Sample(run.Desk(), area, 1);
    press(c.x, c.y);
    EXPECT_TRUE(ProgramDesktop::WaitFor(mark + " on step " + std::to_string(col),
                                        [&] { return Differences(Sample(run.Desk(), area, 1), before) > 0; }));
    EXPECT_FALSE(grid.Shows(c, StepGrid::Look::Empty)) << mark << " cleared step " << col;
}

// The levels of one play of the sample editor from its first heard tick:
// PLAY plays the edit to its end.
std::vector<int> PlayTheEdit(ProgramDesktop& run) {
    EXPECT_TRUE(run.SoundFalls()) << "something still sounds before the edit plays";
    const size_t from = run.SoundLevels().size();
    run.Press("FXBOX", "FX_PLAY");
    EXPECT_TRUE(run.SoundRises(from)) << "the edit was not heard";
    EXPECT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", false)) << "the edit did not end";
    EXPECT_TRUE(run.SoundFalls()) << "the edit went on sounding";
    const std::vector<int> all = run.SoundLevels();
    auto heard = std::find_if(all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end(),
                              [](int v) { return v > kHeard; });
    return {heard, all.end()};
}

// A play's own ticks in a level log that every sound output of the program
// writes into, a line per tick each: a paused output goes on ticking in
// silence, and an output that has nothing ready yet (late on a busy
// machine) ticks in silence too. A loop's sound never falls to nothing
// while it plays: the lines that hold sound are its ticks, 10 ms each.
std::vector<int> SoundingTicks(const std::vector<int>& lines) {
    std::vector<int> ticks;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(ticks), [](int v) { return v > 0; });
    return ticks;
}

// Where an echoed play first rises above its dry twin (both from their first
// heard tick): the first tick louder by half than the dry play anywhere
// near it (two plays fall into the 10 ms ticks a little differently), in
// seconds; none when the two never part.
std::optional<double> EchoDelay(const std::vector<int>& dry, const std::vector<int>& wet) {
    constexpr size_t kNear = 2;
    constexpr double kTicksPerSecond = 100;
    // Well above the dither and the dry play's quietest ticks.
    constexpr int kMargin = 300;
    for (size_t i = kNear + 1; i < wet.size(); ++i) {
        int dryNear = 0;
        for (size_t j = i - kNear; j <= i + kNear && j < dry.size(); ++j) dryNear = std::max(dryNear, dry[j]);
        if (wet[i] > dryNear * 3 / 2 + kMargin) return double(i) / kTicksPerSecond;
    }
    return std::nullopt;
}

// Levels as a failure words them.
std::string LevelsText(const std::vector<int>& levels) {
    std::string text;
    for (const int v : levels) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}

// A typed field of a page: its text erased, the value typed, Return.
void TypeInto(ProgramDesktop& run, const std::string& scene, const std::string& field, const std::string& value) {
    run.Click(run.PlaceOf(field, scene));
    ASSERT_TRUE(run.WaitTakenIn("the click into " + field));
    run.Desk().GetKey("End");
    for (int i = 0; i < 8; ++i) run.Desk().GetKey("BackSpace");
    run.Type(value);
    run.Desk().GetKey("Return");
    ASSERT_TRUE(run.WaitTakenIn(value + " in " + field));
}

// A scroller's knob taken to the right end of its way.
void KnobToTheRight(ProgramDesktop& run, const std::string& scene, const std::string& scroller) {
    const Place p = run.PlaceOf(scroller, scene);
    const KnobColumns k = KnobOf(run.Desk(), p);
    ASSERT_GE(k.first, 0) << "no knob shows on " << scroller;
    ASSERT_TRUE(run.Drag((k.first + k.last) / 2, p.Cy(), p.x + p.w + 40, p.Cy()));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        scroller + " at its right end", [&] { return KnobFraction(run.Desk(), p) > 0.98; },
        [&] { return "at " + std::to_string(KnobFraction(run.Desk(), p)); }));
}

}  // namespace making

void SecondSong::MakeAGroove() {
    kv::test::XDesktop& desk = Desk();
    run.Click(run.PlaceOf("MA_GROOVEGENERATOR"));
    ASSERT_TRUE(run.WaitSceneShows("DRUMPADS", "DP_PAD01", false)) << "the groove generator did not open";
    run.Press("DRUMPADS", "DP_GG_MATRIX");
    ASSERT_TRUE(run.WaitSceneShows("DRUMMATRIX", "DM_PLAY", false)) << "the step grid did not open";

    // The start kit's kick, snare and hi-hat are pads 1 to 3: four on the
    // floor, the snare on two and four, the hat on every eighth.
    SongMade::Pattern groove{"groove", {}};
    for (int step : {1, 5, 9, 13}) groove.cells.push_back({step, 1});
    for (int step : {5, 13}) groove.cells.push_back({step, 2});
    for (int step = 1; step <= 16; step += 2) groove.cells.push_back({step, 3});
    const Place track = run.PlaceOf("DM_DRUMTRACK", "DRUMMATRIX");
    ASSERT_TRUE(run.Settled(track, 2));
    const std::vector<uint32_t> empty = Sample(desk, track, 2);
    StepGrid grid(run, "DRUMMATRIX", "DM_MATRIX", 16, 16);
    grid.Set(groove.cells);
    // The first cell made the bar's pattern clip on the groove track.
    EXPECT_TRUE(making::PatternClipShown(run, track, empty));

    // Looped, it plays on with the step light running through the bar and
    // back to its start, until STOP.
    run.Press("DRUMMATRIX", "DM_LOOP_MATRIX");
    EXPECT_TRUE(run.WaitSceneShows("DRUMMATRIX", "DM_LOOP_MATRIX", true)) << "loop did not light";
    const size_t from = run.SoundLevels().size();
    run.Press("DRUMMATRIX", "DM_PLAY");
    EXPECT_TRUE(run.SoundRises(from)) << "the groove was not heard";
    const StepGrid::Cell first = grid.CellAt(1, 1), last = grid.CellAt(13, 1);
    EXPECT_TRUE(ProgramDesktop::WaitFor("the step light on step 13",
                                        [&] { return grid.Shows(last, StepGrid::Look::Running); }));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the step light back on step 1",
                                        [&] { return grid.Shows(first, StepGrid::Look::Running); }));
    EXPECT_TRUE(run.Grab("02-groove"));
    EXPECT_TRUE(run.WaitSceneShows("DRUMMATRIX", "DM_PLAY", true)) << "PLAY went out while looping";
    run.Press("DRUMMATRIX", "DM_STOP");
    EXPECT_TRUE(run.WaitSceneShows("DRUMMATRIX", "DM_PLAY", false)) << "STOP left PLAY lit";
    EXPECT_TRUE(run.SoundFalls()) << "the groove played on after STOP";
    run.Press("DRUMMATRIX", "DM_LOOP_MATRIX");
    EXPECT_TRUE(run.WaitSceneShows("DRUMMATRIX", "DM_LOOP_MATRIX", false));
    made.patterns.push_back(groove);
    ASSERT_TRUE(making::BackToMain(run));
}

void SecondSong::MakeBassHyperAndChords() {
    kv::test::XDesktop& desk = Desk();

    // The bass: four notes; the second tied into the next step (the right
    // button), the third accented (Shift and a click), the fourth sliding
    // up (U over it).
    run.Click(run.PlaceOf("MA_BASSGENERATOR"));
    ASSERT_TRUE(run.WaitSceneShows("BASSGENERATOR", "BG_PLAY", false)) << "the bass generator did not open";
    const Place bassTrack = run.PlaceOf("BG_BASSTRACK", "BASSGENERATOR");
    ASSERT_TRUE(run.Settled(bassTrack, 2));
    const std::vector<uint32_t> noBass = Sample(desk, bassTrack, 2);
    StepGrid bass(run, "BASSGENERATOR", "BG_MATRIX", 16, 25);
    SongMade::Pattern bassLine{"bass", {{1, 13}, {5, 15}, {9, 12}, {13, 13}}};
    bass.Set({bassLine.cells[0], bassLine.cells[1], bassLine.cells[2]});
    making::MarkCell(run, bass, 5, 15, "the tie", [&](int32_t x, int32_t y) { desk.Click(x, y, 3); });
    // Shift is held as a user holds it: the program takes it in before the
    // click, and the click before Shift is let go.
    making::MarkCell(run, bass, 9, 12, "the accent", [&](int32_t x, int32_t y) {
        desk.KeyDown("Shift_L");
        EXPECT_TRUE(run.WaitTakenIn("Shift held"));
        desk.Click(x, y);
        EXPECT_TRUE(run.WaitTakenIn("the click with Shift held"));
        desk.KeyUp("Shift_L");
    });
    bass.Set({bassLine.cells[3]});
    making::MarkCell(run, bass, 13, 13, "the slide", [&](int32_t, int32_t) { desk.GetKey("u"); });
    // The tie set the step after the second note.
    bassLine.cells.push_back({6, 15});
    EXPECT_TRUE(making::PatternClipShown(run, bassTrack, noBass));
    making::PlayOnce(run, "BASSGENERATOR", "BG_PLAY");
    made.patterns.push_back(bassLine);

    // The hyper generator: a second line.
    run.Click(run.PlaceOf("MA_HYPERGENERATOR"));
    ASSERT_TRUE(run.WaitSceneShows("HYPERGENERATOR", "HG_PLAY", false)) << "the hyper generator did not open";
    const Place hyperTrack = run.PlaceOf("HG_HYPERTRACK", "HYPERGENERATOR");
    ASSERT_TRUE(run.Settled(hyperTrack, 2));
    const std::vector<uint32_t> noHyper = Sample(desk, hyperTrack, 2);
    SongMade::Pattern hyperLine{"hyper", {{1, 10}, {3, 12}, {7, 14}, {11, 12}}};
    StepGrid(run, "HYPERGENERATOR", "HG_MATRIX", 16, 25).Set(hyperLine.cells);
    EXPECT_TRUE(making::PatternClipShown(run, hyperTrack, noHyper));
    making::PlayOnce(run, "HYPERGENERATOR", "HG_PLAY");
    made.patterns.push_back(hyperLine);

    // The chord generator takes a pattern of the pool's chord category.
    run.Click(run.PlaceOf("MA_CHORDGENERATOR"));
    ASSERT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_PLAY", false)) << "the chord generator did not open";
    ASSERT_TRUE(making::OpenPool(run));
    run.Press("SAMPLEPOOL", "SP_PATTERNS");
    const std::optional<std::pair<int32_t, int32_t>> pattern =
        run.SettledLoop(run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL"), "chord-patterns");
    ASSERT_TRUE(pattern) << "the pool lists no chord pattern";
    const Place name = run.PlaceOf("CG_PATTERNNAME", "CHORDGENERATOR");
    const std::vector<uint32_t> startPattern = Sample(desk, name, making::kLookStep);
    const Place grid = run.PlaceOf("CG_MATRIX", "CHORDGENERATOR");
    ASSERT_TRUE(run.Drag(pattern->first, pattern->second, grid.Cx(), grid.y + grid.h / 4));
    EXPECT_TRUE(ProgramDesktop::WaitFor("the dropped pattern's name",
                                        [&] { return Sample(desk, name, making::kLookStep) != startPattern; }));
    ASSERT_TRUE(making::ClosePool(run));
    const size_t from = run.SoundLevels().size();
    run.Press("CHORDGENERATOR", "CG_PLAY");
    EXPECT_TRUE(run.SoundRises(from)) << "the dropped pattern was not heard";
    run.Press("CHORDGENERATOR", "CG_STOP");
    EXPECT_TRUE(run.WaitSceneShows("CHORDGENERATOR", "CG_PLAY", false));
    EXPECT_TRUE(run.SoundFalls()) << "the pattern played on after STOP";
    // Its bars become a sample of the user's, which goes onto track 4.
    ASSERT_TRUE(SaveSampleAs(run, "chord_001.wav"));
    const fs::path chord = run.Data() / "RECSAV" / "chord_001.wav";
    uint64_t frames = 0;
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "chord_001.wav written", [&] { return bool(WorkingFormat(chord, &frames)) && frames > 0; },
        [&] { return std::string(WorkingFormat(chord).message()); }));
    EXPECT_EQ(frames % making::kBarFrames, 0u) << "chord_001.wav is no whole number of bars";
    EXPECT_TRUE(HoldsSound(chord));
    made.mySounds.push_back("chord_001.wav");
    ASSERT_TRUE(making::BackToMain(run));
    EXPECT_TRUE(making::PlaceMySound(run, 0, 4, "chord-mysounds"));
    made.clips.push_back({4, 1, "chord_001.wav"});
    EXPECT_TRUE(run.Grab("03-bass-hyper-chords"));
    ASSERT_TRUE(making::ClosePool(run));
    ASSERT_TRUE(making::BackToMain(run));
}

void SecondSong::EditADrumLoop() {
    kv::test::XDesktop& desk = Desk();
    run.Click(run.PlaceOf("MA_EFFECTBAY"));
    desk.MoveTo(2, 2);
    ASSERT_TRUE(run.WaitSceneShows("FXBOX", "FX_PLAY", false)) << "the sample editor did not open";
    const Place wave = run.PlaceOf("FX_WAVEEDITOR", "FXBOX");
    ASSERT_TRUE(ProgramDesktop::WaitFor("the wave display drawn",
                                        [&] { return ShowsSomething(desk, wave, making::kLookStep); }));
    ASSERT_TRUE(run.Settled(wave, making::kLookStep));
    const std::vector<uint32_t> empty = Sample(desk, wave, making::kLookStep);

    // A drum loop of two bars (the second of the pool's drum loops; the
    // first is one bar long) onto the wave display.
    ASSERT_TRUE(making::OpenPool(run));
    const Place view = run.PlaceOf("SP_SAMPLE_WINDOW", "SAMPLEPOOL");
    run.Click(run.PlaceOf("SP_BEATS", "SAMPLEPOOL"));
    ASSERT_TRUE(run.WaitSceneShows("SAMPLEPOOL", "SP_BEATS", true)) << "Beats did not light";
    ASSERT_TRUE(run.SettledListing(view)) << "the pool lists no drum loops";
    const std::vector<std::pair<int32_t, int32_t>> drums = making::LoopsInRow(desk, view);
    ASSERT_GE(drums.size(), 2u) << "the pool lists no second drum loop";
    const auto [loopX, loopY] = drums[1];
    desk.MoveTo(loopX, loopY);
    ASSERT_TRUE(run.WaitTakenIn("the pointer on the second drum loop"));
    ASSERT_TRUE(run.Drag(loopX, loopY, wave.Cx(), wave.y + wave.h / 3));
    ASSERT_TRUE(ProgramDesktop::WaitFor("the loop's wave in the display", [&] {
        return Differences(Sample(desk, wave, making::kLookStep), empty) > 100;
    }));
    // The pool covers the effect pages.
    ASSERT_TRUE(making::ClosePool(run));
    ASSERT_TRUE(run.Settled(wave, making::kLookStep));
    const std::vector<uint32_t> loaded = Sample(desk, wave, making::kLookStep);

    // Its first bar marked from its end to beyond the display's left edge,
    // cut, and the cut undone.
    ASSERT_TRUE(run.Drag(wave.x + wave.w / 2, wave.Cy(), wave.x - 20, wave.Cy()));
    ASSERT_TRUE(run.Settled(wave, making::kLookStep));
    const std::vector<uint32_t> marked = Sample(desk, wave, making::kLookStep);
    run.CtrlKey("x");
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the cut shown", [&] { return Differences(Sample(desk, wave, making::kLookStep), marked) > 100; }));
    run.CtrlKey("z");
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the whole loop back after the undo",
        [&] {
            const std::vector<uint32_t> now = Sample(desk, wave, making::kLookStep);
            return Differences(now, loaded) < 20 || Differences(now, marked) < 20;
        },
        [&] {
            const std::vector<uint32_t> now = Sample(desk, wave, making::kLookStep);
            return std::to_string(Differences(now, loaded)) + " samples differ from the loaded loop, " +
                   std::to_string(Differences(now, marked)) + " from the marked one";
        }));
    // The whole loop plays from here on.
    run.CtrlKey("a");
    ASSERT_TRUE(run.WaitTakenIn("the whole loop marked"));

    // Time and tune: 120 % of the loops' tempo, two semitones up.
    const int tempo = making::kLoopTempo * 6 / 5, tune = 2;
    run.Press("FXBOX", "FX_FXTIME");
    ASSERT_TRUE(run.WaitSceneShows("TIME", "FX_TIME_ON", false)) << "the time page did not show";
    making::TypeInto(run, "TIME", "FX_WS_NEW_TEXT", std::to_string(tempo));
    making::TypeInto(run, "TIME", "FX_NEW_TUNE_TEXT", std::to_string(tune));
    EXPECT_TRUE(run.WaitSceneShows("TIME", "FX_TIME_ON", true)) << "time and tune did not switch on";
    // The edit plays as it is, then with the echo at its longest delay and
    // full volume: the echo's repeat is heard that much later.
    const std::vector<int> dry = making::SoundingTicks(making::PlayTheEdit(run));
    run.Press("FXBOX", "FX_FXECHO");
    ASSERT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_ON", false)) << "the echo page did not show";
    run.Press("ECHO", "FX_ECHO_ON");
    EXPECT_TRUE(run.WaitSceneShows("ECHO", "FX_ECHO_ON", true)) << "echo did not switch on";
    making::KnobToTheRight(run, "ECHO", "FX_ECHO_TIME");
    making::KnobToTheRight(run, "ECHO", "FX_ECHO_VOLUME");
    const std::vector<int> wet = making::SoundingTicks(making::PlayTheEdit(run));
    // Both bars at the new tempo, as long as a play sounds.
    const double playSeconds = 2.0 * double(making::kBarFrames) / 44100 * making::kLoopTempo / tempo;
    EXPECT_NEAR(double(dry.size()) / 100, playSeconds, 0.05) << "the edit did not play at 120 %";
    const std::optional<double> delay = making::EchoDelay(dry, wet);
    const double expected = making::kLongestEchoBeats / making::kEditorBeatsPerSecond;
    ASSERT_TRUE(delay) << "the echo was not heard: " << dry.size() << " ticks dry, " << wet.size() << " echoed";
    EXPECT_NEAR(*delay, expected, 0.05) << "the echo's repeat came after " << *delay << " s; levels dry "
                                        << making::LevelsText(dry) << ", echoed " << making::LevelsText(wet);
    std::printf("echo delay heard: %.3f s (set: %.3f s)\n", *delay, expected);
    EXPECT_TRUE(run.Grab("04-edited-loop"));

    // Saved as "myloop", effects included: both bars, the cut one back;
    // the pool lists it among the user's sounds, and it goes onto track 5.
    ASSERT_TRUE(SaveSampleAs(run, "effect_001.wav", "myloop"));
    const fs::path mine = run.Data() / "EFFECSAV" / "myloop.wav";
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "myloop.wav written with both bars", [&] { return bool(ValidWav(mine, 2 * making::kBarFrames)); },
        [&] { return std::string(ValidWav(mine, 2 * making::kBarFrames).message()); }));
    EXPECT_TRUE(HoldsSound(mine));
    EXPECT_TRUE(ProgramDesktop::WaitFor("myloop in the list of the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("myloop.wav") != std::string::npos;
    }));
    made.mySounds.push_back("myloop.wav");
    made.editorEcho = true;
    made.editorTempo = tempo;
    made.editorTune = tune;
    ASSERT_TRUE(making::BackToMain(run));
    EXPECT_TRUE(making::PlaceMySound(run, 1, 5, "myloop-mysounds"));
    made.clips.push_back({5, 1, "myloop.wav"});
    ASSERT_TRUE(making::ClosePool(run));
    ASSERT_TRUE(making::BackToMain(run));
}

void SecondSong::SpeakAVoice() {
    kv::test::XDesktop& desk = Desk();
    run.Click(run.PlaceOf("MA_VOICEGENERATOR"));
    ASSERT_TRUE(run.WaitSceneShows("VOICEGENERATOR", "VG_PLAY", false)) << "the voice generator did not open";

    // A voice of the list other than the first.
    const Place voices = run.PlaceOf("VG_VOICELIST", "VOICEGENERATOR");
    ASSERT_TRUE(run.Settled(voices, 2));
    const std::vector<uint32_t> listed = Sample(desk, voices, 2);
    run.Click({voices.x, voices.y + voices.h / 4, voices.w, 1});
    EXPECT_TRUE(ProgramDesktop::WaitFor("another voice chosen",
                                        [&] { return Differences(Sample(desk, voices, 2), listed) > 0; }));
    // The text replaces the default one.
    made.spoken = "one two three";
    run.Click(run.PlaceOf("VG_TEXTFELD", "VOICEGENERATOR"));
    ASSERT_TRUE(run.WaitTakenIn("the click into the text"));
    desk.GetKey("End");
    for (size_t i = 0; i < std::string("Play Your Music Loud!").size(); ++i) desk.GetKey("BackSpace");
    desk.TypeText(U"one two three");
    ASSERT_TRUE(run.WaitTakenIn("the typed text"));

    const size_t from = run.SoundLevels().size();
    run.Click(run.PlaceOf("VG_PLAY", "VOICEGENERATOR"));
    desk.MoveTo(2, 2);
    EXPECT_TRUE(run.SoundRises(from)) << "nothing was spoken";
    EXPECT_TRUE(run.SoundFalls());
    EXPECT_TRUE(run.WaitSceneShows("VOICEGENERATOR", "VG_PLAY", false)) << "the play button stayed on";
    EXPECT_TRUE(run.Grab("05-voice"));

    // Kept as a sample in the working format, listed among the user's
    // sounds, and onto track 6.
    ASSERT_TRUE(SaveSampleAs(run, "voice_001.wav", "voice"));
    const fs::path saved = run.Data() / "RECSAV" / "voice.wav";
    uint64_t frames = 0;
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "voice.wav saved", [&] { return bool(WorkingFormat(saved, &frames)); },
        [&] { return std::string(WorkingFormat(saved).message()); }));
    EXPECT_GE(double(frames) / 44100, 0.3);
    EXPECT_LE(double(frames) / 44100, 5.0);
    EXPECT_TRUE(HoldsSound(saved, -35));
    EXPECT_TRUE(ProgramDesktop::WaitFor("voice in the list of the user's sounds", [&] {
        return kv::test::ReadFileText(run.Data() / "d_Kuvo5.inf").find("voice.wav") != std::string::npos;
    }));
    made.mySounds.push_back("voice.wav");
    ASSERT_TRUE(making::BackToMain(run));
    EXPECT_TRUE(making::PlaceMySound(run, 2, 6, "voice-mysounds"));
    made.clips.push_back({6, 1, "voice.wav"});
    ASSERT_TRUE(making::ClosePool(run));
    ASSERT_TRUE(making::BackToMain(run));
}

}  // namespace kv::shell::test
