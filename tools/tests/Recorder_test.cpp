// The recorder over a scripted capture source: the test pushes input into the
// ring and says what position the source reports.
#include "tools/Recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

using kv::sound::CaptureRing;
using kv::tools::Recorder;

namespace {

constexpr std::int64_t kBlock = Recorder::kBlockBytes;

// The input stream's byte at an offset: distinct within and across blocks.
std::uint8_t StreamByte(std::int64_t at) { return std::uint8_t(at * 7 + at / kBlock); }

class ScriptedSource : public kv::sound::CaptureSource {
public:
    bool refuse = false;
    std::optional<std::int64_t> position;
    std::int64_t pushed = 0;

    bool Start(CaptureRing& ring, std::string& error) override {
        if (refuse) {
            error = "no recording device";
            return false;
        }
        ring.Reset();
        ring_ = &ring;
        pushed = 0;
        return true;
    }
    void Stop() override {
        if (ring_ != nullptr) ring_->Finish();
        ring_ = nullptr;
    }
    std::optional<std::int64_t> Position() const override { return position; }

    // Appends the next bytes of the stream.
    void Push(std::int64_t bytes) {
        std::vector<std::uint8_t> v(static_cast<std::size_t>(bytes));
        for (std::int64_t i = 0; i < bytes; ++i) v[std::size_t(i)] = StreamByte(pushed + i);
        ring_->Write(v);
        pushed += bytes;
    }
    void PushSamples(const std::vector<std::int16_t>& samples) {
        ring_->Write({reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * 2});
        pushed += std::int64_t(samples.size() * 2);
    }

private:
    CaptureRing* ring_ = nullptr;
};

struct RecorderTest : ::testing::Test {
    ScriptedSource source;
    Recorder recorder{source};
    kv::test::TempFolder temp{"kv-rec"};
    std::string path = (temp.Path() / "RecordTemp.wav").string();

    std::vector<std::uint8_t> Data() {
        const auto bytes = kv::test::ReadFileBytes(path);
        return bytes.size() < 44 ? std::vector<std::uint8_t>{}
                                 : std::vector<std::uint8_t>(bytes.begin() + 44, bytes.end());
    }
};

}  // namespace

// Where the recording begins, for the ways the start is fixed: blocks
// collected while only monitoring, blocks (and a part of one) waiting when
// the first collecting call runs, the position the source then reports, and
// the look-back time.
TEST_F(RecorderTest, TheRecordingBeginsWhereTheStartIsFixed) {
    struct Case {
        const char* name;
        int monitored;          // blocks collected before the record starts
        int waiting;            // whole blocks pushed before the fixing call
        std::int64_t partial;   // and bytes of the next one
        std::int64_t position;  // what the source reports then
        float lookBack;
        std::int64_t firstByte;  // stream byte the file begins with
        std::int64_t atFix;      // bytes written by the fixing call
    };
    const Case cases[] = {
        // With no look-back nothing before the position is written, and the
        // block holding the start is written from the start onwards.
        {"L = 0 inside a block", 0, 2, 1000, 2 * kBlock + 1000, 0.0f, 2 * kBlock + 1000, 0},
        // One second back from the newest block: 88200 bytes at once.
        {"L = 1 s", 11, 1, 0, 12 * kBlock, 1.0f, 12 * kBlock - 88200, 88200},
        // A look-back beyond the ring's intact blocks is cut to 30 blocks.
        {"L beyond 30 blocks", 40, 1, 0, 41 * kBlock, 5.0f, 10 * kBlock, 31 * kBlock},
        // A look-back before the stream began starts at its first byte.
        {"L before the start", 2, 1, 0, 3 * kBlock, 2.0f, 0, 3 * kBlock},
        // The skipped part is rounded down to whole 4-byte steps.
        {"start off a 4-byte step", 0, 1, 3, kBlock + 3, 0.0f, kBlock, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(recorder.StartInput(), 0);
        for (int i = 0; i < c.monitored; ++i) {
            source.Push(kBlock);
            recorder.UpdateRecordTime(0.0f);
        }
        ASSERT_EQ(recorder.StartRecord(path, 0), 0);
        source.Push(c.waiting * kBlock + c.partial);
        source.position = c.position;
        recorder.UpdateRecordTime(c.lookBack);
        EXPECT_EQ(recorder.BytesWritten(), c.atFix);
        // Three more blocks reach the file whole.
        source.Push(3 * kBlock - c.partial);
        recorder.UpdateRecordTime(0.0f);
        recorder.StopRecord();
        const std::int64_t end = source.pushed;
        const auto data = Data();
        ASSERT_EQ(std::int64_t(data.size()), end - c.firstByte);
        bool same = true;
        for (std::size_t i = 0; i < data.size(); ++i)
            same = same && data[i] == StreamByte(c.firstByte + std::int64_t(i));
        EXPECT_TRUE(same);
        recorder.StopInput();
    }
}

TEST_F(RecorderTest, APositionOfZeroOrNoneLeavesTheStartOpenUntilTheNextCall) {
    ASSERT_EQ(recorder.StartInput(), 0);
    ASSERT_EQ(recorder.StartRecord(path, 0), 0);
    source.Push(kBlock);
    recorder.UpdateRecordTime(0.0f);  // no position at all
    source.Push(kBlock);
    source.position = 0;
    recorder.UpdateRecordTime(0.0f);
    EXPECT_EQ(recorder.BytesWritten(), 0);
    source.Push(kBlock);
    source.position = 3 * kBlock;
    recorder.UpdateRecordTime(0.0f);
    source.Push(kBlock);
    recorder.UpdateRecordTime(0.0f);
    EXPECT_EQ(recorder.BytesWritten(), kBlock);
    recorder.StopRecord();
    const auto data = Data();
    ASSERT_EQ(data.size(), std::size_t(kBlock));
    EXPECT_EQ(data.front(), StreamByte(3 * kBlock));
}

TEST_F(RecorderTest, ANegativeLookBackDrainsAndMeasuresButWritesNothing) {
    ASSERT_EQ(recorder.StartInput(), 0);
    ASSERT_EQ(recorder.StartRecord(path, 0), 0);
    source.position = 2 * kBlock;
    std::vector<std::int16_t> loud(kBlock / 2, 100);
    loud[17] = -32768;  // counts as 32768
    source.Push(kBlock);
    source.PushSamples(loud);
    recorder.UpdateRecordTime(-1.0f);
    EXPECT_EQ(recorder.BytesWritten(), 0);
    EXPECT_EQ(recorder.Peak(), 32768);
    // Both blocks went back to the source: the next ones fill their slots.
    source.Push(CaptureRing::kBlocks * kBlock);
    EXPECT_EQ(recorder.LostBlocks(), 0u);
    recorder.StopRecord();
    EXPECT_TRUE(Data().empty());
}

TEST_F(RecorderTest, BlocksTheCollectorFellAWholeRingBehindOnAreCountedLost) {
    ASSERT_EQ(recorder.StartInput(), 0);
    source.Push((CaptureRing::kBlocks + 3) * kBlock);
    EXPECT_EQ(recorder.LostBlocks(), 3u);
    recorder.UpdateRecordTime(0.0f);
    // The blocks kept are the first 32, in order and whole.
    ASSERT_EQ(recorder.StartRecord(path, 0), 0);
    source.position = 33 * kBlock;
    source.Push(kBlock);  // lands as stream block 32
    recorder.UpdateRecordTime(1.0f);
    recorder.StopRecord();
    // One second back, and the input after the lost blocks comes right after
    // what the ring kept.
    const auto data = Data();
    ASSERT_EQ(data.size(), 88200u);
    EXPECT_EQ(data.front(), StreamByte(33 * kBlock - 88200));
    EXPECT_EQ(data[data.size() - kBlock], StreamByte(35 * kBlock));
    EXPECT_EQ(data.back(), StreamByte(36 * kBlock - 1));
}

TEST_F(RecorderTest, TheFinishedFileHasTheCanonicalOneChannelHeader) {
    kv::tools::HeaderChannelFlag() = 1;  // as an MP3 block decoder leaves it
    ASSERT_EQ(recorder.StartInput(), 0);
    ASSERT_EQ(recorder.StartRecord(path, 0), 0);
    EXPECT_EQ(kv::test::ReadFileBytes(path)[22], 2);  // the open file follows the flag
    source.position = 1;
    source.Push(2 * kBlock);
    recorder.UpdateRecordTime(1.0f);
    source.Push(100);
    // Stopping the input hands the tail to the open file.
    recorder.StopInput();
    EXPECT_EQ(recorder.StopRecord(), 0);
    EXPECT_EQ(kv::tools::HeaderChannelFlag(), 0);
    const std::int64_t data = 2 * kBlock + 100;
    const auto bytes = kv::test::ReadFileBytes(path);
    ASSERT_EQ(std::int64_t(bytes.size()), 44 + data);
    auto u32 = [](std::uint32_t v) {
        return std::vector<std::uint8_t>{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                         std::uint8_t(v >> 24)};
    };
    std::vector<std::uint8_t> golden = {'R', 'I', 'F', 'F'};
    for (auto b : u32(std::uint32_t(data + 36))) golden.push_back(b);
    for (char ch : std::string("WAVEfmt ")) golden.push_back(std::uint8_t(ch));
    for (std::uint8_t b : {16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0})
        golden.push_back(b);
    for (char ch : std::string("data")) golden.push_back(std::uint8_t(ch));
    for (auto b : u32(std::uint32_t(data))) golden.push_back(b);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 44), golden);
}

TEST_F(RecorderTest, StartingAgainFinishesTheOpenRecordFirst) {
    ASSERT_EQ(recorder.StartInput(), 0);
    ASSERT_EQ(recorder.StartRecord(path, 0), 0);
    source.position = 1;
    source.Push(kBlock);
    recorder.UpdateRecordTime(1.0f);
    const std::string second = (temp.Path() / "second.wav").string();
    ASSERT_EQ(recorder.StartRecord(second, 0), 0);
    const auto first = kv::test::ReadFileBytes(path);
    ASSERT_EQ(std::int64_t(first.size()), 44 + kBlock);
    EXPECT_EQ(first[40] | first[41] << 8 | first[42] << 16, kBlock);
    EXPECT_EQ(recorder.BytesWritten(), 0);
}

TEST_F(RecorderTest, AByteLimitStopsWritingOnceExceeded) {
    ASSERT_EQ(recorder.StartInput(), 0);
    ASSERT_EQ(recorder.StartRecord(path, 100), 0);
    source.position = 1;
    source.Push(3 * kBlock);
    recorder.UpdateRecordTime(1.0f);
    recorder.UpdateRecordTime(0.0f);
    EXPECT_EQ(recorder.BytesWritten(), kBlock);
}

TEST_F(RecorderTest, ClosedAndRefusedInputs) {
    EXPECT_EQ(recorder.StopInput(), -1);
    EXPECT_EQ(recorder.Peak(), 0);
    EXPECT_EQ(recorder.UpdateRecordTime(0.0f), 0);
    EXPECT_EQ(recorder.StopRecord(), 0);
    source.refuse = true;
    EXPECT_EQ(recorder.StartInput(), kv::tools::kInputOpenFailed);
    EXPECT_EQ(recorder.LastError(), "no recording device");
    EXPECT_FALSE(recorder.InputOpen());
    EXPECT_EQ(recorder.StartRecord((temp.Path() / "no" / "such.wav").string(), 0), -1);
}
