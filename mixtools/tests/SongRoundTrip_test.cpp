// A song saved by the document model goes through both tools as the program's
// save does (clean, then embed its imported waves), and loads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docmodel/tests/TestDoc.h"
#include "mixtools/Mixpack.h"
#include "mixtools/Songscrub.h"
#include "mixtools/tests/MixFixtures.h"
#include "testing/WavBytes.h"

namespace kv::mixtools::test {
namespace {

namespace fs = std::filesystem;

// Two clips on a track, each bound to an imported wave; with `leftovers`
// also a wave and a clip nothing uses any more.
void BuildSong(CDoc& doc, IModule* engine, const std::string& waves, bool leftovers) {
    doc.SetMasterClock(engine);
    doc.SetInfo("2026-12-17", "me", "two waves", KvId::Vimba5ID, "Workstation");
    if (leftovers) doc.CreatePropertyObj(KvId::Wave, (waves + "/gone.wav").c_str());
    void* a = doc.CreatePropertyObj(KvId::Wave, (waves + "/a.wav").c_str());
    void* b = doc.CreatePropertyObj(KvId::Wave, (waves + "/b.wav").c_str());
    void* track = doc.CreateArrangeObj(KvId::AudioTrack);
    if (leftovers) doc.SetObjParam(doc.CreateArrangeObj(KvId::AudioClip), KvId::ClipText, UniText("loose"));
    void* clipA = doc.CreateArrangeObj(KvId::AudioClip);
    void* clipB = doc.CreateArrangeObj(KvId::AudioClip);
    doc.SetObjParam(clipA, KvId::ClipText, UniText("a"));
    doc.SetObjParam(clipB, KvId::ClipText, UniText("b"));
    doc.SetPropertyObj(clipA, KvId::WaveSlot, a);
    doc.SetPropertyObj(clipB, KvId::WaveSlot, b);
    doc.InsertArrangeObj(clipA, track, 0.0, 4.0, 0.0);
    doc.InsertArrangeObj(clipB, track, 4.0, 4.0, 0.0);
    doc.InsertArrangeObj(track, 0);
    doc.SetTempo(2.0);
    doc.SetLoop(0.0, 8.0);
}

class SongRoundTrip : public ToolTest {};

TEST_F(SongRoundTrip, CleanedAndEmbeddedSongReloadsEqual) {
    const std::string waves = Folder("waves");
    const std::string engineMix = Path("engine.mix");
    const std::string cleanMix = Path("clean.mix");
    kv::test::WriteWav(waves + "/a.wav", {1, 2, 3, 4, 5, 6}, 2);
    kv::test::WriteWav(waves + "/b.wav", {-7, 8, -9}, 1);
    const Bytes waveA = ReadFileBytes(waves + "/a.wav");
    const Bytes waveB = ReadFileBytes(waves + "/b.wav");
    Bytes expected;
    {
        TestDoc t;
        BuildSong(t.doc, t.engine, waves, false);
        expected = t.doc.SaveToBytes();
    }
    {
        TestDoc t;
        BuildSong(t.doc, t.engine, waves, true);
        ASSERT_EQ(t.doc.SaveDocument(engineMix.c_str(), 0), 1);
    }
    ASSERT_NE(ReadFileBytes(engineMix), expected);

    // Saving: clean, then append the imported waves.
    ASSERT_EQ(fnCleanMixFile(engineMix.c_str(), cleanMix.c_str(), "", 0), -1);
    ASSERT_EQ(fnOpenMixFile(cleanMix.c_str()), -1);
    ASSERT_EQ(fnWriteWaveList(), 1);
    ASSERT_EQ(fnWriteNextWave("a.wav", (waves + "/a.wav").c_str()), -1);
    ASSERT_EQ(fnWriteNextWave("b.wav", (waves + "/b.wav").c_str()), -1);
    ASSERT_EQ(fnCloseMixFile(), 1);

    // Loading: the song without what nothing used, the waves behind it unread.
    {
        TestDoc t;
        t.doc.SetMasterClock(t.engine);
        ASSERT_EQ(t.doc.OpenDocument(cleanMix.c_str()), 1);
        EXPECT_EQ(t.doc.SaveToBytes(), expected);
    }

    // Extraction into an empty folder gives the original files.
    fs::remove_all(waves);
    const std::string dest = Folder("extracted");
    ASSERT_EQ(fnOpenMixFile(cleanMix.c_str()), -1);
    ASSERT_EQ(fnSetDefaultDestination(dest.c_str()), -1);
    ASSERT_EQ(fnReadWaveList(), -1);
    std::vector<char> song(kMixpackPathBytes), disk(kMixpackPathBytes), where(kMixpackPathBytes);
    for (const auto& [name, bytes] : {std::pair{"a.wav", waveA}, std::pair{"b.wav", waveB}}) {
        ASSERT_EQ(fnCreateNextWaveFile(song.data(), disk.data(), where.data()), -1) << name;
        EXPECT_STREQ(song.data(), name);
        EXPECT_EQ(std::string(disk.data()), waves + "/" + name);
        EXPECT_EQ(std::string(where.data()), dest + "/" + name);
        EXPECT_EQ(ReadFileBytes(where.data()), bytes) << name;
    }
    EXPECT_EQ(fnCreateNextWaveFile(song.data(), disk.data(), where.data()), 0);
    EXPECT_EQ(fnCloseMixFile(), 1);
}

}  // namespace
}  // namespace kv::mixtools::test
