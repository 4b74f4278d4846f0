/*
 * Runs CleanMixFile over song files put together chunk by chunk and checks its answer, its log and
 * the corrected file it writes. The log tests compare the text of the reading, the analysis and
 * the writing, for sound songs and for damaged ones that must be refused. The corrected-file tests
 * mark each piece of a song as kept or dropped and expect the kept bytes in their old order.
 * Reading goes up to the loop chunk; what lies behind it is copied but neither logged nor counted.
 */
#include "mixtools/ChunkCleaner.h"

#include <gtest/gtest.h>

#include <string>

#include "common/KvException.h"
#include "mixtools/MixCleaning.h"
#include "mixtools/tests/MixFixtures.h"

namespace kv::mixtools::test {
namespace {

// Compares log text literally, so a change to any spacing, line break or number format in the
// cleaner's output breaks these tests.
class CleanerLog : public ToolTest {
protected:
    // Cleans `source` with the log on; answers the log's text.
    std::string DumpLog(const Bytes& source, bool expectCleaned) {
        const std::string mix = Path("song.mix");
        WriteFileBytes(mix, source);
        // With null for both names the outputs land beside the source: song.txt for the log and
        // song_corr.mix for the corrected file. The -1 turns the log on; the corrected-file cases
        // pass 0 instead.
        const bool cleaned = CleanMixFile(mix.c_str(), nullptr, nullptr, -1, "");
        // A wrong answer is recorded without ending the helper, so the log is still read and its
        // difference shows up in the same run.
        EXPECT_EQ(cleaned, expectCleaned);
        const Bytes log = ReadFileBytes(Path("song.txt"));
        return std::string(log.begin(), log.end());
    }
};

// The good path: every object is in use, so all six chunks are written and both totals are 135.
TEST_F(CleanerLog, SongWithWavesBehindItsLoopChunk) {
    // The clip nests its property reference: the size field covers it, the
    // reading does not use it.
    const Bytes clip =
        Chunk{
            0xC000, Payload().I32(3).Guid(KvId::AudioClip), {Chunk{0xC200, Payload().Guid(KvId::WaveSlot).I32(7), {}}}}
            .Serialize();
    // Wave chunks behind the loop chunk leave no line in the expected log, yet must reappear in
    // the corrected file.
    const Bytes tail = Join({WaveList(), WaveChunk("a.wav", "/w/a.wav", Bytes{1, 2, 3})});
    const Bytes song = Join({PropObj(7), clip, Tracks({3}), Tempo(), Loop(), tail});
    // The clip declares 52 bytes, but the cleaner steps over just its own 26: 6 header, 4 id and
    // 16 identifier bytes. The next chunk therefore begins at 32 + 26 = 58 and the nested property
    // reference gets its own number. The objId values are not the ids in the file: the wave with
    // id 7 and the clip with id 3 are both printed as 1.
    EXPECT_EQ(DumpLog(song, true),
              "chunkBegin = 0\n"
              "1.Chunk: size = 32  id = e000 (PropObj : Wave) objId = 1  string = a.wav\n"
              "actualChunkSize = 32\n"
              "chunkBegin = 32\n"
              "2.Chunk: size = 52  id = c000 (ArrObj : AudioClip) objId = 1\n"
              "actualChunkSize = 26\n"
              "chunkBegin = 58\n"
              "3.Chunk: size = 26  id = c200   (SetProperty) at Slot = WaveSlot  objId = 1\n"
              "actualChunkSize = 26\n"
              "chunkBegin = 84\n"
              "4.Chunk: size = 14  id = a000 (Insert Track) objId = 1\n"
              "actualChunkSize = 14\n"
              "chunkBegin = 98\n"
              "5.Chunk: size = 14  id = a100 (Tempo) tps = 2.000000\n"
              "actualChunkSize = 14\n"
              "chunkBegin = 112\n"
              "6.Chunk: size = 23  id = a200 (Loop) left = 0.000000  right = 4.000000  use = 1\n"
              "actualChunkSize = 23\n"
              "Actual length read = 135\n"
              "\nUpdate Structures:\n\n"
              "\n\nArrangeObjects not used: \n"
              "PropertyObjects not used: \n"
              "\n\nWriting corrected mix file\n"
              "1.Chunk (Written)\n"
              "2.Chunk (Written)\n"
              "3.Chunk (Written)\n"
              "4.Chunk (Written)\n"
              "5.Chunk (Written)\n"
              "6.Chunk (Written)\n"
              "Total size = 135  Written Size = 135\n");
    // With nothing to skip, the result must equal the source byte for byte, nested chunk and tail
    // included.
    EXPECT_EQ(ReadFileBytes(Path("song_corr.mix")), song);
}

// Covers the odd lines of the log together with the skipping of unused objects.
TEST_F(CleanerLog, UnknownChunkUnusedObjectsAndAMissingName) {
    // A parameter whose identifier has no name, a chunk without a reader, a
    // clip nothing inserts with a child, and a wave nothing sets.
    const KVGUID nameless{{1, 2, 3, 4}};
    // InsertArrObj(6) sits in clip 5 and names a child no chunk defines, which the analysis logs
    // as child 0. The empty track list inserts nothing, so clip 5 counts as unused.
    const Bytes song = Join({Chunk{0x0020, Payload().Guid(nameless).Dbl(0.5), {}}.Serialize(), Foreign(), PropObj(9),
                             ArrObj(5), InsertArrObj(6), Tracks({}), Loop()});
    // The empty track list prints no text of its own, not even a line break, so actualChunkSize
    // follows on the same line. Chunks 3, 4 and 5 are skipped, 32 + 26 + 34 = 92 bytes, which
    // leaves 165 - 92 = 73 written. Chunk 5 goes because it belongs to the skipped clip before it.
    EXPECT_EQ(DumpLog(song, true),
              "chunkBegin = 0\n"
              "1.Chunk: size = 30  id = 20   (Parameter: (null)) value = 0.500000\n"
              "actualChunkSize = 30\n"
              "chunkBegin = 30\n"
              "2.Chunk: size = 10  id = 1234 (unknown) \n"
              "actualChunkSize = 10\n"
              "chunkBegin = 40\n"
              "3.Chunk: size = 32  id = e000 (PropObj : Wave) objId = 1  string = a.wav\n"
              "actualChunkSize = 32\n"
              "chunkBegin = 72\n"
              "4.Chunk: size = 26  id = c000 (ArrObj : AudioClip) objId = 1\n"
              "actualChunkSize = 26\n"
              "chunkBegin = 98\n"
              "5.Chunk: size = 34  id = c100   (InsertArrObj) ChildObjId = 6  pos = 1.000000  length = 2.000000"
              "  offset = 0.000000\n"
              "actualChunkSize = 34\n"
              "chunkBegin = 132\n"
              "6.Chunk: size = 10  id = a000 actualChunkSize = 10\n"
              "chunkBegin = 142\n"
              "7.Chunk: size = 23  id = a200 (Loop) left = 0.000000  right = 4.000000  use = 1\n"
              "actualChunkSize = 23\n"
              "Actual length read = 165\n"
              "\nUpdate Structures:\n\n"
              "(ArrObj inserted) Parent objId = 1  Child objID = 0\n\n"
              "\n\nArrangeObjects not used: \n"
              "AudioClip : id = 1\n"
              "PropertyObjects not used: \n"
              "Wave : id = 1\n"
              "\n\nWriting corrected mix file\n"
              "1.Chunk (Written)\n"
              "2.Chunk (Written)\n"
              "3.Chunk (skipped) PropObj (nChunk = 3)\n"
              "4.Chunk (skipped) ArrObj (nChunk = 4)\n"
              "5.Chunk (skipped)\n"
              "6.Chunk (Written)\n"
              "7.Chunk (Written)\n"
              "Total size = 165  Written Size = 73\n");
    // The unknown chunk and the nameless parameter stay, since they come before the first skipped
    // object.
    EXPECT_EQ(ReadFileBytes(Path("song_corr.mix")),
              Join({Chunk{0x0020, Payload().Guid(nameless).Dbl(0.5), {}}.Serialize(), Foreign(), Tracks({}), Loop()}));
}

// Both sources end before a loop chunk is found, so the call must answer false and write no
// corrected file.
TEST_F(CleanerLog, EmptyAndCutSourcesAreNotCleaned) {
    // A missing id counts as the end of the file: the length and the analysis heading are still
    // logged before the cleaner gives up.
    EXPECT_EQ(DumpLog(Bytes{}, false),
              "chunkBegin = 0\n"
              " Reading of id failed !!!!\n"
              "Actual length read = 0\n"
              "\nUpdate Structures:\n\n");
    EXPECT_FALSE(std::filesystem::exists(Path("song_corr.mix")));

    // The file ends inside the size field of the chunk after the tempo.
    const Bytes cut = Join({Tempo(), Bytes{0x00, 0xA2, 0x17, 0x00}});
    // The four extra bytes are the id 0xA200 and half of the four-byte size field. Unlike a
    // missing id, this stops the log at once, without a length line. The exact match also shows
    // that the second run replaces song.txt and does not append to it.
    EXPECT_EQ(DumpLog(cut, false),
              "chunkBegin = 0\n"
              "1.Chunk: size = 14  id = a100 (Tempo) tps = 2.000000\n"
              "actualChunkSize = 14\n"
              "chunkBegin = 14\n"
              " Reading of size failed !!!!\n");
    EXPECT_FALSE(std::filesystem::exists(Path("song_corr.mix")));
}

// A size below the 6 header bytes cannot lead to the next chunk; a size of 0 would leave the
// reader at the same place for good. Such chunks must end the reading, even with a sound loop
// chunk behind them.
TEST_F(CleanerLog, DamagedChunksEndTheDumpWithoutLooping) {
    struct Case {
        const char* what;
        Bytes source;
        // The text the log must end with; nothing may be logged after the failure.
        const char* lastLines;
    };
    // Kept in a variable because the cut case needs begin and end of the same object; two calls of
    // Loop() would give iterators into different vectors.
    const Bytes loop = Loop();
    // The log prints sizes as signed numbers, so 0xFFFFFFF0 appears as -16. The track list claims
    // 5 ids, which need 20 bytes, while its 14-byte chunk has room for one.
    const Case cases[] = {
        {"unknown chunk of size 0", Join({Payload().U16(0x1234).U32(0).b, Loop()}),
         "1.Chunk: size = 0  id = 1234 (unknown) \n Reading failed !!!!\n"},
        {"unknown chunk of size 5", Join({Payload().U16(0x1234).U32(5).b, Loop()}),
         "1.Chunk: size = 5  id = 1234 (unknown) \n Reading failed !!!!\n"},
        {"unknown chunk past the end", Join({Payload().U16(0x1234).U32(0xFFFFFFF0u).b, Loop()}),
         "1.Chunk: size = -16  id = 1234 (unknown) \n Reading failed !!!!\n"},
        {"loop chunk cut short", Bytes(loop.begin(), loop.end() - 1),
         "1.Chunk: size = 23  id = a200  Reading failed !!!!\n"},
        {"track count past the chunk", Join({Chunk{0xA000, Payload().I32(5).I32(1), {}}.Serialize(), Loop()}),
         "1.Chunk: size = 14  id = a000  Reading failed !!!!\n"},
        {"no loop chunk", Tempo(), " Reading of id failed !!!!\nActual length read = 14\n\nUpdate Structures:\n\n"},
    };
    for (const Case& c : cases) {
        const std::string log = DumpLog(c.source, false);
        const std::string last = c.lastLines;
        // Stops here if the log is too short, because the subtraction below would wrap around and
        // substr would throw.
        ASSERT_GE(log.size(), last.size()) << c.what;
        EXPECT_EQ(log.substr(log.size() - last.size()), last) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Path("song_corr.mix"))) << c.what;
    }
}

TEST_F(CleanerLog, LongLinesAreCutToTheirBuffers) {
    // A parameter line holds 199 characters, a property object line 511.
    const std::string text(300, 't');
    const std::string path(600, 'p');
    // Both texts are longer than their lines allow, and the song must still be cleaned: a cut
    // affects the log alone.
    const std::string log =
        DumpLog(Join({TextParam(KvId::ClipText, text).Serialize(), PropObj(1, path), Loop()}), true);
    const std::string parameter = "  (Parameter: ClipText) value = ";
    const std::string property = "(PropObj : Wave) objId = 1  string = ";
    // The prefix takes 32 characters, so 167 of the 300 letters remain. Matching the line break
    // right after them proves the cut falls exactly there.
    EXPECT_NE(log.find(parameter + text.substr(0, 199 - parameter.size()) + "\nactualChunkSize"), std::string::npos);
    // Here the prefix takes 37 characters, which leaves 474 of the 600.
    EXPECT_NE(log.find(property + path.substr(0, 511 - property.size()) + "\nactualChunkSize"), std::string::npos);
}

// ---------------------------------------------------------------- corrected files

class CorrectedFile : public ToolTest {};

// A skipped run starts at an unused object and takes in what follows it, up to the next object or
// the track list. Use is judged once on the whole source: a wave named by a dropped clip stays,
// and would go only if the result were cleaned again.
TEST_F(CorrectedFile, SourceWithoutTheSkippedRuns) {
    struct Piece {
        Bytes bytes;
        // Whether these bytes must appear in the corrected file.
        bool kept;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
    };
    const Bytes tail =
        Join({WaveList(), WaveChunk("a.wav", "/w/a.wav", Noise(100, 1)), WaveChunk("b.wav", "/w/b.wav", Noise(7, 2))});
    const Case cases[] = {
        {"a wave named only by an unused clip is used",
         {{PropObj(1), true}, {ArrObj(2), false}, {SetProperty(1), false}, {Tracks({}), true}, {Loop(), true}}},
        {"an unused wave and its parameters up to the next object",
         {{PropObj(1), false},
          {Volume(3), false},
          {PropObj(2), true},
          {ArrObj(4), true},
          {SetProperty(2), true},
          {Tracks({4}), true},
          {Loop(), true}}},
        {"the last unused wave: the run ends at the track list",
         {{PropObj(1), false}, {Volume(3), false}, {Tracks({}), true}, {Tempo(), true}, {Loop(), true}}},
        {"the last unused clip: the run ends at the track list",
         {{ArrObj(1), true},
          {ArrObj(2), false},
          {Volume(1), false},
          {Tracks({1}), true},
          {Tempo(), true},
          {Loop(), true}}},
        {"a clip that is only the child of an unused clip is used",
         {{ArrObj(1), false}, {InsertArrObj(2), false}, {ArrObj(2), true}, {Tracks({}), true}, {Loop(), true}}},
        {"a foreign chunk is written unless it lies in a skipped run",
         {{Foreign(), true},
          {ArrObj(1), false},
          {Foreign(), false},
          {Tracks({}), true},
          {Foreign(), true},
          {Loop(), true}}},
        {"two clips of one id: the later stands for both",
         {{ArrObj(1), true}, {ArrObj(1), true}, {Tracks({1}), true}, {Loop(), true}}},
        {"two clips of one id, neither inserted",
         {{ArrObj(1), false}, {ArrObj(1), false}, {Tracks({}), true}, {Loop(), true}}},
        {"a reference before the definition is wiped by it",
         {{SetProperty(1), true}, {PropObj(1), false}, {Tracks({}), true}, {Loop(), true}}},
        {"no objects: everything is written", {{Volume(1), true}, {Tempo(), true}, {Loop(), true}}},
        {"the tail travels unread", {{PropObj(1), false}, {Tracks({}), true}, {Loop(), true}, {tail, true}}},
    };
    // Source and expected result are built from the same pieces, so a case cannot disagree with
    // itself about the bytes.
    for (const Case& c : cases) {
        Bytes source;
        Bytes expected;
        for (const Piece& p : c.pieces) {
            source.insert(source.end(), p.bytes.begin(), p.bytes.end());
            if (p.kept) expected.insert(expected.end(), p.bytes.begin(), p.bytes.end());
        }
        const std::string mix = Path("in.mix");
        const std::string out = Path("out.mix");
        WriteFileBytes(mix, source);
        EXPECT_TRUE(CleanMixFile(mix.c_str(), out.c_str(), nullptr, 0, "")) << c.what;
        EXPECT_EQ(ReadFileBytes(out), expected) << c.what;
        // Cleaning must leave the source file untouched.
        EXPECT_EQ(ReadFileBytes(mix), source) << c.what;
        // Without this, a case that wrote nothing could be compared with the previous case's file.
        std::filesystem::remove(out);
    }
}

TEST_F(CorrectedFile, TotalsCountTheChunksButNotTheTail) {
    const Bytes tail = Join({WaveList(), WaveChunk("a.wav", "/w/a.wav", Noise(50, 3))});
    const std::string mix = Path("t.mix");
    WriteFileBytes(mix, Join({PropObj(1), Tracks({}), Loop(), tail}));
    ASSERT_TRUE(CleanMixFile(mix.c_str(), nullptr, nullptr, -1, ""));
    const Bytes log = ReadFileBytes(Path("t.txt"));
    const std::string text(log.begin(), log.end());
    // The chunks come to 32 + 10 + 23 = 65 bytes and the written ones, without the unused wave, to
    // 33. The tail adds to neither, although it is copied.
    const std::size_t chunks = PropObj(1).size() + Tracks({}).size() + Loop().size();
    const std::size_t written = Tracks({}).size() + Loop().size();
    EXPECT_NE(text.find("Actual length read = " + std::to_string(chunks) + "\n"), std::string::npos);
    EXPECT_NE(
        text.find("Total size = " + std::to_string(chunks) + "  Written Size = " + std::to_string(written) + "\n"),
        std::string::npos);
}

}  // namespace
}  // namespace kv::mixtools::test
