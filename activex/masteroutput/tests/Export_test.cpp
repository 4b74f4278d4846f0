// Export of processed audio: the files are compared byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "activex/masteroutput/MasterOutputControl.h"
#include "common/WavFile.h"

namespace kv::masteroutput {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t LeU32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// Starts at -20000 and climbs by 7, wrapping at 16 bits in long ramps: value 8819 would be 41733
// and becomes -23803. Neighbouring values differ, so a shifted or swapped sample shows in a byte
// comparison.
std::vector<std::int16_t> Ramp(std::size_t n) {
    std::vector<std::int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(i * 7 - 20000);
    return v;
}

// Gives each test its own directory, named after the test, so that one test's clean-up leaves
// another's files alone. The control's port factory returns null, as exporting needs no sound
// device.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kv_export_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    MasterOutputControl control_{[] { return nullptr; }};
};

TEST_F(ExportTest, HeaderAndDataAreExactAtTheOriginalPitch) {
    const fs::path file = dir_ / "out.wav";
    ASSERT_TRUE(control_.ExportFileStart(file.string(), 1));
    EXPECT_EQ(fs::file_size(file), 44u);
    std::vector<std::int16_t> block = Ramp(8820);
    // The export takes a writable buffer and the chain may process it in place, so the expected
    // values are copied beforehand.
    const std::vector<std::int16_t> sent = block;
    ASSERT_TRUE(control_.ExportFileNext(block.data(), 8820));

    const auto bytes = ReadAll(file);
    // 8820 values are 17640 bytes, and the 44-byte header makes 17684. The size at offset 4 leaves
    // out the first 8 bytes, hence 17676; the one at offset 40 counts the data alone.
    ASSERT_EQ(bytes.size(), 17684u);
    unsigned char header[kv::kWavHeaderBytes];
    kv::PutWavHeader(header, 2, 44100, 17640);
    EXPECT_TRUE(std::equal(header, header + 44, bytes.begin()));
    EXPECT_EQ(LeU32(bytes, 4), 17676u);
    EXPECT_EQ(LeU32(bytes, 40), 17640u);
    // With the chain's stages off and the pitch at its default of 500, the samples must come
    // through unchanged.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 44, sent.data(), 17640));

    // A second block appends and the sizes follow.
    block = Ramp(8820);
    // The block is filled afresh because the first export may have altered it. Only the sizes are
    // checked here, 35280 bytes of data in all.
    ASSERT_TRUE(control_.ExportFileNext(block.data(), 8820));
    const auto twice = ReadAll(file);
    ASSERT_EQ(twice.size(), 44u + 2 * 17640);
    EXPECT_EQ(LeU32(twice, 4), 36u + 2 * 17640);
    EXPECT_EQ(LeU32(twice, 40), 2u * 17640);
}

// Without a header the file starts empty and its first byte is audio: 882 values give exactly 1764
// bytes.
TEST_F(ExportTest, HeaderlessFileHoldsRawSamples) {
    const fs::path file = dir_ / "raw.pcm";
    ASSERT_TRUE(control_.ExportFileStart(file.string(), 0));
    EXPECT_EQ(fs::file_size(file), 0u);
    std::vector<std::int16_t> block = Ramp(882);
    const std::vector<std::int16_t> sent = block;
    ASSERT_TRUE(control_.ExportFileNext(block.data(), 882));
    const auto bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), 1764u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), sent.data(), bytes.size()));
}

TEST_F(ExportTest, PitchResamplesTheBlock) {
    // An octave up halves the block, an octave down doubles it.
    struct Case {
        std::int16_t pitch;
        std::size_t data;
    };
    // The block is 4410 frames. At pitch 1000 the rate is 88200 Hz, leaving 2205 frames or 8820
    // bytes; at 0 it is 22050 Hz, giving 8820 frames or 35280 bytes. At 250 it is 31183 Hz: 4410 x
    // 44100 / 31183 is 6236.8, cut to 6236 frames or 24944 bytes.
    for (const Case c : {Case{1000, 8820}, Case{0, 35280}, Case{250, 24944}}) {
        const fs::path file = dir_ / ("p" + std::to_string(c.pitch) + ".wav");
        control_.SetPlaybackPitch(c.pitch);
        ASSERT_TRUE(control_.ExportFileStart(file.string(), 1));
        std::vector<std::int16_t> block = Ramp(8820);
        ASSERT_TRUE(control_.ExportFileNext(block.data(), 8820));
        EXPECT_EQ(fs::file_size(file), 44 + c.data) << c.pitch;
    }
}

// On Linux /dev/full can be opened, but every write to it fails for lack of space, so the error
// arises in the write and not in the open.
TEST_F(ExportTest, FailedWritesAnswerFalseAndAppendNothingMore) {
    // The header cannot be written to a full disk.
    EXPECT_FALSE(control_.ExportFileStart("/dev/full", 1));
    // Headerless, the file is made but no block goes in.
    ASSERT_TRUE(control_.ExportFileStart("/dev/full", 0));
    std::vector<std::int16_t> block = Ramp(882);
    EXPECT_FALSE(control_.ExportFileNext(block.data(), 882));
    // The first refusal comes from the write itself, this one from the failure it left behind.
    EXPECT_FALSE(control_.ExportFileNext(block.data(), 882));
    // Nothing without a started export, or a file that cannot be made.
    MasterOutputControl fresh{[] { return nullptr; }};
    EXPECT_FALSE(fresh.ExportFileNext(block.data(), 882));
    // Creating a file does not create its directory, so the open fails, and the block after it
    // finds no file to append to.
    EXPECT_FALSE(fresh.ExportFileStart((dir_ / "missing" / "x.wav").string(), 1));
    EXPECT_FALSE(fresh.ExportFileNext(block.data(), 882));
}

TEST_F(ExportTest, StopsBeforeTheSizesOverflow) {
    const fs::path file = dir_ / "full.wav";
    ASSERT_TRUE(control_.ExportFileStart(file.string(), 1));
    // A file that already declares nearly all the 32-bit sizes can hold.
    std::vector<unsigned char> header(44);
    // Only the header claims the large size, which spares the test a file of 4 GB. It works
    // because the export reads the declared size back from the file before each block.
    kv::PutWavHeader(header.data(), 2, 44100, 0xFFFFFFFFu - 36 - 1000);
    {
        // Opened for update, which overwrites the 44 bytes in place without emptying the file.
        std::FILE* f = std::fopen(file.string().c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(header.data(), 1, 44, f), 44u);
        std::fclose(f);
    }
    std::vector<std::int16_t> small = Ramp(500);  // 1000 bytes: exactly fits
    std::vector<std::int16_t> more = Ramp(4);
    // 502 values are 1004 bytes, 4 more than the room left. The refusal must write nothing and
    // must not block the smaller export that follows.
    EXPECT_FALSE(control_.ExportFileNext(Ramp(502).data(), 502));
    EXPECT_EQ(fs::file_size(file), 44u);
    EXPECT_TRUE(control_.ExportFileNext(small.data(), 500));
    EXPECT_EQ(LeU32(ReadAll(file), 40), 0xFFFFFFFFu - 36);
    EXPECT_FALSE(control_.ExportFileNext(more.data(), 4));
    // The data went to the file's real end, not to the declared one: 44 + 1000 bytes, with the
    // last 8 refused.
    EXPECT_EQ(fs::file_size(file), 1044u);
}

}  // namespace
}  // namespace kv::masteroutput
