// Clips on audio tracks through the exports: placement, undo steps, moves,
// removal and the sample-wide rewrites.
#include <limits>
#include <string>

#include "bridge/Soundgate.h"
#include "bridge/tests/SoundgateLib.h"

namespace {

// One row of the placement table: the beat handed to the export as a float, and the beat at which
// the engine must then report the clip. The expected value is compared as a double, so quarter
// beats, which both types hold exactly, keep the comparison free of rounding noise.
struct PlaceCase {
    float requested;
    double placed;
};
class ClipPlacement : public BridgeTest, public ::testing::WithParamInterface<PlaceCase> {};

// The requested beat is cut down to a quarter, not rounded: 5.3 is 21.2 quarters, cut to 21, which
// gives 5.25. The count is asserted first, because the position is read from the first clip on the
// track.
TEST_P(ClipPlacement, AudioClipsLandOnAQuarterBeat) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(2, GetParam().requested), 0);
    ASSERT_EQ(ClipCount(2), 1);
    EXPECT_DOUBLE_EQ(ClipPosition(2), GetParam().placed);
}
// 7.99 tells cutting from rounding: it is 31.96 quarters, cut to 31 and so 7.75, where rounding
// would give 8.0. A position of exactly -1 is accepted and lands at beat 0, although other
// negative positions such as -2 are refused.
INSTANTIATE_TEST_SUITE_P(Positions, ClipPlacement,
                         ::testing::Values(PlaceCase{5.3f, 5.25}, PlaceCase{-1.0f, 0.0}, PlaceCase{7.99f, 7.75},
                                           PlaceCase{8.0f, 8.0}));

// Track 48 is the first number after the 48 audio tracks, where a new song keeps its first
// generator, so it exists but takes no audio clip. Each refusal must also leave nothing behind.
TEST_F(BridgeTest, ClipOnATrackBeyondTheListIsRefused) {
    StartBridge();
    const int parts = Engine().Call<int>("TestEngine_LiveParts");
    EXPECT_EQ(CreateWaveClip(48, 0.0f), -1);
    EXPECT_EQ(CreateWaveClip(-3, 0.0f), -1);
    EXPECT_EQ(CreateWaveClip(0, -2.0f), -1);
    // An unchanged number of live engine parts shows that no half-made clip or sound survived the
    // refusals. The undo check that follows shows that they recorded no step either.
    EXPECT_EQ(Engine().Call<int>("TestEngine_LiveParts"), parts);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

// Numbers that are no place in the song make no clip (a packed clip's byte
// length is computed from its length).
TEST_F(BridgeTest, ClipWithoutAFinitePlaceOrLengthIsRefused) {
    StartBridge();
    const int parts = Engine().Call<int>("TestEngine_LiveParts");
    // NaN compares false with every bound, so a check of the form "less than zero" lets it
    // through. That is why it is tried beside infinity, for the position and for the length.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float position;
        double length;
    };
    for (const Case& c : {Case{nan, 4.0}, Case{inf, 4.0}, Case{0.0f, std::numeric_limits<double>::quiet_NaN()},
                          Case{0.0f, std::numeric_limits<double>::infinity()}}) {
        // Both kinds of sound are tried with the same numbers, first the packed one and then the
        // plain wave file, so a check made on one path alone would fail here.
        EXPECT_EQ(
            sg.Call<int>("ArrangerCreateNewClip", 0, c.position, c.length, "Kick", "b1.zrk", 0, -1, 0, 8, 8, 8, -1), -1)
            << c.position << " " << c.length;
        EXPECT_EQ(CreateWaveClip(0, c.position, "Drums", "/samples/drums.wav", c.length), -1)
            << c.position << " " << c.length;
    }
    EXPECT_EQ(ClipCount(0), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_LiveParts"), parts);
}

// A clip cannot last less than nothing: a negative length is refused, on every way in.
TEST_F(BridgeTest, ClipWithANegativeLengthIsRefused) {
    StartBridge();
    const int parts = Engine().Call<int>("TestEngine_LiveParts");
    // The arranger is told to answer track 0 at beat 4. ArrangerCreateNewClipAt thus gets a usable
    // place, and the length is the one thing left to refuse.
    Arranger().Call<void>("TestArranger_SetDropAnswer", TrackHandle(0), 4.0);
    // A length of -1 has no special meaning, unlike a position of -1. The tiny -1e-9 shows that
    // there is no tolerance below zero, while the length 0.0 at the end of the test is accepted.
    for (double length : {-1.0, -4.0, -1e-9}) {
        EXPECT_EQ(CreateWaveClip(0, 0.0f, "Drums", "/samples/drums.wav", length), -1) << length;
        EXPECT_EQ(sg.Call<int>("ArrangerCreateNewClip", 0, 0.0f, length, "Kick", "b1.zrk", 0, -1, 0, 8, 8, 8, -1), -1)
            << length;
        EXPECT_EQ(sg.Call<int>("ArrangerCreateNewClipAt", 10, 10, length, "a", "/a.wav", 1, -1, 0, 0, 0, 0, -1), -1)
            << length;
    }
    EXPECT_EQ(ClipCount(0), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_LiveParts"), parts);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    // No length at all is still a clip.
    EXPECT_EQ(CreateWaveClip(0, 0.0f, "Drums", "/samples/drums.wav", 0.0), 0);
}

// A block folder that names no folder is refused: it was stored as "/" and
// every sound of the block was pointed at the root.
TEST_F(BridgeTest, BlockFolderWithoutAPathIsRefused) {
    StartBridge();
    // The folder is given without a closing slash and stored with one, so joining it with "b3.zrk"
    // gives "/blocks/a/b3.zrk". The 3 here matches the last argument of the clips created below,
    // which is how they find this folder.
    ASSERT_EQ(sg.Call<int>("SetPathForBlockType", "/blocks/a", 3), 0);
    ASSERT_EQ(sg.Call<int>("ArrangerCreateNewClip", 0, 0.0f, 4.0, "Kick", "b3.zrk", 0, -1, 0, 8, 8, 8, 3), 0);
    auto waveText = [&](int track, const KVGUID& id) {
        // A null answer is turned into "(none)", because building a std::string from a null
        // pointer is undefined. A missing text then shows up as a plain mismatch.
        const char* text = Engine().Call<const char*>("TestEngine_ClipWaveText", track, 0, &id);
        return std::string(text != nullptr ? text : "(none)");
    };
    ASSERT_EQ(waveText(0, KvId::RelativePath), "/blocks/a/");
    // The cast gives both list entries the type const char*; a bare nullptr beside a string
    // literal would leave the loop's list without a common type. After each refusal the clip made
    // earlier must still have its old folder and its old full path.
    for (const char* folder : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(sg.Call<int>("SetPathForBlockType", folder, 3), -1);
        EXPECT_EQ(waveText(0, KvId::RelativePath), "/blocks/a/");
        EXPECT_EQ(waveText(0, KvId::ZRKFileName), "/blocks/a/b3.zrk");
    }
    // The block keeps its folder for the clips still to come.
    ASSERT_EQ(sg.Call<int>("ArrangerCreateNewClip", 1, 0.0f, 4.0, "Snare", "s3.zrk", 0, -1, 0, 8, 8, 8, 3), 0);
    EXPECT_EQ(waveText(1, KvId::ZRKFileName), "/blocks/a/s3.zrk");
}

// Undo must bring the number of live parts back to its starting value, so a sound left over from
// the removed clip would be noticed. The step then has to work forwards again through redo.
TEST_F(BridgeTest, CreateIsOneUndoStep) {
    StartBridge();
    const int parts = Engine().Call<int>("TestEngine_LiveParts");
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    ASSERT_EQ(CreateWaveClip(1, 4.0f), 0);
    EXPECT_EQ(ClipCount(1), 1);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(ClipCount(1), 0);
    // The clip and its sound are gone with the one step.
    EXPECT_EQ(Engine().Call<int>("TestEngine_LiveParts"), parts);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
    EXPECT_EQ(ClipCount(1), 1);
}

TEST_F(BridgeTest, MoveToAnotherTrackIsOneUndoStep) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(1, 4.0f), 0);
    // Creating the clip recorded a step of its own, so the stack is emptied first. When one undo
    // later leaves nothing to undo, the removal from track 1 and the insertion on track 6 must
    // have been a single step.
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    void* clip = ClipHandle(1);
    ASSERT_EQ(sg.Call<int>("ArrangerMoveClip", clip, TrackHandle(1), TrackHandle(6), 12), 0);
    EXPECT_EQ(ClipCount(1), 0);
    ASSERT_EQ(ClipCount(6), 1);
    EXPECT_DOUBLE_EQ(ClipPosition(6), 12.0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(ClipCount(1), 1);
    EXPECT_EQ(ClipCount(6), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

// A move that fails half-way leaves the clip where it was, in the song and in its track's model.
TEST_F(BridgeTest, FailedMoveKeepsTheClip) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(1, 4.0f, "Keep", "/s/keep.wav"), 0);
    void* clip = ClipHandle(1);
    const FaultsAnswerFailure fault;
    // The engine throws during the move alone. It is switched back before the counts are read, so
    // that the checks and the later DeleteSound run against a working engine.
    Engine().Call<void>("TestEngine_SetThrowing", 1);
    EXPECT_EQ(sg.Call<int>("ArrangerMoveClip", clip, TrackHandle(1), TrackHandle(6), 12), -1);
    Engine().Call<void>("TestEngine_SetThrowing", 0);
    EXPECT_EQ(ClipCount(1), 1);
    EXPECT_EQ(ClipCount(6), 0);
    // DeleteSound looks the clip up by its text, so a count of 0 afterwards shows that the clip
    // could still be found on track 1 after the failed move.
    ASSERT_EQ(sg.Call<int>("DeleteSound", "Keep"), 0);
    EXPECT_EQ(ClipCount(1), 0);
}

TEST_F(BridgeTest, MoveWithinATrackKeepsLength) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(1, 4.0f), 0);
    // Source and destination are the same handle here. The clip must be taken out and put back
    // exactly once, so the count stays 1 while the position changes from 4 to 20.
    ASSERT_EQ(sg.Call<int>("ArrangerMoveClip", ClipHandle(1), TrackHandle(1), TrackHandle(1), 20), 0);
    ASSERT_EQ(ClipCount(1), 1);
    EXPECT_DOUBLE_EQ(ClipPosition(1), 20.0);
    // A handle that is no track of the list.
    EXPECT_EQ(sg.Call<int>("ArrangerMoveClip", ClipHandle(1), TrackHandle(1), ClipHandle(1), 8), -1);
}

TEST_F(BridgeTest, RemoveIsOneUndoStep) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(3, 0.0f), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    void* clip = ClipHandle(3);
    // A track number outside the list refuses the removal before anything is touched. The same
    // clip handle therefore still works for the valid call two lines on.
    EXPECT_EQ(sg.Call<int>("ArrangerRemoveClip", clip, 48), -1);
    EXPECT_EQ(ClipCount(3), 1);
    ASSERT_EQ(sg.Call<int>("ArrangerRemoveClip", clip, 3), 0);
    EXPECT_EQ(ClipCount(3), 0);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(ClipCount(3), 1);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

TEST_F(BridgeTest, DeleteSoundRemovesAdjacentClipsOfTheSample) {
    StartBridge();
    // Three matching clips stand side by side on purpose. A loop that removes index 0 and steps on
    // to index 1 would skip the clip that has just slid down into index 0.
    for (float p : {0.0f, 4.0f, 8.0f}) ASSERT_EQ(CreateWaveClip(0, p, "Bass Loop", "/s/bass.wav"), 0);
    ASSERT_EQ(CreateWaveClip(0, 12.0f, "Other", "/s/other.wav"), 0);
    ASSERT_EQ(CreateWaveClip(5, 0.0f, "bass loop", "/s/bass.wav"), 0);
    // The name matches without regard to case: "BASS LOOP" takes "Bass Loop" from track 0 and
    // "bass loop" from track 5, and leaves "Other" alone.
    ASSERT_EQ(sg.Call<int>("DeleteSound", "BASS LOOP"), 0);
    EXPECT_EQ(ClipCount(0), 1);
    EXPECT_EQ(ClipCount(5), 0);
    // An empty name removes nothing.
    ASSERT_EQ(sg.Call<int>("DeleteSound", ""), 0);
    EXPECT_EQ(ClipCount(0), 1);
}

TEST_F(BridgeTest, ImportSamplesAreHandedOutOncePerPass) {
    StartBridge();
    char text[kSoundgateTextSize];
    // With no clip in the song the pass ends at once. The buffer was never initialised, so
    // comparing it with an empty string also shows that the export writes a terminator when it
    // answers -1.
    EXPECT_EQ(sg.Call<int>("GetImportSample", text), -1);
    EXPECT_STREQ(text, "");
    ASSERT_EQ(CreateWaveClip(0, 0.0f, "One", "/s/one.wav"), 0);
    ASSERT_EQ(CreateWaveClip(1, 0.0f, "One", "/s/one.wav"), 0);
    ASSERT_EQ(CreateWaveClip(2, 0.0f, "Two", "/s/two.wav"), 0);
    // The answer -1 ends a pass and rewinds it, so the second round must start again at "One". The
    // two clips that share this text count as one sample although they lie on different tracks.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(sg.Call<int>("GetImportSample", text), 0);
        EXPECT_STREQ(text, "One");
        ASSERT_EQ(sg.Call<int>("GetImportSample", text), 0);
        EXPECT_STREQ(text, "Two");
        EXPECT_EQ(sg.Call<int>("GetImportSample", text), -1);
        EXPECT_STREQ(text, "");
    }
}

// An empty text would read as the end of the pass and hide the samples after it.
TEST_F(BridgeTest, ClipWithoutATextDoesNotEndTheImportPass) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(0, 0.0f, "One", "/s/one.wav"), 0);
    ASSERT_EQ(CreateWaveClip(1, 0.0f, "", "/s/nameless.wav"), 0);
    ASSERT_EQ(CreateWaveClip(2, 0.0f, "Two", "/s/two.wav"), 0);
    char text[kSoundgateTextSize];
    ASSERT_EQ(sg.Call<int>("GetImportSample", text), 0);
    EXPECT_STREQ(text, "One");
    ASSERT_EQ(sg.Call<int>("GetImportSample", text), 0);
    EXPECT_STREQ(text, "Two");
    EXPECT_EQ(sg.Call<int>("GetImportSample", text), -1);
}

TEST_F(BridgeTest, LongImportNameIsCutToTheBuffer) {
    StartBridge();
    const std::string name(3000, 'n');
    ASSERT_EQ(CreateWaveClip(0, 0.0f, name.c_str(), "/s/long.wav"), 0);
    // The buffer is 16 bytes longer than the export may use and is filled with '#'. A write past
    // the agreed size lands in memory the test owns and can be seen there.
    std::string buffer(kSoundgateTextSize + 16, '#');
    ASSERT_EQ(sg.Call<int>("GetImportSample", buffer.data()), 0);
    // One byte of the agreed size goes to the terminating zero. The '#' at index
    // kSoundgateTextSize is the first byte beyond that size and must be untouched.
    EXPECT_EQ(std::string(buffer.c_str()).size(), static_cast<std::size_t>(kSoundgateTextSize - 1));
    EXPECT_EQ(buffer[kSoundgateTextSize], '#');
}

TEST_F(BridgeTest, ReplaceTextRenamesEveryMatchingClip) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(0, 0.0f, "Old", "/s/a.wav"), 0);
    ASSERT_EQ(CreateWaveClip(1, 0.0f, "old", "/s/a.wav"), 0);
    // The match ignores case, so both clips are renamed. The import pass proves it: two equal
    // texts are handed out once, while a clip that had been missed would appear as a second
    // sample.
    ASSERT_EQ(sg.Call<int>("ReplaceText", "OLD", "New"), 0);
    char text[kSoundgateTextSize];
    ASSERT_EQ(sg.Call<int>("GetImportSample", text), 0);
    EXPECT_STREQ(text, "New");
    EXPECT_EQ(sg.Call<int>("GetImportSample", text), -1);
}

TEST_F(BridgeTest, ClipAtAPointOverNothingAddsNothing) {
    StartBridge();
    const int parts = Engine().Call<int>("TestEngine_LiveParts");
    // A null track is the arranger's answer for a point that lies over no track. The export then
    // answers 0, not -1: such a drop is no error, it just adds nothing.
    Arranger().Call<void>("TestArranger_SetDropAnswer", static_cast<void*>(nullptr), 0.0);
    EXPECT_EQ(sg.Call<int>("ArrangerCreateNewClipAt", 10, 10, 4.0, "a", "/a.wav", 1, -1, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_LiveParts"), parts);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
    // CurrentDoc is the document again: a mixer change records no step.
    ASSERT_EQ(sg.Call<int>("SetTrackVol", 0, 0.5), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

TEST_F(BridgeTest, ClipAtAPointLandsOnTheTrackThere) {
    StartBridge();
    // Track and beat come from the arranger's answer, not from the point 10, 10. The beat is cut
    // like any other: 9.6 is 38.4 quarters, cut to 38, which gives 9.5.
    Arranger().Call<void>("TestArranger_SetDropAnswer", TrackHandle(7), 9.6);
    ASSERT_EQ(sg.Call<int>("ArrangerCreateNewClipAt", 10, 10, 4.0, "a", "/a.wav", 1, -1, 0, 0, 0, 0, -1), 0);
    ASSERT_EQ(ClipCount(7), 1);
    EXPECT_DOUBLE_EQ(ClipPosition(7), 9.5);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
}

}  // namespace
