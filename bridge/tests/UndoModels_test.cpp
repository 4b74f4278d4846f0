// Undo and redo keep the bridge's models equal to the document: after each
// step a generator's grid (its model) equals the grid the document holds, and
// the track models know the clips the document has put back.
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/tests/SoundgateLib.h"
#include "common/DocCommandInterpreter.h"

namespace {

struct Edit {
    const char* call;
    std::vector<int> args;
};
struct UndoCase {
    const char* name;
    const char* generator;
    std::vector<Edit> setup;
    Edit edit;
};

int RunEdit(Library& sg, const Edit& e) {
    if (e.args.empty()) return sg.Call<int>(e.call);
    if (e.args.size() == 2) return sg.Call<int>(e.call, e.args[0], e.args[1]);
    return sg.Call<int>(e.call, e.args[0], e.args[1], e.args[2]);
}

class UndoKeepsModels : public BridgeTest, public ::testing::WithParamInterface<UndoCase> {
protected:
    int Rows() const { return std::string(GetParam().generator) == "Groove" ? 16 : 25; }
    KVGUID TrackType() const {
        const std::string g = GetParam().generator;
        return g == "Hyper" ? KvId::HyperTrack : g == "Bass" ? KvId::BassTrack : KvId::DrumTrack;
    }
    std::vector<std::int32_t> Model() {
        std::vector<std::int32_t> words(static_cast<std::size_t>(Rows() * 16), -7);
        const std::string name = std::string(GetParam().generator) + "GetMatrixState";
        EXPECT_EQ(sg.Call<int>(name.c_str(), words.data(), Rows(), 16), 0);
        return words;
    }
    std::vector<std::int32_t> Document() {
        std::vector<std::int32_t> words(static_cast<std::size_t>(Rows() * 16), -7);
        const KVGUID type = TrackType();
        EXPECT_EQ(Engine().Call<int>("TestEngine_DocGrid", &type, 0.0, Rows(), words.data()), 0);
        return words;
    }
};

TEST_P(UndoKeepsModels, AfterEveryUndoAndRedo) {
    StartBridge();
    for (const Edit& e : GetParam().setup) ASSERT_EQ(RunEdit(sg, e), 0) << e.call;
    const std::vector<std::int32_t> before = Document();
    ASSERT_EQ(Model(), before);
    ASSERT_EQ(RunEdit(sg, GetParam().edit), 0);
    const std::vector<std::int32_t> after = Document();
    ASSERT_EQ(Model(), after);
    ASSERT_NE(before, after);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        EXPECT_EQ(Document(), before) << "undo " << round;
        EXPECT_EQ(Model(), before) << "undo " << round;
        ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
        EXPECT_EQ(Document(), after) << "redo " << round;
        EXPECT_EQ(Model(), after) << "redo " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UndoKeepsModels,
    ::testing::Values(
        UndoCase{"FirstKeyOfABar", "Hyper", {}, {"HyperKeyToggle", {12, 0, 1}}},
        UndoCase{"KeyOff",
                 "Hyper",
                 {{"HyperKeyToggle", {12, 0, 1}}, {"HyperKeyToggle", {3, 5, 1}}},
                 {"HyperKeyToggle", {12, 0, 0}}},
        UndoCase{"Tie",
                 "Hyper",
                 {{"HyperKeyToggle", {12, 0, 1}}, {"HyperKeyToggle", {12, 1, 1}}},
                 {"HyperKeyConnect", {12, 0, 1}}},
        UndoCase{"Untie",
                 "Bass",
                 {{"BassKeyToggle", {4, 2, 1}}, {"BassKeyConnect", {4, 2, 1}}, {"BassKeyConnect", {4, 3, 1}}},
                 {"BassKeyConnect", {4, 2, 0}}},
        UndoCase{"Accent", "Hyper", {{"HyperKeyToggle", {1, 1, 1}}}, {"HyperKeyAccentToggle", {1, 1}}},
        UndoCase{"Slide", "Bass", {{"BassKeyToggle", {9, 9, 1}}}, {"BassKeySlideDownToggle", {9, 9}}},
        UndoCase{"Pad", "Groove", {{"GroovePadInMatrixToggle", {0, 0, 1}}}, {"GroovePadInMatrixToggle", {5, 8, 1}}},
        UndoCase{"PadOff",
                 "Groove",
                 {{"GroovePadInMatrixToggle", {0, 0, 1}}, {"GroovePadInMatrixToggle", {5, 8, 1}}},
                 {"GroovePadInMatrixToggle", {0, 0, 0}}},
        UndoCase{"ClearMatrix",
                 "Groove",
                 {{"GroovePadInMatrixToggle", {0, 0, 1}}, {"GroovePadInMatrixToggle", {5, 8, 1}}},
                 {"GrooveClearMatrix", {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A clip the document puts back by undo (as a new object) is known to its
// track model again, so it can be moved and removed through the exports.
TEST_F(BridgeTest, UndoneRemovalGivesTheTrackModelItsClipBack) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(2, 8.0f), 0);
    ASSERT_EQ(sg.Call<int>("ArrangerRemoveClip", ClipHandle(2), 2), 0);
    ASSERT_EQ(ClipCount(2), 0);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        ASSERT_EQ(ClipCount(2), 1);
        ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
        ASSERT_EQ(ClipCount(2), 0);
    }
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    ASSERT_EQ(ClipCount(2), 1);
    EXPECT_EQ(sg.Call<int>("ArrangerMoveClip", ClipHandle(2), TrackHandle(2), TrackHandle(2), 16), 0);
    EXPECT_DOUBLE_EQ(ClipPosition(2), 16.0);
    EXPECT_EQ(sg.Call<int>("ArrangerRemoveClip", ClipHandle(2), 2), 0);
    EXPECT_EQ(ClipCount(2), 0);
}

// A move taken back and done again leaves the model at the document's place:
// the next move starts from there.
TEST_F(BridgeTest, UndoneMoveLeavesTheModelWhereTheDocumentIs) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(1, 4.0f), 0);
    ASSERT_EQ(CreateWaveClip(3, 0.0f), 0);
    void* clip = ClipHandle(1);
    ASSERT_EQ(sg.Call<int>("ArrangerMoveClip", clip, TrackHandle(1), TrackHandle(3), 20), 0);
    ASSERT_EQ(ClipCount(3), 2);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        ASSERT_EQ(ClipCount(1), 1);
        ASSERT_EQ(ClipCount(3), 1);
        ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
        ASSERT_EQ(ClipCount(1), 0);
        ASSERT_EQ(ClipCount(3), 2);
    }
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    // Track 1's model holds the clip again: it moves along its own track.
    EXPECT_EQ(sg.Call<int>("ArrangerMoveClip", ClipHandle(1), TrackHandle(1), TrackHandle(1), 12), 0);
    EXPECT_DOUBLE_EQ(ClipPosition(1), 12.0);
    // ... and track 3's model no longer claims it.
    EXPECT_EQ(sg.Call<int>("ArrangerMoveClip", ClipHandle(1), TrackHandle(3), TrackHandle(3), 28), -1);
}

// A grid step and an arranger move, in either order, are two undo steps:
// two undos take both back and two redos bring both again, also when the
// grid is read between them as a scene shows it (the read changes nothing).
class StepAndMove : public BridgeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StepAndMove, UndoAndRedoReachBothWhateverTheOrder) {
    const bool stepFirst = GetParam();
    StartBridge();
    // The groove's clip and a wave clip stand before the edits.
    ASSERT_EQ(CreateWaveClip(6, 0.0f), 0);
    ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 0, 0, 1), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    auto* controller =
        Arranger().Call<CDocCommandInterpreter*>("TestArranger_Callback", &KvId::CDocCommandInterpreterAdresse);
    ASSERT_NE(controller, nullptr);
    std::vector<std::int32_t> cells(16 * 16, 0);
    auto stepSet = [&] {
        EXPECT_EQ(sg.Call<int>("GrooveGetMatrixState", cells.data(), 16, 16), 0);
        return cells[5 * 16 + 2] != 0;
    };
    auto step = [&] { ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 5, 2, 1), 0); };
    auto move = [&] {
        KvDropRecord r;
        r.clip = ClipHandle(6);
        r.sourceTrack = r.destinationTrack = TrackHandle(6);
        r.position = 20.0;
        controller->MoveClips({r}, {});
    };
    if (stepFirst) {
        step();
        move();
    } else {
        move();
        step();
    }
    ASSERT_TRUE(stepSet());
    ASSERT_EQ(ClipPosition(6), 20.0);
    // The later edit goes first and comes back last.
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(stepSet(), stepFirst);
    EXPECT_EQ(ClipPosition(6), stepFirst ? 0.0 : 20.0);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_FALSE(stepSet());
    EXPECT_EQ(ClipPosition(6), 0.0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
    EXPECT_EQ(stepSet(), stepFirst);
    EXPECT_EQ(ClipPosition(6), stepFirst ? 0.0 : 20.0);
    ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
    EXPECT_TRUE(stepSet());
    EXPECT_EQ(ClipPosition(6), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Orders, StepAndMove, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "StepFirst" : "MoveFirst"); });

}  // namespace
