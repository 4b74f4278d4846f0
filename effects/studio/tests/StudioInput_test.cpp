// The studio's file input: WAV reader, metronome click, sample conversions.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "effects/studio/Conversions.h"
#include "effects/studio/MetronomeClick.h"
#include "effects/studio/WavReader.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::studio {
namespace {

using kv::test::WavBytes;

void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so the file is closed at the end of this statement and is
    // complete when a reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One file as raw bytes, with the channels and frames the reader should report. Zero for both
// marks a file that opens but is refused.
struct ReaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint16_t channels;
    std::uint32_t frames;
};

std::vector<std::int16_t> Four() { return {100, -200, 300, -400}; }

std::vector<ReaderCase> ReaderCases() {
    // The accepted files carry the same four samples, so one comparison serves them all; as stereo
    // they make two frames. The file that claims more announces 0x7FFFFFF0 bytes, which is still
    // under the reader's limit of 0x7FFFFFFE, so it is the 8 bytes really there that fix its count
    // at 4 frames.
    return {
        {"plain", WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Chunk("data", WavBytes().Samples(Four()).Body()).Done(), 1,
         4},
        {"fmt18", WavBytes().Riff().Fmt(1, 1, 44100, 16, 2, 18).Chunk("data", WavBytes().Samples(Four()).Body()).Done(),
         1, 4},
        {"fmt40", WavBytes().Riff().Fmt(1, 1, 44100, 16, 2, 40).Chunk("data", WavBytes().Samples(Four()).Body()).Done(),
         1, 4},
        {"list_between",
         WavBytes()
             .Riff()
             .Fmt(1, 1, 44100, 16, 2)
             .Chunk("LIST", {1, 2, 3, 4, 5, 6})
             .Chunk("data", WavBytes().Samples(Four()).Body())
             .Done(),
         1, 4},
        {"odd_chunk_padded",
         WavBytes()
             .Riff()
             .Fmt(1, 1, 44100, 16, 2)
             .Chunk("junk", {1, 2, 3})
             .Chunk("data", WavBytes().Samples(Four()).Body())
             .Done(),
         1, 4},
        {"stereo", WavBytes().Riff().Fmt(1, 2, 44100, 16, 4).Chunk("data", WavBytes().Samples(Four()).Body()).Done(), 2,
         2},
        {"eight_bit", WavBytes().Riff().Fmt(1, 1, 44100, 8, 1).Chunk("data", {1, 2, 3, 4}).Done(), 0, 0},
        {"float", WavBytes().Riff().Fmt(3, 1, 44100, 32, 4).Chunk("data", {0, 0, 0, 0}).Done(), 0, 0},
        {"no_channels",
         WavBytes().Riff().Fmt(1, 0, 44100, 16, 0).Chunk("data", WavBytes().Samples(Four()).Body()).Done(), 0, 0},
        {"data_claims_more",
         WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(0x7FFFFFF0u).Samples(Four()).Done(), 1, 4},
        {"data_before_fmt", WavBytes().Riff().Chunk("data", WavBytes().Samples(Four()).Body()).Done(), 0, 0},
        {"not_riff", {'J', 'U', 'N', 'K', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0, 0},
    };
}

TEST(StudioWavReader, ReadsSixteenBitFilesAndLeavesOthersEmpty) {
    kv::test::TempFolder dir("studio-wav");
    for (const auto& c : ReaderCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".wav");
        Put(path, c.bytes);
        WavReader reader(path);
        EXPECT_EQ(reader.Channels(), c.channels);
        EXPECT_EQ(reader.Frames(), c.frames);
        // The sevens show whether anything was written. Four places suffice for each accepted
        // case, since two stereo frames also take four samples.
        std::vector<std::int16_t> all(4, 7);
        // An empty reader answers true as well: with no frames to read, none is missing.
        EXPECT_TRUE(reader.ReadAll(all.data()));
        if (c.frames != 0) {
            EXPECT_EQ(all, Four());
        } else {
            EXPECT_EQ(all, std::vector<std::int16_t>(4, 7)) << "an empty reader copies nothing";
        }
    }
}

TEST(StudioWavReader, AMissingFileIsTheOneError) {
    try {
        WavReader reader("/nonexistent/folder/none.wav");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The text is compared along with the type, because callers receive this error as its
        // message.
        EXPECT_STREQ(e.what(), "WAVReader: fopen");
    }
}

TEST(StudioWavReader, ReadsInPiecesAndRewinds) {
    kv::test::TempFolder dir("studio-wav");
    const std::string path = dir.File("a.wav");
    kv::test::WriteWav(path, {1, 2, 3, 4, 5}, 1);
    WavReader reader(path);
    std::int16_t b[8] = {};
    EXPECT_EQ(reader.Read(b, 3), 3u);
    // More frames are asked for than remain. Only the two left are written, so the five places
    // from b + 3 are enough, and the next call answers 0.
    EXPECT_EQ(reader.Read(b + 3, 8), 2u);
    EXPECT_EQ(reader.Read(b, 8), 0u);
    EXPECT_EQ((std::vector<std::int16_t>(b, b + 5)), (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
    reader.Rewind();
    EXPECT_EQ(reader.Read(b, 1), 1u);
    EXPECT_EQ(b[0], 1);
}

TEST(StudioMetronome, HandsOutTheClickUntilItEndsAndAgainAfterARewind) {
    kv::test::TempFolder dir("studio-click");
    const std::string path = dir.File("click.wav");
    kv::test::WriteWav(path, {10, 20, 30}, 1);
    MetronomeClick click;
    click.Load(path);
    std::int16_t b[4] = {};
    EXPECT_EQ(click.Read(b, 2), 2);
    // The click has a single frame left, so only b[2] is filled although four were requested.
    EXPECT_EQ(click.Read(b + 2, 4), 1);
    EXPECT_EQ(click.Read(b, 4), 0);
    EXPECT_EQ(b[2], 30);
    click.Rewind();
    EXPECT_EQ(click.Read(b, 1), 1);
    EXPECT_EQ(b[0], 10);

    click.Load(dir.File("missing.wav"));
    EXPECT_EQ(click.Frames(), 3) << "a file that cannot be opened keeps the click";
    // One frame had been read before the failed load. Getting all three now shows that Load goes
    // back to the start even when it keeps the old click.
    EXPECT_EQ(click.Read(b, 4), 3) << "from its start";
}

TEST(StudioConversions, ClipAndTruncate) {
    struct Row {
        float in;
        std::int16_t out;
    };
    // Values beyond the 16-bit range stop at its ends, and fractions are dropped towards zero, so
    // -1.5 becomes -1 and not -2. Not-a-number becomes 0, which is silence.
    for (const Row& r : {Row{40000.0f, 32767}, Row{-40000.0f, -32768}, Row{-1.5f, -1}, Row{1.9f, 1},
                         Row{32767.0f, 32767}, Row{-32768.0f, -32768}, Row{std::nanf(""), 0}}) {
        EXPECT_EQ(FloatToInt16(r.in), r.out) << r.in;
    }
    EXPECT_EQ(Int32ToInt16(70000), 32767);
    EXPECT_EQ(Int32ToInt16(-70000), -32768);
    EXPECT_EQ(Int32ToInt16(-5), -5);
    // The scale is 1 / 32768, so the lowest sample gives exactly -1.0 and 16384 gives 0.5. The
    // highest, 32767, stays just under 1.0.
    const std::int16_t s[] = {-32768, 16384};
    float f[2];
    Int16ToFloat(s, f, 2);
    EXPECT_EQ(f[0], -1.0f);
    EXPECT_EQ(f[1], 0.5f);
}

}  // namespace
}  // namespace kv::studio
