// The sample editor's player as the scene drives it: buffer, play, position,
// volume, metronome, tuning tone, saving, time and tune.
#include "bridge/audio/editor/EditorEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "common/WavFile.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::editor {
namespace {

using kv::sound::NullSoundDevice;

// The device's clock is manual: playback moves on only when a test calls Advance, which makes
// positions and captured sound repeatable.
class EditorEngineTest : public ::testing::Test {
protected:
    // A stereo sine in the edit buffer, as the wave editor streams it there.
    void Fill(int frames, double hz = 440.0, double level = 12000.0) {
        std::int16_t* b = engine_.AllocateEditSample(frames);
        // A failed assertion here leaves Fill but not the test that called it, which goes on
        // without a filled buffer.
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < frames; ++i) {
            const auto s = static_cast<std::int16_t>(std::lround(level * std::sin(2.0 * M_PI * hz * i / 44100.0)));
            b[2 * i] = s;
            b[2 * i + 1] = s;
        }
    }
    std::vector<std::int16_t> Saved(const std::string& path) {
        MappedWav wav;
        WavLimits limits;
        limits.maxDataBytes = 1u << 30;
        // A file that cannot be opened comes back as an empty list, so callers check the size
        // before they look at the samples.
        if (wav.Open(path, limits) != WavStatus::Ok) return {};
        EXPECT_EQ(wav.Format().channels, 2);
        EXPECT_EQ(wav.Format().sampleRate, 44100u);
        std::vector<std::int16_t> s(wav.Frames() * 2);
        wav.Samples().CopyTo(s.data(), s.size());
        return s;
    }
    // The lag of the first strong autocorrelation peak of the left channel,
    // as a frequency.
    static double Frequency(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t length) {
        std::vector<double> r(400, 0.0);
        double strongest = 0;
        // Lags 20 to 399 cover about 2205 Hz down to 110 Hz. The second factor reads up to 399
        // frames beyond the window, so the recording must reach that far past from + length.
        for (int lag = 20; lag < 400; ++lag) {
            double s = 0, e0 = 0, e1 = 0;
            for (std::size_t i = from; i < from + length; ++i) {
                const double a = stereo[2 * i], b = stereo[2 * (i + static_cast<std::size_t>(lag))];
                s += a * b;
                e0 += a * a;
                e1 += b * b;
            }
            // Dividing by the energy of both windows makes the peaks comparable when the level
            // changes; the small term keeps silence from dividing by zero.
            r[static_cast<std::size_t>(lag)] = s / std::sqrt(e0 * e1 + 1e-9);
            strongest = std::max(strongest, r[static_cast<std::size_t>(lag)]);
        }
        // A periodic sound correlates as well at two or three periods as at one: 440 Hz peaks near
        // lags 100, 200 and 301. Taking the first lag within 90 % of the strongest and climbing to
        // its top avoids an answer an octave or more too low.
        std::size_t best = 20;
        while (best < 398 && r[best] < 0.9 * strongest) ++best;
        while (best < 398 && r[best + 1] > r[best]) ++best;
        const double a = r[best - 1], b = r[best], c = r[best + 1];
        // The top of the parabola through the three points gives a fraction of a lag. Whole lags
        // are too coarse: 440 Hz has a period of 100.23 frames, and lag 100 alone would read as
        // 441 Hz. The search stays within 20 to 398, so both neighbours exist.
        return 44100.0 / (best + (a - c) / (2.0 * (a - 2.0 * b + c)));
    }

    kv::test::TempFolder dir_{"editor"};
    // Declared before the engine so that it is destroyed after it; the engine is given a pointer
    // to this device.
    NullSoundDevice device_{NullSoundDevice::Clocking::Manual};
    EditorEngine engine_{&device_};
};

TEST_F(EditorEngineTest, TheBufferIsKeptForTheSameLength) {
    EXPECT_EQ(engine_.StreamedSamples(), -1) << "no buffer yet";
    std::int16_t* a = engine_.AllocateEditSample(1000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(engine_.AllocateEditSample(1000), a);
    EXPECT_NE(engine_.AllocateEditSample(2000), nullptr);
    EXPECT_EQ(engine_.BufferFrames(), 2000);
    // Asking for zero frames gives up the buffer instead of keeping the old one.
    EXPECT_EQ(engine_.AllocateEditSample(0), nullptr);
    EXPECT_EQ(engine_.BufferFrames(), 0);
}

TEST_F(EditorEngineTest, ThePositionStartsAtZeroRunsWithThePlayAndEndsOrWraps) {
    Fill(10000);
    engine_.Play(1);
    EXPECT_EQ(engine_.StreamedSamples(), 0) << "right after the start";
    device_.Advance(4096);
    const int early = engine_.StreamedSamples();
    EXPECT_GT(early, 0);
    // Together with the first step this makes 12288 frames, past the buffer's 10000.
    device_.Advance(8192);
    EXPECT_EQ(engine_.StreamedSamples(), -1) << "past the end without the loop";
    const auto heard = device_.TakeCaptured();
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 11000) << "the buffer was heard";

    engine_.Loop(true);
    engine_.Play(1);
    int last = 0;
    bool wrapped = false;
    // Twelve steps are 24576 frames, more than two rounds of the buffer. One step is much shorter
    // than a round, so a wrap shows as a position lower than the last.
    for (int i = 0; i < 12; ++i) {
        device_.Advance(2048);
        const int p = engine_.StreamedSamples();
        ASSERT_GE(p, 0);
        if (p < last) wrapped = true;
        last = p;
    }
    EXPECT_TRUE(wrapped) << "with the loop on the position wraps";
}

TEST_F(EditorEngineTest, VolumeIsSquaredAndTinyOnesAreSilent) {
    engine_.SetVolume(0.5);
    EXPECT_FLOAT_EQ(engine_.PathGain(), 0.25f);
    EXPECT_FLOAT_EQ(engine_.TuneGain(), 0.25f);
    engine_.SetVolume(0.005);
    // The square would be 0.000025, but a volume this small gives a fixed gain instead, inaudible
    // yet not zero.
    EXPECT_FLOAT_EQ(engine_.PathGain(), 1e-34f);
    const float metronome = engine_.MetronomeGain();
    engine_.SetVolume(0.8);
    EXPECT_EQ(engine_.MetronomeGain(), metronome) << "the metronome keeps its own level";
}

TEST_F(EditorEngineTest, TheMetronomeIsSilentUntilSwitchedOnAndIsMixedOnce) {
    engine_.UseMetronome(true);
    EXPECT_EQ(engine_.MixerInputs(), 1u) << "no click loaded: nothing happens";
    const std::string click = dir_.File("click.wav");
    // One beat at 140 BPM: 44100 x 60 / 140 = 18900 frames, with the click in the first.
    std::vector<std::int16_t> c(18900, 0);
    c[0] = 20000;
    kv::test::WriteWav(click, c, 1);
    EXPECT_FALSE(engine_.SetTuneAFile(""));
    EXPECT_FALSE(engine_.SetMetronomeSample(dir_.File("missing.wav")));
    ASSERT_TRUE(engine_.SetMetronomeSample(click));
    EXPECT_TRUE(engine_.SetMetronomeSample(click));
    EXPECT_EQ(engine_.MixerInputs(), 2u) << "set twice, mixed once";
    // Switching on before a click was loaded is not remembered: after loading, the metronome is
    // still silent until it is switched on again.
    EXPECT_FLOAT_EQ(engine_.MetronomeGain(), 1e-34f);
    engine_.UseMetronome(true);
    EXPECT_FLOAT_EQ(engine_.MetronomeGain(), 1.0f);
    engine_.UseMetronome(false);
    EXPECT_FLOAT_EQ(engine_.MetronomeGain(), 1e-34f);
}

TEST_F(EditorEngineTest, SavingWritesTheProcessedBufferOrNothing) {
    const std::string out = dir_.File("saved.wav");
    EXPECT_FALSE(engine_.SaveSample(out)) << "no buffer";
    EXPECT_FALSE(std::filesystem::exists(out));

    Fill(20000);
    ASSERT_TRUE(engine_.SaveSample(out));
    // The header, byte for byte: stereo, 44100 Hz, 16 bits, 80000 data bytes.
    const std::vector<std::uint8_t> golden = {
        'R', 'I',  'F',  'F', 0xA4, 0x38, 1,    0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,    0,    0, 1, 0, 2,
        0,   0x44, 0xAC, 0,   0,    0x10, 0xB1, 2, 0,   4,   0,   16,  0,   'd', 'a', 't', 'a', 0x80, 0x38, 1, 0};
    std::ifstream in(out, std::ios::binary);
    std::vector<std::uint8_t> header(44);
    // A file shorter than 44 bytes leaves zeros at the end of the vector, so the comparison fails
    // then too.
    in.read(reinterpret_cast<char*>(header.data()), 44);
    EXPECT_EQ(header, golden);
    const auto s = Saved(out);
    ASSERT_EQ(s.size(), 40000u);
    // Exact equality also shows that going through the render and back to 16 bits loses nothing
    // when no effect is on.
    EXPECT_TRUE(std::equal(s.begin(), s.end(), engine_.Buffer())) << "no effect on: the buffer itself";

    EXPECT_FALSE(engine_.SaveSample(dir_.File("no/such/folder/x.wav")));
}

TEST_F(EditorEngineTest, TempoAndTuneChangeOnlyWhatTheyShould) {
    constexpr int kFrames = 88200;
    Fill(kFrames);
    EXPECT_FALSE(engine_.SetNewRate(0));
    EXPECT_FALSE(engine_.SetNewRate(1000));
    // Twice the normal 140, so the sound should last half as long at an unchanged pitch.
    ASSERT_TRUE(engine_.SetNewRate(280));
    const std::string out = dir_.File("fast.wav");
    ASSERT_TRUE(engine_.SaveSample(out));
    auto s = Saved(out);
    ASSERT_EQ(s.size(), 2u * kFrames) << "the file has the buffer's length";
    EXPECT_NEAR(Frequency(s, 4000, 8000), 440.0, 2.2) << "at the same pitch";
    double tail = 0;
    // Half-way is frame 44100; the 2000 frames after it are left out so that the last of the sound
    // can die away.
    for (std::size_t i = 2 * (kFrames / 2 + 2000); i < s.size(); ++i) tail = std::max(tail, double(std::abs(s[i])));
    EXPECT_LT(tail, 2.0) << "twice as fast, it ends in silence half-way";

    // Switching this off brings the rate back to 140, so the tune below is measured without a
    // tempo change.
    engine_.UseTimeTune(false);
    EXPECT_EQ(engine_.CurrentRate(), 140);
    engine_.SetTune(7.0);
    ASSERT_TRUE(engine_.SaveSample(out));
    s = Saved(out);
    // Seven semitones up: 440 x 2^(7/12) = 659.26 Hz. The tolerance is 0.5 %, as for the pitch
    // above.
    EXPECT_NEAR(Frequency(s, 4000, 8000), 659.26, 3.3) << "a fifth up";
    double late = 0;
    // The last 4000 frames must still be loud: a transposition that merely read the buffer faster
    // would have run out long before.
    for (std::size_t i = 2 * (kFrames - 4000); i < s.size(); ++i) late = std::max(late, double(std::abs(s[i])));
    EXPECT_GT(late, 5000.0) << "at the same length";

    engine_.SetTune(0.0);
    engine_.AddHarmonizerVoice(12);
    engine_.UseHarmonizer(true);
    ASSERT_TRUE(engine_.SaveSample(out));
    s = Saved(out);
    // The sound itself and its copy an octave up.
    EXPECT_EQ(engine_.Bank().SampleSet().Count(), 2u);
}

TEST_F(EditorEngineTest, ThePositionRunsTwiceAsFastAtTwiceTheTempo) {
    Fill(44100);
    engine_.SetNewRate(280);
    engine_.Play(1);
    engine_.StreamedSamples();
    device_.Advance(4096);
    // The output renders up to its two blocks ahead of what was played.
    const int p = engine_.StreamedSamples();
    // At double tempo the 4096 frames played use up 8192 of the buffer, and the blocks rendered
    // ahead may bring that to 16384.
    EXPECT_GE(p, 2 * 4096);
    EXPECT_LE(p, 2 * (4096 + 2 * 2048));
}

TEST_F(EditorEngineTest, EffectsPlayLoudEnoughAtOnce) {
    Fill(44100, 220.0, 16000.0);
    engine_.Chain().Use(EditorEffectChain::Equaliser, true);
    engine_.Chain().Eq().SetFader(0, 0.8);
    engine_.Chain().Use(EditorEffectChain::Echo, true);
    engine_.Chain().EchoEffect().SetVolume(0.5);
    engine_.Chain().EchoEffect().SetTime(0.25);
    engine_.Play(1);
    device_.Advance(8820);  // 200 ms
    const auto heard = device_.TakeCaptured();
    // Compared by magnitude, since the largest swing may be negative. The -30 dB limit is a peak
    // of about 1036.
    const int peak = std::abs(*std::max_element(
        heard.begin(), heard.end(), [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GT(20.0 * std::log10(peak / 32768.0), -30.0);
}

}  // namespace
}  // namespace kv::editor

namespace kv::editor {
namespace {

// Everything the scene changes while the editor plays: effects, voices, the
// carrier, rate, tune and the buffer. Run under ThreadSanitizer too.
TEST(EditorEngineThreads, SwitchingWhilePlayingIsSafe) {
    // Nothing in the loop checks a result: a failure here is a crash, a hang or a ThreadSanitizer
    // report.
    kv::test::TempFolder dir("editor-threads");
    NullSoundDevice device(NullSoundDevice::Clocking::Manual);
    EditorEngine engine(&device);
    const std::string carrier = dir.File("carrier.wav");
    std::vector<std::int16_t> pad(8820);
    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = static_cast<std::int16_t>((i % 200) * 100 - 10000);
    kv::test::WriteWav(carrier, pad, 1);
    std::int16_t* b = engine.AllocateEditSample(22050);
    for (int i = 0; i < 2 * 22050; ++i) b[i] = static_cast<std::int16_t>((i % 300) * 60 - 9000);
    engine.SetSampleRate(44100);
    engine.Loop(true);
    // The last assertion comes before the thread starts. One that failed after that would return
    // past a joinable std::thread, whose destructor ends the program.
    ASSERT_TRUE(engine.Play(1));
    std::atomic<bool> done{false};
    std::thread clock([&] {
        while (!done.load()) device.Advance(2048);
    });
    for (int round = 0; round < 4; ++round) {
        engine.Chain().Use(EditorEffectChain::Reverb, round % 2 == 0);
        engine.Chain().ReverbSetVolume(0.3 * round);
        engine.Chain().Use(EditorEffectChain::Echo, true);
        engine.Chain().EchoEffect().SetTime(0.1 * round);
        engine.Chain().Eq().SetFader(round, 0.9);
        engine.AddHarmonizerVoice(7);
        engine.UseHarmonizer(round % 2 == 1);
        engine.VocoderSetSound(round % 2 == 0 ? carrier : "");
        engine.VocoderUse(true);
        // The rates are 100, 140, 180 and 220, and the tunes run from -2 to 1, so both sides of
        // the normal setting are crossed.
        engine.SetNewRate(100 + 40 * round);
        engine.SetTune(round - 2.0);
        engine.StreamedSamples();
        engine.SweepSliderValue(0.5);
    }
    // A different length replaces the buffer while the clock thread may be in the middle of a
    // block.
    engine.AllocateEditSample(11025);
    engine.Play(1);
    engine.Stop();
    // Set only after Stop, so that stopping also runs against a live clock. The join has to come
    // before the device and engine go out of scope, since the thread uses the device by reference.
    done.store(true);
    clock.join();
}

}  // namespace
}  // namespace kv::editor
