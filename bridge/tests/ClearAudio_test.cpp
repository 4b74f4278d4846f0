// ClearAudio: the audio tracks lose their clips and keep their values, the
// generators' current patterns are emptied, and no undo step is left that
// names a destroyed clip.
#include <cstdint>
#include <vector>

#include "bridge/tests/SoundgateLib.h"

namespace {

class ClearAudio : public BridgeTest {
protected:
    int HyperClips() { return Engine().Call<int>("TestEngine_TypeClipCount", &KvId::HyperTrack); }
    int HyperStrokes(int clip) { return Engine().Call<int>("TestEngine_TypeStrokeCount", &KvId::HyperTrack, clip); }
    int HyperCellsSet() {
        std::vector<std::int32_t> words(25 * 16, -7);
        EXPECT_EQ(sg.Call<int>("HyperGetMatrixState", words.data(), 25, 16), 0);
        int n = 0;
        for (std::int32_t w : words) n += w != 0 ? 1 : 0;
        return n;
    }
};

TEST_F(ClearAudio, TakesTheClipsKeepsTheTracksAndLeavesNoUndoStep) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(0, 4.0f), 0);
    ASSERT_EQ(CreateWaveClip(0, 12.0f), 0);
    ASSERT_EQ(CreateWaveClip(3, 8.0f), 0);
    ASSERT_EQ(sg.Call<int>("SetTrackVol", 0, 0.25), 0);
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 0, 1), 0);
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 5, 3, 1), 0);
    ASSERT_EQ(HyperClips(), 1);
    ASSERT_EQ(sg.Call<int>("MainPlay", 1), 0);

    ASSERT_EQ(sg.Call<int>("ClearAudio"), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_Playing"), 0);
    EXPECT_EQ(ClipCount(0), 0);
    EXPECT_EQ(ClipCount(3), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_TopLevelCount"), 51);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GetTrackVol", 0), 0.25);
    // The generator's current pattern is empty, in its grid and in the song.
    EXPECT_EQ(HyperCellsSet(), 0);
    EXPECT_EQ(HyperStrokes(0), 0);

    // Undo has nothing left that could reach the destroyed clips.
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    EXPECT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(ClipCount(0), 0);

    // The models follow the song: new clips and strokes land where they should.
    ASSERT_EQ(CreateWaveClip(0, 4.0f), 0);
    EXPECT_EQ(ClipCount(0), 1);
    ASSERT_EQ(sg.Call<int>("HyperKeyToggle", 12, 2, 1), 0);
    EXPECT_EQ(HyperCellsSet(), 1);
    EXPECT_EQ(HyperClips(), 1);
    EXPECT_EQ(HyperStrokes(0), 1);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(HyperStrokes(0), 0);
    EXPECT_EQ(HyperCellsSet(), 0);
}

TEST_F(ClearAudio, RefusedBeforeTheBridgeRuns) { EXPECT_EQ(sg.Call<int>("ClearAudio"), -1); }

}  // namespace
