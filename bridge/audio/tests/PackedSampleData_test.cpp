/*
 * Checks a sound decoded from one or two packed chunks inside a block file. Point sets the file
 * name, offsets, sizes and frame bound, and LoadZRK makes the object take them up. After that
 * DecodeNow fills the data on the calling thread, while Request queues the work for the shared
 * decoder thread. Gate holds that thread inside a decode, so the tests can look at queued, running
 * and released states. Open block files and the decoder are shared by the whole process, so the
 * fixture waits for the decoder and closes the files between tests.
 */
#include "bridge/audio/PackedSampleData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "bridge/audio/BlockFiles.h"
#include "bridge/audio/DecoderService.h"
#include "bridge/audio/tests/DecoderGate.h"
#include "bridge/audio/tests/PackedTestData.h"
#include "common/KvIds.h"
#include "testing/ArchiveChunks.h"

using namespace packedtest;

namespace {

// Sets the parameters as a mix load would, LoadZRK last.
void Point(PackedSampleData& p, const std::string& file, Placed left, Placed right, double frames) {
    // A default Placed for the right side passes length 0, which makes the sound mono; a positive
    // right length makes it stereo. Offsets and sizes are narrowed from 64 bits to int, so a block
    // has to stay below 2 GB.
    auto& l = p.Params();
    l.Set(KvId::ZRKFileName, UniText(file.c_str()));
    l.Set(KvId::ZRKLeftOffset, UniInt(static_cast<int>(left.offset)));
    l.Set(KvId::ZrkLeftLength, UniInt(static_cast<int>(left.size)));
    l.Set(KvId::ZRKRightOffset, UniInt(static_cast<int>(right.offset)));
    l.Set(KvId::ZrkRightLength, UniInt(static_cast<int>(right.size)));
    // In spite of the parameter's name, the tests use this value as an upper bound in frames.
    l.Set(KvId::ZRKByteLength, UniDouble(frames));
    l.Set(KvId::LoadZRK, UniDouble(1.0));
}

// Gives the tests a block with a sine chunk at at_[0] and a noise chunk at at_[1], both of 2001
// frames, so that mixing up left and right shows in the samples.
class PackedSampleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starting with no open blocks keeps the handle count and the test of an unopened block
        // independent of earlier tests.
        BlockFiles::CloseAll();
        left_ = Sine(2001, 330);
        right_ = Noise(2001, 9);
        leftChunk_ = Encode(left_);
        rightChunk_ = Encode(right_);
        // WriteBlock puts 100 filler bytes in front, so the first chunk lies at offset 100 and an
        // ignored offset would not go unnoticed.
        at_ = WriteBlock(block_ = dir_.File("block.blk"), {leftChunk_, rightChunk_});
    }
    void TearDown() override {
        // The wait comes first because a decode still running could be reading from a block that
        // CloseAll closes.
        WaitDecoderIdle();
        BlockFiles::CloseAll();
    }

    TempFolder dir_;
    std::string block_;
    std::vector<std::int16_t> left_, right_;
    std::vector<std::uint8_t> leftChunk_, rightChunk_;
    std::vector<Placed> at_;
};

}  // namespace

TEST(PackedSampleDataParamsTest, ElevenEntriesInOrder) {
    PackedSampleData p;
    struct Row {
        KVGUID id;
        PARAMTYPE type;
        const char* name;
    };
    const std::vector<Row> rows = {
        {KvId::UsedAsPad, PT_INT, "Crap"},
        {KvId::ZRKLeftOffset, PT_INT, "Left Offset in file"},
        {KvId::ZRKRightOffset, PT_INT, "Right Offset in file"},
        {KvId::ZrkLeftLength, PT_INT, "Size of left channel"},
        {KvId::ZrkRightLength, PT_INT, "Size of right channel"},
        {KvId::ZRKByteLength, PT_DOUBLE, "Bar length of final data"},
        {KvId::LoadZRK, PT_DOUBLE, "Load zrk when this param is set"},
        {KvId::ZRKFileName, PT_STRING, "The name of the zrk file"},
        {KvId::VimbaBlockId, PT_INT, "Id used for the type of path"},
        {KvId::VimbaPath, PT_STRING, "Constant part of path"},
        {KvId::RelativePath, PT_STRING, "Non Constant part of path"},
    };
    ASSERT_EQ(p.Params().Count(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(p.Params().IdAt(i), rows[std::size_t(i)].id) << i;
        EXPECT_EQ(p.Params().TypeAt(i), rows[std::size_t(i)].type) << i;
        EXPECT_STREQ(p.Params().NameAt(i), rows[std::size_t(i)].name) << i;
    }
    UNIPARAM v = UniInt(0);
    p.Params().Get(KvId::VimbaBlockId, v);
    // The path id starts at -1, so it can be told from the 0 that v held before the call.
    EXPECT_EQ(v.iVal, -1);
    EXPECT_EQ(p.Channels(), 1);
    EXPECT_EQ(p.SampleRate(), 44100);
    EXPECT_EQ(p.Data(), nullptr);
    // As a listener it takes texts and doubles only.
    EXPECT_THROW(p.IntChanged(1), const char*);
    EXPECT_THROW(p.PointerChanged(nullptr), const char*);
}

TEST_F(PackedSampleDataTest, MonoAndStereoDecodeOnTheDecoderThread) {
    struct Case {
        const char* name;
        bool stereo;
    };
    for (const auto& c : std::vector<Case>{{"mono", false}, {"stereo", true}}) {
        PackedSampleData p;
        Point(p, block_, at_[0], c.stereo ? at_[1] : Placed{}, 2001);
        EXPECT_EQ(p.Channels(), c.stereo ? 2 : 1) << c.name;
        {
            // The gate is in place before the request and holds the decode until this scope ends,
            // so the checks inside see the undecoded state whatever the thread timing.
            Gate gate;
            EXPECT_EQ(p.Request(), nullptr) << c.name << ": nothing until decoded";
            gate.WaitStarted(&p);
            EXPECT_EQ(p.Data(), nullptr) << c.name;
            EXPECT_TRUE(p.IsRequested());
            EXPECT_TRUE(p.IsChanged());
        }
        WaitDecoderIdle();
        ASSERT_NE(p.Data(), nullptr) << c.name;
        EXPECT_EQ(p.FramesAvailable(), 2001);
        // The expected samples come from the codec's reference decoder and not from left_ and
        // right_, so the test does not rely on the encoder being lossless.
        const auto refL = Reference(leftChunk_);
        const auto refR = Reference(rightChunk_);
        const int ch = p.Channels();
        for (std::size_t i = 0; i < 2001; ++i) {
            // Samples are interleaved: frame i has its left value at i * ch and, in stereo, its
            // right value at 2 * i + 1.
            ASSERT_EQ(p.Data()[i * std::size_t(ch)], refL[i]) << c.name << i;
            if (c.stereo) {
                ASSERT_EQ(p.Data()[i * 2 + 1], refR[i]) << c.name << i;
            }
        }
    }
}

TEST_F(PackedSampleDataTest, LoadZrkZeroLeavesTheObjectUntouched) {
    PackedSampleData p;
    Point(p, block_, at_[0], {}, 2001);
    p.DecodeNow();
    ASSERT_NE(p.Data(), nullptr);
    const auto* before = p.Data();
    // A left length of 5 would cut the chunk short, but setting LoadZRK to 0.0 does not take it
    // up: the data pointer and the 2001 frames stay.
    p.Params().Set(KvId::ZrkLeftLength, UniInt(5));
    p.Params().Set(KvId::LoadZRK, UniDouble(0.0));
    EXPECT_EQ(p.Data(), before);
    EXPECT_EQ(p.DecodedFrames(), 2001);
}

TEST_F(PackedSampleDataTest, NoUsableLengthMeansNoDecode) {
    struct Case {
        const char* name;
        int leftSize;
        double frames;
    };
    // None of these may reach the decoder. NaN compares false with every number, so a plain check
    // for <= 0 would let it through, and 1e12 does not fit a 32-bit count.
    const std::vector<Case> cases = {
        {"left length 0", 0, 2001},
        {"left length negative", -4, 2001},
        {"frames 0", int(at_[0].size), 0},
        {"frames negative", int(at_[0].size), -5},
        {"frames not a number", int(at_[0].size), std::numeric_limits<double>::quiet_NaN()},
        {"frames beyond the limit", int(at_[0].size), 1e12},
    };
    for (const auto& c : cases) {
        PackedSampleData p;
        Point(p, block_, {at_[0].offset, c.leftSize}, {}, c.frames);
        EXPECT_EQ(p.FramesAvailable(), 0) << c.name;
        EXPECT_FALSE(p.IsRequested()) << c.name;
        p.DecodeNow();
        EXPECT_EQ(p.Data(), nullptr) << c.name;
        EXPECT_EQ(DecoderService::Instance().Pending(), 0u) << c.name;
    }
}

TEST_F(PackedSampleDataTest, SameBlockSharesOneHandle) {
    PackedSampleData a, b;
    Point(a, block_, at_[0], {}, 2001);
    Point(b, block_, at_[1], {}, 2001);
    // The two sounds use different chunks, but the file is the same, so one open handle serves
    // both.
    EXPECT_EQ(BlockFiles::Count(), 1u);
}

TEST_F(PackedSampleDataTest, BlockNotOpenPlaysAsSilence) {
    PackedSampleData p;
    // No file name: the name is built from the path parts and never opened here.
    p.Params().Set(KvId::RelativePath, UniText(dir_.File("").c_str()));
    p.Params().Set(KvId::VimbaPath, UniText("block.blk"));
    p.Params().Set(KvId::ZrkLeftLength, UniInt(int(at_[0].size)));
    p.Params().Set(KvId::ZrkRightLength, UniInt(int(at_[1].size)));
    p.Params().Set(KvId::ZRKByteLength, UniDouble(2001));
    p.Params().Set(KvId::LoadZRK, UniDouble(1));
    // The built name is RelativePath followed directly by VimbaPath, here the folder and then
    // "block.blk".
    EXPECT_EQ(p.FileName(), block_);
    EXPECT_EQ(p.Channels(), 2);
    // This call changes the object: with the block not open it gives 0 frames and the sound falls
    // back from two channels to one, as the next line shows.
    EXPECT_EQ(p.FramesAvailable(), 0);
    EXPECT_EQ(p.Channels(), 1);
    EXPECT_FALSE(p.IsRequested());
    // Once some other sample opened the block, the built name finds it.
    PackedSampleData opener;
    opener.SetFileName(block_.c_str());
    p.Params().Set(KvId::ZRKLeftOffset, UniInt(int(at_[0].offset)));
    p.Params().Set(KvId::ZRKRightOffset, UniInt(int(at_[1].offset)));
    // Setting LoadZRK again is what takes up the new offsets and looks for the block once more.
    p.Params().Set(KvId::LoadZRK, UniDouble(1));
    p.DecodeNow();
    EXPECT_EQ(p.DecodedFrames(), 2001);
}

TEST_F(PackedSampleDataTest, DecodeNowFailsCleanlyOnAWrongMagic) {
    PackedSampleData p;
    // Starting one byte late spoils the magic, and taking one byte off the size keeps the end
    // inside the chunk.
    Point(p, block_, {at_[0].offset + 1, at_[0].size - 1}, {}, 2001);
    p.DecodeNow();
    EXPECT_EQ(p.Data(), nullptr);
    EXPECT_EQ(p.DecodedFrames(), 0);
    EXPECT_EQ(p.Channels(), 1);
    // The worker publishes the silent output instead.
    PackedSampleData q;
    Point(q, block_, {at_[0].offset + 1, at_[0].size - 1}, {}, 100);
    q.Request();
    WaitDecoderIdle();
    ASSERT_NE(q.Data(), nullptr);
    // The worker's output has the 100 frames asked for, all zero, whereas DecodeNow above left the
    // data null with 0 frames.
    EXPECT_EQ(std::count(q.Data(), q.Data() + 100, 0), 100);
}

// The decoded frames never exceed what the chunk holds, mono or stereo.
TEST_F(PackedSampleDataTest, DecodedFramesAreLimitedToTheChunksSamples) {
    for (bool stereo : {false, true}) {
        PackedSampleData p;
        Point(p, block_, at_[0], stereo ? at_[1] : Placed{}, 3000);
        p.DecodeNow();
        // The chunk holds 2001 samples per channel, fewer than the bound of 3000. DecodedFrames
        // reports what was there, while Frames keeps the stored bound.
        EXPECT_EQ(p.DecodedFrames(), 2001) << stereo;
        EXPECT_EQ(p.Frames(), 3000) << stereo;
    }
}

TEST_F(PackedSampleDataTest, DecodeNowTakesBackAQueuedRequest) {
    PackedSampleData holder, p;
    Point(holder, block_, at_[0], {}, 2001);
    Point(p, block_, at_[1], {}, 2001);
    {
        Gate gate;
        // The holder occupies the decoder thread, so the request made by p below can only wait in
        // the queue.
        holder.Request();
        gate.WaitStarted(&holder);
        p.Request();
        EXPECT_TRUE(p.IsRequested());
        p.DecodeNow();  // does not wait for the held decode
        ASSERT_NE(p.Data(), nullptr);
        EXPECT_EQ(p.DecodedFrames(), 2001);
        // Two requests were pending; p took its own back when it decoded here, which leaves one.
        EXPECT_EQ(DecoderService::Instance().Pending(), 1u) << "only the held decode is left";
    }
    WaitDecoderIdle();
    EXPECT_NE(holder.Data(), nullptr);
}

TEST_F(PackedSampleDataTest, ReleaseDuringARunningDecodeNeverPublishes) {
    PackedSampleData p;
    Point(p, block_, at_[0], at_[1], 2001);
    {
        Gate gate;
        p.Request();
        // Waiting for the start makes sure Release meets a running decode and not a queued one,
        // which could simply be removed.
        gate.WaitStarted(&p);
        EXPECT_TRUE(p.IsBusy());
        p.Release();
        EXPECT_FALSE(p.IsRequested());
        // The decode has to finish after Release for the test to show that its result is thrown
        // away.
        gate.Open();
        WaitDecoderIdle();
    }
    EXPECT_EQ(p.Data(), nullptr);
    EXPECT_FALSE(p.IsBusy());
    // A later request decodes again.
    p.Request();
    WaitDecoderIdle();
    EXPECT_NE(p.Data(), nullptr);
    EXPECT_EQ(p.FramesAvailable(), 2001);
}

TEST_F(PackedSampleDataTest, DestroyedWhileQueuedOrRunningLeavesNothingBehind) {
    auto running = std::make_unique<PackedSampleData>();
    auto queued = std::make_unique<PackedSampleData>();
    Point(*running, block_, at_[0], {}, 2001);
    Point(*queued, block_, at_[1], {}, 2001);
    Gate gate;
    running->Request();
    gate.WaitStarted(running.get());
    queued->Request();
    EXPECT_EQ(DecoderService::Instance().Pending(), 2u);
    queued.reset();
    EXPECT_EQ(DecoderService::Instance().Pending(), 1u) << "the queued request went with its object";
    // The reset below blocks this thread until the held decode ends, so another thread has to open
    // the gate. The 20 ms delay makes it likely that the reset is already waiting by then.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
    });
    running.reset();  // waits for the held decode, which then publishes nothing
    opener.join();
    WaitDecoderIdle();
}

// The stored length is a bound, often four times the frames (a byte count of
// 16-bit stereo): the decoder thread and decode-now both give the chunk's
// real length and the same samples.
TEST_F(PackedSampleDataTest, BothDecodePathsGiveTheChunksRealLength) {
    struct Case {
        const char* name;
        bool stereo;
        double stored;
        int frames;
    };
    // The smaller of the stored bound and the chunk's length wins: 2001 * 4 = 8004 gives way to
    // 2001, while 1500 cuts the chunk short.
    const std::vector<Case> cases = {
        {"mono, stored as bytes", false, 2001 * 4, 2001},
        {"stereo, stored as bytes", true, 2001 * 4, 2001},
        {"stereo, stored shorter", true, 1500, 1500},
    };
    for (const auto& c : cases) {
        PackedSampleData now, background;
        Point(now, block_, at_[0], c.stereo ? at_[1] : Placed{}, c.stored);
        Point(background, block_, at_[0], c.stereo ? at_[1] : Placed{}, c.stored);
        now.DecodeNow();
        background.Request();
        WaitDecoderIdle();
        ASSERT_NE(now.Data(), nullptr) << c.name;
        ASSERT_NE(background.Data(), nullptr) << c.name;
        EXPECT_EQ(now.DecodedFrames(), c.frames) << c.name;
        EXPECT_EQ(background.DecodedFrames(), c.frames) << c.name;
        EXPECT_EQ(background.FramesAvailable(), c.frames) << c.name;
        // Counts samples, not frames: 1500 stereo frames make 3000 values to compare.
        const std::size_t n = std::size_t(c.frames) * std::size_t(now.Channels());
        EXPECT_TRUE(std::equal(now.Data(), now.Data() + n, background.Data())) << c.name;
    }
}

// Archive chunks with the wider codes (escapes 244..254, single steps) and
// with steps past full scale (held at full scale, never wrapped) decode to
// the same samples as the song engine plays (its test uses the same chunks).
TEST_F(PackedSampleDataTest, ArchiveChunksDecodeToTheirSamples) {
    for (const auto& [name, c] :
         {std::pair{"wide codes", kv::test::WideCodeSample()}, std::pair{"overshoot", kv::test::OvershootSample()}}) {
        const auto at = WriteBlock(dir_.File("hand.blk"), {c.chunk});
        // Both rounds write the same file name, so a handle left from the first round is closed
        // and the rewritten file is opened anew.
        BlockFiles::CloseAll();
        PackedSampleData now, background;
        // The stored length is again just a bound; the count expected below is that of the chunk's
        // own samples.
        Point(now, dir_.File("hand.blk"), at[0], {}, 75600);
        Point(background, dir_.File("hand.blk"), at[0], {}, 75600);
        now.DecodeNow();
        background.Request();
        WaitDecoderIdle();
        for (const PackedSampleData* p : {&now, &background}) {
            ASSERT_NE(p->Data(), nullptr) << name;
            ASSERT_EQ(p->DecodedFrames(), static_cast<int>(c.samples.size())) << name;
            EXPECT_TRUE(std::equal(c.samples.begin(), c.samples.end(), p->Data())) << name;
        }
    }
}
