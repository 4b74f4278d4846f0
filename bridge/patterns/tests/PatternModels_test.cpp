// Track and clip models against a real document whose parts the test engine
// module makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "bridge/patterns/BlockFolders.h"
#include "bridge/patterns/TrackObject.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"

namespace {

// Each test gets its own document, filled with parts from the test engine module. The models are
// not handed the document: they reach it through the pattern cell, which points at cell_, and the
// tests then ask doc_ directly whether the models' writes arrived.
class PatternModels : public ::testing::Test {
protected:
    // The engine module has to be in the document before a test asks for tracks, clips or waves,
    // because it makes those parts. cell_ gets the document before its address is published, so
    // the models never see an empty cell during a test.
    void SetUp() override {
        CModuleFactory::GetTheInstance().Load(KV_BRIDGE_TEST_ENGINE);
        engine_ = CModuleFactory::GetTheInstance().CreateModule(KvId::AudioEngine);
        ASSERT_NE(engine_, nullptr);
        engineHandle_ = doc_.AddEngineModule(engine_);
        cell_ = &doc_;
        SetPatternDocCell(&cell_);
    }
    // Runs after the test body, so track objects local to a test are already destroyed while the
    // cell was still set. The document is emptied while the engine module that made its objects is
    // still registered; the module leaves the document and is destroyed last.
    void TearDown() override {
        SetPatternDocCell(nullptr);
        doc_.EmptyAll();
        doc_.RemoveEngineModule(engineHandle_);
        CModuleFactory::GetTheInstance().DestroyModule(engine_);
    }
    // A track object bound to a new top-level track of the song.
    std::unique_ptr<TrackObject> MakeTrack(const KVGUID& track, const KVGUID& clip, const KVGUID& stroke) {
        // The row count stays at its default 0 here, so tests that read strokes through such a
        // track pass the count themselves, as in LoadStrokes(25).
        auto t = std::make_unique<TrackObject>(track, clip, stroke);
        // The model is bound by hand: track is the arrange object itself, topLevelPosition the
        // handle of its place in the song. Index -1 appends, so the first track made in a test is
        // top-level index 0.
        t->track = doc_.CreateArrangeObj(track);
        t->topLevelPosition = doc_.InsertArrangeObj(t->track, -1);
        return t;
    }
    // A clip of 4 beats whose sound is a plain file, with no colour and no block (both -1). On a
    // generator track the result may be a record that existed before.
    ClipRecord* Create(TrackObject& t, double position, const char* name = "Loop") {
        return t.CreateClip(position, 4.0, 0.0, name, "/s/loop.wav", true, -1, 0, 0, 0, 0, -1);
    }

    CDoc doc_;
    IModule* engine_ = nullptr;
    void* engineHandle_ = nullptr;
    DocCell cell_ = nullptr;
};

// The tolerance is strict: 8.0 - 7.9 = 0.1 is under 0.125 and matches, while a distance of exactly
// 0.125 does not. The clip at 16.0 must not be picked in either case.
TEST_F(PatternModels, FindClipAtAllowsLessThanAnEighthBeat) {
    TrackObject t(KvId::HyperTrack, KvId::HyperClip, KvId::HyperStroke);
    for (double p : {7.9, 16.0}) {
        auto r = std::make_unique<ClipRecord>();
        r->position = p;
        t.clips.push_back(std::move(r));
    }
    // The records were pushed straight into the list, so the flag is cleared to make no promise
    // about their order.
    t.sorted = false;
    ASSERT_NE(t.FindClipAt(8.0), nullptr);
    EXPECT_EQ(t.FindClipAt(8.0)->position, 7.9);
    // 7.875 has an exact binary form, so the distance is exactly 0.125 and the check really hits
    // the boundary instead of a rounded neighbour.
    t.clips[0]->position = 7.875;
    EXPECT_EQ(t.FindClipAt(8.0), nullptr);
}

TEST_F(PatternModels, GeneratorClipsStartAtABarAndAreReused) {
    auto t = MakeTrack(KvId::HyperTrack, KvId::HyperClip, KvId::HyperStroke);
    ClipRecord* first = Create(*t, 5.3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position, 4.0);
    EXPECT_EQ(Create(*t, 4.0), first);
    EXPECT_EQ(doc_.GetChildPosCnt(t->track), 1);
    ClipRecord* second = Create(*t, 9.0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->position, 8.0);
    EXPECT_EQ(doc_.GetChildPosCnt(t->track), 2);
}

// The clip starts with length 6.0 and offset 1.5, neither of them a default, so a move that wrote
// the -1 arguments or reset the values would show. Record and document are both checked, since
// they hold the placement separately.
TEST_F(PatternModels, MoveWithoutLengthOrOffsetKeepsThem) {
    auto t = MakeTrack(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    ClipRecord* c = t->CreateClip(0.0, 6.0, 1.5, "x", "/s/x.wav", true, -1, 0, 0, 0, 0, -1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(t->MoveClip(c->clip, 12.0, -1.0, -1.0), 0);
    ASSERT_EQ(t->clips.size(), 1u);
    EXPECT_EQ(t->clips[0]->position, 12.0);
    EXPECT_EQ(t->clips[0]->length, 6.0);
    EXPECT_EQ(t->clips[0]->offset, 1.5);
    EXPECT_EQ(doc_.GetPosition(t->track, t->clips[0]->entry), 12.0);
    EXPECT_EQ(doc_.GetLength(t->track, t->clips[0]->entry), 6.0);
    // The made-up handle belongs to no record, which is answer 1 (not held) and not the failure
    // answer -1. It must be compared, never dereferenced.
    EXPECT_EQ(t->RemoveClip(reinterpret_cast<void*>(0x1234), true, true), 1);
}

// A packed sound is found again by its name, so the second clip takes the first one's wave and the
// reference count is 2. The first release leaves one reference and the wave stays loaded; the
// second release removes it from the document.
TEST_F(PatternModels, ClipsOfOneSampleShareTheirWaveUntilTheLastLetsGo) {
    auto t = MakeTrack(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    ClipRecord* a = t->CreateClip(0.0, 4.0, 0.0, "Shared", "block.zrk", false, -1, 10, 20, 30, 40, -1);
    ClipRecord* b = t->CreateClip(4.0, 4.0, 0.0, "Shared", "block.zrk", false, -1, 10, 20, 30, 40, -1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->sound, b->sound);
    EXPECT_EQ(doc_.GetNumPropertyObjRefs(a->sound), 2);
    a->ReleaseSound();
    EXPECT_NE(doc_.IsPropertyLoaded("Shared"), -1);
    b->ReleaseSound();
    EXPECT_EQ(doc_.IsPropertyLoaded("Shared"), -1);
    // An archive sound without a name is no sound.
    ClipRecord* c = t->CreateClip(8.0, 4.0, 0.0, "", "block.zrk", false, -1, 0, 0, 0, 0, -1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sound, nullptr);
    // Without a sound the clip still exists, but there is nothing to colour, and SetColour reports
    // -1.
    EXPECT_EQ(c->SetColour(-1), -1);
}

// Block 3 supplies the folder, so the bare file name b3.zrk becomes the key /blocks/three/b3.zrk.
// The four offsets and lengths differ from each other, so a swapped pair would be noticed.
TEST_F(PatternModels, PackedSoundParametersAreWrittenBeforeTheLoadTrigger) {
    BlockFolders::Set(3, "/blocks/three");
    auto t = MakeTrack(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    ClipRecord* c = t->CreateClip(0.0, 4.0, 0.0, "Kick", "b3.zrk", false, -1, 10, 20, 30, 40, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->key, "/blocks/three/b3.zrk");
    EXPECT_EQ(ObjInt(doc_, c->sound, KvId::ZRKLeftOffset, -1), 10);
    EXPECT_EQ(ObjInt(doc_, c->sound, KvId::ZrkLeftLength, -1), 20);
    EXPECT_EQ(ObjInt(doc_, c->sound, KvId::ZRKRightOffset, -1), 30);
    EXPECT_EQ(ObjInt(doc_, c->sound, KvId::ZrkRightLength, -1), 40);
    // The value follows the clip's length: 4.0 * 75600 = 302400. It is stored as a double, unlike
    // the four integers above.
    EXPECT_EQ(ObjDouble(doc_, c->sound, KvId::ZRKByteLength, -1), 4.0 * 75600);
    EXPECT_STREQ(ObjText(doc_, c->sound, KvId::RelativePath), "/blocks/three/");
    EXPECT_EQ(ObjDouble(doc_, c->sound, KvId::LoadZRK, -1), 1.0);
    EXPECT_STREQ(ObjText(doc_, c->clip, KvId::ClipText), "Kick");
    // The folder table is static and outlives the fixture, so an entry left here would be seen by
    // later tests.
    BlockFolders::Clear();
}

// A separator is added when the folder has none; a trailing slash or backslash is kept as it is
// and not doubled. Block 9 was never set, so its file name comes back unchanged.
TEST_F(PatternModels, BlockFolderGetsOneSeparator) {
    BlockFolders::Set(1, "/a/b");
    BlockFolders::Set(2, "/a/c/");
    BlockFolders::Set(4, "C:\\old\\");
    EXPECT_EQ(BlockFolders::MakeBlockPath(1, "x.zrk"), "/a/b/x.zrk");
    EXPECT_EQ(BlockFolders::MakeBlockPath(2, "x.zrk"), "/a/c/x.zrk");
    EXPECT_EQ(BlockFolders::MakeBlockPath(4, "x.zrk"), "C:\\old\\x.zrk");
    EXPECT_EQ(BlockFolders::MakeBlockPath(9, "x.zrk"), "x.zrk");
    BlockFolders::Clear();
}

// An empty path is refused without side effects: block 6 keeps its earlier folder and block 7 gets
// no entry. The root "/" is a real path and already ends in a separator, so it is stored as it is.
TEST_F(PatternModels, BlockFolderWithoutAPathIsRefused) {
    BlockFolders::Set(6, "/a/six");
    EXPECT_FALSE(BlockFolders::Set(6, ""));
    EXPECT_EQ(BlockFolders::Get(6), "/a/six/");
    EXPECT_FALSE(BlockFolders::Set(7, ""));
    EXPECT_FALSE(BlockFolders::Has(7));
    EXPECT_TRUE(BlockFolders::Set(7, "/"));
    EXPECT_EQ(BlockFolders::Get(7), "/");
    BlockFolders::Clear();
}

// For a new clip -1 is just another negative length, since there is no earlier length to keep.
// Both ways of making the sound, from a file and from an archive, must refuse before anything is
// left in the track, the document or the loaded sounds.
TEST_F(PatternModels, NegativeLengthMakesNoClip) {
    auto t = MakeTrack(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    const int children = doc_.GetChildPosCnt(t->track);
    for (double length : {-1.0, -4.0}) {
        EXPECT_EQ(t->CreateClip(0.0, length, 0.0, "x", "/s/x.wav", true, -1, 0, 0, 0, 0, -1), nullptr) << length;
        EXPECT_EQ(t->CreateClip(0.0, length, 0.0, "K", "b.zrk", false, -1, 0, 8, 8, 8, -1), nullptr) << length;
    }
    EXPECT_TRUE(t->clips.empty());
    EXPECT_EQ(doc_.GetChildPosCnt(t->track), children);
    EXPECT_EQ(doc_.IsPropertyLoaded("/s/x.wav"), -1);
    // A move keeps the length with -1 and refuses any other negative one.
    ClipRecord* c = t->CreateClip(0.0, 4.0, 0.0, "x", "/s/x.wav", true, -1, 0, 0, 0, 0, -1);
    ASSERT_NE(c, nullptr);
    // The refusal has to come before any change: position 8.0 was valid, yet record and document
    // must still show the old placement.
    EXPECT_EQ(t->MoveClip(c->clip, 8.0, -2.0, -1.0), -1);
    ASSERT_EQ(t->clips.size(), 1u);
    EXPECT_EQ(t->clips[0]->length, 4.0);
    EXPECT_EQ(t->clips[0]->position, 0.0);
    EXPECT_EQ(doc_.GetLength(t->track, t->clips[0]->entry), 4.0);
    EXPECT_EQ(t->MoveClip(c->clip, 8.0, -1.0, -1.0), 0);
    EXPECT_EQ(t->clips[0]->length, 4.0);
}

struct StrokeCase {
    double pitch;  // -1: no StrokePitch written
    double row;    // NO_VALUE: no row parameter
};
class StrokeRows : public PatternModels, public ::testing::WithParamInterface<StrokeCase> {};

// With 25 rows the middle row 12 is pitch 1.0 and twelve rows make an octave: row = 12 - 12 *
// log2(pitch), so 2.0 gives row 0 and 0.5 gives row 24. A missing or infinite pitch yields no row
// parameter at all.
TEST_P(StrokeRows, RowComesFromThePitch) {
    auto t = MakeTrack(KvId::HyperTrack, KvId::HyperClip, KvId::HyperStroke);
    ClipRecord* c = Create(*t, 0.0);
    ASSERT_NE(c, nullptr);
    void* stroke = doc_.CreateArrangeObj(KvId::HyperStroke);
    if (GetParam().pitch != -1.0) doc_.SetObjParam(stroke, KvId::StrokePitch, UniDouble(GetParam().pitch));
    // A slide of -1.0 is a real value and must come back as such, not be taken for a missing
    // parameter.
    doc_.SetObjParam(stroke, KvId::StrokeSlide, UniDouble(-1.0));
    // A step is a quarter of a beat: position 1.25 is step 5 and length 0.5 is 2 steps. The stroke
    // goes into the document directly, so the record learns of it through LoadStrokes.
    doc_.InsertArrangeObj(stroke, c->clip, 1.25, 0.5, 0.0);
    c->LoadStrokes(25);
    ASSERT_EQ(c->strokes.size(), 1u);
    const StrokeRecord& s = *c->strokes[0];
    EXPECT_EQ(s.GetParam(StrokeParam::Row), GetParam().row);
    EXPECT_EQ(s.GetParam(StrokeParam::Step), 5.0);
    EXPECT_EQ(s.GetParam(StrokeParam::Length), 2.0);
    EXPECT_EQ(s.GetParam(StrokeParam::Slide), -1.0);
}
INSTANTIATE_TEST_SUITE_P(Pitches, StrokeRows,
                         ::testing::Values(StrokeCase{2.0, 0}, StrokeCase{1.0, 12}, StrokeCase{0.5, 24},
                                           StrokeCase{-1.0, NO_VALUE},
                                           StrokeCase{std::numeric_limits<double>::infinity(), NO_VALUE}));

// The generators find a stroke's cell by its row: strokes read from the song
// (a loaded clip, a copied clip) are read against the track's key rows.
TEST_F(PatternModels, LoadedAndCopiedStrokesKeepTheirRows) {
    // Built without MakeTrack because strokeRows is const and can be given to the constructor
    // alone. Loading and copying take the 25 rows from there, as neither call has a row argument.
    auto t = std::make_unique<TrackObject>(KvId::HyperTrack, KvId::HyperClip, KvId::HyperStroke, 25);
    t->track = doc_.CreateArrangeObj(KvId::HyperTrack);
    t->topLevelPosition = doc_.InsertArrangeObj(t->track, -1);
    void* clip = doc_.CreateArrangeObj(KvId::HyperClip);
    doc_.InsertArrangeObj(clip, t->track, 0.0, 4.0, 0.0);
    struct Key {
        double pitch, step;
        int row;
    };
    const Key keys[] = {{2.0, 0, 0}, {1.0, 4, 12}, {0.5, 9, 24}};
    for (const Key& k : keys) {
        void* stroke = doc_.CreateArrangeObj(KvId::HyperStroke);
        doc_.SetObjParam(stroke, KvId::StrokePitch, UniDouble(k.pitch));
        doc_.InsertArrangeObj(stroke, clip, k.step * 0.25, 0.25, 0.0);
    }
    // Strokes are looked up by step, so the order of the list does not matter. A failed ASSERT
    // leaves just this lambda, and the test goes on after the call.
    auto expectRows = [&](const ClipRecord& c, const char* how) {
        ASSERT_EQ(c.strokes.size(), 3u) << how;
        for (const Key& k : keys) {
            const auto it = std::find_if(c.strokes.begin(), c.strokes.end(),
                                         [&](const auto& s) { return s->GetParam(StrokeParam::Step) == k.step; });
            ASSERT_NE(it, c.strokes.end()) << how << " step " << k.step;
            EXPECT_EQ((*it)->GetParam(StrokeParam::Row), k.row) << how << " pitch " << k.pitch;
        }
    };
    t->LoadFromDocument(0);
    ASSERT_EQ(t->clips.size(), 1u);
    expectRows(*t->clips[0], "loaded");

    // The copy is not on the track, so the caller owns the record and must also see to its
    // document object. Its strokes are removed first, while the clip they sit in still exists.
    std::unique_ptr<ClipRecord> copy(t->CopyClip(clip));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->clip, clip);
    expectRows(*copy, "copied");
    copy->RemoveAllStrokes();
    doc_.DestroyArrangeObj(copy->clip);
}

// A stroke read from a file far beyond any int still reports a defined step.
TEST_F(PatternModels, StrokeFarAwayReportsASaturatedStep) {
    // Position 1e300 times four steps per beat is far beyond int, and converting such a double
    // directly is undefined in C++. The step must be clamped to the largest int both when the
    // insertion is reported and when the removal is.
    auto t = MakeTrack(KvId::HyperTrack, KvId::HyperClip, KvId::HyperStroke);
    ClipRecord* c = Create(*t, 0.0);
    ASSERT_NE(c, nullptr);
    void* stroke = doc_.CreateArrangeObj(KvId::HyperStroke);
    void* entry = doc_.InsertArrangeObj(stroke, c->clip, 1e300, 0.5, 0.0);
    int row = -1, step = -1;
    c->OnStrokeInserted(entry, false, 25, row, step);
    EXPECT_EQ(step, std::numeric_limits<int>::max());
    ASSERT_EQ(c->strokes.size(), 1u);
    c->OnStrokeRemoved(stroke, row, step);
    EXPECT_EQ(step, std::numeric_limits<int>::max());
}

TEST_F(PatternModels, StrokesArePlacedWithTheClipsOffset) {
    auto t = MakeTrack(KvId::HyperTrack, KvId::HyperClip, KvId::HyperStroke);
    ClipRecord* c = t->CreateClip(0.0, 4.0, 2.0, "Loop", "/s/loop.wav", true, -1, 0, 0, 0, 0, -1);
    ASSERT_NE(c, nullptr);
    auto s = std::make_unique<StrokeRecord>();
    // The step has to be in the record before AddStroke, which is not given it as an argument and
    // needs it for the position: step 6 * 0.25 = 1.5 beats. Length 2.0 becomes 0.5 beat in the
    // same way.
    s->AddParam(nullptr, std::make_unique<StrokeParam>(StrokeParam::Step, 6.0), StrokeParam::Step, NO_VALUE);
    c->AddStroke(std::move(s), 12, 2.0, 1.0, nullptr);
    ASSERT_EQ(c->strokes.size(), 1u);
    // The entry is the stroke's placement inside the clip and answers for position, length and
    // offset; the object is the stroke itself and carries parameters such as the pitch. The two
    // handles are not interchangeable.
    void* entry = c->strokes[0]->entry;
    EXPECT_EQ(doc_.GetPosition(c->clip, entry), 1.5);
    EXPECT_EQ(doc_.GetLength(c->clip, entry), 0.5);
    EXPECT_EQ(doc_.GetOffset(c->clip, entry), 2.0);
    EXPECT_EQ(ObjDouble(doc_, c->strokes[0]->object, KvId::StrokePitch, -1.0), 1.0);
    // Back at 0 the add is over, so the removal report below is acted on.
    EXPECT_EQ(c->busy, 0);
    // The document's report of that insertion is ignored while the record adds it, and
    // a removal report hands back the row and step.
    int row = -1, step = -1;
    c->OnStrokeRemoved(c->strokes[0]->object, row, step);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(step, 6);
    EXPECT_TRUE(c->strokes.empty());
}

// The handle 0x1 points at nothing, so the audio record has to turn away before it asks the
// document about it. The row passed by reference keeps its -1.
TEST_F(PatternModels, AudioClipRecordIgnoresStrokeWork) {
    auto t = MakeTrack(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    ClipRecord* c = Create(*t, 0.0);
    ASSERT_NE(c, nullptr);
    c->LoadStrokes(25);
    int row = -1, step = -1;
    c->OnStrokeInserted(reinterpret_cast<void*>(0x1), false, 25, row, step);
    c->OnStrokeRemoved(reinterpret_cast<void*>(0x1), row, step);
    EXPECT_EQ(row, -1);
    EXPECT_TRUE(c->strokes.empty());
}

// The path is changed in the sound, not just in the record. The second call then finds no clip
// with the old path and returns false.
TEST_F(PatternModels, ReplacePathChangesOnlyTheFirstMatch) {
    auto t = MakeTrack(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    ClipRecord* a = t->CreateClip(0.0, 4.0, 0.0, "A", "/s/a.wav", true, -1, 0, 0, 0, 0, -1);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(t->ReplacePath("/s/a.wav", "/t/a.wav"));
    EXPECT_STREQ(doc_.GetPropertyFilePath(a->sound), "/t/a.wav");
    EXPECT_FALSE(t->ReplacePath("/s/a.wav", "/u/a.wav"));
}

TEST_F(PatternModels, RefreshPathsRepointsClipsOfAMovedBlock) {
    BlockFolders::Set(3, "/old");
    auto t = MakeTrack(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    ClipRecord* packed = t->CreateClip(0.0, 4.0, 0.0, "Kick", "b3.zrk", false, -1, 1, 2, 3, 4, 3);
    ClipRecord* file = t->CreateClip(4.0, 4.0, 0.0, "Snare", "snare.wav", true, -1, 0, 0, 0, 0, 3);
    ASSERT_NE(packed, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->key, "/old/snare.wav");
    // 0.5 differs from the trigger value 1.0, so reading 1.0 after the refresh proves that the
    // load was triggered again.
    doc_.SetObjParam(packed->sound, KvId::LoadZRK, UniDouble(0.5));  // the property marks itself loaded

    // A new folder does not reach the clips by itself; RefreshPaths carries it over. The packed
    // sound gets new path parameters and a new trigger, while the file clip ends up with a sound
    // under the new path.
    BlockFolders::Set(3, "/new");
    EXPECT_EQ(t->RefreshPaths({}), 0);
    EXPECT_STREQ(ObjText(doc_, packed->sound, KvId::RelativePath), "/new/");
    EXPECT_STREQ(ObjText(doc_, packed->sound, KvId::ZRKFileName), "/new/b3.zrk");
    EXPECT_EQ(ObjDouble(doc_, packed->sound, KvId::LoadZRK, -1.0), 1.0);
    EXPECT_EQ(file->key, "/new/snare.wav");
    EXPECT_STREQ(doc_.GetPropertyFilePath(file->sound), "/new/snare.wav");
    EXPECT_STREQ(ObjText(doc_, file->clip, KvId::ClipText), "Snare");
    // The old file sound had no other user and is gone.
    EXPECT_EQ(doc_.IsPropertyLoaded("/old/snare.wav"), -1);

    // An excluded block is left alone.
    BlockFolders::Set(3, "/third");
    // The folder is now /third, but block 3 is excluded, so the sound still shows /new/ from the
    // refresh before.
    EXPECT_EQ(t->RefreshPaths({3}), 0);
    EXPECT_STREQ(ObjText(doc_, packed->sound, KvId::RelativePath), "/new/");
    BlockFolders::Clear();
}

// Clips of one sample share its wave: every one of them follows the block.
TEST_F(PatternModels, RefreshPathsRepointsEveryClipOfASharedFileSound) {
    BlockFolders::Set(3, "/old");
    auto t = MakeTrack(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    ClipRecord* a = t->CreateClip(0.0, 4.0, 0.0, "Snare", "snare.wav", true, -1, 0, 0, 0, 0, 3);
    ClipRecord* b = t->CreateClip(4.0, 4.0, 0.0, "Snare", "snare.wav", true, -1, 0, 0, 0, 0, 3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->sound, b->sound);

    BlockFolders::Set(3, "/new");
    EXPECT_EQ(t->RefreshPaths({}), 0);
    for (ClipRecord* c : {a, b}) {
        EXPECT_EQ(c->key, "/new/snare.wav");
        EXPECT_STREQ(doc_.GetPropertyFilePath(c->sound), "/new/snare.wav");
        EXPECT_STREQ(ObjText(doc_, c->sound, KvId::RelativePath), "/new/");
    }
    // Both clips must meet again in one new wave, not get one each. The old wave can go only when
    // neither clip refers to it, which the next check confirms.
    EXPECT_EQ(a->sound, b->sound);
    EXPECT_EQ(doc_.IsPropertyLoaded("/old/snare.wav"), -1);
    BlockFolders::Clear();
}

// Asking for a block that has no folder must not make one up: a loaded sound of
// that block keeps the folder it was saved with.
TEST_F(PatternModels, RefreshPathsLeavesBlocksWithoutAFolderAlone) {
    void* track = doc_.CreateArrangeObj(KvId::AudioTrack);
    void* position = doc_.InsertArrangeObj(track, -1);
    void* clip = doc_.CreateArrangeObj(KvId::AudioClip);
    // The wave is put together by hand as a saved song would hold it: full path, folder, bare file
    // name and block id 5, for which no folder is set.
    void* wave = doc_.CreatePropertyObj(KvId::Wave, "/keep/x.wav");
    doc_.SetObjParam(wave, KvId::RelativePath, UniText("/keep/"));
    doc_.SetObjParam(wave, KvId::VimbaPath, UniText("x.wav"));
    doc_.SetObjParam(wave, KvId::VimbaBlockId, UniInt(5));
    doc_.SetPropertyObj(clip, KvId::WaveSlot, wave);
    doc_.InsertArrangeObj(clip, track, 0.0, 4.0, 0.0);
    TrackObject t(KvId::AudioTrack, KvId::AudioClip, KVGUID{});
    t.topLevelPosition = position;
    t.LoadFromDocument(0);
    ASSERT_EQ(t.clips.size(), 1u);

    // The lookup must not add an entry for block 5. With an empty folder on record, the refresh
    // would re-point the sound from /keep/x.wav to a bare x.wav.
    EXPECT_EQ(BlockFolders::MakeBlockPath(5, "y.wav"), "y.wav");
    EXPECT_FALSE(BlockFolders::Has(5));
    EXPECT_EQ(t.RefreshPaths({}), 0);
    EXPECT_EQ(t.clips[0]->sound, wave);
    EXPECT_STREQ(doc_.GetPropertyFilePath(t.clips[0]->sound), "/keep/x.wav");
    EXPECT_STREQ(ObjText(doc_, wave, KvId::RelativePath), "/keep/");
    BlockFolders::Clear();
}

// Clips read in one load share one copy of each sound's text, across
// tracks; a record given a text of its own leaves the others alone.
TEST_F(PatternModels, LoadedClipsShareTheTextOfTheirSound) {
    void* waves[] = {doc_.CreatePropertyObj(KvId::Wave, "/s/first-loop-of-the-song.wav"),
                     doc_.CreatePropertyObj(KvId::Wave, "/s/second-loop-of-the-song.wav")};
    // TrackObject cannot be copied; the nested braces construct the elements in place.
    TrackObject tracks[] = {{KvId::AudioTrack, KvId::AudioClip, KVGUID{}},
                            {KvId::AudioTrack, KvId::AudioClip, KVGUID{}}};
    for (int t = 0; t < 2; ++t) {
        void* track = doc_.CreateArrangeObj(KvId::AudioTrack);
        tracks[t].topLevelPosition = doc_.InsertArrangeObj(track, -1);
        for (int i = 0; i < 4; ++i) {
            void* clip = doc_.CreateArrangeObj(KvId::AudioClip);
            // Track 0 uses the waves in the order 0, 1, 0, 1 and track 1 in the order 1, 0, 1, 0,
            // so each sound occurs in both tracks.
            doc_.SetPropertyObj(clip, KvId::WaveSlot, waves[(i + t) % 2]);
            doc_.InsertArrangeObj(clip, track, 4.0 * i, 4.0, 0.0);
        }
    }
    // One table serves both loads; this is what lets the second track find the texts read by the
    // first.
    SoundTexts texts;
    for (int t = 0; t < 2; ++t) tracks[t].LoadFromDocument(t, texts);

    std::map<void*, const char*> copyOf;
    for (const TrackObject& t : tracks) {
        ASSERT_EQ(t.clips.size(), 4u);
        for (const auto& c : t.clips) {
            ASSERT_NE(c->sound, nullptr);
            EXPECT_EQ(c->name.str(), doc_.GetPropertyFilePath(c->sound));
            // try_emplace keeps the first pointer seen for a sound, and comparing const char*
            // compares addresses. So the check asks for the same buffer, where equal text in two
            // buffers would fail.
            const char* copy = copyOf.try_emplace(c->sound, c->name.c_str()).first->second;
            EXPECT_EQ(copy, c->name.c_str()) << c->name.str();
        }
    }
    EXPECT_EQ(copyOf.size(), 2u);

    ClipRecord& renamed = *tracks[0].clips[0];
    // A copy of its own, taken before the rename, so that it cannot change along with the record.
    const std::string before = renamed.name;
    renamed.SetName("own");
    EXPECT_EQ(renamed.name.str(), "own");
    for (const auto& c : tracks[1].clips)
        if (c->sound == renamed.sound) {
            EXPECT_EQ(c->name.str(), before);
        }
}

}  // namespace
