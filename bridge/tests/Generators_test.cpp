// The step generators through their exports: the track layout a new song
// gets, grid editing with its golden GetMatrixState dumps, clip names, undo
// steps, and mixes whose generator tracks carry hostile sizes.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/tests/SoundgateLib.h"
#include "common/ArrangerRecords.h"
#include "common/AtomicFile.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"
#include "testing/TempFolder.h"

namespace {

// The non-zero words of a dump as "row:column=value", row by row.
std::string Dump(const std::vector<std::int32_t>& words, int columns) {
    // An index is split by the row width, so with 16 columns word 192 prints as "12:0". The
    // columns passed in must be the width the words were written with. tellp is 0 while the stream
    // is still empty, which keeps a space from leading the text.
    std::ostringstream out;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] != 0) {
            if (out.tellp() > 0) out << ' ';
            out << static_cast<int>(i) / columns << ':' << static_cast<int>(i) % columns << '=' << words[i];
        }
    return out.str();
}

// The fixture looks at a generator from two sides: State reads the grid through the bridge's
// export, while the other helpers ask the engine what the song holds under the track of a given
// type. Tests compare the two to show that an edit reached both.
class Generators : public BridgeTest {
protected:
    kv::test::TempFolder tmp_{"kv-bridge-generators"};
    std::string State(const char* generator) {
        // The Groove has 16 rows, one for each pad, and the other two generators have 25 keys. The
        // export refuses a request for more rows than the grid has, so this number has to fit the
        // generator.
        const int rows = std::string(generator) == "Groove" ? 16 : 25;
        // The words start at -7, not 0. A cell the export failed to write would then be printed by
        // Dump as "=-7" instead of passing for an empty one.
        std::vector<std::int32_t> words(static_cast<std::size_t>(rows * 16), -7);
        const std::string name = std::string(generator) + "GetMatrixState";
        EXPECT_EQ(sg.Call<int>(name.c_str(), words.data(), rows, 16), 0) << name;
        return Dump(words, 16);
    }
    // The track is found by its type and the clip by its index on that track, so no handles are
    // needed and the helper stays usable after undo and redo.
    int Strokes(const KVGUID& trackType, int clip = 0) {
        return Engine().Call<int>("TestEngine_TypeStrokeCount", &trackType, clip);
    }
    int Clips(const KVGUID& trackType) { return Engine().Call<int>("TestEngine_TypeClipCount", &trackType); }
    std::string ClipText(const KVGUID& trackType, int clip) {
        const char* t = Engine().Call<const char*>("TestEngine_TypeClipText", &trackType, clip);
        return t != nullptr ? t : "(none)";
    }
};

TEST_F(Generators, NewSongPutsHyperBassAndGrooveAfterTheAudioTracks) {
    StartBridge();
    // 48 audio tracks and three generators make 51, so the generators take the numbers 48, 49 and
    // 50. The mixer export must accept those numbers, and 51, one past the end, must be refused.
    ASSERT_EQ(Engine().Call<int>("TestEngine_TopLevelCount"), 51);
    const KVGUID expected[] = {KvId::HyperTrack, KvId::BassTrack, KvId::DrumTrack};
    for (int i = 0; i < 3; ++i) {
        KVGUID type{};
        ASSERT_EQ(Engine().Call<int>("TestEngine_TopLevelType", 48 + i, &type), 0);
        EXPECT_TRUE(type == expected[i]) << 48 + i;
        EXPECT_EQ(sg.Call<int>("SetTrackPan", 48 + i, 0.5), 0) << 48 + i;
    }
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeTrackDouble", &KvId::HyperTrack, &KvId::NoOfRows), 25.0);
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeTrackDouble", &KvId::DrumTrack, &KvId::NoOfRows), 16.0);
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeTrackDouble", &KvId::BassTrack, &KvId::NoOfColumns), 16.0);
    // Sixteen pads, each a pad object of the song.
    EXPECT_EQ(Engine().Call<int>("TestEngine_TypeCount", &KvId::Pad), 16);
    EXPECT_EQ(sg.Call<int>("SetTrackPan", 51, 0.5), -1);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

// Only the generators whose flags are given exist; they take the next numbers.
TEST_F(Generators, FlagsChooseTheGenerators) {
    // This start asks for 4 audio tracks and the generator flags 1, 0, 1, which stand for Hyper,
    // Groove and Bass in that order. That gives six tracks with the Bass at number 5, although the
    // Groove's flag comes before its own.
    ASSERT_EQ(sg.Call<int>("DoSoundgateInit", KV_BRIDGE_MODULES, "ArrangerConstants_a.txt", "", 10, 20, 640, 480,
                           140.0 / 60.0, 4, 1, 0, 1),
              0);
    // The test starts the bridge itself instead of through StartBridge, so it also has to open the
    // engine library that the Engine() calls below go through.
    engine_ = std::make_unique<Library>(EnginePath());
    ASSERT_EQ(Engine().Call<int>("TestEngine_TopLevelCount"), 6);
    KVGUID type{};
    ASSERT_EQ(Engine().Call<int>("TestEngine_TopLevelType", 5, &type), 0);
    EXPECT_TRUE(type == KvId::BassTrack);
    EXPECT_EQ(sg.Call<double>("GetTrackVol", 6), -1.0);
    std::vector<std::int32_t> words(256);
    // Edits and state reads of a generator that was not created answer -1, while the Hyper, whose
    // flag was set, still takes a key. The colour setter answers 0 even without the Groove.
    EXPECT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 0, 0, 1), -1);
    EXPECT_EQ(sg.Call<int>("GrooveGetMatrixState", words.data(), 16, 16), -1);
    EXPECT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
    EXPECT_EQ(sg.Call<int>("SetMatrixDefaultColor", 3, 2), 0);
}

// One export call with its expected answer. Three arguments are row, column and on or off; toggles
// that flip a mark take just row and column.
struct Step {
    const char* call;
    std::vector<int> args;
    int result;
};
// A list of calls and the grid they must leave. The answers in the table differ in meaning: 0 is
// done, 1 is a mark asked for on a cell without a stroke, and -1 is a cell outside the grid.
// Connecting in a bar without a clip answers 0 and changes nothing.
struct EditCase {
    const char* name;
    const char* generator;
    std::vector<Step> steps;
    const char* dump;
};

class GridEdits : public Generators, public ::testing::WithParamInterface<EditCase> {};

// Call fixes its argument list at compile time, so the length of the vector picks the form.
// Whatever is not two long is read as three, so a step needs at least that many arguments.
int RunStep(Library& sg, const Step& s) {
    if (s.args.size() == 2) return sg.Call<int>(s.call, s.args[0], s.args[1]);
    return sg.Call<int>(s.call, s.args[0], s.args[1], s.args[2]);
}

// Steps run in order on one fresh bridge, and a wrong answer does not stop the ones after it. The
// grid is compared once at the end, so a failing case shows both the answer that was off and the
// state it led to.
TEST_P(GridEdits, GiveTheGoldenState) {
    StartBridge();
    for (const Step& s : GetParam().steps) EXPECT_EQ(RunStep(sg, s), s.result) << s.call;
    EXPECT_EQ(State(GetParam().generator), GetParam().dump);
}

// The shared start of the tie cases, step by step: the key at column 0 gives "1", connecting it
// gives "5 1", a separate key at column 2 gives "5 1 1", and connecting column 1 joins that key to
// the tie, which gives "5 5 1".
const Step kTie3[] = {{"HyperKeyToggle", {12, 0, 1}, 0},
                      {"HyperKeyConnect", {12, 0, 1}, 0},
                      {"HyperKeyToggle", {12, 2, 1}, 0},
                      {"HyperKeyConnect", {12, 1, 1}, 0}};
// Returns a new list, so kTie3 stays as it is for the other cases. The extra steps run after the
// tie over columns 0 to 2 is complete.
std::vector<Step> Tie3(std::vector<Step> more) {
    std::vector<Step> steps(std::begin(kTie3), std::end(kTie3));
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The words add up marks, as the cases show: 1 for a sounding cell, 4 when it is tied to the next,
// 8 for an accent, 16 for a slide up and 32 for a slide down. A stroke's accent or slide shows on
// its first cell, even when the call named a later one: a slide down set at column 1 of a tie
// gives 1 + 4 + 32 = 37 at column 0. Cutting a tie leaves both sides sounding, and a tie at column
// 15 does not reach into the next bar.
INSTANTIATE_TEST_SUITE_P(
    Table, GridEdits,
    ::testing::Values(
        EditCase{"Toggle", "Hyper", {{"HyperKeyToggle", {12, 0, 1}, 0}}, "12:0=1"},
        EditCase{
            "ToggleTwiceOnOff", "Hyper", {{"HyperKeyToggle", {12, 0, 1}, 0}, {"HyperKeyToggle", {12, 0, 0}, 0}}, ""},
        EditCase{
            "Tie", "Hyper", {{"HyperKeyToggle", {12, 0, 1}, 0}, {"HyperKeyConnect", {12, 0, 1}, 0}}, "12:0=5 12:1=1"},
        EditCase{"TieMergesTheNextStroke", "Hyper", Tie3({}), "12:0=5 12:1=5 12:2=1"},
        EditCase{"UntieFirstColumn", "Hyper", Tie3({{"HyperKeyConnect", {12, 0, 0}, 0}}), "12:0=1 12:1=5 12:2=1"},
        EditCase{"UntieLastColumnChangesNothing", "Hyper", Tie3({{"HyperKeyConnect", {12, 2, 0}, 0}}),
                 "12:0=5 12:1=5 12:2=1"},
        EditCase{"ToggleOffTieStartKeepsTheRest", "Hyper", Tie3({{"HyperKeyToggle", {12, 0, 0}, 0}}), "12:1=5 12:2=1"},
        EditCase{"ToggleOnLastCellOfTieDoesNothing", "Hyper", Tie3({{"HyperKeyToggle", {12, 2, 1}, 0}}),
                 "12:0=5 12:1=5 12:2=1"},
        EditCase{"ConnectWithoutClip", "Hyper", {{"HyperKeyConnect", {12, 0, 1}, 0}}, ""},
        EditCase{"Accent", "Hyper", {{"HyperKeyToggle", {3, 4, 1}, 0}, {"HyperKeyAccentToggle", {3, 4}, 0}}, "3:4=9"},
        EditCase{"AccentTwice",
                 "Hyper",
                 {{"HyperKeyToggle", {3, 4, 1}, 0},
                  {"HyperKeyAccentToggle", {3, 4}, 0},
                  {"HyperKeyAccentToggle", {3, 4}, 0}},
                 "3:4=1"},
        EditCase{"AccentWithoutStroke", "Hyper", {{"HyperKeyAccentToggle", {3, 4}, 1}}, ""},
        EditCase{"AnAccentedStrokeTiedStartsUnaccented",
                 "Hyper",
                 {{"HyperKeyToggle", {5, 2, 1}, 0},
                  {"HyperKeyAccentToggle", {5, 2}, 0},
                  {"HyperKeyConnect", {5, 2, 1}, 0},
                  {"HyperKeyConnect", {5, 3, 1}, 0},
                  {"HyperKeyConnect", {5, 4, 1}, 0}},
                 "5:2=5 5:3=5 5:4=5 5:5=1"},
        EditCase{"AnAccentedTieSplitStartsUnaccented",
                 "Hyper",
                 {{"HyperKeyToggle", {5, 2, 1}, 0},
                  {"HyperKeyConnect", {5, 2, 1}, 0},
                  {"HyperKeyAccentToggle", {5, 2}, 0},
                  {"HyperKeyConnect", {5, 2, 0}, 0}},
                 "5:2=1 5:3=1"},
        EditCase{"TieAtTheLastStepStaysInTheBar",
                 "Hyper",
                 {{"HyperKeyToggle", {0, 15, 1}, 0}, {"HyperKeyConnect", {0, 15, 1}, 0}},
                 "0:15=1"},
        EditCase{"SlideUp", "Bass", {{"BassKeyToggle", {7, 0, 1}, 0}, {"BassKeySlideUpToggle", {7, 0}, 0}}, "7:0=17"},
        EditCase{
            "SlideUpTwice",
            "Bass",
            {{"BassKeyToggle", {7, 0, 1}, 0}, {"BassKeySlideUpToggle", {7, 0}, 0}, {"BassKeySlideUpToggle", {7, 0}, 0}},
            "7:0=1"},
        EditCase{"SlideUpThenDown",
                 "Bass",
                 {{"BassKeyToggle", {7, 0, 1}, 0},
                  {"BassKeySlideUpToggle", {7, 0}, 0},
                  {"BassKeySlideDownToggle", {7, 0}, 0}},
                 "7:0=33"},
        EditCase{
            "SlideOnTieCovered",
            "Bass",
            {{"BassKeyToggle", {7, 0, 1}, 0}, {"BassKeyConnect", {7, 0, 1}, 0}, {"BassKeySlideDownToggle", {7, 1}, 0}},
            "7:0=37 7:1=1"},
        EditCase{"Pad", "Groove", {{"GroovePadInMatrixToggle", {3, 6, 1}, 0}}, "3:6=1"},
        EditCase{"PadOnTwice",
                 "Groove",
                 {{"GroovePadInMatrixToggle", {3, 6, 1}, 0}, {"GroovePadInMatrixToggle", {3, 6, 1}, 0}},
                 "3:6=1"},
        EditCase{"PadOff",
                 "Groove",
                 {{"GroovePadInMatrixToggle", {3, 6, 1}, 0},
                  {"GroovePadInMatrixToggle", {15, 15, 1}, 0},
                  {"GroovePadInMatrixToggle", {3, 6, 0}, 0}},
                 "15:15=1"},
        EditCase{"OutsideTheGrid",
                 "Hyper",
                 {{"HyperKeyToggle", {25, 0, 1}, -1},
                  {"HyperKeyToggle", {0, 16, 1}, -1},
                  {"HyperKeyToggle", {-1, 0, 1}, -1},
                  {"HyperKeyConnect", {0, 16, 1}, -1},
                  {"HyperKeyAccentToggle", {25, 0}, -1},
                  {"BassKeySlideUpToggle", {0, -1}, -1},
                  {"GroovePadInMatrixToggle", {16, 0, 1}, -1}},
                 ""},
        EditCase{"ClearMatrix",
                 "Groove",
                 {{"GroovePadInMatrixToggle", {3, 6, 1}, 0},
                  {"GroovePadInMatrixToggle", {4, 7, 1}, 0},
                  {"GrooveClearMatrix", {0, 0}, 0}},
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Generators, AccentAndSlideReadBack) {
    StartBridge();
    // The odd starting value shows whether the export wrote to it. Without a slide the getter
    // answers 1 and still writes 0; with one it answers 0 and writes the direction, here -1 for
    // down.
    std::int32_t v = -5;
    ASSERT_EQ(sg.Call<int>("BassKeyToggle", 2, 3, 1), 0);
    EXPECT_EQ(sg.Call<int>("BassGetKeySlide", 2, 3, &v), 1);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(sg.Call<int>("BassKeySlideDownToggle", 2, 3), 0);
    EXPECT_EQ(sg.Call<int>("BassGetKeySlide", 2, 3, &v), 0);
    EXPECT_EQ(v, -1);
    ASSERT_EQ(sg.Call<int>("BassKeyAccentToggle", 2, 3), 0);
    EXPECT_EQ(sg.Call<int>("BassGetKeyAccent", 2, 3, &v), 0);
    EXPECT_EQ(v, 1);  // 1.5, truncated
    EXPECT_EQ(sg.Call<int>("BassGetKeyAccent", 25, 3, &v), -1);
}

// A tie or a split keeps an accent's place at the plain value; the first
// accent or slide edit of an empty bar makes the bar's clip, as a key does.
TEST_F(Generators, TiesResetTheAccentAndMarksOnAnEmptyBarMakeItsClip) {
    StartBridge();
    std::int32_t v = -5;
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 5, 2, 1), 0);
    ASSERT_EQ(sg.Call<int>("HyperKeyAccentToggle", 5, 2), 0);
    ASSERT_EQ(sg.Call<int>("HyperKeyConnect", 5, 2, 1), 0);
    // The answer 0 says that the tied stroke still has an accent entry. Tying did not delete it.
    EXPECT_EQ(sg.Call<int>("HyperGetKeyAccent", 5, 2, &v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(sg.Call<int>("HyperKeyAccentToggle", 5, 2), 0);  // accented again, then split
    // Splitting the tie leaves one stroke at column 2 and another at column 3. Both have to carry
    // an accent entry of their own, so both are asked.
    ASSERT_EQ(sg.Call<int>("HyperKeyConnect", 5, 2, 0), 0);
    for (int column : {2, 3}) {
        EXPECT_EQ(sg.Call<int>("HyperGetKeyAccent", 5, column, &v), 0) << column;
        EXPECT_EQ(v, 1) << column;
    }

    struct Mark {
        const char* call;
        const KVGUID& track;
    };
    // The table holds references to the track types, which is fine for constants that outlive the
    // loop.
    const Mark marks[] = {{"BassKeyAccentToggle", KvId::BassTrack}, {"BassKeySlideUpToggle", KvId::BassTrack}};
    int bar = 4;
    for (const Mark& m : marks) {
        // The position is in beats, four to a bar, so bar 4 starts at beat 16 and bar 5 at beat
        // 20. Each mark gets an empty bar of its own; in a shared one the second mark would find
        // the clip the first had made.
        ASSERT_EQ(sg.Call<int>("BassSetCurrentSample", bar * 4), 0);
        const int before = Clips(m.track);
        // The answer is left unchecked because the cell holds no stroke to mark. What counts here
        // is that the call made the bar's clip.
        sg.Call<int>(m.call, 3, 4);
        EXPECT_EQ(Clips(m.track), before + 1) << m.call;
        ++bar;
    }
}

// Asking for more than the grid has would read (and write) outside it.
struct StateAsk {
    // The size a caller asks for, the answer it must get and, where that is 0, the cells it must
    // see. For a refused size the dump is not looked at.
    int rows, columns, result;
    const char* dump;
};
class StateBounds : public Generators, public ::testing::WithParamInterface<StateAsk> {};

TEST_P(StateBounds, WritesOnlyWhatTheGridHas) {
    StartBridge();
    // A tie over columns 3..6 of row 0.
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 0, 3, 1), 0);
    // Each connect stretches the stroke by one column: 3 reaches 4, 4 reaches 5 and 5 reaches 6.
    // The result is one stroke over four cells.
    for (int c : {3, 4, 5}) ASSERT_EQ(sg.Call<int>("HyperKeyConnect", 0, c, 1), 0);
    const StateAsk& ask = GetParam();
    // 26 * 17 + 8 is 450 words, more than the largest request in the table, 25 * 17 = 425. A
    // request that was wrongly served would still write inside this buffer, where the changed -7
    // gives it away.
    std::vector<std::int32_t> words(26 * 17 + 8, -7);
    EXPECT_EQ(sg.Call<int>("HyperGetMatrixState", words.data(), ask.rows, ask.columns), ask.result);
    // A refused request must not have written a single word, so the untouched part then starts at
    // 0. A served one may fill exactly rows times columns.
    const int used = ask.result == 0 ? ask.rows * ask.columns : 0;
    for (std::size_t i = static_cast<std::size_t>(used); i < words.size(); ++i) ASSERT_EQ(words[i], -7) << i;
    // The guard words have to go before the dump, since each -7 would be printed as a cell.
    words.resize(static_cast<std::size_t>(used));
    if (ask.result == 0) {
        EXPECT_EQ(Dump(words, ask.columns), ask.dump);
    }
}
// A request smaller than the grid is served: 1 row by 5 columns shows the tie's cells at 3 and 4,
// both still marked as tied although the end at column 6 is out of view. One row or column too
// many is refused, and so is a negative count.
INSTANTIATE_TEST_SUITE_P(Table, StateBounds,
                         ::testing::Values(StateAsk{25, 16, 0, "0:3=5 0:4=5 0:5=5 0:6=1"},
                                           StateAsk{1, 5, 0, "0:3=5 0:4=5"}, StateAsk{26, 16, -1, ""},
                                           StateAsk{25, 17, -1, ""}, StateAsk{-1, 16, -1, ""},
                                           StateAsk{25, -2, -1, ""}));

// A generator answers 0 only when it handed a clip to the engine: without a
// current clip (nothing edited yet) or without a path nothing is written.
struct ExportCase {
    // The name labels the case and also names its output file, so it must be usable as both. The
    // row goes with editCall and is ignored when that is null.
    const char* name;
    const char* exportCall;
    const char* editCall;  // null: the generator has no clip yet
    int row;
    bool withPath;
    int result;
};
class GeneratorExport : public Generators, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(GeneratorExport, AnswersWhetherAClipWasExported) {
    StartBridge();
    const ExportCase& c = GetParam();
    // The edit at column 0 makes the clip of the current bar, which the export then takes. Without
    // it the generator has nothing to hand over, even with a good path.
    if (c.editCall != nullptr) {
        ASSERT_EQ(sg.Call<int>(c.editCall, c.row, 0, 1), 0);
    }
    const std::string path = tmp_.File(std::string(c.name) + ".wav");
    // The path string is a local that lives through the call, so passing its c_str is fine. An
    // empty text stands for no path and is refused although a clip exists.
    EXPECT_EQ(sg.Call<int>(c.exportCall, c.withPath ? path.c_str() : ""), c.result);
}
INSTANTIATE_TEST_SUITE_P(
    Table, GeneratorExport,
    ::testing::Values(ExportCase{"HyperNoClip", "HyperExportClip", nullptr, 0, true, -1},
                      ExportCase{"BassNoClip", "BassExportClip", nullptr, 0, true, -1},
                      ExportCase{"GrooveNoClip", "GrooveExportClip", nullptr, 0, true, -1},
                      ExportCase{"HyperClip", "HyperExportClip", "HyperKeyToggle", 12, true, 0},
                      ExportCase{"BassClip", "BassExportClip", "BassKeyToggle", 12, true, 0},
                      ExportCase{"GrooveClip", "GrooveExportClip", "GroovePadInMatrixToggle", 0, true, 0},
                      ExportCase{"GrooveClipNoPath", "GrooveExportClip", "GroovePadInMatrixToggle", 0, false, -1}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

// A save renders into a temporary beside the file it keeps: the clip names
// the kept file.
TEST_F(Generators, AnExportedClipNamesTheFileKept) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
    const std::string kept = tmp_.File("hyper_001.wav");
    // The file is opened so that it has a temporary path to export to. It is never committed here,
    // because the test is about the text of the clip and not about what ends up on disk.
    kv::AtomicFile file(kept, kv::SavePolicy::UserWork);
    ASSERT_TRUE(file.Open());
    ASSERT_EQ(sg.Call<int>("HyperExportClip", file.TempPath().c_str()), 0);
    EXPECT_EQ(ClipText(KvId::HyperTrack, 0), kept);
    const std::string plain = tmp_.File("plain.wav");
    // A path that is no such temporary is taken as it stands. The second export also replaces the
    // text left by the first.
    ASSERT_EQ(sg.Call<int>("HyperExportClip", plain.c_str()), 0);
    EXPECT_EQ(ClipText(KvId::HyperTrack, 0), plain);
}

TEST_F(Generators, NullDestinationIsRefused) {
    StartBridge();
    // The cast gives Call a typed pointer to pass on. The size is the valid 25 by 16, so the null
    // destination is the sole reason for the refusal.
    EXPECT_EQ(sg.Call<int>("HyperGetMatrixState", static_cast<std::int32_t*>(nullptr), 25, 16), -1);
}

// A cell edit of an empty bar makes a one-bar clip there, named by a counter
// that wraps after "999".
TEST_F(Generators, ClipNamesCountAndWrap) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("SetMatrixDefaultColor", 2, 5), 0);
    // Bars 0 to 1000 make 1001 clips, one more than the names "000" to "999" can tell apart. Bar
    // 1000 starts at beat 4000 and gets "000" again, so the text alone does not identify a clip.
    for (int bar = 0; bar <= 1000; ++bar) {
        ASSERT_EQ(sg.Call<int>("BassSetCurrentSample", bar * 4), 0);
        ASSERT_EQ(sg.Call<int>("BassKeyToggle", 0, 0, 1), 0);
    }
    ASSERT_EQ(Clips(KvId::BassTrack), 1001);
    EXPECT_EQ(ClipText(KvId::BassTrack, 0), "000");
    EXPECT_EQ(ClipText(KvId::BassTrack, 1), "001");
    EXPECT_EQ(ClipText(KvId::BassTrack, 999), "999");
    EXPECT_EQ(ClipText(KvId::BassTrack, 1000), "000");
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeClipPosition", &KvId::BassTrack, 1000), 4000.0);
    // Back at an earlier bar the grid shows that bar's clip again.
    ASSERT_EQ(sg.Call<int>("BassSetCurrentSample", 8), 0);
    EXPECT_EQ(State("Bass"), "0:0=1");
    ASSERT_EQ(sg.Call<int>("BassSetCurrentSample", 8 * 4000), 0);
    EXPECT_EQ(State("Bass"), "");
}

TEST_F(Generators, EveryEditIsOneUndoStepAndRaisesTheSceneFlag) {
    StartBridge();
    std::int32_t hyper = 0, bass = 0, groove = 0;
    // The bridge keeps these three addresses and writes through them during later edits, so the
    // variables have to stay alive as long as edits can follow. An edit raises the flag of its own
    // generator and leaves the others at 0.
    ASSERT_EQ(sg.Call<int>("SetSceneClipFlags", &hyper, &bass, &groove), 0);
    ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 2, 0, 1), 0);
    EXPECT_EQ(groove, 1);
    EXPECT_EQ(hyper, 0);
    ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 2, 4, 1), 0);
    EXPECT_EQ(Strokes(KvId::DrumTrack), 2);
    // The second pad was placed in an existing clip, so undoing it takes away one stroke and
    // leaves the clip.
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(Strokes(KvId::DrumTrack), 1);
    // The first edit made the clip too: undoing it takes both away.
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(Clips(KvId::DrumTrack), 0);
    // Redo brings back the first edit, and with it the clip that edit had made.
    ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
    EXPECT_EQ(Clips(KvId::DrumTrack), 1);
    // A refused edit records nothing.
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    EXPECT_EQ(sg.Call<int>("HyperKeyToggle", 30, 0, 1), -1);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

// A mix whose generator tracks name other grid sizes, and whose pad holder
// holds more strokes than there are pads.
std::string WriteHostileMix(const std::string& path) {
    // The mix is written with a document and an engine module of the test's own, without the
    // bridge's exports, which would not let such sizes through. This happens before the bridge is
    // started, and the path is handed back so that the call can stand inside the setup.
    CModuleFactory::GetTheInstance().Load(EnginePath().c_str());
    IModule* engine = CModuleFactory::GetTheInstance().CreateModule(KvId::AudioEngine);
    {
        // The inner block ends the document's life before the engine module is destroyed below.
        // The document works through that module, so the order matters.
        CDoc doc;
        void* handle = doc.AddEngineModule(engine);
        void* audio = doc.CreateArrangeObj(KvId::AudioTrack);
        doc.SetObjParam(audio, KvId::TrackNumber, UniInt(0));
        doc.InsertArrangeObj(audio, -1);
        void* hyper = doc.CreateArrangeObj(KvId::HyperTrack);
        // The Hyper track claims 2 rows, too few for the keys the bridge offers, and 1e12 columns,
        // which no 32-bit integer can hold. The drum track pairs a huge row count with a negative
        // column count, so both directions are covered on both tracks.
        doc.SetObjParam(hyper, KvId::NoOfRows, UniDouble(2.0));
        doc.SetObjParam(hyper, KvId::NoOfColumns, UniDouble(1e12));
        doc.InsertArrangeObj(hyper, -1);
        void* drums = doc.CreateArrangeObj(KvId::DrumTrack);
        doc.SetObjParam(drums, KvId::NoOfRows, UniDouble(1e9));
        doc.SetObjParam(drums, KvId::NoOfColumns, UniDouble(-3.0));
        doc.InsertArrangeObj(drums, -1);
        void* holder = doc.CreateArrangeObj(KvId::DrumClip);
        // The holder of the pad objects is a drum clip at beat 4010, far behind the bars the test
        // edits, so its strokes do not turn up in the grid that is read back.
        doc.InsertArrangeObj(holder, drums, 4010.0, 4.0, 0.0);
        // Twenty strokes, each holding one pad numbered 0 to 19, are four more than the 16 rows of
        // the pad grid. Code that fills a fixed set of pads from the file would run past its end.
        for (int i = 0; i < 20; ++i) {
            void* stroke = doc.CreateArrangeObj(KvId::DrumStroke);
            doc.InsertArrangeObj(stroke, holder, 0.0, 0.25, 0.0);
            void* pad = doc.CreateArrangeObj(KvId::Pad);
            doc.SetObjParam(pad, KvId::PadNumber, UniDouble(i));
            doc.InsertArrangeObj(pad, stroke, 0.0, 1.0, 0.0);
        }
        EXPECT_EQ(doc.SaveDocument(path.c_str(), 0), 1);
        // The objects go first and the module is taken out of the document after them, so nothing
        // in the document refers to the module when it is destroyed.
        doc.EmptyAll();
        doc.RemoveEngineModule(handle);
    }
    CModuleFactory::GetTheInstance().DestroyModule(engine);
    return path;
}

TEST_F(Generators, HostileGridSizesInAMixBecomeTheGeneratorsOwn) {
    const std::string mix = WriteHostileMix(tmp_.File("hostile-sizes.mix"));
    // The path of the mix takes the place of the empty text that other starts pass, so the song
    // comes from the file while all three generators are asked for as usual.
    ASSERT_EQ(sg.Call<int>("DoSoundgateInit", KV_BRIDGE_MODULES, "ArrangerConstants_a.txt", mix.c_str(), 10, 20, 640,
                           480, 140.0 / 60.0, 48, 1, 1, 1),
              0);
    // The song has been read by the time the start returns, so the file can be deleted before the
    // checks begin.
    std::filesystem::remove(mix);
    engine_ = std::make_unique<Library>(EnginePath());
    // The sizes are read back from the engine, so the values on the tracks themselves must have
    // been replaced, not merely ignored by the bridge.
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeTrackDouble", &KvId::HyperTrack, &KvId::NoOfRows), 25.0);
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeTrackDouble", &KvId::HyperTrack, &KvId::NoOfColumns), 16.0);
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeTrackDouble", &KvId::DrumTrack, &KvId::NoOfRows), 16.0);
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeTrackDouble", &KvId::DrumTrack, &KvId::NoOfColumns), 16.0);
    // Row 24, step 15 is the last cell of the real grid and would be out of reach with the 2 rows
    // from the file. Pad row 16 is refused in spite of the 1e9 rows the file claims.
    EXPECT_EQ(sg.Call<int>("HyperKeyToggle", 24, 15, 1), 0);
    EXPECT_EQ(State("Hyper"), "24:15=1");
    EXPECT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 15, 15, 1), 0);
    EXPECT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 16, 0, 1), -1);
    EXPECT_EQ(State("Groove"), "15:15=1");
    // The last pad row's stroke holds the holder's sixteenth pad object.
    EXPECT_EQ(Engine().Call<int>("TestEngine_TypeCount", &KvId::Pad), 20);
}

}  // namespace

namespace {

TEST_F(Generators, PadSettingsMapAndReadBack) {
    StartBridge();
    // Upwards the factor grows in a straight line, 1 + x, so 0.5 gives 1.5 and not the 1.41 of
    // half an octave. At the lower end -1 gives 0.5, one octave down.
    const struct { double x, factor; } pitches[] = {{1.0, 2.0}, {-1.0, 0.5}, {0.0, 1.0}, {0.5, 1.5}};
    for (const auto& p : pitches) {
        ASSERT_EQ(sg.Call<int>("GrooveSetPadPitch", 2, p.x), 0) << p.x;
        EXPECT_DOUBLE_EQ(sg.Call<double>("GrooveGetPadPitch", 2), p.factor) << p.x;
    }
    // The panorama goes in on a scale with its centre at 0.5 and comes back with the centre at 0:
    // 0.5 reads as 0.0, and 0.0 reads as -1.0. The volume further down comes back as it was set.
    ASSERT_EQ(sg.Call<int>("GrooveSetPadPanorama", 2, 0.5), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GrooveGetPadPanorama", 2), 0.0);
    ASSERT_EQ(sg.Call<int>("GrooveSetPadPanorama", 2, 0.0), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GrooveGetPadPanorama", 2), -1.0);
    ASSERT_EQ(sg.Call<int>("GrooveSetPadVolume", 15, 0.8), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GrooveGetPadVolume", 15), 0.8);
    ASSERT_EQ(sg.Call<int>("GroovePadFx", 0, 1), 0);
    EXPECT_EQ(sg.Call<int>("GrooveGetPadFX", 0), 1);
    // The switch is kept as on or off, so a 7 reads back as 1.
    ASSERT_EQ(sg.Call<int>("GroovePadReverse", 0, 7), 0);
    EXPECT_EQ(sg.Call<int>("GrooveGetPadReverse", 0), 1);
    // Pad 16 (and -1) does not exist for any of them.
    for (int pad : {16, -1}) {
        EXPECT_EQ(sg.Call<int>("GrooveSetPadPitch", pad, 0.5), -1);
        EXPECT_EQ(sg.Call<double>("GrooveGetPadPitch", pad), -1.0);
        EXPECT_EQ(sg.Call<int>("GrooveSetPadPanorama", pad, 0.5), -1);
        EXPECT_EQ(sg.Call<double>("GrooveGetPadPanorama", pad), -1.0);
        EXPECT_EQ(sg.Call<int>("GrooveSetPadVolume", pad, 0.5), -1);
        EXPECT_EQ(sg.Call<double>("GrooveGetPadVolume", pad), -1.0);
        EXPECT_EQ(sg.Call<int>("GroovePadFx", pad, 1), -1);
        EXPECT_EQ(sg.Call<int>("GrooveGetPadFX", pad), -1);
        EXPECT_EQ(sg.Call<int>("GroovePadReverse", pad, 1), -1);
        EXPECT_EQ(sg.Call<int>("GrooveGetPadReverse", pad), -1);
        EXPECT_EQ(sg.Call<int>("GroovePlayPad", pad), -1);
    }
    // Pad 1 exists, so the value alone is what gets refused here.
    EXPECT_EQ(sg.Call<int>("GrooveSetPadVolume", 1, std::numeric_limits<double>::quiet_NaN()), -1);
    // Settings are no undo steps.
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

// A pad played while recording lands on the step of the bar the song is at:
// beat 9.6 is 1.6 into its bar, cut to 1.5, step 6.
TEST_F(Generators, RecordedPadLandsOnThePlayedStep) {
    StartBridge();
    // Bar 2 starts at beat 8 and becomes the bar the grid shows. The position set next lies inside
    // this bar, so the recorded pad appears in the grid that is read back.
    ASSERT_EQ(sg.Call<int>("AudioSeekToBar", 2.0), 0);
    Engine().Call<void>("TestEngine_SetPosition", 9.6);
    // Before recording is switched on the same call just sounds the pad, and the grid stays empty.
    ASSERT_EQ(sg.Call<int>("GroovePlayPad", 3), 0);
    EXPECT_EQ(State("Groove"), "");
    ASSERT_EQ(sg.Call<int>("RecordPads", 1), 0);
    ASSERT_EQ(sg.Call<int>("GroovePlayPad", 3), 0);
    EXPECT_EQ(State("Groove"), "3:6=1");
    // The clip starts at its bar, beat 8, and not at the beat played. The offset into the bar is
    // kept by the stroke's column.
    EXPECT_EQ(Engine().Call<double>("TestEngine_TypeClipPosition", &KvId::DrumTrack, 0), 8.0);
}

}  // namespace

namespace {

// Both helpers use one engine call that returns a text and can also write a number. WaveText
// passes no place for the number, and WaveDouble ignores the text.
class GeneratorSounds : public Generators {
protected:
    std::string WaveText(const KVGUID& track, int clip, const KVGUID& id) {
        const char* t =
            Engine().Call<const char*>("TestEngine_TypeClipWave", &track, clip, &id, static_cast<double*>(nullptr));
        return t != nullptr ? t : "(no wave)";
    }
    double WaveDouble(const KVGUID& track, int clip, const KVGUID& id) {
        // The value stays at -1 if the engine writes nothing, so a clip without a sound cannot be
        // taken for one with a length or flag of 0.
        double v = -1.0;
        Engine().Call<const char*>("TestEngine_TypeClipWave", &track, clip, &id, &v);
        return v;
    }
};

TEST_F(GeneratorSounds, DefaultSoundGoesToTheClipsTheGeneratorMakes) {
    StartBridge();
    // The default is set before the key, because it is given to a clip at the moment the generator
    // makes it. The toggle then makes the clip of the empty bar, and the engine is asked for that
    // clip's sound.
    ASSERT_EQ(sg.Call<int>("SetMatrixDefaultSound", 1, "Lead", "/samples/lead.wav", 1, 0, 0, 0, 0, 4.0, -1), 0);
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
    EXPECT_EQ(WaveText(KvId::HyperTrack, 0, KvId::VimbaPath), "/samples/lead.wav");
    // A generator that does not take sounds, or none at all: nothing happens.
    EXPECT_EQ(sg.Call<int>("SetMatrixDefaultSound", 3, "Kick", "/k.wav", 1, 0, 0, 0, 0, 4.0, -1), 0);
    EXPECT_EQ(sg.Call<int>("SetMatrixDefaultSound", 9, "Kick", "/k.wav", 1, 0, 0, 0, 0, 4.0, -1), 0);
}

TEST_F(GeneratorSounds, ArchiveDefaultSoundNeedsALengthAndCountsBars) {
    StartBridge();
    EXPECT_EQ(sg.Call<int>("SetMatrixDefaultSound", 2, "BassA", "blocks/b1.zrk", 0, 10, 20, 30, 40, -1.0, 1), -1);
    // The length counts bars: 2 bars are 8 beats. At 44100 Hz and 140 beats a minute a beat lasts
    // 18900 frames, and 4 bytes for each 16-bit stereo frame make 75600 bytes, or 604800 for the
    // whole clip.
    ASSERT_EQ(sg.Call<int>("SetMatrixDefaultSound", 2, "BassA", "blocks/b1.zrk", 0, 10, 20, 30, 40, 2.0, 1), 0);
    ASSERT_EQ(sg.Call<int>("BassKeyToggle", 0, 0, 1), 0);
    // Two bars: eight beats of 16-bit stereo at the block tempo.
    EXPECT_EQ(WaveDouble(KvId::BassTrack, 0, KvId::ZRKByteLength), 8 * 75600.0);
    EXPECT_EQ(WaveDouble(KvId::BassTrack, 0, KvId::LoadZRK), 1.0);
}

TEST_F(GeneratorSounds, SetSoundBindsTheCurrentClipAndBecomesTheDefault) {
    StartBridge();
    // The bar shown has no clip yet, so setting a sound makes one, gives it the sound and uses the
    // sound's name as its text.
    ASSERT_EQ(sg.Call<int>("HyperSetSound", "Pluck", "/samples/pluck.wav", 1, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(Clips(KvId::HyperTrack), 1);
    EXPECT_EQ(WaveText(KvId::HyperTrack, 0, KvId::VimbaPath), "/samples/pluck.wav");
    EXPECT_EQ(ClipText(KvId::HyperTrack, 0), "Pluck");
    // Moving on to bar 1 makes the next key create a second clip. That clip has index 1 and must
    // already carry the sound set on the first.
    ASSERT_EQ(sg.Call<int>("AudioSeekToBar", 1.0), 0);
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
    EXPECT_EQ(WaveText(KvId::HyperTrack, 1, KvId::VimbaPath), "/samples/pluck.wav");
    // One undo step takes the sound and the clip it made away.
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(Clips(KvId::HyperTrack), 0);
}

// Playing a key sounds the current clip's sample outside the song and
// outside undo: the hyper through the engine's preview record, the bass
// through a stroke that exists only for the call.
class KeyPlaying : public Generators {
protected:
    // The record is wanted twice: as a struct for its fields and as raw bytes for its padding,
    // which no field shows. Taking the array by reference fixes its size to that of the record.
    // The return value is the number of previews sent so far.
    int FastPreview(KvFastAudioPreview& out, unsigned char (&raw)[sizeof(KvFastAudioPreview)]) {
        // The bytes start as 0xEE, so the zeros the test looks for later have to come from the
        // record and cannot be left over from the buffer.
        std::memset(raw, 0xEE, sizeof raw);
        const int n = Engine().Call<int>("TestEngine_FastPreview", static_cast<unsigned char*>(raw));
        std::memcpy(&out, raw, sizeof out);
        return n;
    }
};

TEST_F(KeyPlaying, HyperHandsTheEngineTheKeyOfTheCurrentClip) {
    StartBridge();
    EXPECT_EQ(sg.Call<int>("HyperPlayKey", 12), -1);  // no clip at the bar shown
    ASSERT_EQ(sg.Call<int>("AudioSeekToBar", 2.0), 0);
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
    // Key 12 plays the sample at its own pitch, and lower numbers sound higher: key 0 is an octave
    // up at 2.0, key 24 an octave down at 0.5. For the refused keys 25 and -1 the expected pitch
    // is still 0.5, because the record of key 24 remains the last one sent.
    const struct {
        int key;
        int result;
        double pitch;
    } cases[] = {{0, 0, 2.0}, {12, 0, 1.0}, {24, 0, 0.5}, {25, -1, 0.5}, {-1, -1, 0.5}};
    int sent = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(sg.Call<int>("HyperPlayKey", c.key), c.result) << c.key;
        // Only accepted keys raise the expected number of previews. A refused key that still
        // reached the engine would therefore break the count.
        sent += c.result == 0 ? 1 : 0;
        KvFastAudioPreview r{};
        unsigned char raw[sizeof(KvFastAudioPreview)];
        ASSERT_EQ(FastPreview(r, raw), sent) << c.key;
        EXPECT_TRUE(r.clipType == KvId::HyperClip);
        EXPECT_TRUE(r.trackType == KvId::HyperTrack);
        // The position is that of the clip at bar 2, 2 * 4 = 8 beats, whichever key is played.
        EXPECT_EQ(r.clipPosition, 8.0);
        EXPECT_EQ(r.steps, 8.0);
        EXPECT_DOUBLE_EQ(r.pitch, c.pitch) << c.key;
        // Nothing the bridge did not mean to send crosses: unused bytes,
        // the last field and the padding are zero.
        for (std::size_t i = 40; i < 48; ++i) EXPECT_EQ(raw[i], 0) << i;
        for (std::size_t i = 64; i < sizeof raw; ++i) EXPECT_EQ(raw[i], 0) << i;
    }
    // No undo step: one undo takes the key toggle away.
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(State("Hyper"), "");
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

TEST_F(KeyPlaying, BassStopsTheSongAndPreviewsAStrokeThatDoesNotStay) {
    StartBridge();
    EXPECT_EQ(sg.Call<int>("BassPlayKey", 12), -1);  // no clip at the bar shown
    ASSERT_EQ(sg.Call<int>("BassKeyToggle", 3, 4, 1), 0);
    // The parts are counted after the key toggle has made its clip and stroke, so the later
    // comparison is about the preview's own stroke.
    const int parts = Engine().Call<int>("TestEngine_LiveParts");
    // The song is set playing so that the test can see BassPlayKey stop it.
    ASSERT_EQ(sg.Call<int>("MainPlay", 1), 0);

    ASSERT_EQ(sg.Call<int>("BassPlayKey", 0), 0);
    KVGUID context{}, obj{};
    double pitch = 0.0;
    int children = 0, playing = -1;
    // The engine noted these values at the moment of the preview. That is the one way to see the
    // extra stroke, which is gone when the call returns: two children are reported here, and a
    // single stroke is counted below.
    ASSERT_EQ(Engine().Call<int>("TestEngine_LastPreview", &context, &obj, &pitch, &children, &playing), 1);
    EXPECT_TRUE(context == KvId::BassClip);
    EXPECT_TRUE(obj == KvId::BassStroke);
    EXPECT_DOUBLE_EQ(pitch, 2.0);
    EXPECT_EQ(children, 2);  // the clip's own stroke and the key's
    EXPECT_EQ(playing, 0);   // the song stopped first
    // The key's stroke is gone again; the clip and its grid are as they were.
    EXPECT_EQ(Engine().Call<int>("TestEngine_LiveParts"), parts);
    EXPECT_EQ(Strokes(KvId::BassTrack), 1);
    EXPECT_EQ(State("Bass"), "3:4=1");

    EXPECT_EQ(sg.Call<int>("BassPlayKey", 25), -1);
    EXPECT_EQ(sg.Call<int>("BassPlayKey", -1), -1);
    // The number of previews is still 1, so neither refused key reached the engine.
    ASSERT_EQ(Engine().Call<int>("TestEngine_LastPreview", &context, &obj, &pitch, &children, &playing), 1);
    // No undo step: one undo takes the key toggle (and the clip it made) away.
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(Clips(KvId::BassTrack), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

}  // namespace
