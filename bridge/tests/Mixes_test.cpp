// Loading, saving and clearing mixes through the exports: a round trip keeps
// the generators' grids and pads, saves do not grow the song, and a mix that
// cannot be read is reported and leaves a new song.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/tests/SoundgateLib.h"
#include "docmodel/Doc.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace {

class Mixes : public BridgeTest {
protected:
    std::string File(const std::string& name) { return tmp_.File(name); }
    std::vector<std::int32_t> Grid(const char* generator, int rows) {
        std::vector<std::int32_t> words(static_cast<std::size_t>(rows * 16), -7);
        const std::string name = std::string(generator) + "GetMatrixState";
        EXPECT_EQ(sg.Call<int>(name.c_str(), words.data(), rows, 16), 0);
        return words;
    }
    int Count(const KVGUID& type) { return Engine().Call<int>("TestEngine_TypeCount", &type); }
    void MakeSong() {
        ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
        ASSERT_EQ(sg.Call<int>("HyperKeyConnect", 12, 0, 1), 0);
        ASSERT_EQ(sg.Call<int>("HyperKeyAccentToggle", 12, 0), 0);
        ASSERT_EQ(sg.Call<int>("BassKeyToggle", 20, 5, 1), 0);
        ASSERT_EQ(sg.Call<int>("BassKeySlideUpToggle", 20, 5), 0);
        ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 3, 6, 1), 0);
        ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 15, 15, 1), 0);
        ASSERT_EQ(CreateWaveClip(2, 8.0f), 0);
    }
    kv::test::TempFolder tmp_{"kv-bridge-mixes"};
};

TEST_F(Mixes, SaveClearLoadKeepsTheGridsAndSavesAgainTheSame) {
    StartBridge();
    MakeSong();
    const auto hyper = Grid("Hyper", 25), bass = Grid("Bass", 25), groove = Grid("Groove", 16);
    const std::string first = File("bridge-round-1.mix"), second = File("bridge-round-2.mix");
    ASSERT_EQ(sg.Call<int>("SaveMix", first.c_str(), 0), 0);

    ASSERT_EQ(sg.Call<int>("ClearAll"), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_TopLevelCount"), 51);
    EXPECT_EQ(Grid("Hyper", 25), std::vector<std::int32_t>(25 * 16, 0));
    EXPECT_EQ(ClipCount(2), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);

    ASSERT_EQ(sg.Call<int>("LoadMix", first.c_str()), 0);
    EXPECT_EQ(Grid("Hyper", 25), hyper);
    EXPECT_EQ(Grid("Bass", 25), bass);
    EXPECT_EQ(Grid("Groove", 16), groove);
    EXPECT_EQ(ClipCount(2), 1);
    EXPECT_EQ(Count(KvId::Pad), 16);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    ASSERT_EQ(sg.Call<int>("SaveMix", second.c_str(), 0), 0);
    EXPECT_EQ(kv::test::ReadFileText(first), kv::test::ReadFileText(second));
    // The loaded song is edited as a new one is.
    ASSERT_EQ(sg.Call<int>("GroovePadInMatrixToggle", 3, 6, 0), 0);
    EXPECT_EQ(Grid("Groove", 16)[3 * 16 + 6], 0);
}

// The song is marked changed by an edit, an undo and a redo, and unmarked by
// a save, a load and a clear: undo steps stay after a save.
TEST_F(Mixes, AnEditMarksTheSongUntilItIsSavedLoadedOrCleared) {
    StartBridge();
    const std::string file = File("bridge-marked.mix");
    EXPECT_EQ(sg.Call<int>("MainIsModified"), 0) << "a new song";
    ASSERT_EQ(CreateWaveClip(2, 8.0f), 0);
    EXPECT_EQ(sg.Call<int>("MainIsModified"), 1) << "after an edit";
    ASSERT_EQ(sg.Call<int>("SaveMix", file.c_str(), 0), 0);
    EXPECT_EQ(sg.Call<int>("MainIsModified"), 0) << "after the save";
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1) << "the save took the undo step";
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(sg.Call<int>("MainIsModified"), 1) << "after an undo";
    ASSERT_EQ(sg.Call<int>("LoadMix", file.c_str()), 0);
    EXPECT_EQ(sg.Call<int>("MainIsModified"), 0) << "after the load";
    ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
    ASSERT_EQ(CreateWaveClip(3, 8.0f), 0);
    EXPECT_EQ(sg.Call<int>("SaveMix", "/nonexistent-folder/x/song.mix", 0), -1);
    EXPECT_EQ(sg.Call<int>("MainIsModified"), 1) << "a failed save keeps the mark";
    ASSERT_EQ(sg.Call<int>("ClearAll"), 0);
    EXPECT_EQ(sg.Call<int>("MainIsModified"), 0) << "after a clear";
}

// Each save replaces the pad holder of the one before: the song stays the same size.
TEST_F(Mixes, TwoSavesLeaveOneHolderClip) {
    StartBridge();
    MakeSong();
    const std::string first = File("bridge-holder-1.mix"), second = File("bridge-holder-2.mix");
    ASSERT_EQ(sg.Call<int>("SaveMix", first.c_str(), 0), 0);
    const int clips = Engine().Call<int>("TestEngine_TypeClipCount", &KvId::DrumTrack);
    const int strokes = Count(KvId::DrumStroke);
    EXPECT_EQ(clips, 2);         // the groove's bar and the holder
    EXPECT_EQ(strokes, 2 + 16);  // two pad strokes, one holder stroke per pad
    ASSERT_EQ(sg.Call<int>("SaveMix", second.c_str(), 0), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_TypeClipCount", &KvId::DrumTrack), clips);
    EXPECT_EQ(Count(KvId::DrumStroke), strokes);
    EXPECT_EQ(Count(KvId::Pad), 16);
    EXPECT_EQ(kv::test::ReadFileText(first), kv::test::ReadFileText(second));
}

struct BadMix {
    const char* name;
    void (*make)(const std::string& path, const std::string& good);
};
class UnreadableMix : public Mixes, public ::testing::WithParamInterface<BadMix> {};

TEST_P(UnreadableMix, IsReportedAndLeavesANewSong) {
    StartBridge();
    MakeSong();
    const std::string good = File("bridge-good.mix");
    ASSERT_EQ(sg.Call<int>("SaveMix", good.c_str(), 0), 0);
    const std::string bad = File(std::string("bridge-bad-") + GetParam().name);
    GetParam().make(bad, good);
    EXPECT_EQ(sg.Call<int>("LoadMix", bad.c_str()), -1);
    EXPECT_EQ(Engine().Call<int>("TestEngine_TopLevelCount"), 51);
    EXPECT_EQ(ClipCount(2), 0);
    EXPECT_EQ(Grid("Groove", 16), std::vector<std::int32_t>(16 * 16, 0));
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    EXPECT_EQ(sg.Call<int>("HyperKeyToggle", 0, 0, 1), 0);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 50, 0.5), 0);
}
INSTANTIATE_TEST_SUITE_P(Files, UnreadableMix,
                         ::testing::Values(BadMix{"truncated",
                                                  [](const std::string& p, const std::string& good) {
                                                      const std::string bytes = kv::test::ReadFileText(good);
                                                      std::ofstream(p, std::ios::binary)
                                                          << bytes.substr(0, bytes.size() / 2);
                                                  }},
                                           BadMix{"garbage",
                                                  [](const std::string& p, const std::string&) {
                                                      std::ofstream(p, std::ios::binary) << "not a mix";
                                                  }},
                                           BadMix{"missing", [](const std::string&, const std::string&) {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A readable mix that holds no track at all (an empty document, as the
// generated start mix is) opens with the new song's tracks, so clips can be
// dropped on them.
TEST_F(Mixes, ASongWithoutTracksOpensWithTheNewSongsTracks) {
    StartBridge();
    CDoc empty;
    empty.NewDocument();
    const std::vector<unsigned char> bytes = empty.SaveToBytes();
    ASSERT_FALSE(bytes.empty());
    const std::string path = File("bridge-no-tracks.mix");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(sg.Call<int>("LoadMix", path.c_str()), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_TopLevelCount"), 51);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    EXPECT_EQ(CreateWaveClip(0, 4.0f), 0);
    EXPECT_EQ(ClipCount(0), 1);
}

TEST_F(Mixes, FailedSaveIsReported) {
    EXPECT_EQ(sg.Call<int>("GetMixInfo", 1, 2, 3, 4), -1);  // before the start-up
    StartBridge();
    EXPECT_EQ(sg.Call<int>("GetMixInfo", 1, 2, 3, 4), 0);
    EXPECT_EQ(sg.Call<int>("SaveMix", "/nonexistent-folder/x/song.mix", 0), -1);
    EXPECT_EQ(sg.Call<int>("SaveMix", "", 0), -1);
    EXPECT_EQ(sg.Call<int>("SaveMix", static_cast<const char*>(nullptr), 0), -1);
}

// An edit that fails half-way leaves the models listening to undo: the next
// undo still brings the grid back in step with the document.
TEST_F(Mixes, FailedEditLeavesUndoFollowingTheModels) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
    const FaultsAnswerFailure fault;
    Engine().Call<void>("TestEngine_SetThrowing", 1);
    EXPECT_EQ(sg.Call<int>("HyperKeyToggle", 12, 4, 1), -1);
    Engine().Call<void>("TestEngine_SetThrowing", 0);
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 8, 1), 0);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    std::vector<std::int32_t> document(25 * 16, -7);
    ASSERT_EQ(Engine().Call<int>("TestEngine_DocGrid", &KvId::HyperTrack, 0.0, 25, document.data()), 0);
    EXPECT_EQ(Grid("Hyper", 25), document);
    EXPECT_EQ(document[12 * 16 + 8], 0);
}

}  // namespace
