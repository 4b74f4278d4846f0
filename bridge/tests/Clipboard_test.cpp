// Selection, clipboard and arranger moves: the arranger reports through the
// editing controller whose address the bridge handed it; the exports copy,
// cut, paste and delete; undo and redo keep the track models in step.
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bridge/tests/SoundgateLib.h"
#include "common/DocCommandInterpreter.h"
#include "testing/TempFolder.h"

namespace {

class Clipboard : public BridgeTest {
protected:
    CDocCommandInterpreter& Controller() {
        auto* c =
            Arranger().Call<CDocCommandInterpreter*>("TestArranger_Callback", &KvId::CDocCommandInterpreterAdresse);
        if (c == nullptr) throw std::runtime_error("the arranger has no controller");
        return *c;
    }
    // Selects these clips (track number, index on the track) as the arranger does.
    void Select(std::initializer_list<std::pair<int, int>> clips) {
        Controller().BeginSelection(KvId::SentByArranger);
        for (const auto& [track, index] : clips)
            Controller().AddToSelection(KvId::SentByArranger, ClipHandle(track, index), TrackHandle(track));
    }
    kv::test::TempFolder tmp_{"kv-bridge-clipboard"};
    std::vector<double> Positions(int track) {
        std::vector<double> p;
        for (int i = 0; i < ClipCount(track); ++i) p.push_back(ClipPosition(track, i));
        std::sort(p.begin(), p.end());
        return p;
    }
};

TEST_F(Clipboard, CopyAtEightAndTwelvePastesAtThirtyTwoAndThirtySix) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(0, 8.0f), 0);
    ASSERT_EQ(CreateWaveClip(1, 12.0f), 0);
    ASSERT_EQ(CreateWaveClip(1, 36.0f, "Bass", "/samples/bass.wav"), 0);  // in the way of the paste
    Select({{0, 0}, {1, 0}});
    ASSERT_EQ(sg.Call<int>("CopyClips"), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    ASSERT_EQ(sg.Call<int>("PasteClips", 32.0), 0);
    EXPECT_EQ(Positions(0), (std::vector<double>{8.0, 32.0}));
    EXPECT_EQ(Positions(1), (std::vector<double>{12.0, 36.0}));
    // One undo step; undone and redone twice the song and its models agree.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        EXPECT_EQ(Positions(0), (std::vector<double>{8.0}));
        EXPECT_EQ(Positions(1), (std::vector<double>{12.0, 36.0}));
        ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
        EXPECT_EQ(Positions(0), (std::vector<double>{8.0, 32.0}));
    }
    // The pasted clip is known to its track's model.
    for (int i = 0; i < ClipCount(0); ++i) {
        if (ClipPosition(0, i) == 32.0) {
            EXPECT_EQ(sg.Call<int>("ArrangerRemoveClip", ClipHandle(0, i), 0), 0);
        }
    }
    EXPECT_EQ(Positions(0), (std::vector<double>{8.0}));
}

// The clip clicked last in the arranger takes the volume slider's value
// squared as its level: the getter answers the value back, the song keeps it
// through a save and a load, and without a clicked clip nothing changes.
TEST_F(Clipboard, TheClickedClipsLevelIsTheSlidersValueSquaredAndIsSaved) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(2, 4.0f), 0);
    EXPECT_EQ(sg.Call<int>("SetClickedClipVolume", 0.5), 0);
    EXPECT_EQ(sg.Call<double>("GetClickedClipVolume"), 0.0) << "no clip clicked yet";
    const auto click = [&] {
        Controller().ClipClicked(KvId::SentByArranger, KvId::AudioClip, ClipHandle(2, 0), TrackHandle(2));
    };
    click();
    const struct {
        double value, back;
    } cases[] = {{0.5, 0.5}, {0.0, 0.0}, {1.0, 1.0}, {1.7, 1.0}, {-0.2, 0.0}, {0.3, 0.3}};
    for (const auto& c : cases) {
        EXPECT_EQ(sg.Call<int>("SetClickedClipVolume", c.value), 0) << c.value;
        EXPECT_NEAR(sg.Call<double>("GetClickedClipVolume"), c.back, 1e-12) << c.value;
    }
    const std::string mix = tmp_.File("clip-level.mix");
    ASSERT_EQ(sg.Call<int>("SaveMix", mix.c_str(), 0), 0);
    ASSERT_EQ(sg.Call<int>("ClearAll"), 0);
    EXPECT_EQ(sg.Call<double>("GetClickedClipVolume"), 0.0) << "the clicked clip went with the song";
    ASSERT_EQ(sg.Call<int>("LoadMix", mix.c_str()), 0);
    ASSERT_EQ(ClipCount(2), 1);
    click();
    EXPECT_NEAR(sg.Call<double>("GetClickedClipVolume"), 0.3, 1e-9) << "the level was not saved with the song";
}

TEST_F(Clipboard, PastePositionIsCutToAQuarterBeat) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(5, 8.0f), 0);
    Select({{5, 0}});
    ASSERT_EQ(sg.Call<int>("CopyClips"), 0);
    ASSERT_EQ(sg.Call<int>("PasteClips", 3.37), 0);
    EXPECT_EQ(Positions(5), (std::vector<double>{3.25, 8.0}));
    EXPECT_EQ(sg.Call<int>("PasteClips", -1.0), -1);
}

TEST_F(Clipboard, CutEmptiesTheSelectionAndUndoBringsTheClipBack) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(2, 4.0f), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    Select({{2, 0}});
    ASSERT_EQ(sg.Call<int>("CutClips"), 0);
    EXPECT_EQ(ClipCount(2), 0);
    // The selection went with the cut: delete has nothing to act on.
    ASSERT_EQ(sg.Call<int>("DeleteClips"), 0);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        EXPECT_EQ(ClipCount(2), 1);
        ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
        EXPECT_EQ(ClipCount(2), 0);
    }
    // The clipboard holds its own copy: pasting works after the cut was undone too.
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    ASSERT_EQ(sg.Call<int>("PasteClips", 20.0), 0);
    EXPECT_EQ(Positions(2), (std::vector<double>{4.0, 20.0}));
}

TEST_F(Clipboard, DeleteIsOneUndoStepKeepingTheModels) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(3, 0.0f), 0);
    ASSERT_EQ(CreateWaveClip(4, 8.0f), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    Select({{3, 0}, {4, 0}});
    ASSERT_EQ(sg.Call<int>("DeleteClips"), 0);
    EXPECT_EQ(ClipCount(3) + ClipCount(4), 0);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        EXPECT_EQ(ClipCount(3) + ClipCount(4), 2);
        ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
        EXPECT_EQ(ClipCount(3) + ClipCount(4), 0);
    }
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(sg.Call<int>("ArrangerRemoveClip", ClipHandle(4), 4), 0);
}

// A drag in the arranger moves a clip to another track through the controller.
TEST_F(Clipboard, ArrangerMoveIsUndoneAndRedoneWithTheModels) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(6, 4.0f), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    KvDropRecord r;
    r.clip = ClipHandle(6);
    r.sourceTrack = TrackHandle(6);
    r.destinationTrack = TrackHandle(7);
    r.position = 16.0;
    Controller().MoveClips({r}, {});
    EXPECT_EQ(ClipCount(6), 0);
    EXPECT_EQ(Positions(7), (std::vector<double>{16.0}));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        EXPECT_EQ(Positions(6), (std::vector<double>{4.0}));
        EXPECT_EQ(ClipCount(7), 0);
        ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
        EXPECT_EQ(ClipCount(6), 0);
        EXPECT_EQ(Positions(7), (std::vector<double>{16.0}));
    }
    // Track 7's model holds the clip: it moves on along that track.
    EXPECT_EQ(sg.Call<int>("ArrangerMoveClip", ClipHandle(7), TrackHandle(7), TrackHandle(7), 24), 0);
    EXPECT_EQ(Positions(7), (std::vector<double>{24.0}));
    EXPECT_EQ(sg.Call<int>("ArrangerMoveClip", ClipHandle(7), TrackHandle(6), TrackHandle(6), 28), -1);
}

}  // namespace
