/*
 * Tests the layers under the editor from the bottom up: memory and file streams, the wave header
 * reader and writer, sample copying, and the cache that hands out indices for opened files.
 * CWaveFile gets its data either from a mapped file or from a stream, and the header and cache
 * tests run both ways because the results must agree. Files are made in a temporary folder for
 * each test, and headers are built byte by byte so that single fields can be wrong.
 */
#include <gtest/gtest.h>

#include <vector>

#include "activex/waveeditor/wave/FileStream.h"
#include "activex/waveeditor/wave/MemoryStream.h"
#include "activex/waveeditor/wave/WaveFile.h"
#include "activex/waveeditor/wave/WaveFileCache.h"
#include "activex/waveeditor/wave/tests/WaveFixtures.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::waveeditor {
namespace {

using kv::test::TempFolder;
using kv::test::WavBytes;

TEST(MemoryStreamTest, GrowsToTwiceItsCapacityAndReportsIt) {
    CMemoryStream m;
    ASSERT_TRUE(m.Create(100));
    std::vector<unsigned char> bytes(150, 7);
    EXPECT_EQ(m.Write(bytes.data(), 150), 150);
    // Writing 150 bytes into 100 doubles the buffer, and Size answers the whole capacity, not the
    // bytes written.
    EXPECT_EQ(m.Capacity(), 200);
    EXPECT_EQ(m.Size(), 200);
    // Seek returns the offset it was asked for, even when the position is clamped to 0 or to the
    // size; Tell gives the real position.
    EXPECT_EQ(m.Seek(-5), -5);
    EXPECT_EQ(m.Tell(), 0);
    EXPECT_EQ(m.Seek(210), 210);
    EXPECT_EQ(m.Tell(), 200);
    EXPECT_TRUE(m.AtEnd());
    m.Seek(148);
    unsigned char out[10];
    EXPECT_EQ(m.Read(out, 10), 10);  // the grown tail reads as zeros
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(out[2], 0);
    m.Skip(-1000);
    EXPECT_EQ(m.Tell(), 0);
}

TEST(MemoryStreamTest, ReadStringStopsAtNul) {
    CMemoryStream m;
    const char text[] = "ab\0cd";
    // Five bytes leave out the literal's closing nul.
    m.Write(text, 5);
    m.Seek(0);
    EXPECT_EQ(m.ReadString(), "ab");
    EXPECT_EQ(m.ReadString(), "cd");
    EXPECT_TRUE(m.AtEnd());
    // A smaller buffer keeps reads inside it.
    ASSERT_TRUE(m.Reserve(2));
    EXPECT_LE(m.Size(), 2);
}

TEST(ExtensionOfTest, LastDotAndAtMostThreeCharacters) {
    // The dot belongs to the result, so .flac is cut to .fla, a name ending in a dot gives just
    // the dot, and a name without one gives an empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a.b.wav", ".wav"}, {"x.flac", ".fla"}, {"Ram:\\SilenceMono", ""}, {"song.mp3", ".mp3"}, {"end.", "."}};
    for (const auto& [name, ext] : cases) EXPECT_EQ(ExtensionOf(name), ext) << name;
}

TEST(FileStreamTest, SizesAndStrings) {
    TempFolder dir;
    kv::test::WriteFileBytes(dir.File("t"), {'a', 'b', '\r', '\n', 'c', '\r', 'd', 0, 'e'});
    CFileStream in;
    ASSERT_TRUE(in.Open(dir.File("t"), CFileStream::kRead));
    EXPECT_EQ(in.Size(), 9);
    // A carriage return with its line feed ends one string, not two, or an empty string would come
    // between ab and c. A lone carriage return, a nul and the end of the file end a string too.
    EXPECT_EQ(in.ReadString(), "ab");
    EXPECT_EQ(in.ReadString(), "c");
    EXPECT_EQ(in.ReadString(), "d");
    EXPECT_EQ(in.ReadString(), "e");
    EXPECT_TRUE(in.AtEnd());
    // The position is at the end by now, yet LoadAll still takes the file from its first byte.
    EXPECT_EQ(in.LoadAll(), 9);
    EXPECT_EQ(in.Data()[4], 'c');
    CFileStream out;
    ASSERT_TRUE(out.Open(dir.File("w"), CFileStream::kWrite));
    EXPECT_EQ(out.Size(), 0);
    CFileStream missing;
    EXPECT_FALSE(missing.Open(dir.File("none"), CFileStream::kRead));
}

// Headers that must be refused, or read from where the data really lies.
TEST(HeaderBoundsTest, NoHeaderMakesAReadLeaveTheFile) {
    TempFolder dir;
    const std::vector<std::int16_t> s = {1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool loads;
        std::int64_t frames;
        int rate;
    };
    // Eight data bytes are 4 mono or 2 stereo frames. A data size larger than the file is cut to
    // what is there, so 8000 declared bytes still give 4 frames, while an fmt chunk reaching past
    // the end is refused. The zeros in refused rows are not compared.
    const std::vector<Case> cases = {
        {"canonical", WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(8).Samples(s).Done(), true, 4, 44100},
        {"22050 Hz", WavBytes().Riff().Fmt(1, 2, 22050, 16, 4).Id("data").U32(8).Samples(s).Done(), true, 2, 22050},
        {"fmt of 18", WavBytes().Riff().Fmt(1, 1, 44100, 16, 2, 18).Id("data").U32(8).Samples(s).Done(), true, 4,
         44100},
        {"LIST before data",
         WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Chunk("LIST", {1, 2, 3}).Id("data").U32(8).Samples(s).Done(), true,
         4, 44100},
        {"data beyond the file", WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(8000).Samples(s).Done(), true,
         4, 44100},
        {"fmt beyond the file", WavBytes().Riff().Id("fmt ").U32(4000).U16(1).U16(1).Done(), false, 0, 0},
        {"6 channels", WavBytes().Riff().Fmt(1, 6, 44100, 16, 12).Id("data").U32(24).Raw(24).Done(), false, 0, 0},
        {"8 bits", WavBytes().Riff().Fmt(1, 1, 44100, 8, 1).Id("data").U32(4).Raw(4).Done(), false, 0, 0},
        {"24 bits", WavBytes().Riff().Fmt(1, 1, 44100, 24, 3).Id("data").U32(6).Raw(6).Done(), false, 0, 0},
        {"no data chunk", WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Done(), false, 0, 0},
        {"no RIFF", WavBytes().Id("RIFX").U32(0).Id("WAVE").Done(), false, 0, 0},
        {"empty data", WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(0).Done(), false, 0, 0},
        {"short", {'R', 'I', 'F'}, false, 0, 0},
    };
    for (const auto& c : cases) {
        kv::test::WriteFileBytes(dir.File("w.wav"), c.bytes);
        for (const bool mapped : {true, false}) {
            CWaveFile f;
            bool ok;
            if (mapped) {
                ok = f.LoadMapped(dir.File("w.wav"));
            } else {
                // The stream is gone at the end of this block, and f is read after that, so the
                // loaded samples must not depend on it.
                CFileStream stream;
                ASSERT_TRUE(stream.Open(dir.File("w.wav"), CFileStream::kRead));
                ok = f.LoadFromStream(stream);
            }
            EXPECT_EQ(ok, c.loads) << c.what << (mapped ? " mapped" : " read");
            if (!ok) continue;
            EXPECT_EQ(f.Frames(), c.frames) << c.what;
            EXPECT_EQ(f.Rate(), c.rate) << c.what;
            EXPECT_EQ(f.Samples()[0], 1) << c.what;
            std::int16_t out[8] = {};
            EXPECT_EQ(f.CopyFrames(out, c.frames - 1, 5, 1.0f), 1) << c.what;  // never past the data
        }
    }
}

TEST(WaveFileTest, GainClampsAndMonoWidens) {
    TempFolder dir;
    kv::test::WriteWav(dir.File("m.wav"), {20000, -20000, 100}, 1, 44100);
    CWaveFile f;
    ASSERT_TRUE(f.LoadMapped(dir.File("m.wav")));
    std::int16_t out[6] = {};
    EXPECT_EQ(f.CopyFrames(out, 0, 3, 2.0f), 3);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
    EXPECT_EQ(out[2], 200);
    // Widening clamps too: a wrapped sample would be a loud click.
    EXPECT_EQ(f.CopyFramesToStereo(out, 0, 3, 2.0f), 3);
    EXPECT_EQ((std::vector<std::int16_t>(out, out + 6)),
              (std::vector<std::int16_t>{32767, 32767, -32768, -32768, 200, 200}));
    std::int32_t sums[4] = {1, 1, 1, 1};
    // Two frames remain from frame 1, so two of the five are added. A mono sample goes to both
    // channels on top of what the sums hold: 1 - 20000 gives -19999 and 1 + 100 gives 101. The
    // 32-bit sums leave room for more voices before clipping.
    EXPECT_EQ(f.AddFrames(sums, 1, 5, 1.0f), 2);
    EXPECT_EQ(sums[0], -19999);
    EXPECT_EQ(sums[3], 101);
}

TEST(WaveFileTest, Mp3NamesAreRefused) {
    CMemoryStream m;
    m.SetName("x.mp3");
    std::vector<std::uint8_t> bytes = WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(2).Samples({5}).Done();
    m.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    CWaveFile f;
    // The name alone decides here, since the same bytes load as x.wav below. No Seek comes before
    // either load, so the caller need not rewind after writing.
    EXPECT_FALSE(f.LoadFromStream(m));
    m.SetName("x.wav");
    EXPECT_TRUE(f.LoadFromStream(m));
}

TEST(WaveHeaderTest, GoldenMonoAndStereo) {
    std::vector<unsigned char> mono, stereo;
    AppendWaveHeader(mono, 200, 1, 44100);
    AppendWaveHeader(stereo, 400, 2, 44100);
    // The second argument is the data size in bytes. The RIFF size is that plus 36, so 200 gives
    // 236 and 400 gives 436, or 0x1B4. The byte rates are 88200 and 176400, low byte first.
    const std::vector<unsigned char> wantMono = {
        'R', 'I', 'F',  'F',  236, 0, 0,    0,    'W',  'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0,   0, 1, 0,
        1,   0,   0x44, 0xAC, 0,   0, 0x88, 0x58, 0x01, 0,   2,   0,   16,  0,   'd', 'a', 't', 'a', 200, 0, 0, 0};
    const std::vector<unsigned char> wantStereo = {
        'R', 'I', 'F',  'F',  0xB4, 1, 0,    0,    'W',  'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0,    0, 1, 0,
        2,   0,   0x44, 0xAC, 0,    0, 0x10, 0xB1, 0x02, 0,   4,   0,   16,  0,   'd', 'a', 't', 'a', 0x90, 1, 0, 0};
    EXPECT_EQ(mono, wantMono);
    EXPECT_EQ(stereo, wantStereo);
}

TEST(WaveFileCacheTest, NamesIndicesAndRelease) {
    TempFolder dir;
    kv::test::WriteWav(dir.File("a.wav"), {1, 2}, 1, 44100);
    // Names differing only in case are two files, so this test needs a case-sensitive file system.
    kv::test::WriteWav(dir.File("A.wav"), {3, 4}, 1, 44100);
    for (const bool mapped : {true, false}) {
        CWaveFileCache cache;
        const int a = cache.Open(dir.File("a.wav"), mapped);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(cache.Open(dir.File("a.wav"), mapped), a);
        const int upper = cache.Open(dir.File("A.wav"), mapped);
        EXPECT_EQ(upper, 1);
        EXPECT_EQ(cache.Open(dir.File("missing.wav"), mapped), -1);
        EXPECT_EQ(cache.NameOf(5), nullptr);
        cache.Release(a);
        // Release empties the name but keeps the slot, so the count stays 2 and the other index
        // still holds. Opening the name again gives 2, not 0, so an old index is not turned over
        // to a newly opened file.
        EXPECT_EQ(*cache.NameOf(a), "");
        EXPECT_EQ(cache.Count(), 2);
        EXPECT_FALSE(cache.Contains(dir.File("a.wav")));
        EXPECT_EQ(cache.Open(dir.File("a.wav"), mapped), 2);
    }
}

// A file replaced under its name is read again, never served stale; the old
// image stays valid for those who hold it.
TEST(WaveFileCacheTest, FileReplacedUnderItsNameIsReadAgain) {
    TempFolder dir;
    const std::string path = dir.File("edit.wav");
    for (const bool mapped : {true, false}) {
        kv::test::WriteWav(path, {1, 2, 3}, 1, 44100);
        CWaveFileCache cache;
        const int first = cache.Open(path, mapped);
        ASSERT_GE(first, 0);
        const auto old = cache.FileAt(first);
        kv::test::WriteWav(dir.File("new.wav"), {7, 8}, 1, 44100);
        // The rename puts a new file under the name and leaves the old one's contents alone, so a
        // mapping of it stays readable. Writing into the file in place could change the samples
        // that old still shows.
        std::filesystem::rename(dir.File("new.wav"), path);
        const int second = cache.Open(path, mapped);
        EXPECT_NE(second, first);
        EXPECT_EQ(cache.FileAt(second)->Samples()[0], 7);
        EXPECT_EQ(cache.FileAt(second)->Frames(), 2);
        // Three frames existed in the first file and two in the second, so this sample can come
        // from the old image alone.
        EXPECT_EQ(old->Samples()[2], 3);
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace kv::waveeditor
