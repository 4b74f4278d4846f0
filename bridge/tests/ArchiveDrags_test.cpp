// Drags from the sample archive view into the arranger: the state the caller
// polls, and the drop placing the dragged clip (over the stand-in modules,
// which play the archive view's and the arranger's side).
#include <cstdint>
#include <fstream>
#include <string>

#include "bridge/Soundgate.h"
#include "bridge/tests/SoundgateLib.h"
#include "common/ArrangerRecords.h"
#include "common/DocCommandInterpreter.h"
#include "docmodel/tests/ChunkBytes.h"
#include "testing/TempFolder.h"

namespace {

constexpr int kDragTrack = 3;

class ArchiveDrags : public BridgeTest {
protected:
    // The bridge with an archive view of one track holding "Loop A" (a wave,
    // 8 beats long in the song) and "Mix B" (a mix file).
    void StartWithArchive() {
        StartBridge();
        controller =
            Arranger().Call<CDocCommandInterpreter*>("TestArranger_Callback", &KvId::CDocCommandInterpreterAdresse);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(sg.Call<int>("SetDragAndDropFlags", &draggingFlag, &droppedFlag), 0);
        ASSERT_EQ(sg.Call<int>("CreateArchiveView", "ArrangerConstants_a.txt", 0, 0, 300, 200, nullptr, 0), 0);
        ASSERT_EQ(sg.Call<int>("CreateArchiveTrack"), 0);
        ASSERT_EQ(sg.Call<int>("CreateArchiveClip", 1, 0, "Loop A", "/blocks/a.wav", 0.0f, 8.0, 4, 5, 0, 0, 0, 0, 12),
                  0);
        ASSERT_EQ(sg.Call<int>("CreateArchiveClip", 0, 1, "Mix B", "/mixes/b.mix", 8.0f, 16.0, 4, 2, 0, 0, 0, 0, -1),
                  0);
        loopA = Arranger().Call<void*>("TestArranger_PartWithText", "Loop A");
        mixB = Arranger().Call<void*>("TestArranger_PartWithText", "Mix B");
        ASSERT_NE(loopA, nullptr);
        ASSERT_NE(mixB, nullptr);
        ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    }
    void Start(void* clip, const char* picture = "/cache/Clip.raw") {
        KvArchiveDragEvent e;
        e.text = picture;
        e.width = 60;
        e.height = 30;
        e.x = 12;
        e.y = 7;
        e.clip = clip;
        controller->ArchiveDragStarted(e);
    }
    int Dragging() { return sg.Call<int>("IsArchiveDragging"); }
    int Dropped() { return sg.Call<int>("DidArchiveDrop"); }

    CDocCommandInterpreter* controller = nullptr;
    std::int32_t draggingFlag = -1, droppedFlag = -1;
    void* loopA = nullptr;
    void* mixB = nullptr;
};

TEST_F(ArchiveDrags, DraggedLoopLandsOnTheTrackUnderThePictureAsOneUndoStep) {
    StartWithArchive();
    EXPECT_EQ(Dragging(), 0);
    Start(loopA);
    EXPECT_EQ(Dragging(), 1);
    EXPECT_EQ(draggingFlag, 1);
    EXPECT_EQ(droppedFlag, 0);
    // Every redraw answers 1 while the drag is under way.
    EXPECT_EQ(sg.Call<int>("UpdateArrangerWindow"), 1);
    EXPECT_EQ(sg.Call<int>("UpdateDisplayWindows"), 1);
    EXPECT_EQ(sg.Call<int>("SendProxyCommand", "updatesamplewindow", 0.0), 1);
    EXPECT_EQ(sg.Call<int>("UpdateSampleWindow"), 1);
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    char name[kSoundgateTextSize] = "stale";
    ASSERT_EQ(sg.Call<int>("GetDragInfo", &x, &y, &w, &h, static_cast<char*>(name)), 0);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 30);
    EXPECT_STREQ(name, "Loop A");

    controller->ArchiveDropped(640, 410);
    EXPECT_EQ(Dragging(), 0);
    EXPECT_EQ(Dropped(), 1);
    EXPECT_EQ(draggingFlag, 0);
    EXPECT_EQ(droppedFlag, 1);
    EXPECT_EQ(sg.Call<int>("UpdateArrangerWindow"), 0);
    std::int32_t first = 0, second = 0;
    ASSERT_EQ(sg.Call<int>("GetDropPos", &first, &second), 0);
    EXPECT_EQ(first, 640);
    EXPECT_EQ(second, 410);

    // A clip of the track near the landing place makes room.
    ASSERT_EQ(CreateWaveClip(kDragTrack, 12.0f, "Old"), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    Arranger().Call<void>("TestArranger_SetDropAnswer", TrackHandle(kDragTrack), 12.5);
    Arranger().Call<void>("TestArranger_AddDropNear", ClipHandle(kDragTrack), TrackHandle(kDragTrack));
    const int updates = Arranger().Call<int>("TestArranger_FirstWindowUpdates");
    EXPECT_EQ(sg.Call<int>("DoDrag", 100, 50), 0);
    // The arranger draws only when asked: the drop asks, so the clip shows.
    EXPECT_GT(Arranger().Call<int>("TestArranger_FirstWindowUpdates"), updates);
    EXPECT_EQ(Dropped(), 0);
    EXPECT_EQ(droppedFlag, 0);
    ASSERT_EQ(ClipCount(kDragTrack), 1);
    EXPECT_DOUBLE_EQ(ClipPosition(kDragTrack), 12.5);
    EXPECT_EQ(Engine().Call<void*>("TestEngine_PartWithText", "Loop A"), ClipHandle(kDragTrack));
    // The record's length came along.
    EXPECT_DOUBLE_EQ(Engine().Call<double>("TestEngine_ClipLength", kDragTrack, 0), 8.0);
    // The drop is placed once.
    EXPECT_EQ(sg.Call<int>("DoDrag", 100, 50), 0);
    EXPECT_EQ(ClipCount(kDragTrack), 1);
    // One undo step takes the drop back, the replaced clip returns.
    ASSERT_EQ(sg.Call<int>("MainCanUndo"), 1);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    ASSERT_EQ(ClipCount(kDragTrack), 1);
    EXPECT_DOUBLE_EQ(ClipPosition(kDragTrack), 12.0);
}

TEST_F(ArchiveDrags, DropsThatPlaceNothing) {
    StartWithArchive();
    std::int32_t x = 0;
    char name[kSoundgateTextSize];
    EXPECT_EQ(sg.Call<int>("GetDragInfo", &x, &x, &x, static_cast<std::int32_t*>(nullptr), static_cast<char*>(name)),
              -1);
    EXPECT_EQ(sg.Call<int>("GetDropPos", &x, static_cast<std::int32_t*>(nullptr)), -1);
    const KVGUID groove = KvId::DrumTrack;
    void* grooveTrack = Engine().Call<void*>("TestEngine_TypeTrackHandle", &groove);
    ASSERT_NE(grooveTrack, nullptr);
    const struct {
        const char* what;
        void* clip;        // the dragged archive clip; null: no drag began
        const char* text;  // the drag picture named at the start
        bool release;      // the archive view reported the release
        void* track;       // the arranger's answer
        int result;
    } cases[] = {
        {"no drag began", nullptr, nullptr, true, TrackHandle(kDragTrack), 0},
        {"a drag with no picture is refused", loopA, "", true, TrackHandle(kDragTrack), 0},
        {"no track under the picture", loopA, "/c.raw", true, nullptr, 0},
        {"a generator track refuses a loop", loopA, "/c.raw", true, grooveTrack, 1},
        {"a mix file that cannot be read", mixB, "/c.raw", true, TrackHandle(kDragTrack), 1},
    };
    for (const auto& c : cases) {
        if (c.clip != nullptr) Start(c.clip, c.text);
        if (c.text != nullptr && c.text[0] == '\0') {
            EXPECT_EQ(Dragging(), 0) << c.what;
            EXPECT_EQ(draggingFlag, 0) << c.what;
        }
        if (c.release) controller->ArchiveDropped(1, 2);
        Arranger().Call<void>("TestArranger_SetDropAnswer", c.track, 4.0);
        EXPECT_EQ(sg.Call<int>("DoDrag", 10, 10), c.result) << c.what;
        EXPECT_EQ(ClipCount(kDragTrack), 0) << c.what;
        EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0) << c.what;
    }
    // The archive emptied: the drag's clip is gone, nothing can be placed.
    Start(loopA);
    ASSERT_EQ(sg.Call<int>("ClearArchive"), 0);
    EXPECT_EQ(Dragging(), 0);
    Arranger().Call<void>("TestArranger_SetDropAnswer", TrackHandle(kDragTrack), 4.0);
    EXPECT_EQ(sg.Call<int>("DoDrag", 10, 10), 0);
    EXPECT_EQ(ClipCount(kDragTrack), 0);
}

// A double click on an archive clip raises the caller's preview flag and makes
// that clip the one whose name the caller reads; without a flag nothing is
// announced.
TEST_F(ArchiveDrags, DoubleClickedArchiveClipIsAnnouncedForItsPreview) {
    StartWithArchive();
    std::int32_t left = 0, right = 0, preview = 0;
    char name[kSoundgateTextSize] = "stale";
    controller->PreviewClip(KvId::SentByArchive, loopA, nullptr);
    ASSERT_EQ(sg.Call<int>("GetArchiveSampleName", static_cast<char*>(name)), 0);
    EXPECT_STREQ(name, "");
    ASSERT_EQ(sg.Call<int>("SetArchiveMouseFlags", &left, &right, &preview), 0);
    controller->PreviewClip(KvId::SentByArchive, loopA, nullptr);
    EXPECT_EQ(preview, 1);
    ASSERT_EQ(sg.Call<int>("GetArchiveSampleName", static_cast<char*>(name)), 0);
    EXPECT_STREQ(name, "Loop A");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
}

// A mix file dragged out of the archive goes into the song as the one object
// it holds, with the archive clip's length, colour and name, replacing the
// clips near the landing place; a file that holds no object places nothing.
TEST_F(ArchiveDrags, AMixFileLandsAsTheObjectItHolds) {
    StartWithArchive();
    const kv::test::TempFolder folder("kv-minimix");
    const struct {
        const char* what;
        Bytes file;
        int result, clips;
    } cases[] = {
        {"one clip", Stream({{0xC000, Payload().I32(11).Guid(KvId::AudioClip), {TextParam(KvId::ClipText, "x")}}}), 0,
         1},
        {"no object", Stream({{0xA200, Payload().Dbl(0).Dbl(0).U8(0), {}}}), 1, 0},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File("mini.mix");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        ASSERT_EQ(sg.Call<int>("CreateArchiveClip", 0, 1, "Mix C", path.c_str(), 24.0f, 16.0, 4, 3, 0, 0, 0, 0, -1), 0);
        void* mixC = Arranger().Call<void*>("TestArranger_PartWithText", "Mix C");
        ASSERT_NE(mixC, nullptr);
        ASSERT_EQ(CreateWaveClip(kDragTrack, 8.0f, "Old"), 0);
        Start(mixC);
        controller->ArchiveDropped(1, 2);
        Arranger().Call<void>("TestArranger_SetDropAnswer", TrackHandle(kDragTrack), 8.5);
        Arranger().Call<void>("TestArranger_AddDropNear", ClipHandle(kDragTrack), TrackHandle(kDragTrack));
        EXPECT_EQ(sg.Call<int>("DoDrag", 10, 10), c.result) << c.what;
        // The refused drop left the old clip.
        ASSERT_EQ(ClipCount(kDragTrack), 1) << c.what;
        void* placed = Engine().Call<void*>("TestEngine_PartWithText", "Mix C");
        EXPECT_EQ(placed != nullptr, c.clips == 1) << c.what;
        if (c.clips == 1) {
            EXPECT_EQ(placed, ClipHandle(kDragTrack)) << c.what;
            EXPECT_DOUBLE_EQ(ClipPosition(kDragTrack), 8.5) << c.what;
            EXPECT_DOUBLE_EQ(Engine().Call<double>("TestEngine_ClipLength", kDragTrack, 0), 16.0) << c.what;
        }
        ASSERT_EQ(sg.Call<int>("ClearArchive"), 0);
        ASSERT_EQ(sg.Call<int>("CreateArchiveTrack"), 0);
        ASSERT_EQ(sg.Call<int>("ClearAll"), 0);
    }
}

}  // namespace
