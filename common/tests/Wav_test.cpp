/*
 * Checks the byte-order helpers, the header parser, the memory-mapped reader and the file writer
 * of the WAV code against each other and against images built by hand with Bytes. The first tests
 * settle single fields, the next the 44-byte header and the layouts ParseWav takes or refuses, all
 * in memory. The WavFiles tests then work on real files in a temporary folder: what is written
 * there is opened again through MappedWav or compared byte by byte. Those tests also share the
 * list behind SyncCalls(), which shows the order of the writer's syncs and rename.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/WavFile.h"
#include "testing/FileBytes.h"
#include "testing/SyncCalls.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace {

namespace fs = std::filesystem;

using Bytes = kv::test::WavBytes;

// A data limit of 1 TiB, far above what a 32-bit chunk size can declare, so rows that use it are
// never refused for length.
constexpr std::uint64_t kLarge = std::uint64_t{1} << 40;

// The fields are read the same at any alignment, with the top bit of each
// byte counted where it belongs (no sign spreading from a high byte).
TEST(ByteReader, FieldsAreLittleEndianAtAnyOffset) {
    // The leading 0x00 belongs to no field; it only pushes the fields one byte on, and a read that
    // began too early would pick it up.
    const unsigned char image[] = {0x00, 0x01, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0xF8};
    const unsigned char* p = image + 1;  // odd address
    EXPECT_EQ(kv::LeU16(p), 0x8201u);
    // 0x8201 is 33281, which as a signed 16-bit value is 33281 - 65536 = -32255.
    EXPECT_EQ(kv::LeI16(p), std::int16_t(-32255));
    EXPECT_EQ(kv::LeU32(p), 0x84838201u);
    EXPECT_EQ(kv::LeI32(p), std::int32_t(0x84838201u));
    EXPECT_EQ(kv::LeU64(p), 0xF887868584838201ull);
    unsigned char out[8] = {};
    kv::PutLeU32(out, 0x84838201u);
    EXPECT_TRUE(std::equal(out, out + 4, p));
    // Writes over the four bytes put before, so the comparison covers a whole eight-byte field.
    kv::PutLeU64(out, 0xF887868584838201ull);
    EXPECT_TRUE(std::equal(out, out + 8, p));
}

// Fields appended by the writer lie in the image as the reader reads them,
// into a byte string or a byte vector alike.
TEST(ByteWriter, AppendsLittleEndianFieldsTheReaderReadsBack) {
    // The one-byte prefix puts the 16-bit field at offset 1 and the 32-bit field at offset 3, both
    // odd; 1 + 2 + 4 + 1 gives the size of 8.
    std::string s = "x";
    kv::AppendLeU16(s, 0x8201u);
    kv::AppendLeU32(s, 0x86858483u);
    kv::AppendU8(s, 0xF8);
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s, std::string("x\x01\x82\x83\x84\x85\x86\xF8", 8));
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    EXPECT_EQ(kv::LeU16(p + 1), 0x8201u);
    EXPECT_EQ(kv::LeU32(p + 3), 0x86858483u);

    std::vector<std::uint8_t> v;
    // Low byte first makes 0xFFFFFFFE start with 0xFE, and the zero field after it must still add
    // its two bytes.
    kv::AppendLeU32(v, 0xFFFFFFFEu);
    kv::AppendLeU16(v, 0);
    EXPECT_EQ(v, (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0, 0}));
}

// The canonical header is the chunks a reader walks, with the RIFF size
// counting the data that follows it.
TEST(WavHeader, IsTheCanonicalFortyFourBytes) {
    // Covers empty data, both channel counts and the largest size the writer declares.
    const struct {
        int channels;
        std::uint32_t rate, dataBytes;
    } cases[] = {{1, 44100, 0}, {2, 22050, 16}, {1, 44100, 1554}, {2, 48000, kv::WavWriter::kMaxDeclaredData}};
    for (const auto& c : cases) {
        const auto channels = std::uint16_t(c.channels);
        // The last Fmt argument is the block align, two bytes per sample times the channels: 2 for
        // mono, 4 for stereo. The RIFF size leaves out its own 8 leading bytes, hence 44 - 8 = 36
        // plus the data; 16 data bytes give 52.
        std::vector<std::uint8_t> want =
            Bytes().Riff().Fmt(1, channels, c.rate, 16, std::uint16_t(2 * channels)).Id("data").U32(c.dataBytes).Done();
        // Done() counts only the bytes present; the header declares the data.
        kv::PutLeU32(want.data() + 4, c.dataBytes + 36);
        std::vector<std::uint8_t> header(kv::kWavHeaderBytes);
        kv::PutWavHeader(header.data(), c.channels, c.rate, c.dataBytes);
        EXPECT_EQ(header, want) << c.channels << " " << c.rate << " " << c.dataBytes;
        kv::WavLayout layout;
        // Only the header is passed in, so declared data is absent in all cases but the first.
        // With the third limit flag false that is accepted.
        EXPECT_EQ(kv::ParseWav(header.data(), header.size(), {~0ull, true, false}, layout), kv::WavStatus::Ok);
        EXPECT_EQ(layout.dataOffset, kv::kWavHeaderBytes);
    }
}

// One image with the outcome ParseWav must give. Rows that expect a refusal carry zeros in the
// last two fields; their frames are checked against 0 and their offset is not looked at.
struct ParseCase {
    const char* name;
    std::vector<std::uint8_t> image;
    kv::WavLimits limits;
    kv::WavStatus status;
    std::uint64_t dataOffset;  // checked when Ok
    std::uint64_t frames;
};

// Each row differs from a plain file in one point, so a failure, reported with the row's name,
// points at a single rule of the parser.
TEST(WavParse, LayoutsAndLimitsByTable) {
    // Walks over other chunks and cuts data that runs past the end, where the canonical limits
    // below refuse both.
    const kv::WavLimits walk{kLarge, false, false};
    const kv::WavLimits canonical{kLarge, true, true};
    // 12 bytes of RIFF head, 24 of fmt chunk and 8 of data chunk head put the data at 44; 8 data
    // bytes at 4 per frame are 2 frames.
    const auto plain = Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("data").U32(8).Raw(8).Done();
    // The odd "note" chunk takes 8 + 3 bytes, so its data starts at 36 + 11 + 8 = 55, or at 56
    // with the pad byte: the parser has to find out which of the two it has. Data declared as 1000
    // bytes with 6 present is cut to 3 mono frames. The limit is inclusive: 8 bytes pass a limit
    // of 8 and fail one of 7.
    const std::vector<ParseCase> cases = {
        {"plain stereo", plain, walk, kv::WavStatus::Ok, 44, 2},
        {"plain stereo, canonical only", plain, canonical, kv::WavStatus::Ok, 44, 2},
        {"odd chunk without pad byte",
         Bytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("note").U32(3).Raw(3, 'n').Id("data").U32(4).Raw(4).Done(), walk,
         kv::WavStatus::Ok, 55, 2},
        {"odd chunk with its pad byte",
         Bytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("note").U32(3).Raw(3, 'n').Raw(1).Id("data").U32(4).Raw(4).Done(),
         walk, kv::WavStatus::Ok, 56, 2},
        {"chunk before data, canonical only",
         Bytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("LIST").U32(4).Raw(4).Id("data").U32(4).Raw(4).Done(), canonical,
         kv::WavStatus::NotWav, 0, 0},
        {"block align not set", Bytes().Riff().Fmt(1, 2, 44100, 16, 0).Id("data").U32(8).Raw(8).Done(), walk,
         kv::WavStatus::Ok, 44, 2},
        {"block align disagrees", Bytes().Riff().Fmt(1, 2, 44100, 16, 2).Id("data").U32(8).Raw(8).Done(), walk,
         kv::WavStatus::Unsupported, 0, 0},
        {"float", Bytes().Riff().Fmt(3, 2, 44100, 16, 4).Id("data").U32(8).Raw(8).Done(), walk,
         kv::WavStatus::Unsupported, 0, 0},
        {"data beyond the file is cut", Bytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(1000).Raw(6).Done(), walk,
         kv::WavStatus::Ok, 44, 3},
        {"data beyond the file refused", Bytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(1000).Raw(6).Done(),
         canonical, kv::WavStatus::NotWav, 0, 0},
        {"data at the limit", plain, {8, false, false}, kv::WavStatus::Ok, 44, 2},
        {"data beyond the limit", plain, {7, false, false}, kv::WavStatus::TooLong, 0, 0},
        {"not RIFF", Bytes().Id("RIFX").U32(0).Id("WAVE").Done(), walk, kv::WavStatus::NotWav, 0, 0},
        {"no data", Bytes().Riff().Fmt(1, 1, 44100, 16, 2).Done(), walk, kv::WavStatus::NotWav, 0, 0},
    };
    for (const auto& c : cases) {
        // A new layout for each row, so that the zero frames expected after a refusal can't be
        // hidden or spoiled by the row before.
        kv::WavLayout layout;
        std::string why;
        EXPECT_EQ(kv::ParseWav(c.image.data(), c.image.size(), c.limits, layout, &why), c.status) << c.name;
        if (c.status == kv::WavStatus::Ok) {
            EXPECT_EQ(layout.dataOffset, c.dataOffset) << c.name;
            EXPECT_EQ(layout.frames, c.frames) << c.name;
        } else {
            // Every refusal has to give its reason in words, not just a status.
            EXPECT_FALSE(why.empty()) << c.name;
            EXPECT_EQ(layout.frames, 0u) << c.name;
        }
    }
}

// Gives each file test its own folder object, since googletest builds a new fixture for every
// test.
class WavFiles : public ::testing::Test {
protected:
    // Emptied first, so the tests that compare the whole list see just their own calls.
    void SetUp() override { kv::test::SyncCalls().clear(); }
    std::string File(const char* name) const { return folder_.File(name); }

    kv::test::TempFolder folder_{"kvwav"};
};

// The peak resident size of the process, which on Linux is counted in KiB. It never falls, so a
// difference of two readings shows only growth beyond the earlier peak.
long PeakRssKb() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A file of `size` bytes, sparse past its header: a stereo WAV whose data
// starts at an odd offset (after an odd chunk without a pad byte) and
// claims nearly 4 GiB.
std::string SparseWav(const std::string& path, std::uint64_t size) {
    // 12 + 24 + 9 + 8 bytes make a header of 53, which is where the data starts.
    const auto header =
        Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("note").U32(1).Raw(1, 'n').Id("data").U32(0xFFFFFFF0u).Done();
    // The temporary stream closes at the end of this statement, so the header is in the file
    // before truncate stretches it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    // Growing a file this way adds a range that reads as zeros, without writing the gigabytes out.
    EXPECT_EQ(::truncate(path.c_str(), off_t(size)), 0);
    return path;
}

TEST_F(WavFiles, HugeDataAtAnOddOffsetIsReadInPlaceOrRefusedBeyondTheLimit) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    const auto path = SparseWav(File("huge.wav"), 3 * kGiB);
    // Read before either Open, so that the pages both of them touch count towards the growth.
    const long before = PeakRssKb();

    kv::MappedWav refused;
    // Nearly 3 GiB of data are present and nearly 4 GiB declared; both exceed this limit of 2 GiB.
    EXPECT_EQ(refused.Open(path, {2 * kGiB, false, false}), kv::WavStatus::TooLong);
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_NE(refused.Error().find("longer than the 2048.0 MiB"), std::string::npos) << refused.Error();

    kv::MappedWav wav;
    ASSERT_EQ(wav.Open(path, {4 * kGiB, false, false}), kv::WavStatus::Ok) << wav.Error();
    // RIFF head, fmt chunk, the "note" chunk with its single byte, and the head of the data chunk:
    // 53.
    const std::uint64_t dataOffset = 12 + 24 + 9 + 8;
    EXPECT_EQ(wav.Layout().dataOffset, dataOffset);
    // A mapping starts on a page boundary, so the address is odd exactly when the offset in the
    // file is.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wav.Samples().Address()) % 2, 1u);
    // 3221225472 - 53 bytes at 4 per frame are 805306354 whole frames; the 3 bytes left over make
    // no frame.
    EXPECT_EQ(wav.Frames(), (3 * kGiB - dataOffset) / 4);
    // Samples are indexed one by one, not by frame, so stereo has twice as many; the index passes
    // 2^30 and needs a wide type.
    const auto last = static_cast<std::ptrdiff_t>(wav.Frames() * 2 - 1);
    EXPECT_EQ(wav.Samples()[last], 0);
    // Nothing of the 3 GiB was copied or touched beyond the pages read.
    EXPECT_LT(PeakRssKb() - before, 64 * 1024);
}

// Reads the same samples at an odd and an even offset, one at a time and as a block copy.
TEST_F(WavFiles, SamplesAreReadWhereverTheDataStarts) {
    const std::vector<std::int16_t> samples = {1, -2, 300, -32768, 32767, 7};
    for (const bool padded : {false, true}) {
        // Without the pad byte the data starts at 53, with it at 54.
        auto b = Bytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("note").U32(1).Raw(1, 'n');
        if (padded) b.Raw(1);
        b.Id("data").U32(std::uint32_t(samples.size() * 2));
        // The cast keeps the bit pattern, so -2 goes in as 0xFFFE and must come back as -2; both
        // ends of the 16-bit range are among the samples.
        for (auto s : samples) b.U16(std::uint16_t(s));
        const auto bytes = b.Done();
        // Both rounds use the same name. The mapping lives in the loop body, so it is gone before
        // the next round overwrites the file.
        const auto path = File("odd.wav");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        kv::MappedWav wav;
        ASSERT_EQ(wav.Open(path, {1000, false, false}), kv::WavStatus::Ok) << padded;
        ASSERT_EQ(wav.Frames(), 3u);
        for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(wav.Samples()[std::ptrdiff_t(i)], samples[i]) << i;
        std::vector<std::int16_t> copy(samples.size());
        wav.Samples().CopyTo(copy.data(), copy.size());
        EXPECT_EQ(copy, samples);
    }
    kv::MappedWav missing;
    EXPECT_EQ(missing.Open(File("missing.wav"), {1000, false, false}), kv::WavStatus::CannotOpen);
    // After a failed Open the samples compare equal to null.
    EXPECT_EQ(missing.Samples(), nullptr);
}

// Follows one file from Open to Close, then reads it back both as raw bytes and through MappedWav.
TEST_F(WavFiles, WriterSyncsTheFileBeforeTheRenameAndTheFolderAfter) {
    const auto path = File("out.wav");
    kv::WavWriter w(path, 2, 22050);
    ASSERT_TRUE(w.Open());
    const std::vector<std::int16_t> a = {1, 2, 3, 4};
    // Two writes of four samples must join into 16 bytes, or 4 stereo frames, with the header
    // covering both.
    ASSERT_TRUE(w.Write(a));
    ASSERT_TRUE(w.Write(a));
    EXPECT_FALSE(fs::exists(path)) << "nothing under the target's name before Close";
    ASSERT_TRUE(w.Close());
    // Syncing the file before the rename keeps the target's name from pointing at data not yet on
    // disk; syncing the folder afterwards makes the rename itself last.
    EXPECT_EQ(kv::test::SyncCalls(), (std::vector<std::string>{"sync file", "rename", "sync folder"}));
    EXPECT_FALSE(fs::exists(w.TempPath()));

    const auto b = kv::test::ReadFileBytes(path);
    ASSERT_EQ(b.size(), 44u + 16u);
    EXPECT_EQ(kv::LeU32(b.data() + 4), 36u + 16u);
    EXPECT_EQ(kv::LeU16(b.data() + 22), 2u);
    EXPECT_EQ(kv::LeU32(b.data() + 24), 22050u);
    // Bytes per second: the rate times the 4 bytes of a stereo frame, 88200.
    EXPECT_EQ(kv::LeU32(b.data() + 28), 22050u * 4u);
    EXPECT_EQ(kv::LeU16(b.data() + 32), 4u);
    EXPECT_EQ(kv::LeU16(b.data() + 34), 16u);
    EXPECT_EQ(kv::LeU32(b.data() + 40), 16u);
    kv::MappedWav back;
    ASSERT_EQ(back.Open(path, {1000, true, true}), kv::WavStatus::Ok);
    EXPECT_EQ(back.Frames(), 4u);
    // Index 6 is the third sample of the second write, since indexes 0 to 3 hold the first one.
    EXPECT_EQ(back.Samples()[6], 3);
}

// Three writers end without a successful Close: one abandoned, one merely destroyed, one that
// could not create its file.
TEST_F(WavFiles, WriterThatFailsOrIsAbandonedLeavesTheTargetAsItWas) {
    const auto path = File("kept.wav");
    std::ofstream(path, std::ios::binary) << "previous";
    {
        kv::WavWriter abandoned(path, 1, 44100);
        ASSERT_TRUE(abandoned.Open());
        abandoned.Write(std::vector<std::int16_t>(10, 5));
        abandoned.Abandon();
        EXPECT_FALSE(fs::exists(abandoned.TempPath()));
    }
    {
        // Leaves the scope without Close or Abandon, so the destructor has to remove the temporary
        // file.
        kv::WavWriter dropped(path, 1, 44100);
        ASSERT_TRUE(dropped.Open());
        EXPECT_TRUE(fs::exists(dropped.TempPath()));
    }
    // Counting the entries catches a leftover under whatever name: only kept.wav may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
    kv::WavWriter uncreatable(File("no/such/folder/x.wav"), 2, 44100);
    EXPECT_FALSE(uncreatable.Open());
    EXPECT_TRUE(uncreatable.CreateFailed());
    // After a failed Open, Write and Close must report failure too.
    EXPECT_FALSE(uncreatable.Write(std::vector<std::int16_t>(4, 1)));
    EXPECT_FALSE(uncreatable.Close());
    EXPECT_EQ(kv::test::ReadFileBytes(path), (std::vector<std::uint8_t>{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    // None of the three writers got as far as a sync or a rename.
    EXPECT_TRUE(kv::test::SyncCalls().empty());
}

}  // namespace
