/*
 * Tests audio rendering from single nodes up to playback and file output. A chain is pulled from
 * its root: a context carries a frame range and a position in beats down to the inputs, which fill
 * the range and may move its end back when they produce less. Node tests pass hand-made blocks,
 * player tests use a null device or call Render directly, and writer tests read back a temporary
 * file. Nodes are attached by pointer, so a playing DAC is closed before they go away.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include "bridge/audio/RenderDynamics.h"
#include "bridge/audio/RenderEffects.h"
#include "bridge/audio/RenderPlayer.h"
#include "bridge/audio/RenderTransport.h"
#include "bridge/audio/RenderWavWriter.h"
#include "bridge/audio/WaveFile.h"
#include "bridge/audio/tests/RenderTestNodes.h"
#include "bridge/audio/tests/WaveTestFiles.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/FileBytes.h"
#include "testing/OtherThread.h"

using rendertest::Recorder;

namespace {

// 100 frames per beat keeps the arithmetic of the cases readable.
constexpr double kRate = 100.0;
constexpr double kTempo = 1.0;

// The context only points into buffer. The tempo goes in before the position: SetBeats yields no
// seconds while the tempo is 0.
RenderContext Block(std::vector<StereoFrame>& buffer, double beats = 0.0) {
    RenderContext c;
    c.SetTempo(kTempo);
    c.sampleRate = kRate;
    c.SetBeats(beats);
    c.begin = buffer.data();
    c.end = buffer.data() + buffer.size();
    return c;
}

}  // namespace

TEST(RenderConversion, FloatToSixteenBitTable) {
    struct Case {
        float in;
        std::int16_t out;
    } cases[] = {{1.0f, 32767}, {-1.0f, -32768}, {-0.5f, -16384},    {0.99999f, 32767},
                 {2.0f, 32767}, {-3.0f, -32768}, {0.0f, 0},          {1e-34f, 0},
                 {0.5f, 16384}, {-0.00002f, 0},  {std::nanf(""), 0}, {0.25f, 8192}};
    // Scaling is by 32768, cut toward zero and clamped: 0.5 gives 16384, 1.0 would give 32768 and
    // is held at 32767, and -0.00002 gives about -0.66, which becomes 0 and not -1. NaN must come
    // out as silence.
    for (const auto& c : cases) EXPECT_EQ(ToPcm16(c.in), c.out) << c.in;
}

TEST(RenderContext, PositionsFollowTheTempo) {
    RenderContext c;
    EXPECT_EQ(c.beats, 0.0);
    EXPECT_EQ(c.tempo, 0.0);
    c.SetBeats(3.0);  // no tempo yet: no seconds
    EXPECT_EQ(c.seconds, 0.0);
    c.SetTempo(7.0 / 3.0);
    c.SetBeats(7.0);
    EXPECT_DOUBLE_EQ(c.seconds, 3.0);
    c.sampleRate = 44100.0;
    c.Advance(44100);
    EXPECT_DOUBLE_EQ(c.seconds, 4.0);
    EXPECT_DOUBLE_EQ(c.beats, 4.0 * 7.0 / 3.0);
}

TEST(LoopNode, SplitsTheBlockAtTheExactFrameAndRestartsAtTheLoopStart) {
    TransportNode transport;
    Recorder rec;
    transport.Loop().SetInput(&rec);
    transport.Loop().SetLoop(0.5, 1.5);
    transport.Loop().EnableLoop(true);
    std::vector<StereoFrame> buf(64);
    rec.Start(buf.data());
    for (int block = 0; block < 3; ++block) {
        RenderContext c = Block(buf);
        // Every block comes in at beat 0; the transport puts in its own running position, which is
        // how the third call gets to 1.28.
        transport.Process(c);
        EXPECT_EQ(c.end, buf.data() + 64);
    }
    // Blocks at frames 0, 64, 128: the loop end (frame 150) falls 22 frames
    // into the third; the rest of that block plays from 0.5 with a reset.
    ASSERT_EQ(rec.calls.size(), 4u);
    EXPECT_TRUE(rec.calls[0].reset);  // the loop node's first block starts clean
    EXPECT_NEAR(rec.calls[2].beats, 1.28, 1e-9);
    EXPECT_EQ(rec.calls[2].frames, 22);
    EXPECT_FALSE(rec.calls[2].reset);
    EXPECT_EQ(rec.calls[3].offset, 22);
    EXPECT_EQ(rec.calls[3].frames, 42);
    EXPECT_DOUBLE_EQ(rec.calls[3].beats, 0.5);
    EXPECT_TRUE(rec.calls[3].reset);
    EXPECT_NEAR(transport.State().position.load(), 0.92, 1e-9);
}

TEST(LoopNode, WithLoopingOffTimeRunsOnPastTheEnd) {
    TransportNode transport;
    Recorder rec;
    rec.produce = 10;  // fills only part of what it is asked
    transport.Loop().SetInput(&rec);
    transport.Loop().SetLoop(0.0, 1.5);
    std::vector<StereoFrame> buf(64);
    for (int block = 0; block < 4; ++block) {
        RenderContext c = Block(buf);
        transport.Process(c);
    }
    // Four blocks make five calls: the third is still split at frame 150, but its second part runs
    // on without a reset. The position ends at 4 x 64 frames, 2.56 beats, counting frames asked
    // for and not the 10 produced.
    ASSERT_EQ(rec.calls.size(), 5u);
    EXPECT_EQ(rec.calls[2].frames, 22);
    EXPECT_DOUBLE_EQ(rec.calls[3].beats, 1.5);
    EXPECT_FALSE(rec.calls[3].reset);
    // Frames the input left empty before the split carry the render silence.
    EXPECT_NEAR(transport.State().position.load(), 2.56, 1e-9);
}

TEST(LoopNode, LoopShorterThanAFrameDoesNotSpinForever) {
    TransportNode transport;
    Recorder rec;
    transport.Loop().SetInput(&rec);
    // 0.005 beats is half a frame, so a turn of the loop may hold no whole frame and splitting at
    // each turn would make no progress.
    transport.Loop().SetLoop(0.1, 0.105);
    transport.Loop().EnableLoop(true);
    std::vector<StereoFrame> buf(64);
    RenderContext c = Block(buf);
    transport.Process(c);
    EXPECT_LE(rec.calls.size(), 3u);
    EXPECT_EQ(c.end, buf.data() + 64);
}

namespace {
struct PositionLog : PositionObserver {
    void PositionIs(double beats) override { seen.push_back(beats); }
    std::vector<double> seen;
};
}  // namespace

TEST(TransportNode, RestartResetsAtTheStartPositionAndSwallowsFailures) {
    TransportNode transport;
    PositionLog first, second;
    transport.State().observer1 = &first;
    transport.State().observer2 = &second;
    rendertest::Thrower thrower;
    transport.Loop().SetInput(&thrower);
    transport.Loop().SetLoop(0.0, 100.0);
    std::vector<StereoFrame> buf(16);
    transport.Restart(8.0);
    RenderContext c = Block(buf);
    EXPECT_NO_THROW(transport.Process(c));
    // The reset is used up within the block, not left set for the caller. Both observers hear the
    // start position even though the input throws.
    EXPECT_FALSE(c.reset);
    EXPECT_DOUBLE_EQ(transport.ReportedPosition(), 8.0);
    EXPECT_EQ(first.seen, std::vector<double>{8.0});
    EXPECT_EQ(second.seen, std::vector<double>{8.0});
}

TEST(LimiterNode, HoldsAPeakAtFullScaleOnItsChannelOnly) {
    rendertest::Pattern input({{0.5f, 0.5f}, {2.0f, 0.5f}, {0.5f, -0.25f}});
    LimiterNode limiter;
    limiter.SetInput(&input);
    std::vector<StereoFrame> buf(3);
    RenderContext c = Block(buf);
    limiter.Process(c);
    // The peak of 2.0 brings the left gain down to 0.5 on that very frame, giving 1.0. One
    // recovery step, 0.5 x 0.99999 + 0.00001 = 0.500005, comes before the third frame is scaled.
    EXPECT_FLOAT_EQ(buf[1].left, 1.0f);
    EXPECT_FLOAT_EQ(buf[1].right, 0.5f);
    EXPECT_FLOAT_EQ(limiter.GainLeft(), 0.5f * 0.99999f + 0.00001f);
    EXPECT_FLOAT_EQ(buf[2].left, 0.5f * limiter.GainLeft());
    EXPECT_FLOAT_EQ(limiter.GainRight(), 1.0f);
}

TEST(VolumeControl, VolumesTable) {
    struct Case {
        double volume;
        float gain;
    } cases[] = {{0.5, 0.5f}, {0.00005, 1e-34f}, {0.0, 1e-34f}, {1.0, 1.0f}};
    // Volumes close to 0 end at 1e-34. EXPECT_FLOAT_EQ counts in units in the last place, so a
    // plain 0 would not pass for it.
    for (const auto& k : cases) {
        VolumeControl v;
        v.SetVolume(k.volume);
        EXPECT_FLOAT_EQ(v.Gain(), k.gain) << k.volume;
    }
    VolumeControl deferred;
    deferred.SetDeferred(true);
    deferred.SetVolume(0.5);
    EXPECT_EQ(deferred.Gain(), 0.0f);
    EXPECT_EQ(deferred.DeferredValue(), 0.5);
    try {
        deferred.IntChanged(1);
        FAIL();
    } catch (const char* m) {
        EXPECT_STREQ(m, "type mismatch");
    }
}

TEST(VolumeControl, ZeroGainRendersNothingButTheInputKeepsTime) {
    VolumeControl v;
    Recorder rec;
    v.SetInput(&rec);
    std::vector<StereoFrame> buf(8);
    RenderContext c = Block(buf);
    // No volume has been set, so the gain is still exactly 0. The end is pulled back to mark the
    // block empty, yet the input is called once.
    v.Process(c);
    EXPECT_EQ(c.end, c.begin);
    ASSERT_EQ(rec.calls.size(), 1u);
    // Leaving 0 restarts the chain below once.
    v.SetVolume(0.5);
    c = Block(buf);
    v.Process(c);
    EXPECT_TRUE(rec.calls[1].reset);
    EXPECT_FLOAT_EQ(buf[0].left, 0.125f);
}

TEST(EffectNode, StaccatoDecaysByHalfIn4725Frames) {
    Recorder rec;
    rec.level = 1.0f;
    EffectNode fx;
    fx.SetInput(&rec);
    fx.Enable(EffectNode::Staccato, true);
    // One frame more than the half time, so index 4725 lies 4725 decay steps after the first
    // frame. The decay counts frames, whatever the sample rate.
    std::vector<StereoFrame> buf(4726);
    RenderContext c = Block(buf);
    fx.Process(c);
    EXPECT_FLOAT_EQ(buf[0].left, 1.0f);
    EXPECT_NEAR(buf[4725].left, 0.5f, 1e-3f);
    fx.RestartStaccato();
    EXPECT_FLOAT_EQ(fx.StaccatoLevel().current, 1.0f);
}

TEST(EffectNode, VibratoDelaysWithoutDrySignal) {
    // An impulse at frame 0: at phase 0 the delay is 0 frames (d = 1).
    rendertest::Pattern input({{1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
    EffectNode fx;
    fx.SetInput(&input);
    fx.Enable(EffectNode::Vibrato, true);
    std::vector<StereoFrame> buf(4);
    RenderContext c = Block(buf);
    fx.Process(c);
    // With the undelayed signal mixed in at full level this would be 2.0.
    EXPECT_NEAR(buf[0].left, 1.0f, 1e-5f);
    EXPECT_NEAR(buf[1].left, 0.0f, 1e-3f);
}

// ---- the player through a DAC on the null device

namespace {

// The player gets the device's address, so the device is declared first: it is built before the
// player and destroyed after it.
class PlayerFixture : public ::testing::Test {
protected:
    static constexpr int kBlock = 128;
    kv::sound::NullSoundDevice device;
    RenderPlayer player{&device, kBlock};
};

}  // namespace

TEST_F(PlayerFixture, RendersTheChainAndPadsWhatItLeftOut) {
    Recorder rec;
    rec.level = 0.5f;
    rec.produce = 100;
    player.SetRoot(&rec);
    player.SetTempo(7.0 / 3.0);
    player.RequestReset();
    player.Dac().Start();
    device.Advance(kBlock);
    auto s = device.TakeCaptured();
    // Samples are interleaved: frame n is at 2n and 2n + 1. The node fills 100 of the 128 frames,
    // so from frame 100 on the player has to write zeros.
    ASSERT_EQ(s.size(), std::size_t(2 * kBlock));
    EXPECT_EQ(s[0], 16384);
    EXPECT_EQ(s[1], -16384);
    EXPECT_EQ(s[2 * 99], 16384);
    EXPECT_EQ(s[2 * 100], 0);
    player.Dac().Close();
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_TRUE(rec.calls[0].reset);
}

TEST_F(PlayerFixture, FailingChainGivesSilenceAndKeepsPlaying) {
    rendertest::Thrower thrower;
    player.SetRoot(&thrower);
    player.Dac().Start();
    device.Advance(2 * kBlock);
    auto s = device.TakeCaptured();
    for (auto v : s) ASSERT_EQ(v, 0);
    EXPECT_TRUE(player.Dac().IsEnabled());
    player.Dac().Close();  // before the chain goes out of scope
}

TEST_F(PlayerFixture, WithoutARootTheDacPlaysSilence) {
    player.Dac().Start();
    device.Advance(kBlock);
    for (auto v : device.TakeCaptured()) ASSERT_EQ(v, 0);
}

namespace {
// Holds a lock on a thread of its own (a std::mutex may not be tried by its
// owner) until Release; Release comes at the latest after a few seconds, so a
// render that waited for the lock would see `released` set.
class LockHolder {
public:
    explicit LockHolder(EventLock& lock)
        : thread_([this, &lock] {
              std::unique_lock own(lock);
              std::unique_lock m(mutex_);
              held_ = true;
              changed_.notify_all();
              // Waiting gives up mutex_ but keeps own, so the lock under test stays held. The
              // predicate lets spurious wake-ups pass.
              changed_.wait_for(m, std::chrono::seconds(5), [this] { return release_; });
              // Set before own unlocks at the end of the scope: whoever had to wait for the lock
              // already sees true.
              released = true;
          }) {
        std::unique_lock m(mutex_);
        changed_.wait(m, [this] { return held_; });
    }
    ~LockHolder() { Release(); }
    void Release() {
        {
            std::lock_guard m(mutex_);
            release_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    std::atomic<bool> released{false};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool release_ = false;
    // Must stay the last member: the thread starts while it is being constructed and uses the
    // mutex, the condition and the flags, which have to exist by then.
    std::thread thread_;
};
}  // namespace

TEST_F(PlayerFixture, BlockWhileAChangeHoldsTheLockIsSilenceWithoutWaiting) {
    Recorder rec;
    rec.level = 0.5f;
    EventLock lock;
    player.SetRoot(&rec);
    player.SetRenderLock(&lock);
    player.RequestReset();
    // Filled with 7 so that silence has to be written, not just left in place.
    std::vector<std::int16_t> out(2 * kBlock, 7);
    {
        LockHolder holder(lock);
        // Render runs on this thread, as the DAC is not started. It reports a full block even when
        // it skips the chain.
        EXPECT_EQ(player.Render(out.data(), kBlock), kBlock);
        EXPECT_FALSE(holder.released.load());
    }
    for (auto v : out) ASSERT_EQ(v, 0);
    EXPECT_TRUE(rec.calls.empty());
    // Once the lock is free the chain plays on, and the reset asked for before
    // the skipped block still comes.
    EXPECT_EQ(player.Render(out.data(), kBlock), kBlock);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_TRUE(rec.calls[0].reset);
    EXPECT_EQ(out[0], 16384);
}

TEST_F(PlayerFixture, AFreeLockLeavesTheOutputAsWithoutOne) {
    rendertest::Pattern pattern({{0.5f, -0.25f}, {0.125f, 1.0f}, {-1.0f, 0.0f}});
    std::vector<std::int16_t> plain(2 * kBlock), locked(2 * kBlock);
    player.SetRoot(&pattern);
    ASSERT_EQ(player.Render(plain.data(), kBlock), kBlock);
    EventLock lock;
    player.SetRenderLock(&lock);
    // The pattern starts again at its first entry in each Process call, so both renders see the
    // same input without a reset.
    ASSERT_EQ(player.Render(locked.data(), kBlock), kBlock);
    EXPECT_EQ(plain, locked);
}

namespace {
// A node that calls into its player from the feeder, and renders nothing.
struct CallingNode : RenderNode {
    std::function<void()> call;
    void Process(RenderContext&) override {
        if (call) call();
    }
};
}  // namespace

// The player's wiring belongs to its owner: a call from another thread races
// the owner's, and one from the feeder changes the chain under the block it
// is rendering. The Debug build stops at the call instead.
TEST_F(PlayerFixture, OwnerCallsOffTheOwnersThreadStopTheDebugBuild) {
#if defined(KV_THREAD_CHECKS)
    // The threadsafe style runs the test binary afresh for each death test instead of only
    // forking, which matters with threads about.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CallingNode node;
    player.SetRoot(&node);  // this thread is the owner
    auto callOff = [&](bool fromFeeder, const std::function<void()>& call) {
        if (fromFeeder) {
            node.call = call;
            player.Dac().Start();
            device.Advance(kBlock);
        } else {
            kv::test::OnOtherThread(call);
        }
    };
    const struct {
        const char* name;
        bool fromFeeder;
        std::function<void()> call;
    } cases[] = {
        {"SetRoot from another thread", false, [&] { player.SetRoot(nullptr); }},
        {"SetRenderLock from another thread", false, [&] { player.SetRenderLock(nullptr); }},
        {"SetTempo from another thread", false, [&] { player.SetTempo(2.0); }},
        {"RequestReset from the feeder", true, [&] { player.RequestReset(); }},
        {"SetRoot from the feeder", true, [&] { player.SetRoot(nullptr); }},
    };
    // Each statement dies in a child process, so the player here stays as it was for the next
    // case.
    for (const auto& c : cases) EXPECT_DEATH(callOff(c.fromFeeder, c.call), "off the owner_ thread") << c.name;
#else
    GTEST_SKIP() << "thread checks are compiled in Debug builds only";
#endif
}

// ---- offline rendering

namespace {

// Shared by the nodes and the cancel check, which takes no argument. Cases that look at the count
// set it to 0 first.
std::atomic<int> g_blocksRendered{0};
bool EscapeAfterThreeBlocks() { return g_blocksRendered.load() >= 3; }

class CountingNode : public RenderNode {
public:
    void Process(RenderContext& c) override {
        ++g_blocksRendered;
        for (StereoFrame* f = c.begin; f < c.end; ++f) *f = {0.5f, -1.0f};
    }
};

// Reads four bytes, lowest first; at + 3 must lie inside b. Each byte is widened before the shift,
// since 0x80 shifted by 24 does not fit a signed int.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

}  // namespace

TEST(WavWriter, WritesTheCanonicalHeaderAndTheConvertedFrames) {
    const kv::test::TempFolder tmp("kv-audio-writer");
    const auto path = tmp.File("golden.wav");
    CountingNode node;
    System::WAVWriter(&node, 44100.0, 1500, path.c_str(), 7.0 / 3.0, 1.0);
    const auto b = kv::test::ReadFileBytes(path);
    const std::vector<std::uint8_t> golden = {'R',  'I',  'F',  'F',  0x94, 0x17, 0x00, 0x00, 'W',  'A',  'V',
                                              'E',  'f',  'm',  't',  ' ',  0x10, 0x00, 0x00, 0x00, 0x01, 0x00,
                                              0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1, 0x02, 0x00, 0x04,
                                              0x00, 0x10, 0x00, 'd',  'a',  't',  'a',  0x70, 0x17, 0x00, 0x00};
    // 44 header bytes and 1500 frames of 4 bytes, 6044 in all. A shorter file must stop here,
    // before b.begin() + 44 is formed.
    ASSERT_EQ(b.size(), 44u + 1500u * 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 44), golden);
    // 0.5 and -1.0 as 16-bit little-endian.
    EXPECT_EQ(b[44], 0x00);
    EXPECT_EQ(b[45], 0x40);
    EXPECT_EQ(b[46], 0x00);
    EXPECT_EQ(b[47], 0x80);
    WaveFile back;
    back.Load(path);
    EXPECT_EQ(back.Frames(), 1500);
    EXPECT_EQ(back.Channels(), 2);
}

TEST(WavWriter, CancelAfterThreeBlocksLeavesAValidShorterFile) {
    const kv::test::TempFolder tmp("kv-audio-writer");
    const auto path = tmp.File("aborted.wav");
    CountingNode node;
    g_blocksRendered = 0;
    // The check stays set after the call, so it is taken off again; otherwise later writer calls
    // could be cut short.
    System::SetCancelCheck(&EscapeAfterThreeBlocks);
    System::WAVWriter(&node, 44100.0, 302400, path.c_str(), 7.0 / 3.0, 1.0);
    System::SetCancelCheck(nullptr);
    const auto b = kv::test::ReadFileBytes(path);
    // The count reaches 3 after three blocks, and 12288 / (3 x 4 bytes) makes them 1024 frames
    // each. The size at offset 4 leaves out the first 8 header bytes: 12288 + 36 = 12324.
    EXPECT_EQ(U32At(b, 40), 12288u);
    EXPECT_EQ(U32At(b, 4), 12324u);
    EXPECT_EQ(b.size(), 44u + 12288u);
}

TEST(WavWriter, FailingChainStillPatchesTheSizes) {
    const kv::test::TempFolder tmp("kv-audio-writer");
    const auto path = tmp.File("failed.wav");
    rendertest::Thrower thrower;
    EXPECT_THROW(System::WAVWriter(&thrower, 44100.0, 5000, path.c_str(), 7.0 / 3.0, 1.0), const char*);
    const auto b = kv::test::ReadFileBytes(path);
    ASSERT_EQ(b.size(), 44u);
    // The header was written and no frame followed: 0 bytes of data, and 44 - 8 = 36 at offset 4.
    EXPECT_EQ(U32At(b, 40), 0u);
    EXPECT_EQ(U32At(b, 4), 36u);
}

TEST(WavWriter, WriteFailureNeverLeavesAFileWhoseSizesDisagreeWithItsData) {
    // A file size limit makes the disk refuse the data part way through.
    const kv::test::TempFolder tmp("kv-audio-writer");
    const auto path = tmp.File("limited.wav");
    const std::vector<std::uint8_t> previous(100, 0x5A);
    wavetest::WriteFile(path, previous);
    CountingNode node;
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default; with it ignored the
    // write fails with an error instead.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // The full file needs 44 + 20000 bytes, so 10000 breaks off inside the data. Only the soft
    // limit goes down, so that it can be raised again afterwards.
    limited.rlim_cur = 10000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool threw = false;
    try {
        System::WAVWriter(&node, 44100.0, 5000, path.c_str(), 7.0 / 3.0, 1.0);
    } catch (const char*) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(threw);
    const auto b = kv::test::ReadFileBytes(path);
    // Two outcomes are right: the old file left whole, or a new one whose sizes match what is on
    // the disk.
    if (b == previous) return;
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::size_t(U32At(b, 40)) + 44u, b.size());
    EXPECT_EQ(std::size_t(U32At(b, 4)) + 8u, b.size());
}

TEST(WavWriter, UncreatableFileThrowsAndWritesNothing) {
    CountingNode node;
    g_blocksRendered = 0;
    try {
        System::WAVWriter(&node, 44100.0, 100, "/nonexistent/folder/out.wav", 7.0 / 3.0, 1.0);
        FAIL();
    } catch (const char* m) {
        EXPECT_STREQ(m, "System::WAVWriter - cannot create file");
    }
    // The file is created before anything is rendered, so a bad path costs no block.
    EXPECT_EQ(g_blocksRendered.load(), 0);
}
