#include "bridge/audio/StrokeSequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

#include "bridge/audio/RenderPlayer.h"
#include "bridge/audio/tests/LocalTestObjects.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/BlockSizes.h"

using localtest::Sound;
using localtest::Stroke;

namespace {

constexpr double kSequencerRate = 44100.0;
constexpr double kSequencerTempo = 1.0;  // one beat a second: 44100 frames a beat

std::vector<std::int16_t> Ramp(int frames) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[std::size_t(i)] = std::int16_t(i % 2000 + 100);
    return s;
}

// A context at the tests' tempo and rate over the whole of buf.
RenderContext Over(std::vector<StereoFrame>& buf) {
    RenderContext c;
    c.SetTempo(kSequencerTempo);
    c.sampleRate = kSequencerRate;
    c.begin = buf.data();
    c.end = buf.data() + buf.size();
    return c;
}

// A chord track whose clip lies at 0 for 400 beats, with the sequencer driven
// directly block by block, under the track's lock as the feeder drives it.
class SequencerFixture : public ::testing::Test {
protected:
    void SetUp() override { track.InsertArrangeObj(&track.Clip(), 0.0, 400.0, 0.0); }
    void Process(RenderContext& c) {
        std::lock_guard guard(track.RenderLock());
        track.Sequencer().Process(c);
    }
    // One block over buf from beat 0, at the fixture's tempo and rate.
    static RenderContext BlockOver(std::vector<StereoFrame>& buf, bool reset) {
        RenderContext c = Over(buf);
        c.reset = reset;
        return c;
    }
    // The whole chain, from the transport down to the sequencer.
    void ProcessChain(RenderContext& c) {
        std::lock_guard guard(track.RenderLock());
        track.Transport().Process(c);
    }
    void SetSound(Sound& s) { track.Clip().SetPropertyObj(KvId::WaveSlot, &s); }
    // Renders `frames` frames from `beats` in blocks; returns the left channel,
    // 0 where a block came back short.
    std::vector<float> Render(double beats, int frames, int block = 1000, bool reset = true) {
        std::vector<float> out;
        std::vector<StereoFrame> buf(static_cast<std::size_t>(block));
        RenderContext c;
        c.SetTempo(kSequencerTempo);
        c.sampleRate = kSequencerRate;
        c.SetBeats(beats);
        c.reset = reset;
        for (int done = 0; done < frames; done += block) {
            c.begin = buf.data();
            c.end = buf.data() + block;
            Process(c);
            for (StereoFrame* f = buf.data(); f < buf.data() + block; ++f) out.push_back(f < c.end ? f->left : 0.0f);
            c.Advance(block);
            c.reset = false;
        }
        out.resize(std::size_t(frames));
        return out;
    }
    static int Sounding(const std::vector<float>& v) {
        return int(std::count_if(v.begin(), v.end(), [](float x) { return std::fabs(x) > 1e-6f; }));
    }
    CLocalChordTrack track;
};

}  // namespace

TEST_F(SequencerFixture, PitchOnePlaysTheSoundSampleForSampleButItsLastFrame) {
    Sound sound(Ramp(3000), 44100, 1);
    SetSound(sound);
    Stroke s;
    track.Clip().InsertArrangeObj(&s, 0.0, 0.0, 0.0);
    auto out = Render(0.0, 4000);
    for (int i = 0; i < 2999; ++i) ASSERT_EQ(out[std::size_t(i)], float(sound.Data()[i]) / 32768.0f) << i;
    EXPECT_EQ(out[2999], 0.0f);
    EXPECT_EQ(track.Sequencer().Voices().First()->Step(), 0x10000u);
}

TEST_F(SequencerFixture, PitchTwoStepsTwoFramesAndEndsInHalfTheTime) {
    Sound sound(Ramp(3000), 44100, 1);
    SetSound(sound);
    Stroke normal(1.0), doubled(2.0);
    track.Clip().InsertArrangeObj(&normal, 0.0, 0.0, 0.0);
    const int once = Sounding(Render(0.0, 4000));
    track.Clip().RemoveAllChildren();
    track.Clip().InsertArrangeObj(&doubled, 0.0, 0.0, 0.0);
    auto out = Render(0.0, 4000);
    EXPECT_EQ(track.Sequencer().Voices().First()->Step(), 0x20000u);
    EXPECT_EQ(once, 2999);
    EXPECT_EQ(Sounding(out), 1500);
    // Every second source frame, through the interpolation at fraction 0.
    EXPECT_EQ(out[10], float((sound.Data()[20] * 0xFFFF) >> 16) / 32768.0f);
}

TEST_F(SequencerFixture, TwoStrokesAtOnePositionStartOnTheSameFrame) {
    Sound dc(std::vector<std::int16_t>(30000, 8192), 44100, 1);
    SetSound(dc);
    Stroke a, b;
    track.Clip().InsertArrangeObj(&a, 0.5, 0.0, 0.0);
    track.Clip().InsertArrangeObj(&b, 0.5, 0.0, 0.0);
    auto out = Render(0.0, 23000);
    // 0.5 beats is frame 22050, 50 frames into the 23rd block.
    EXPECT_LT(std::fabs(out[22049]), 1e-6f);
    EXPECT_FLOAT_EQ(out[22050], 0.5f);
    EXPECT_FLOAT_EQ(out[22999], 0.5f);
    EXPECT_EQ(track.Sequencer().Voices().Count(), 2);
}

TEST_F(SequencerFixture, StrokeLengthHoldsThenFadesOut) {
    Sound dc(std::vector<std::int16_t>(30000, 16384), 44100, 1);
    SetSound(dc);
    Stroke s(1.0, 1.0);
    track.Clip().InsertArrangeObj(&s, 0.0, 0.01, 0.0);  // 441 frames
    auto out = Render(0.0, 6000);
    EXPECT_FLOAT_EQ(out[440], 0.5f);
    EXPECT_FLOAT_EQ(out[441], 0.5f);
    EXPECT_FLOAT_EQ(out[442], 0.5f * 0.997f);
    EXPECT_NEAR(out[443], 0.5f * 0.997f * 0.997f, 1e-7f);
    // Gone once the gain falls below 0.00001 (about 3832 frames).
    EXPECT_EQ(out[5000], 0.0f);
}

TEST_F(SequencerFixture, StartingInsideALongStrokeFadesIn) {
    Sound dc(std::vector<std::int16_t>(200000, 16384), 44100, 1);
    SetSound(dc);
    Stroke s;
    track.Clip().InsertArrangeObj(&s, 0.0, 2.0, 0.0);
    auto out = Render(1.0, 2000);
    EXPECT_NEAR(out[0], 0.5f * (1.0f - 0.995f), 1e-6f);
    EXPECT_NEAR(out[1], 0.5f * (1.0f - 0.995f * 0.995f), 1e-6f);
    EXPECT_GT(out[1999], 0.49f);
}

TEST_F(SequencerFixture, SoundWithoutARateIsReadAtTheOutputRateAndAccentIsTheGain) {
    Sound sound(std::vector<std::int16_t>(4000, 16384), 0, 1);
    SetSound(sound);
    Stroke s(1.0, 0.5);
    track.Clip().InsertArrangeObj(&s, 0.0, 0.0, 0.0);
    auto out = Render(0.0, 1000);
    EXPECT_EQ(track.Sequencer().Voices().First()->Step(), 0x10000u);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
}

TEST_F(SequencerFixture, StereoSoundsKeepTheirChannelsAndHalfRateSoundsInterpolate) {
    Sound stereo({1000, -1000, 2000, -2000, 3000, -3000, 4000, -4000}, 22050, 2);
    SetSound(stereo);
    Stroke s;
    track.Clip().InsertArrangeObj(&s, 0.0, 0.0, 0.0);
    std::vector<StereoFrame> buf(8);
    RenderContext c = BlockOver(buf, true);
    Process(c);
    EXPECT_EQ(track.Sequencer().Voices().First()->Step(), 0x8000u);
    EXPECT_FLOAT_EQ(buf[0].left, float((1000 * 0xFFFF) >> 16) / 32768.0f);
    EXPECT_FLOAT_EQ(buf[0].right, float((-1000 * 0xFFFF) >> 16) / 32768.0f);
    // Halfway between the first two frames, in 16.16 integer arithmetic.
    EXPECT_FLOAT_EQ(buf[1].left, float(((2000 * 0x8000) >> 16) + ((1000 * 0x7FFF) >> 16)) / 32768.0f);
}

TEST_F(SequencerFixture, EachStrokeRestartsTheStaccato) {
    Sound dc(std::vector<std::int16_t>(30000, 8192), 44100, 1);
    SetSound(dc);
    Stroke a, b;
    track.Clip().InsertArrangeObj(&a, 0.0, 0.0, 0.0);
    track.Clip().InsertArrangeObj(&b, 0.1, 0.0, 0.0);  // frame 4410
    track.Effects().Enable(EffectNode::Staccato, true);
    track.Volume().SetVolume(1.0);
    track.Transport().Loop().SetLoop(0.0, 100.0);
    track.Transport().Restart(0.0);
    // The second stroke falls on the first frame of the second block: the
    // level starts again there.
    std::vector<StereoFrame> first(4410), second(4410);
    for (auto* buf : {&first, &second}) {
        RenderContext c = BlockOver(*buf, false);
        ProcessChain(c);
    }
    EXPECT_NEAR(first[0].left, 0.25f, 1e-6f);
    EXPECT_NEAR(first[4409].left, 0.25f * std::pow(0.5f, 4409.0f / 4725.0f), 1e-3f);
    EXPECT_NEAR(second[0].left, 0.5f, 1e-6f);
}

TEST_F(SequencerFixture, ManyStrokesAtOnceReuseThePool) {
    Sound dc(std::vector<std::int16_t>(30000, 100), 44100, 1);
    SetSound(dc);
    std::vector<std::unique_ptr<Stroke>> strokes;
    for (int i = 0; i < VoiceList::kMaxVoices + 10; ++i) {
        strokes.push_back(std::make_unique<Stroke>());
        track.Clip().InsertArrangeObj(strokes.back().get(), 0.0, 0.0, 0.0);
    }
    Render(0.0, 1000);
    EXPECT_EQ(track.Sequencer().Voices().Count(), VoiceList::kMaxVoices);
}

TEST_F(SequencerFixture, StrokesInsertedWhilePlayingAreFoundAndAnewSoundCutsTheVoices) {
    Sound dc(std::vector<std::int16_t>(100000, 8192), 44100, 1);
    Sound other(std::vector<std::int16_t>(100000, 4096), 44100, 1);
    SetSound(dc);
    Stroke a, later;
    track.Clip().InsertArrangeObj(&a, 0.0, 0.0, 0.0);
    std::vector<StereoFrame> buf(1000);
    RenderContext c = BlockOver(buf, true);
    Process(c);
    EXPECT_EQ(track.Sequencer().Voices().Count(), 1);
    // Between blocks: a new stroke ahead of the position, then a new sound.
    track.Clip().InsertArrangeObj(&later, 0.05, 0.0, 0.0);
    c.Advance(1000);
    c.reset = false;
    c.begin = buf.data();
    c.end = buf.data() + buf.size();
    Process(c);
    EXPECT_EQ(track.Sequencer().Voices().Count(), 1);  // not started again
    SetSound(other);
    for (int i = 0; i < 2; ++i) {
        c.Advance(1000);
        c.begin = buf.data();
        c.end = buf.data() + buf.size();
        Process(c);
    }
    // The old voice was cut; the stroke at 0.05 (frame 2205) plays the new sound.
    EXPECT_EQ(track.Sequencer().Voices().Count(), 1);
    EXPECT_FLOAT_EQ(buf[999].left, 0.125f);
}

// The feeder renders while this thread changes strokes and sounds: under the
// track's lock nothing is read while it changes or after it is freed (run
// under ThreadSanitizer and AddressSanitizer).
TEST(SequencerThreads, ChangesWhilePlayingAreSafe) {
    kv::sound::NullSoundDevice device;
    RenderPlayer player(&device, 256);
    CLocalChordTrack track;
    track.InsertArrangeObj(&track.Clip(), 0.0, 400.0, 0.0);
    track.AttachTo(player);
    track.Volume().SetVolume(0.5);
    track.Transport().Loop().SetLoop(0.0, 4.0);
    track.Transport().Loop().EnableLoop(true);
    player.SetTempo(7.0 / 3.0);
    track.Transport().Restart(0.0);
    std::atomic<bool> done{false};
    player.Dac().Start();
    std::thread clock([&] {
        while (!done.load()) device.Advance(256);
    });
    std::vector<std::unique_ptr<Stroke>> strokes;
    for (int round = 0; round < 200; ++round) {
        auto sound = std::make_unique<Sound>(Ramp(2000 + round), 44100, 1 + round % 2);
        track.Clip().SetPropertyObj(KvId::WaveSlot, sound.get());
        for (int i = 0; i < 8; ++i) {
            strokes.push_back(std::make_unique<Stroke>(1.0 + 0.1 * i, 1.0));
            track.Clip().InsertArrangeObj(strokes.back().get(), 0.25 * i, 0.5, 0.0);
        }
        track.Edit([&] { strokes.front()->SetParam(KvId::StrokePitch, UniDouble(1.5)); }, false);
        track.Edit([&] { sound->Rewrite(round); }, true);
        if (round % 3 == 0) track.Transport().Restart(0.0);
        track.Clip().RemoveAllChildren();
        strokes.clear();
        track.Clip().SetPropertyObj(KvId::WaveSlot, nullptr);
        // The sound is freed here, right after it left the slot.
    }
    done = true;
    clock.join();
    player.Dac().Pause();
    EXPECT_TRUE(player.Dac().IsPlaying());
}

TEST(TrackCursor, WalksClipsInOrderAndSeeksIntoTheRightOne) {
    CLocalChordTrack track;
    CLocalChordClip first, second, empty;
    Stroke a, b, c;
    first.InsertArrangeObj(&a, 0.5, 0.5, 0.0);
    second.InsertArrangeObj(&b, 0.25, 0.5, 0.0);
    second.InsertArrangeObj(&c, 1.0, 0.5, 0.0);
    track.InsertArrangeObj(&first, 0.0, 4.0, 0.0);
    track.InsertArrangeObj(&empty, 4.0, 4.0, 0.0);
    track.InsertArrangeObj(&second, 8.0, 4.0, 0.0);
    // The cursor reads the track's children as the feeder does, under its lock.
    std::lock_guard guard(track.RenderLock());
    TrackCursor cursor;
    cursor.SetTrack(&track, nullptr);
    cursor.Seek(0.0);
    std::vector<double> times;
    for (; !cursor.AtEnd(); cursor.Next()) times.push_back(cursor.CurrentTime());
    EXPECT_EQ(times, (std::vector<double>{0.5, 8.25, 9.0}));
    // A stroke still sounding at the seek time is found; one that has ended is not.
    cursor.Seek(8.5);
    ASSERT_FALSE(cursor.AtEnd());
    EXPECT_EQ(cursor.CurrentTime(), 8.25);
    cursor.Seek(8.8);
    EXPECT_EQ(cursor.CurrentTime(), 9.0);
    cursor.Seek(2.0);  // past the first clip's strokes: the next clip with strokes
    EXPECT_EQ(cursor.CurrentTime(), 8.25);
    cursor.SeekAfter(8.25, 8.0);
    EXPECT_EQ(cursor.CurrentTime(), 9.0);
    cursor.Seek(20.0);
    EXPECT_TRUE(cursor.AtEnd());
}

// The whole chord-track chain (loop, limiter, volume, the track effects, the
// sequencer with pitched strokes over a stereo sound), played through the
// player's entry as the feeder plays it (the render lock, the 16-bit
// conversion), gives the same output in blocks of any size as in large
// blocks. (Below one step of 16 bits the chain's fill for silence and an
// exact 0 may differ.)
TEST(ChordTrackBlocks, OutputIsTheSameWhateverTheBlockSize) {
    std::vector<std::int16_t> stereo(2 * 9000);
    for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = std::int16_t((i * 37) % 4000 * 8 - 16000);
    Sound sound(stereo, 22050, 2);
    constexpr int kFrames = 3 * 44100;
    struct Setting {
        const char* name;
        bool staccato, vibrato, softAttack;
    };
    const Setting settings[] = {{"dry", false, false, false},
                                {"vibrato", false, true, false},
                                {"soft attack", false, false, true},
                                {"staccato", true, false, false}};
    for (const Setting& s : settings) {
        auto render = [&](auto&& nextBlock) {
            CLocalChordTrack track;
            track.InsertArrangeObj(&track.Clip(), 0.0, 400.0, 0.0);
            track.Clip().SetPropertyObj(KvId::WaveSlot, &sound);
            Stroke a(1.0, 1.5), b(1.5, 1.0), c(0.75, 2.0);
            track.Clip().InsertArrangeObj(&a, 0.0, 0.3, 0.0);
            track.Clip().InsertArrangeObj(&b, 0.37, 0.5, 0.0);
            track.Clip().InsertArrangeObj(&c, 1.01, 1.0, 0.0);
            track.Volume().SetVolume(0.8);
            track.Effects().Enable(EffectNode::Staccato, s.staccato);
            track.Effects().Enable(EffectNode::Vibrato, s.vibrato);
            track.Effects().Enable(EffectNode::SoftAttack, s.softAttack);
            track.Transport().Loop().SetLoop(0.1, 1.9);
            track.Transport().Loop().EnableLoop(true);
            track.Transport().Restart(0.0);
            kv::sound::NullSoundDevice device;
            RenderPlayer player(&device);  // never started: the test is its feeder
            track.AttachTo(player);
            player.SetTempo(7.0 / 3.0);
            std::vector<std::int16_t> out(2 * std::size_t(kFrames));
            kv::test::RenderInBlocks(kFrames, nextBlock, [&](int done, int n) {
                EXPECT_EQ(player.Render(out.data() + 2 * std::size_t(done), n), n);
            });
            return out;
        };
        const auto reference = render([] { return kv::test::kReferenceBlock; });
        for (const auto& k : kv::test::BlockSizeSweep(3)) {
            const auto out = render(k.next);
            const std::size_t first =
                kv::test::FirstDifference(out, reference, [](std::int16_t a, std::int16_t b) { return a == b; });
            EXPECT_EQ(first, out.size()) << s.name << ", block size " << k.name << ": first differing frame "
                                         << first / 2;
        }
    }
}

// The sequencer walks the track's lists and change counts, which the owner
// changes under the track's lock; a walk without it could read a freed entry.
// The Debug build stops there, whichever way the walk is reached.
TEST_F(SequencerFixture, RenderingWithoutTheTracksLockStopsTheDebugBuild) {
#if defined(KV_THREAD_CHECKS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Sound dc(std::vector<std::int16_t>(1000, 100), 44100, 1);
    SetSound(dc);
    Stroke a;
    track.Clip().InsertArrangeObj(&a, 0.0, 0.0, 0.0);
    std::vector<StereoFrame> buf(64);
    RenderContext c = BlockOver(buf, true);
    const struct {
        const char* name;
        std::function<void()> render;
    } cases[] = {
        {"sequencer", [&] { track.Sequencer().Process(c); }},
        {"whole chain", [&] { track.Transport().Process(c); }},
        {"lock held by another thread",
         [&] {
             std::atomic<bool> taken{false};
             std::thread changer([&] {
                 std::lock_guard guard(track.RenderLock());
                 taken = true;
                 std::this_thread::sleep_for(std::chrono::hours(1));
             });
             while (!taken) std::this_thread::yield();
             track.Sequencer().Process(c);
             changer.join();
         }},
    };
    for (const auto& k : cases) EXPECT_DEATH(k.render(), "without the track's render lock") << k.name;
    // Under the lock the same block renders.
    Process(c);
    EXPECT_EQ(track.Sequencer().Voices().Count(), 1);
#else
    GTEST_SKIP() << "thread checks are compiled in Debug builds only";
#endif
}
