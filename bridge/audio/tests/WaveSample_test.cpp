/*
 * Checks a sample that is either a WAV file or a packed sound kept in a block file. The path's
 * ending picks the kind, and a packed sound is then located by parameters for its block, offsets,
 * lengths and frame count. Its decoding runs in DecoderService, so a test asks with Data(), waits
 * until nothing is pending and asks again, whereas switching to reverse is expected to give its
 * result at once. Open block files are shared across samples and close with the last packed one,
 * so the fixture also closes them around each test.
 */
#include "bridge/audio/WaveSample.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bridge/audio/BlockFiles.h"
#include "bridge/audio/DecoderService.h"
#include "bridge/audio/tests/PackedTestData.h"
#include "common/KvIds.h"

using namespace packedtest;

namespace {

// Gives up silently after 5000 waits of at least a millisecond each, so a stuck decode shows up as
// a failed check in the caller and not as a hang.
void WaitIdle() {
    for (int i = 0; i < 5000 && DecoderService::Instance().Pending() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Makes w a packed sample and tells it where its channels lie in the block. LoadZRK is set last,
// once the place and frame count are known. A mono sound passes an empty right and then reports
// one channel.
void PointPacked(WaveSample& w, const std::string& block, Placed left, Placed right, int frames) {
    w.SetFilePath(block.c_str());
    w.SetParam(KvId::ZRKFileName, UniText(block.c_str()));
    w.SetParam(KvId::ZRKLeftOffset, UniInt(int(left.offset)));
    w.SetParam(KvId::ZrkLeftLength, UniInt(int(left.size)));
    w.SetParam(KvId::ZRKRightOffset, UniInt(int(right.offset)));
    w.SetParam(KvId::ZrkRightLength, UniInt(int(right.size)));
    w.SetParam(KvId::ZRKByteLength, UniDouble(frames));
    w.SetParam(KvId::LoadZRK, UniDouble(1));
}

class WaveSampleTest : public ::testing::Test {
protected:
    void SetUp() override { BlockFiles::CloseAll(); }
    // Waits first, so that no decode is still reading a block file when the files are closed. The
    // folder goes later still, with the fixture itself.
    void TearDown() override {
        WaitIdle();
        BlockFiles::CloseAll();
    }
    TempFolder dir_;
};

}  // namespace

TEST_F(WaveSampleTest, PathEndingDecidesTheKind) {
    WriteWav(dir_.File("loop.WAV"), std::vector<std::int16_t>(200, 7), 2);
    struct Case {
        const char* path;
        bool packed;
        bool changesPath;
    };
    // The ending is matched without regard to case. An .ini path is ignored and leaves the stored
    // path empty; the endings that are neither .wav nor .ini, or are absent, make the sample
    // packed, even though no such file exists here.
    const std::vector<Case> cases = {
        {"loop.WAV", false, true}, {"settings.ini", false, false}, {"SETTINGS.INI", false, false},
        {"block.zrk", true, true}, {"noextension", true, true},
    };
    for (const auto& c : cases) {
        // Taken anew in each pass, since the sample of the pass before has been destroyed and has
        // left the count.
        const int before = WaveSample::PackedCount();
        WaveSample w;
        const std::string path = c.path == std::string("loop.WAV") ? dir_.File("loop.WAV") : c.path;
        w.SetFilePath(path.c_str());
        EXPECT_EQ(w.IsPacked(), c.packed) << c.path;
        EXPECT_EQ(WaveSample::PackedCount(), before + (c.packed ? 1 : 0)) << c.path;
        EXPECT_EQ(std::string(w.GetFilePath()), c.changesPath ? path : "") << c.path;
        if (std::string(c.path) == "loop.WAV") {
            EXPECT_EQ(w.Frames(), 100);
            EXPECT_EQ(w.Channels(), 2);
            EXPECT_EQ(w.SampleRate(), 44100);
            EXPECT_EQ(w.Data()[0], 7);
        }
    }
}

TEST_F(WaveSampleTest, ReportsThePackedDataParameters) {
    WaveSample w;
    EXPECT_EQ(w.GetParamCnt(), 11);
    KVGUID id{};
    w.GetParamGUID(6, id);
    EXPECT_EQ(id, KvId::LoadZRK);
    EXPECT_STREQ(w.GetParamDescr(7), "The name of the zrk file");
    EXPECT_EQ(w.GetParamType(5), PT_DOUBLE);
    w.GetModuleGUID(id);
    EXPECT_EQ(id, KvId::AudioEngine);
    // Both calls answer the same number, so the result is no running reference count. The sample
    // lives on the stack here.
    EXPECT_EQ(w.AddRef(), 42);
    EXPECT_EQ(w.Release(), 42);
}

// A stereo sound whose last 300 frames are silent plays reversed with
// frames - 300 frames, starting at its first sounding frame; as a WAV file
// and as a packed sample.
TEST_F(WaveSampleTest, ReversedSoundSkipsTheSilentTail) {
    const int sounding = 1001, silent = 300;
    // Left alternates 1, 2, 1, ... and right -1, -2, -1, ... (in the codec's
    // units) for 1001 frames, then both fall to 0 and stay there.
    auto channel = [&](std::int16_t start, std::uint8_t up, std::uint8_t down) {
        std::vector<std::uint8_t> codes = {245, 1, up, down};
        // Both run lengths are whole divisions: (1001 - 1) / 2 - 1 = 499 here and (300 - 10) / 5 =
        // 58 below. An even sounding, or a silent that is no multiple of 5, would be rounded down
        // and no longer match the count given to HandChunk.
        codes.insert(codes.end(), (sounding - 1) / 2 - 1, 1);
        codes.insert(codes.end(), {245, 2, down, 128, 245, 3, 128, 128, 3, 3, 3});
        codes.insert(codes.end(), (silent - 10) / 5, 0);
        return HandChunk(sounding + silent, start, codes);
    };
    const auto at = WriteBlock(dir_.File("tail.blk"), {channel(1, 129, 127), channel(-1, 127, 129)});
    std::vector<std::int16_t> stereo;
    for (int f = 0; f < sounding + silent; ++f) {
        // One codec unit comes out as 4, so the frames run 4, 8, 4, ... and this one array is the
        // expected result for both kinds.
        const std::int16_t v = f < sounding ? static_cast<std::int16_t>(4 * (1 + f % 2)) : 0;
        stereo.push_back(v);
        stereo.push_back(static_cast<std::int16_t>(-v));
    }
    WriteWav(dir_.File("tail.wav"), stereo, 2);

    for (bool packed : {false, true}) {
        WaveSample w;
        if (packed) {
            PointPacked(w, dir_.File("tail.blk"), at[0], at[1], sounding + silent);
        } else {
            w.SetFilePath(dir_.File("tail.wav").c_str());
        }
        // There is no wait for the decoder after this call: the packed sound must have its
        // reversed copy by the time the checks below run.
        w.SetReverse(true);
        EXPECT_EQ(w.LeadingSilence(), silent) << packed;
        ASSERT_EQ(w.Frames(), sounding) << packed;
        EXPECT_EQ(w.Channels(), 2);
        const kv::Pcm16Ptr d = w.Data();
        ASSERT_NE(d, nullptr);
        // The last sounding frame comes first.
        for (int f = 0; f < sounding; ++f) {
            // Reversed frame 0 is compared with frame 1000 of the original, and frame 1000 with
            // frame 0.
            ASSERT_EQ(d[2 * f], stereo[std::size_t(2 * (sounding - 1 - f))]) << packed << " frame " << f;
            ASSERT_EQ(d[2 * f + 1], stereo[std::size_t(2 * (sounding - 1 - f) + 1)]) << packed << " frame " << f;
        }
        EXPECT_TRUE(w.SampleChanged());
        // Off plays forward again; on again reuses the copy.
        w.SetReverse(false);
        EXPECT_EQ(w.LeadingSilence(), silent);
        w.SetReverse(true);
        // Compares the pointers, not the samples: a copy made afresh could hold the same values at
        // another address.
        EXPECT_EQ(w.Data(), d);
    }
}

TEST_F(WaveSampleTest, NewPathDropsTheReversedCopy) {
    WriteWav(dir_.File("a.wav"), {1, 2, 3}, 1);
    WaveSample w;
    w.SetFilePath(dir_.File("a.wav").c_str());
    w.SetReverse(true);
    EXPECT_EQ(w.Frames(), 3);
    EXPECT_EQ(w.Data()[0], 3);
    // Even the same path drops the copy. The reverse flag stays on, but the sample is empty until
    // SetReverse(true) is called again.
    w.SetFilePath(dir_.File("a.wav").c_str());
    EXPECT_TRUE(w.IsReversed());
    EXPECT_EQ(w.Data(), nullptr);
    EXPECT_EQ(w.Frames(), 0);
    w.SetReverse(true);
    EXPECT_EQ(w.Frames(), 3);
}

TEST_F(WaveSampleTest, ReversingAPackedSoundThatCannotDecodeGivesSilence) {
    // 50 bytes that do not decode, announced as 1000 frames. The sample must report 0 frames, not
    // the announced count.
    const auto at = WriteBlock(dir_.File("bad.blk"), {std::vector<std::uint8_t>(50, 'q')});
    WaveSample w;
    PointPacked(w, dir_.File("bad.blk"), at[0], {}, 1000);
    w.SetReverse(true);
    EXPECT_EQ(w.Frames(), 0);
    EXPECT_EQ(w.Data(), nullptr);
}

TEST_F(WaveSampleTest, PackedSoundDecodesInTheBackground) {
    const auto x = Sine(4001, 200);
    const auto at = WriteBlock(dir_.File("s.blk"), {Encode(x)});
    WaveSample w;
    PointPacked(w, dir_.File("s.blk"), at[0], {}, 4001);
    w.Data();  // asks for the decode
    WaitIdle();
    ASSERT_NE(w.Data(), nullptr);
    EXPECT_EQ(w.Frames(), 4001);
    EXPECT_EQ(w.Channels(), 1);
    EXPECT_EQ(w.SampleRate(), 44100);
    w.ReleasePackedData();
    // Looked up through Packed(), because Data() on the sample itself is the call that asks for a
    // decode.
    EXPECT_EQ(w.Packed().Data(), nullptr);
}

TEST_F(WaveSampleTest, LastPackedSampleClosesTheBlockFiles) {
    const auto at = WriteBlock(dir_.File("c.blk"), {Encode(Sine(101, 200))});
    const int before = WaveSample::PackedCount();
    auto a = std::make_unique<WaveSample>();
    auto b = std::make_unique<WaveSample>();
    PointPacked(*a, dir_.File("c.blk"), at[0], {}, 101);
    PointPacked(*b, dir_.File("c.blk"), at[0], {}, 101);
    // Setting a packed path again does not count the sample twice.
    b->SetFilePath(dir_.File("c.blk").c_str());
    EXPECT_EQ(WaveSample::PackedCount(), before + 2);
    // Both samples use the same block, which is opened once and shared.
    EXPECT_EQ(BlockFiles::Count(), 1u);
    a->Data();
    a.reset();
    EXPECT_EQ(BlockFiles::Count(), 1u);
    b.reset();
    EXPECT_EQ(WaveSample::PackedCount(), before);
    // Packed samples alive elsewhere in the program would keep the files open, so this holds only
    // if the count started at zero.
    if (before == 0) {
        EXPECT_EQ(BlockFiles::Count(), 0u);
    }
}
