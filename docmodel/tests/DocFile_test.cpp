/*
 * Checks what a document writes when saved and what it holds after reading, on real files in
 * scratch folders and on streams in memory. The tests build a song through the document's own
 * calls or put chunks together by hand, send the bytes through saving or loading, and compare the
 * bytes or the resulting tree. Saving and loading mostly use separate TestDoc objects, so only the
 * bytes carry anything across. For input that must be refused, the tests also check that the
 * document, the modules' parts and the undo state are as they were before.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/ByteReader.h"
#include "common/KvException.h"
#include "docmodel/DocProxy.h"
#include "docmodel/MixLoader.h"
#include "docmodel/tests/ChunkBytes.h"
#include "docmodel/tests/QuietErrors.h"
#include "docmodel/tests/TestDoc.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace {
// A small song: one wave, one track holding two clips, the first bound to the wave.
struct Song {
    void* wave;
    void* track;
    void* clip1;
    void* clip2;
};
// The expected bytes in SmallSongGivesTheExpectedBytes repeat the values set here, and other tests
// rely on the tempo of 7/3, the loop end of 16 and the path "a.wav". A change here has to be
// carried over to them.
Song BuildSong(CDoc& doc, IModule* engine) {
    Song s{};
    doc.SetInfo("2026-12-16", "me", "a song", KvId::Vimba5ID, "Workstation");
    doc.SetMasterClock(engine);
    doc.SetArrangerParam(KvId::MasterVolume, UniDouble(0.5));
    doc.SetArrangerParam(KvId::MasterEchoType, UniInt(3));
    doc.SetArrangerParam(KvId::LogFileName, UniText("x.log"));
    s.wave = doc.CreatePropertyObj(KvId::Wave, "a.wav");
    doc.SetObjParam(s.wave, KvId::ZRKFileName, UniText("z"));
    doc.SetObjParam(s.wave, KvId::ZRKByteLength, UniInt(100));
    s.track = doc.CreateArrangeObj(KvId::AudioTrack);
    doc.SetObjParam(s.track, KvId::TrackVolume, UniDouble(0.7));
    doc.SetObjParam(s.track, KvId::TrackNumber, UniInt(2));
    s.clip1 = doc.CreateArrangeObj(KvId::AudioClip);
    s.clip2 = doc.CreateArrangeObj(KvId::AudioClip);
    doc.SetObjParam(s.clip1, KvId::ClipVolume, UniDouble(0.25));
    doc.SetObjParam(s.clip1, KvId::ClipText, UniText("one"));
    doc.SetObjParam(s.clip1, KvId::ClipColour, UniInt(7));
    doc.SetObjParam(s.clip2, KvId::ClipText, UniText("two"));
    doc.SetPropertyObj(s.clip1, KvId::WaveSlot, s.wave);
    // The three doubles go into the track's 0xC100 chunk in this same order; the last one is what
    // GetOffset returns, 1.0 for the second clip.
    doc.InsertArrangeObj(s.clip1, s.track, 0.0, 4.0, 0.0);
    doc.InsertArrangeObj(s.clip2, s.track, 4.0, 2.0, 1.0);
    doc.InsertArrangeObj(s.track, 0);
    // 7/3 has no exact binary form, so the later comparisons with == hold only if the double is
    // stored with all its bits.
    doc.SetTempo(7.0 / 3.0);
    doc.SetLoop(0.0, 16.0);
    doc.UseLoop(1);
    return s;
}
// A small song and, in a scratch folder, the file it is to be saved over
// (the bytes "old"): the tests of a save that must leave that file whole.
struct DocFileSave : ::testing::Test {
    TestDoc t;
    kv::test::TempFolder dir{"kvdoc"};
    // Has to be declared after dir, because members are initialised in the order of declaration
    // and this one calls dir.File.
    const std::string path = dir.File("keep.mix");
    const Bytes old{'o', 'l', 'd'};
    // From here on keep.mix counts as the one entry of the folder, so a test that finds another
    // knows a save left something behind.
    void SetUp() override {
        BuildSong(t.doc, t.engine);
        kv::test::WriteFileBytes(path, old);
    }
    // How many entries the scratch folder holds.
    long Entries() const { return long(std::distance(std::filesystem::directory_iterator(dir.Path()), {})); }
};
}  // namespace

// Values nobody set are written as well: the second clip carries volume 0.0 and colour 0, the wave
// a LoadZRK of 0. The track's 0xC100 chunks name clips 3 and 4 ahead of the chunks that define
// them, so a reader can't resolve a child at the moment it meets its id.
TEST(DocFile, SmallSongGivesTheExpectedBytes) {
    TestDoc t;
    BuildSong(t.doc, t.engine);
    // Parameters go in identifier order (words compared as signed values);
    // ids are numbered in write order: the wave 1, then track 2, clips 3 and 4.
    const Bytes expected = Stream({
        {0x2000, Payload().Text("2026-12-16").Text("me").Text("a song").Guid(KvId::Vimba5ID).Text("Workstation"), {}},
        {0x6000, Payload(), {}},
        {0x6100, Payload().Guid(FakeId::Engine), {}},
        {0x8000,
         Payload(),
         {IntParam(KvId::MasterEchoType, 3), TextParam(KvId::LogFileName, "x.log"),
          DoubleParam(KvId::MasterVolume, 0.5)}},
        {0xE000,
         Payload().I32(1).Guid(KvId::Wave).Text("a.wav"),
         {TextParam(KvId::ZRKFileName, "z"), IntParam(KvId::ZRKByteLength, 100), IntParam(KvId::LoadZRK, 0)}},
        {0xC000,
         Payload().I32(2).Guid(KvId::AudioTrack),
         {DoubleParam(KvId::TrackVolume, 0.7),
          IntParam(KvId::TrackNumber, 2),
          {0xC100, Payload().I32(3).Dbl(0.0).Dbl(4.0).Dbl(0.0), {}},
          {0xC100, Payload().I32(4).Dbl(4.0).Dbl(2.0).Dbl(1.0), {}}}},
        {0xC000,
         Payload().I32(3).Guid(KvId::AudioClip),
         {DoubleParam(KvId::ClipVolume, 0.25),
          TextParam(KvId::ClipText, "one"),
          IntParam(KvId::ClipColour, 7),
          {0xC200, Payload().Guid(KvId::WaveSlot).I32(1), {}}}},
        {0xC000,
         Payload().I32(4).Guid(KvId::AudioClip),
         {DoubleParam(KvId::ClipVolume, 0.0), TextParam(KvId::ClipText, "two"), IntParam(KvId::ClipColour, 0)}},
        {0xA000, Payload().I32(1).I32(2), {}},
        {0xA100, Payload().Dbl(7.0 / 3.0), {}},
        {0xA200, Payload().Dbl(0.0).Dbl(16.0).U8(1), {}},
    });
    kv::test::TempFolder dir("kvdoc");
    const std::string path = dir.File("song.mix");
    EXPECT_EQ(t.doc.SaveDocument(path.c_str(), 0), 1);
    EXPECT_EQ(kv::test::ReadFileBytes(path), expected);
}

TEST(DocFile, EmptyDocumentWritesTheFixedChunks) {
    TestDoc t;
    // No clock was set, so there is no 0x6100 chunk, and without objects there are no 0xE000 or
    // 0xC000 chunks. The rest is written with default values; the 0xA000 list is a bare count of
    // 0.
    const Bytes expected = Stream({
        {0x2000, Payload().Text("").Text("").Text("").Guid(KVGUID{}).Text(""), {}},
        {0x6000, Payload(), {}},
        {0x8000,
         Payload(),
         {IntParam(KvId::MasterEchoType, 0), TextParam(KvId::LogFileName, ""), DoubleParam(KvId::MasterVolume, 0.0)}},
        {0xA000, Payload().I32(0), {}},
        {0xA100, Payload().Dbl(0.0), {}},
        {0xA200, Payload().Dbl(0.0).Dbl(0.0).U8(0), {}},
    });
    EXPECT_EQ(t.doc.SaveToBytes(), expected);
}

TEST(DocFile, SaveLoadSaveGivesIdenticalBytes) {
    kv::test::TempFolder dir("kvdoc");
    const std::string first = dir.File("first.mix");
    const std::string second = dir.File("second.mix");
    {
        // This document is destroyed before the file is opened, so what the second one holds
        // afterwards can't have come from shared objects.
        TestDoc t;
        BuildSong(t.doc, t.engine);
        ASSERT_EQ(t.doc.SaveDocument(first.c_str(), 0), 1);
    }
    TestDoc t;
    t.doc.SetMasterClock(t.engine);  // the mix names its clock by identifier; the loader looks it up
    ASSERT_EQ(t.doc.OpenDocument(first.c_str()), 1);
    // The tree is back: one track at top level with both clips and the binding.
    ASSERT_EQ(t.doc.GetChildPosCnt(&t.doc), 1);
    // A child is reached in two steps: GetChildPos turns an index into a position, and
    // GetArrangeObjAt turns the position into the object. For a child of a track the second call
    // needs the track as well.
    void* track = t.doc.GetArrangeObjAt(t.doc.GetChildPos(&t.doc, 0));
    ASSERT_EQ(t.doc.GetChildPosCnt(track), 2);
    void* clip2 = t.doc.GetArrangeObjAt(track, t.doc.GetChildPos(track, 1));
    EXPECT_EQ(ObjTextOf(t.doc, clip2, KvId::ClipText), "two");
    EXPECT_EQ(t.doc.GetOffset(track, t.doc.GetChildPos(track, 1)), 1.0);
    void* clip1 = t.doc.GetArrangeObjAt(track, t.doc.GetChildPos(track, 0));
    // Read from the engine's own root object and not through the document, which shows that the
    // loaded parameter reached the module.
    EXPECT_EQ(IntOf(t.engine->GetRootObj(0), KvId::TrackNumber), 2);
    EXPECT_NE(t.doc.GetPropertyObj(clip1, KvId::WaveSlot), nullptr);
    EXPECT_EQ(t.doc.GetTempo(), 7.0 / 3.0);
    EXPECT_EQ(t.doc.IsLooping(), 1);
    // Module parameters in the file are not applied when opening.
    UNIPARAM vol = UniDouble(-1);
    // vol starts at -1, so the 0.0 found below is an answer from the document and not what was
    // there before.
    t.doc.GetArrangerParam(KvId::MasterVolume, vol);
    EXPECT_EQ(vol.dVal, 0.0);
    // Opening left these three at their defaults. Unless they are set again, the 0x8000 chunk of
    // the second file would differ from the first.
    t.doc.SetArrangerParam(KvId::MasterVolume, UniDouble(0.5));
    t.doc.SetArrangerParam(KvId::MasterEchoType, UniInt(3));
    t.doc.SetArrangerParam(KvId::LogFileName, UniText("x.log"));

    ASSERT_EQ(t.doc.SaveDocument(second.c_str(), 0), 1);
    const Bytes a = kv::test::ReadFileBytes(first), b = kv::test::ReadFileBytes(second);
    // Has to come before std::mismatch, which with three iterators reads as many bytes from b as a
    // holds and would run past the end of a shorter b.
    ASSERT_EQ(a.size(), b.size());
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_EQ(diff.first, a.end()) << "first difference at byte " << (diff.first - a.begin());
}

TEST(DocFile, EveryTrackIsSavedEvenWhenTheDisplayReportsEqualIndices) {
    kv::test::TempFolder dir("kvdoc");
    const std::string path = dir.File("tracks.mix");
    constexpr int kTracks = 51;
    {
        TestDoc t;
        t.display->SetParam(FakeId::SameIndex, UniInt(1));
        for (int i = 0; i < kTracks; ++i) {
            void* track = t.doc.CreateArrangeObj(KvId::AudioTrack);
            t.doc.SetObjParam(track, KvId::TrackNumber, UniInt(i));
            // Index -1 appends, so the numbers 0 to 50 given here are also the order in which the
            // tracks must come back.
            t.doc.InsertArrangeObj(track, -1);
        }
        ASSERT_EQ(t.doc.SaveDocument(path.c_str(), 0), 1);
    }
    TestDoc t;
    ASSERT_EQ(t.doc.OpenDocument(path.c_str()), 1);
    // An ASSERT, because the loop below asks the engine for root objects up to kTracks - 1.
    ASSERT_EQ(t.engine->GetRootObjCnt(), kTracks);
    for (int i = 0; i < kTracks; ++i) EXPECT_EQ(IntOf(t.engine->GetRootObj(i), KvId::TrackNumber), i);
}

TEST_F(DocFileSave, SavingNeverLosesThePreviousFile) {
    // A target that is a folder: the rename fails, the folder stays and the
    // temporary file is gone.
    const std::string folder = dir.File("folder.mix");
    std::filesystem::create_directory(folder);
    // Something inside the target shows that the failed save kept the folder's content, and not
    // just that a folder of that name exists.
    std::filesystem::create_directory(folder + "/inside");
    EXPECT_THROW(t.doc.SaveDocument(folder.c_str(), 0), CKvSystemException);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    // These are keep.mix and folder.mix; a third entry would be the temporary file.
    EXPECT_EQ(Entries(), 2);

    // A folder that does not exist.
    EXPECT_THROW(t.doc.SaveDocument(dir.File("missing/x.mix").c_str(), 0), CKvSystemException);

    EXPECT_EQ(t.doc.SaveDocument(path.c_str(), 0), 1);
    EXPECT_EQ(kv::test::ReadFileBytes(path), t.doc.SaveToBytes());
    // Still two: the finished save took the place of keep.mix and left no temporary file beside
    // it.
    EXPECT_EQ(Entries(), 2);
}

TEST_F(DocFileSave, SavingIntoAFolderThatRefusesFilesKeepsTheOldFile) {
    ::chmod(dir.Path().c_str(), 0500);
    // A process such as root's may write here whatever the mode bits say. The save would then
    // succeed and the test would prove nothing, so it is skipped once the mode has been put back.
    if (::access(dir.Path().c_str(), W_OK) == 0) {
        ::chmod(dir.Path().c_str(), 0700);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    // An EXPECT lets the test go on after a failure, so the folder gets its write permission back
    // below and can be cleared away.
    EXPECT_THROW(t.doc.SaveDocument(path.c_str(), 0), CKvSystemException);
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(kv::test::ReadFileBytes(path), old);
    EXPECT_EQ(Entries(), 1);
}

TEST(DocFile, PathsWithoutAFileName) {
    // A path that ends in a separator, slash or backslash, is refused by opening with 0 or
    // nullptr, while saving to one throws. A path that does name a file, but one that can't be
    // opened, throws from OpenDocument as well.
    TestDoc t;
    EXPECT_EQ(t.doc.OpenDocument("/tmp/"), 0);
    EXPECT_EQ(t.doc.OpenDocument("folder\\"), 0);
    EXPECT_EQ(t.doc.OpenDocument(""), 0);
    EXPECT_EQ(t.doc.OpenMiniMix("/tmp/"), nullptr);
    EXPECT_THROW(t.doc.SaveDocument("/tmp/", 0), CKvSystemException);
    EXPECT_THROW(t.doc.OpenDocument("/nonexistent/none.mix"), CKvSystemException);
}

TEST(DocFile, MiniMixGivesTheLastArrangeObject) {
    TestDoc t;
    // Ids in a file need not start at 1, and neither object is placed, as there is no 0xA000
    // chunk. OpenMiniMix hands back the object of the last 0xC000 chunk even though a chunk of
    // another kind follows it.
    const Bytes mix = Stream({
        {0xC000, Payload().I32(10).Guid(KvId::AudioTrack), {}},
        {0xC000, Payload().I32(11).Guid(KvId::AudioClip), {TextParam(KvId::ClipText, "last")}},
        {0xA200, Payload().Dbl(0).Dbl(0).U8(0), {}},
    });
    kv::test::TempFolder dir("kvdoc");
    const std::string path = dir.File("mini.mix");
    kv::test::WriteFileBytes(path, mix);
    void* obj = t.doc.OpenMiniMix(path.c_str());
    ASSERT_NE(obj, nullptr);
    KVGUID type{};
    t.doc.GetObjGUID(obj, type);
    EXPECT_EQ(type, KvId::AudioClip);
    EXPECT_EQ(ObjTextOf(t.doc, obj, KvId::ClipText), "last");
}

TEST(DocFile, TwoPropObjChunksWithOnePathGiveOneObject) {
    TestDoc t;
    // File ids 1 and 2 both have to lead to the one object that "same.wav" stands for; the clip's
    // slot names id 2, the repeated one.
    const Bytes mix = Stream({
        {0xE000, Payload().I32(1).Guid(KvId::Wave).Text("same.wav"), {}},
        {0xE000, Payload().I32(2).Guid(KvId::Wave).Text("same.wav"), {}},
        {0xC000, Payload().I32(3).Guid(KvId::AudioClip), {{0xC200, Payload().Guid(KvId::WaveSlot).I32(2), {}}}},
    });
    void* last = nullptr;
    ASSERT_EQ(LoadMixBytes(t.doc, mix.data(), mix.size(), &last), 1);
    void* wave = t.doc.GetPropertyObj("same.wav");
    EXPECT_EQ(t.doc.GetPropertyObj(last, KvId::WaveSlot), wave);
    // Only the clip's slot counts as a reference; the two chunks that describe the wave add none.
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(wave), 1);
}

// A file that places objects more often than a song can hold is refused as
// it is read, with everything it made taken back (here with small limits;
// the real ones allow a million placements).
TEST(DocFile, PlacementsBeyondTheLimitsAreRefusedAndLeaveNothing) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> tracks;  // the InsertTrack list
        bool loads;
        std::vector<std::int32_t> inFirst = {};  // placed in object 1, ahead of the tracks
    };
    // Six placements in all, and four of any one object. The list {1,1,1,1,2,2} reaches both
    // limits and loads. A fifth 1 is refused though there are just five placements, and
    // {1,1,2,2,3,3,1} is refused for its seven though no object is placed more than three times.
    const CMixLoader::Limits limits{6, 4};
    const Case cases[] = {
        {"at both limits", {1, 1, 1, 1, 2, 2}, true},
        {"one object too often", {1, 1, 1, 1, 1}, false},
        {"too many in all", {1, 1, 2, 2, 3, 3, 1}, false},
        {"inside an object and at top level, at both limits", {1, 2}, true, {4, 4, 4, 4}},
        {"one object too often inside another", {1}, false, {4, 4, 4, 4, 4}},
        {"one object too often inside another and at top level", {4, 1}, false, {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        TestDoc t;
        // An 0xA000 payload is the number of ids followed by the ids; the same id may appear more
        // than once.
        Payload list;
        list.U32(static_cast<std::uint32_t>(c.tracks.size()));
        for (std::int32_t id : c.tracks) list.I32(id);
        std::vector<Chunk> chunks;
        // The clip goes in first, which makes chunks[1] below track 1, the object that inFirst
        // fills.
        chunks.push_back({0xC000, Payload().I32(4).Guid(KvId::AudioClip), {}});
        for (std::int32_t id : {1, 2, 3}) chunks.push_back({0xC000, Payload().I32(id).Guid(KvId::AudioTrack), {}});
        // Placements inside an object and at top level count together. Four clips in track 1 and
        // two tracks at top level make six, which still loads; clip 4 placed four times inside and
        // once at top level makes five of one object, which does not.
        for (std::size_t i = 0; i < c.inFirst.size(); ++i)
            chunks[1].nested.push_back({0xC100, Payload().I32(c.inFirst[i]).Dbl(4.0 * i).Dbl(4.0).Dbl(0.0), {}});
        chunks.push_back({0xA000, list, {}});
        const Bytes mix = Stream(chunks);
        // The loader is driven directly here so that the small limits can be passed in.
        CMixLoader loader(t.doc, &t.doc, limits);
        int result = 0;
        try {
            result = ReadMixChunks(mix.data(), mix.size(), loader);
        } catch (const CKvSystemException&) {
            // A refusal may arrive as an exception or as a result other than 1; both count as a
            // file that did not load.
            result = 0;
        }
        // With the reader called directly, taking back a failed load is up to the caller, and it
        // has to happen before the count below.
        if (result != 1) loader.Rollback();
        EXPECT_EQ(result == 1, c.loads) << c.name;
        // Repeated placements count separately: the first case gives six positions at top level
        // although only two tracks are involved.
        EXPECT_EQ(t.doc.GetChildPosCnt(&t.doc), c.loads ? static_cast<int>(c.tracks.size()) : 0) << c.name;
    }
    EXPECT_EQ(CMixLoader::Limits{}.placements, std::uint32_t{1} << 20);
}

TEST(DocFile, BadFilesAreRejectedAndLeaveNothingBehind) {
    QuietErrors quiet;
    Bytes good;
    {
        TestDoc t;
        BuildSong(t.doc, t.engine);
        good = t.doc.SaveToBytes();
    }
    // n must not exceed good.size(), or the end iterator would lie outside the vector.
    auto truncated = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<long>(n)); };
    Bytes oversized = good;
    // Bytes 2 to 5 hold the chunk's size, low byte first. The song's info chunk is 55 bytes long,
    // so with 0xFF in the two low bytes it claims 65535.
    oversized[2] = 0xFF;  // the first chunk claims more than the file holds
    oversized[3] = 0xFF;
    Bytes unknownTrack =
        Stream({{0xC000, Payload().I32(1).Guid(KvId::AudioTrack), {}}, {0xA000, Payload().I32(1).I32(99), {}}});
    Bytes unknownChild = Stream(
        {{0xC000, Payload().I32(1).Guid(KvId::AudioTrack), {{0xC100, Payload().I32(42).Dbl(0).Dbl(1).Dbl(0), {}}}}});
    // The pattern is the same on each run. It starts 0B 30 55 7A 9F C4, which read as a header is
    // id 0x300B with a size of 0xC49F7A55, far more than the 300 bytes there are.
    Bytes garbage(300);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 37 + 11);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The last chunk, 0xA200, is 23 bytes: a header of 6, two doubles and one flag byte. Cutting
    // 19 leaves 4 bytes of the header; cutting 3 keeps the header but takes the flag and the last
    // two bytes of the second double.
    const Case cases[] = {
        {"cut inside a header", truncated(good.size() - 19)},
        {"cut inside an object", truncated(good.size() / 2)},
        {"cut inside the loop chunk", truncated(good.size() - 3)},
        {"oversized chunk", oversized},
        {"unknown track id", unknownTrack},
        {"unknown child id", unknownChild},
        {"garbage", garbage},
    };
    kv::test::TempFolder dir("kvdoc");
    for (const Case& c : cases) {
        TestDoc t;
        // Counted before the load, so that parts made for the tracks and clips of a refused file
        // show up as a difference afterwards.
        const int engineParts = LiveParts(t.engine);
        const std::string path = dir.File("bad.mix");
        kv::test::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(t.doc.OpenDocument(path.c_str()), 0) << c.what;
        EXPECT_EQ(t.doc.GetChildPosCnt(&t.doc), 0) << c.what;
        EXPECT_EQ(t.engine->GetRootObjCnt(), 0) << c.what;
        EXPECT_EQ(LiveParts(t.engine), engineParts) << c.what;
        // In the files cut near their end, the wave's chunk is whole and is read before the damage
        // is reached, so a wave made from it has to be taken away again.
        EXPECT_EQ(t.doc.GetPropertyObj("a.wav"), nullptr) << c.what;
    }
}

TEST(DocFile, ValuesOfTheWrongTypeAreNotApplied) {
    TestDoc t;
    const Bytes mix = Stream({
        {0x6000,
         Payload(),
         {IntParam(KvId::AudioPlayerExportFile, 0x2E74756F), IntParam(KvId::AudioPlayerPosition, 77)}},
        {0xC000,
         Payload().I32(2).Guid(KvId::AudioClip),
         {IntParam(KvId::ClipText, 0x41414141), TextParam(KvId::ClipVolume, "x")}},
        {0xE000, Payload().I32(3).Guid(KvId::Wave).Text("w.wav"), {DoubleParam(KvId::ZRKFileName, 1.0)}},
        {0xC000,
         Payload().I32(1).Guid(KvId::AudioTrack),
         {IntParam(KvId::TrackBufferAdress, 0x1234),
          IntParam(KvId::TrackNumber, 4),
          {0xC100, Payload().I32(2).Dbl(0).Dbl(1).Dbl(0), {}}}},
    });
    // The track's chunk is the last 0xC000 chunk, so the loader hands back the track; the clip,
    // whose chunk comes earlier, is then reached through it.
    void* track = nullptr;
    ASSERT_EQ(LoadMixBytes(t.doc, mix.data(), mix.size(), &track, &t.doc), 1);
    EXPECT_EQ(TextOf(t.display->GetPlayer(), KvId::AudioPlayerExportFile), "");
    EXPECT_EQ(TextOf(t.engine->GetPlayer(), KvId::AudioPlayerExportFile), "");
    // The pointer 1 is a marker: it must be overwritten with nullptr, which shows that the integer
    // 0x1234 from the file was not taken for an address.
    UNIPARAM v = UniPointer(reinterpret_cast<void*>(1));
    t.doc.GetObjParam(track, KvId::TrackBufferAdress, v);
    EXPECT_EQ(v.pVal, nullptr);
    // TrackNumber has the right type and follows the refused parameter in the same chunk, so
    // finding 4 shows that a refused value is passed over without losing the ones after it.
    v = UniInt(-1);
    t.doc.GetObjParam(track, KvId::TrackNumber, v);
    EXPECT_EQ(v.iVal, 4);
    void* clip = t.doc.GetArrangeObjAt(track, t.doc.GetChildPos(track, 0));
    // Filled with another text first, so the check proves that the document answered and that
    // 0x41414141 did not end up as a text pointer.
    v = UniText("unchanged");
    t.doc.GetObjParam(clip, KvId::ClipText, v);
    EXPECT_STREQ(v.szVal, "");
    v = UniDouble(-1);
    t.doc.GetObjParam(clip, KvId::ClipVolume, v);
    EXPECT_EQ(v.dVal, 0.0);
    v = UniText(nullptr);
    t.doc.GetObjParam(t.doc.GetPropertyObj("w.wav"), KvId::ZRKFileName, v);
    EXPECT_STREQ(v.szVal, "");
}

TEST(DocFile, NewDocumentKeepsTempoLoopAndClock) {
    TestDoc t;
    BuildSong(t.doc, t.engine);
    t.doc.NewDocument();
    EXPECT_EQ(t.doc.GetChildPosCnt(&t.doc), 0);
    EXPECT_EQ(t.engine->GetRootObjCnt(), 0);
    // Zero, and not a count taken earlier, because the song was all the engine held. The clock,
    // tempo and loop checked below belong to the document and outlive its objects.
    EXPECT_EQ(LiveParts(t.engine), 0);
    EXPECT_EQ(t.doc.GetTempo(), 7.0 / 3.0);
    double s = -1, e = -1;
    t.doc.GetLoop(s, e);
    EXPECT_EQ(e, 16.0);
    EXPECT_EQ(t.doc.GetMasterClock(), t.engine);
    EXPECT_EQ(t.doc.GetPropertyObj("a.wav"), nullptr);
}

TEST(DocFile, MixesBeyondTwoGigabytesAreReadWhole) {
    // Mix-file tools append waves after the song, so a mix can outgrow what
    // a 32-bit offset holds. Both files are sparse: they take no disk room.
    Bytes song;
    {
        TestDoc t;
        BuildSong(t.doc, t.engine);
        song = t.doc.SaveToBytes();
    }
    // 2,415,919,104 bytes: too much for a signed 32-bit offset, but still within the unsigned
    // 32-bit size field that the unknown chunk below needs.
    constexpr std::int64_t kBig = (std::int64_t{1} << 31) + (std::int64_t{1} << 28);
    struct Case {
        const char* what;
        std::int64_t songAt;  // where the song starts
        std::int64_t size;    // the file's size
    };
    const Case cases[] = {
        {"a long tail after the song", 0, kBig},
        {"a long unknown chunk before the song", kBig, kBig + static_cast<std::int64_t>(song.size())},
    };
    kv::test::TempFolder dir("kvdoc");
    for (const Case& c : cases) {
        const std::string path = dir.File("big.mix");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // A chunk's size includes its header, so a size equal to songAt makes the next chunk start
        // exactly where the song is written.
        if (c.songAt > 0) {
            // An unknown chunk (id 0x7777) that covers everything before the song.
            const auto size = static_cast<std::uint32_t>(c.songAt);
            const unsigned char header[6] = {0x77,
                                             0x77,
                                             static_cast<unsigned char>(size),
                                             static_cast<unsigned char>(size >> 8),
                                             static_cast<unsigned char>(size >> 16),
                                             static_cast<unsigned char>(size >> 24)};
            ASSERT_EQ(::pwrite(fd, header, sizeof header, 0), 6);
        }
        // Writing this far past the end leaves a hole in the file, which is why the long chunk
        // before the song takes no room on disk.
        ASSERT_EQ(::pwrite(fd, song.data(), song.size(), c.songAt), static_cast<ssize_t>(song.size()));
        // Stretches the first file from the end of the song to kBig with bytes that read as zero;
        // they must not spoil the song ahead of them. The second file already has its full size.
        ASSERT_EQ(::ftruncate(fd, c.size), 0);
        ::close(fd);

        TestDoc t;
        EXPECT_EQ(t.doc.OpenDocument(path.c_str()), 1) << c.what;
        EXPECT_EQ(t.doc.GetChildPosCnt(&t.doc), 1) << c.what;
        EXPECT_EQ(t.doc.GetTempo(), 7.0 / 3.0) << c.what;
        std::filesystem::remove(path);
    }
}

// The reader takes a file through a window of its own: a song many windows
// long, with chunks it does not know (one longer than a window, one of a
// header only) ahead of it, is read from a file as from memory.
TEST(DocFile, ASongManyReadWindowsLongIsReadWhole) {
    Bytes song;
    {
        TestDoc t;
        void* wave = t.doc.CreatePropertyObj(KvId::Wave, "a.wav");
        void* track = t.doc.CreateArrangeObj(KvId::AudioTrack);
        for (int i = 0; i < 3000; ++i) {
            void* clip = t.doc.CreateArrangeObj(KvId::AudioClip);
            // The text lengths run from 0 to 36 and start over, so the clips' chunks differ in
            // size and their borders fall at changing places in the reader's window.
            t.doc.SetObjParam(clip, KvId::ClipText,
                              UniText(std::string(static_cast<std::size_t>(i % 37), 'x').c_str()));
            t.doc.SetPropertyObj(clip, KvId::WaveSlot, wave);
            t.doc.InsertArrangeObj(clip, track, 4.0 * i, 4.0, 0.0);
        }
        t.doc.InsertArrangeObj(track, 0);
        song = t.doc.SaveToBytes();
    }
    // Guards the premise of the test: were the song to shrink below 262,144 bytes, it would no
    // longer span many windows.
    ASSERT_GT(song.size(), std::size_t{4} << 16);
    // Fills the whole chunk with 0x55, then writes the id 0x7777 and the size, low byte first,
    // over the first six bytes. The size must therefore be at least 6, which gives a header
    // without content.
    auto unknown = [](std::uint32_t size) {
        Bytes chunk(size, 0x55);
        chunk[0] = 0x77;
        chunk[1] = 0x77;
        for (int b = 0; b < 4; ++b) chunk[2 + b] = static_cast<unsigned char>(size >> (8 * b));
        return chunk;
    };
    // The size stored at offset 2 counts the header too, so it is also the offset at which the
    // second chunk starts. The unknown chunks are put in at that border.
    const std::size_t first = kv::LeU32(song.data() + 2);  // the info chunk
    Bytes file(song.begin(), song.begin() + static_cast<std::ptrdiff_t>(first));
    for (std::uint32_t size : {100000u, 6u}) {
        const Bytes chunk = unknown(size);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    file.insert(file.end(), song.begin() + static_cast<std::ptrdiff_t>(first), song.end());
    kv::test::TempFolder dir("kvdoc");
    const std::string path = dir.File("long.mix");
    kv::test::WriteFileBytes(path, file);

    TestDoc t;
    ASSERT_EQ(t.doc.OpenDocument(path.c_str()), 1);
    void* track = t.doc.GetArrangeObjAt(t.doc.GetChildPos(&t.doc, 0));
    ASSERT_EQ(t.doc.GetChildPosCnt(track), 3000);
    const Bytes again = t.doc.SaveToBytes();
    // Compared with the song and not with the file, since the unknown chunks are not kept.
    // EXPECT_TRUE keeps a failure from printing both byte vectors; the two sizes are shown
    // instead.
    EXPECT_TRUE(again == song) << again.size() << " bytes against " << song.size();
}

TEST(DocFile, AFailedReadLeavesTheDocumentAsItWas) {
    // The start of every file below: song settings, a wave bound through a
    // slot that no part of a track accepts, and a wave the song already has
    // with a new value. Each file then fails in its own way.
    const std::vector<Chunk> start = {
        {0x2000, Payload().Text("new date").Text("new author").Text("new").Guid(KvId::Vimba5ID).Text("x"), {}},
        {0x6000, Payload(), {TextParam(KvId::AudioPlayerExportFile, "from-file.wav")}},
        {0x6100, Payload().Guid(FakeId::Display), {}},
        {0xE000, Payload().I32(1).Guid(KvId::Wave).Text("stray.wav"), {}},
        {0xE000, Payload().I32(2).Guid(KvId::Wave).Text("a.wav"), {TextParam(KvId::ZRKFileName, "changed")}},
        {0xC000, Payload().I32(3).Guid(KvId::AudioTrack), {{0xC200, Payload().Guid(KvId::WaveSlot).I32(1), {}}}},
        {0xC000, Payload().I32(4).Guid(KvId::AudioClip), {{0xC200, Payload().Guid(KvId::WaveSlot).I32(2), {}}}},
        {0xA100, Payload().Dbl(9.0), {}},
    };
    // The common start comes first in each file, so the settings, waves and objects in it have
    // been read by the time the tail fails.
    auto with = [&](std::vector<Chunk> tail) {
        std::vector<Chunk> all = start;
        all.insert(all.end(), tail.begin(), tail.end());
        return Stream(all);
    };
    Bytes truncated = with({{0xA200, Payload().Dbl(1).Dbl(2).U8(0), {}}});
    // Takes 4 of the 23 bytes of the closing 0xA200 chunk, so the failure comes at the very end of
    // the file.
    truncated.resize(truncated.size() - 4);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The unknown track stands second in its list, after track 3, which exists. The first entry
    // can be resolved before the failure shows, and it must not stay placed.
    const Case cases[] = {
        {"unknown child",
         with(
             {{0xC000, Payload().I32(5).Guid(KvId::AudioTrack), {{0xC100, Payload().I32(99).Dbl(0).Dbl(1).Dbl(0), {}}}},
              {0xA200, Payload().Dbl(1).Dbl(2).U8(0), {}}})},
        {"unknown track",
         with({{0xA000, Payload().I32(2).I32(3).I32(99), {}}, {0xA200, Payload().Dbl(1).Dbl(2).U8(0), {}}})},
        {"cut short", truncated},
    };
    // The ways in differ in how they report failure: OpenDocument returns 0, while OpenMiniMix, on
    // the document or on the proxy, returns nullptr.
    enum class Via { Open, MiniMix, Proxy };
    QuietErrors quiet;
    kv::test::TempFolder dir("kvdoc");
    const std::string path = dir.File("bad.mix");
    for (const Case& c : cases) {
        for (Via via : {Via::Open, Via::MiniMix, Via::Proxy}) {
            TestDoc t;
            BuildSong(t.doc, t.engine);
            // Differs from the "from-file.wav" in the files, so a player parameter that slipped
            // through from a failed read would show below.
            t.doc.SetPlayerParam(KvId::AudioPlayerExportFile, UniText("mine.wav"));
            CDocProxy proxy(t.doc);
            // An undone edit: its redo must survive the failed read.
            proxy.SetObjParam(t.doc.GetPropertyObj("a.wav"), KvId::ZRKByteLength, UniInt(5));
            // Starts a second step. The change to 5 stays in force as the first step, and the
            // change to 6 is undone, which leaves one step to undo and one to redo when the file
            // is read.
            proxy.BeginUndo();
            proxy.SetObjParam(t.doc.GetPropertyObj("a.wav"), KvId::ZRKByteLength, UniInt(6));
            proxy.Undo();
            // Taken after the edits, so the byte comparison expects the wave's length to be 5 and
            // not BuildSong's 100.
            const Bytes before = t.doc.SaveToBytes();
            const int liveParts = LiveParts(t.engine);
            kv::test::WriteFileBytes(path, c.bytes);
            const std::string what = std::string(c.what) + " via " + std::to_string(static_cast<int>(via));
            switch (via) {
                case Via::Open:
                    EXPECT_EQ(t.doc.OpenDocument(path.c_str()), 0) << what;
                    break;
                case Via::MiniMix:
                    EXPECT_EQ(t.doc.OpenMiniMix(path.c_str()), nullptr) << what;
                    break;
                case Via::Proxy:
                    EXPECT_EQ(proxy.OpenMiniMix(path.c_str()), nullptr) << what;
                    break;
            }
            EXPECT_EQ(t.doc.SaveToBytes(), before) << what;
            // IsPropertyLoaded gives -1 for a path that isn't loaded. The start of each file
            // creates this wave, and since the slot that names it is not accepted, no binding
            // leads back to it.
            EXPECT_EQ(t.doc.IsPropertyLoaded("stray.wav"), -1) << what;
            EXPECT_EQ(LiveParts(t.engine), liveParts) << what;
            // The files name the display as clock, so this would differ had the 0x6100 chunk taken
            // effect.
            EXPECT_EQ(t.doc.GetMasterClock(), t.engine) << what;
            UNIPARAM v = UniText(nullptr);
            t.doc.GetPlayerParam(KvId::AudioPlayerExportFile, v);
            EXPECT_STREQ(v.szVal, "mine.wav") << what;
            // The count covers both recorded steps, the undone one included; CanRedo tells that
            // the second is still there to be redone.
            EXPECT_EQ(proxy.GetUndoCount(), 2) << what;
            EXPECT_EQ(proxy.CanRedo(), 1) << what;
            EXPECT_EQ(proxy.IsModified(), 1) << what;
            // Undoing everything gives the song without the edits, and no stray wave.
            proxy.Undo();
            EXPECT_EQ(t.doc.IsPropertyLoaded("stray.wav"), -1) << what;
        }
    }
}

TEST(DocFile, TrackOrderSurvivesARoundTripWhenTheDisplayHoldsSomeTracks) {
    // The display module takes audio tracks only: it holds A and C, the
    // engine A, B and C. However the song came about, it saves the same bytes
    // and loads back as A, B, C.
    struct Step {
        int track;  // 0 = A (audio), 1 = B (drums), 2 = C (audio)
        int index;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Each list of steps ends in A, B, C. In the last one, C comes first, A at index 0 gives A C,
    // and B at index 1 goes between them.
    const Case cases[] = {
        {"appended in order", {{0, -1}, {1, -1}, {2, -1}}},
        {"drums put between", {{0, -1}, {2, -1}, {1, 1}}},
        {"audio put before the drums", {{1, -1}, {0, 0}, {2, -1}}},
        {"last track first", {{2, -1}, {0, 0}, {1, 1}}},
    };
    Bytes first;
    for (const Case& c : cases) {
        Bytes saved;
        {
            TestDoc t;
            void* tracks[3] = {t.doc.CreateArrangeObj(KvId::AudioTrack), t.doc.CreateArrangeObj(KvId::DrumTrack),
                               t.doc.CreateArrangeObj(KvId::AudioTrack)};
            for (int i = 0; i < 3; ++i) t.doc.SetObjParam(tracks[i], KvId::TrackNumber, UniInt(i));
            for (const Step& s : c.steps) t.doc.InsertArrangeObj(tracks[s.track], s.index);
            ASSERT_EQ(t.engine->GetRootObjCnt(), 3) << c.what;
            // Checked before saving, so that a mistake in inserting is not taken for one in saving
            // when the bytes are compared.
            for (int i = 0; i < 3; ++i) ASSERT_EQ(IntOf(t.engine->GetRootObj(i), KvId::TrackNumber), i) << c.what;
            saved = t.doc.SaveToBytes();
        }
        // The bytes of the first case become the reference for the others.
        if (first.empty()) first = saved;
        EXPECT_EQ(saved, first) << c.what;
        TestDoc t;
        ASSERT_EQ(LoadMixBytes(t.doc, saved.data(), saved.size(), nullptr), 1) << c.what;
        ASSERT_EQ(t.engine->GetRootObjCnt(), 3) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(IntOf(t.engine->GetRootObj(i), KvId::TrackNumber), i) << c.what;
        EXPECT_EQ(t.doc.SaveToBytes(), saved) << c.what;
    }
}

TEST(DocFile, ObjectsPlacedNowhereAreWrittenInTheOrderOfTheirContent) {
    // Undoing a destroy makes the object again under a newer handle: the
    // song is the same, and so must be its bytes.
    struct Case {
        const char* what;
        int destroyed;  // which of the objects below is destroyed and brought back
    };
    const Case cases[] = {
        {"a loose clip", 0}, {"another loose clip", 1}, {"a loose track with a clip", 2}, {"an unbound wave", 3}};
    for (const Case& c : cases) {
        TestDoc t;
        CDocProxy proxy(t.doc);
        void* x = t.doc.CreateArrangeObj(KvId::AudioClip);
        t.doc.SetObjParam(x, KvId::ClipText, UniText("x"));
        void* y = t.doc.CreateArrangeObj(KvId::AudioClip);
        t.doc.SetObjParam(y, KvId::ClipText, UniText("y"));
        void* track = t.doc.CreateArrangeObj(KvId::AudioTrack);
        void* inner = t.doc.CreateArrangeObj(KvId::AudioClip);
        t.doc.SetObjParam(inner, KvId::ClipText, UniText("inner"));
        t.doc.InsertArrangeObj(inner, track, 1.0, 2.0, 0.0);
        // Both waves are made with the same path and differ in ZRKFileName, "w" and "v", so their
        // order in the file has to come from that value.
        void* wave = t.doc.CreatePropertyObj(KvId::Wave, "");
        t.doc.SetObjParam(wave, KvId::ZRKFileName, UniText("w"));
        void* wave2 = t.doc.CreatePropertyObj(KvId::Wave, "");
        t.doc.SetObjParam(wave2, KvId::ZRKFileName, UniText("v"));
        const Bytes before = t.doc.SaveToBytes();
        switch (c.destroyed) {
            case 0:
                proxy.DestroyArrangeObj(x);
                break;
            case 1:
                proxy.DestroyArrangeObj(y);
                break;
            case 2:
                // Two recorded calls, yet the single Undo below has to bring back both the track
                // and the clip's place in it: with no BeginUndo between them they belong to one
                // step.
                proxy.RemoveArrangeObj(track, t.doc.GetChildPos(track, 0));
                proxy.DestroyArrangeObj(track);
                break;
            case 3:
                proxy.DestroyPropertyObj(wave);
                break;
        }
        // If objects were written by handle, the clip x made again here would move behind y, and
        // the ids numbered in write order would change with it.
        proxy.Undo();
        EXPECT_EQ(t.doc.SaveToBytes(), before) << c.what;
    }
}

TEST(DocFile, TextsWithLineBreaksSaveAndLoadBack) {
    Bytes saved;
    {
        TestDoc t;
        t.doc.SetInfo("d", "a", "first line\r\nsecond line", KvId::Vimba5ID, "n");
        void* track = t.doc.CreateArrangeObj(KvId::AudioTrack);
        void* clip = t.doc.CreateArrangeObj(KvId::AudioClip);
        t.doc.SetObjParam(clip, KvId::ClipText, UniText("clip\r\ntext"));
        t.doc.InsertArrangeObj(clip, track, 0.0, 1.0, 0.0);
        t.doc.InsertArrangeObj(track, -1);
        saved = t.doc.SaveToBytes();
    }
    TestDoc t;
    ASSERT_EQ(LoadMixBytes(t.doc, saved.data(), saved.size(), nullptr), 1);
    std::string date, author, comment, appName;
    KVGUID app{};
    t.doc.GetInfoTexts(date, author, comment, app, appName);
    // The CR LF comes back as a bare line feed, and still the save at the end gives the same
    // bytes. Both forms are written alike, so one trip through a file settles the text and further
    // trips change nothing.
    EXPECT_EQ(comment, "first line\nsecond line");
    EXPECT_EQ(appName, "n");
    void* track = t.doc.GetArrangeObjAt(t.doc.GetChildPos(&t.doc, 0));
    ASSERT_EQ(t.doc.GetChildPosCnt(track), 1);
    void* clip = t.doc.GetArrangeObjAt(track, t.doc.GetChildPos(track, 0));
    EXPECT_EQ(ObjTextOf(t.doc, clip, KvId::ClipText), "clip\ntext");
    EXPECT_EQ(t.doc.SaveToBytes(), saved);
}

TEST_F(DocFileSave, ASongWithATextBeyondTheLimitIsNotSaved) {
    // One byte over the limit, the shortest text that must be refused. The refusal has to come
    // before keep.mix is replaced, and no temporary file may stay behind.
    t.doc.SetInfo("d", "a", std::string(KvChunk::kMaxTextBytes + 1, 'c').c_str(), KvId::Vimba5ID, "n");
    EXPECT_THROW(t.doc.SaveDocument(path.c_str(), 0), CKvSystemException);
    EXPECT_EQ(kv::test::ReadFileBytes(path), old);
    EXPECT_EQ(Entries(), 1);
}

TEST(DocFile, SavingRemovesStaleTemporariesOfOurOwnNaming) {
    // A process number that is certainly gone: a child that has exited and been waited for.
    const pid_t child = ::fork();
    // The child leaves through _exit, so the copied process runs no exit handlers and does not
    // carry on with the tests.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    // Until it has been waited for, an exited child still occupies its process number and would
    // pass for a live process.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string self = std::to_string(::getpid());
    // The parent's number stands for another process that is running, whose temporaries may still
    // be in use.
    const std::string live = std::to_string(::getppid());

    kv::test::TempFolder dir("kvdoc");
    struct Case {
        std::string name;
        bool removed;
        bool old = false;  // last written two days ago
    };
    // The names that fit are a song name, ".kvsave-", a process number, "-" and a counter. Such a
    // file goes if its process is gone, whichever song it belongs to, or if it is two days old
    // even though the process lives. A name with letters for the number, no counter, something
    // after the counter or no song name in front does not fit and stays.
    const Case cases[] = {
        {"song.mix.kvsave-" + dead + "-0", true},
        {"other.mix.kvsave-" + dead + "-17", true},
        {"song.mix.kvsave-" + self + "-99", false},  // a save of this process may be under way
        {"song.mix.kvsave-" + self + "-98", true, true},
        {"song.mix.kvsave-" + live + "-1", false},
        {"song.mix.kvsave-" + live + "-2", true, true},
        {"song.mix.kvsave-abc-1", false},
        {"song.mix.kvsave-" + dead, false},
        {"song.mix.kvsave-" + dead + "-1.bak", false},
        {".kvsave-" + dead + "-1", false},
        {"notes.txt", false},
    };
    for (const Case& c : cases) {
        kv::test::WriteFileBytes(dir.File(c.name), Bytes{'t'});
        if (c.old) {
            // The first entry is the access time, left alone by UTIME_OMIT; the second sets the
            // time of last writing to 172,800 seconds ago.
            const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 2 * 24 * 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(c.name).c_str(), times, 0), 0);
        }
    }
    // A folder with our naming is not a temporary of ours.
    std::filesystem::create_directory(dir.File("folder.mix.kvsave-" + dead + "-3"));

    TestDoc t;
    BuildSong(t.doc, t.engine);
    // The clearing is a side effect of this save, so the leftovers have to be in place, with their
    // times set, before it runs.
    ASSERT_EQ(t.doc.SaveDocument(dir.File("song.mix").c_str(), 0), 1);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.mix.kvsave-" + dead + "-3")));
    EXPECT_EQ(kv::test::ReadFileBytes(dir.File("song.mix")), t.doc.SaveToBytes());
}
