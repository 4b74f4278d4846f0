// The studio engine through its operations, rendering blocks and files.
#include "effects/studio/FxEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "common/WavFile.h"
#include "effects/studio/tests/StudioTestSignals.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::studio {
namespace {

using kv::sound::NullSoundDevice;

class FxEngineTest : public ::testing::Test {
protected:
    std::string Wav(const std::string& name, const std::vector<std::int16_t>& samples, int channels = 1) {
        const std::string path = dir_.File(name);
        kv::test::WriteWav(path, samples, channels);
        return path;
    }
    // Asks for a block and cuts the result to the count FillBuffer answers, so the vector's size
    // tells how much was really produced. A short vector means the source ended within the block;
    // an empty one means nothing could be rendered.
    std::vector<std::int16_t> Block(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames), 0);
        out.resize(static_cast<std::size_t>(engine_.FillBuffer(out.data(), frames)));
        return out;
    }
    // The samples of a file written by the engine, or nothing.
    std::vector<std::int16_t> Read(const std::string& path) {
        // An empty result stands for a file that was refused as well as for one without samples. A
        // test that must tell the two apart also checks the size on disk.
        MappedWav wav;
        WavLimits limits;
        limits.maxDataBytes = 1u << 30;
        if (wav.Open(path, limits) != WavStatus::Ok) return {};
        EXPECT_EQ(wav.Format().channels, 1);
        EXPECT_EQ(wav.Format().sampleRate, 44100u);
        std::vector<std::int16_t> s(wav.Frames());
        wav.Samples().CopyTo(s.data(), s.size());
        return s;
    }

    // The order of these members matters: the engine keeps a pointer to the device, and members
    // are destroyed in reverse order, so the device must be declared first to outlive it. The
    // manual clock means the device takes blocks only when a test advances it.
    kv::test::TempFolder dir_{"fxengine"};
    NullSoundDevice device_{NullSoundDevice::Clocking::Manual};
    FxEngine engine_{&device_};
};

TEST_F(FxEngineTest, DirectPlaybackInterpolatesAndNeverPlaysTheLastSample) {
    engine_.SetFileNoTS(Wav("d.wav", {32767, -32768, 1000, 5}));
    EXPECT_FALSE(engine_.Stretched());
    // Of 16 frames asked for, three come back. Each is one step nearer zero than its source
    // sample, and the closing 5 is not heard.
    EXPECT_EQ(Block(16), (std::vector<std::int16_t>{32766, -32767, 999}));
}

TEST_F(FxEngineTest, TransposeSetsTheDirectStep) {
    struct Row {
        int semitones;
        std::uint32_t step;
    };
    // The step is 16.16 fixed point, so 0x10000 moves one source sample per output frame. An
    // octave doubles or halves it. Seven semitones give 2^(7/12) = 1.498307, times 65536 = 98193,
    // which is 0x17F91.
    for (const Row& r : {Row{12, 0x20000}, Row{-12, 0x8000}, Row{0, 0x10000}, Row{7, 0x17F91}}) {
        engine_.TransposeBy(r.semitones);
        EXPECT_EQ(engine_.TransposeStep(), r.step) << r.semitones;
    }
}

TEST_F(FxEngineTest, StretchedPlaybackAtRestCopiesTheSourceExactly) {
    const auto s = test::Sine(220.0, 5000);
    engine_.SetFile(Wav("s.wav", s));
    EXPECT_TRUE(engine_.Stretched());
    // The block is longer than the source, so this one comparison checks both the samples and that
    // playback ends after exactly 5000 frames.
    EXPECT_EQ(Block(8192), s);
}

TEST_F(FxEngineTest, LoadsKeepThePreviousSourceWhenTheNewOneIsNoMonoWav) {
    engine_.SetFileNoTS(Wav("a.wav", {1, 2, 3, 4}));
    engine_.SetFileNoTS(Wav("stereo.wav", {9, 9, 9, 9}, 2));
    EXPECT_EQ(engine_.SourceFrames(), 4) << "a stereo file is skipped";

    const std::string junk = dir_.File("junk.wav");
    kv::test::WriteWav(junk, {}, 1);
    // Ten bytes are fewer than the twelve that RIFF, size and WAVE take up, so this file opens but
    // has no usable format. That keeps it apart from the missing file below, which cannot be
    // opened at all.
    std::filesystem::resize_file(junk, 10);
    engine_.SetFile(junk);
    EXPECT_TRUE(engine_.Stretched()) << "a file that opens switches to stretched mode over the old samples";
    EXPECT_EQ(engine_.SourceFrames(), 4);

    // The two loaders treat a missing file differently. SetFile returns normally and drops to
    // direct mode, while SetFileNoTS lets the error out to its caller.
    engine_.SetFile(dir_.File("missing.wav"));
    EXPECT_FALSE(engine_.Stretched()) << "a file that cannot be opened leaves direct mode";
    EXPECT_EQ(engine_.SourceFrames(), 4);
    EXPECT_THROW(engine_.SetFileNoTS(dir_.File("missing.wav")), std::runtime_error);
}

TEST_F(FxEngineTest, TheVocoderNeedsACarrierAndAStretchedSource) {
    engine_.SetFile(Wav("s.wav", test::Sine(220.0, 8000)));
    engine_.UseVocoder(1);
    EXPECT_TRUE(Block(1024).empty()) << "no carrier";
    engine_.SetCarrierFile(Wav("c.wav", test::Sine(110.0, 8000)));
    EXPECT_EQ(Block(1024).size(), 1024u);
    // The carrier and the vocoder switch both stay as they were. Only the kind of source changes,
    // and that alone is enough to stop the output.
    engine_.SetFileNoTS(Wav("d.wav", test::Sine(220.0, 8000)));
    EXPECT_TRUE(Block(1024).empty()) << "a direct source";
}

TEST_F(FxEngineTest, SwitchingTheVocoderTwiceExchangesOnce) {
    // An exchange swaps the voice settings of two players, so repeating it on a second "on" would
    // undo the first. Only a change between off and on may count, and 2 is as much "on" as 1.
    engine_.UseVocoder(1);
    engine_.UseVocoder(1);
    engine_.UseVocoder(2);
    EXPECT_EQ(engine_.VoiceExchanges(), 1);
    engine_.UseVocoder(0);
    EXPECT_EQ(engine_.VoiceExchanges(), 2);
}

TEST_F(FxEngineTest, AShortClickRepeatsWithinABlock) {
    engine_.SetFile(Wav("silence.wav", std::vector<std::int16_t>(100, 0)));
    // The click starts again as soon as its ten frames are used up, so a block of 100 frames holds
    // ten hits, at 0, 10 and so on up to 90. The silent source leaves the click as the only sound,
    // which allows an exact comparison.
    engine_.SetMetronomeWAV(Wav("click.wav", {1000, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    engine_.UseMetronome(1);
    const auto b = Block(100);
    ASSERT_EQ(b.size(), 100u);
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], i % 10 == 0 ? 1000 : 0) << i;
}

TEST_F(FxEngineTest, WritesFilesOfTheSourceLengthOverTheTempo) {
    const auto s = test::Sine(220.0, 20000);
    engine_.SetFile(Wav("s.wav", s));
    const std::string out = dir_.File("out.wav");
    EXPECT_TRUE(engine_.WriteToWAV(out));
    EXPECT_EQ(Read(out), s) << "nothing switched on: the source itself";

    // The settings stay in the engine from one render to the next, and each render starts at the
    // beginning of the source. The lengths follow from 20000 / 2 = 10000 and 20000 / 0.5 = 40000
    // frames; the reverb adds no tail to the file.
    engine_.SetTempo(2.0f);
    EXPECT_TRUE(engine_.WriteToWAV(out));
    EXPECT_EQ(Read(out).size(), 10000u);

    engine_.UseReverb(1);
    engine_.SetTempo(0.5f);
    EXPECT_TRUE(engine_.WriteToWAV(out));
    EXPECT_EQ(Read(out).size(), 40000u) << "with the reverb on the length is still the source over the tempo";
}

// What the musician hears of tempo and tune: a 440 Hz tone stays at 440 Hz
// at twice the tempo and half the length, and a fifth up sounds at 659.3 Hz
// for the same length; a harmony voice an octave up adds 880 Hz.
TEST_F(FxEngineTest, TempoAndTuneChangeOnlyWhatTheyShould) {
    constexpr int kFrames = 88200;
    const auto s = test::Sine(440.0, kFrames, 10000.0);
    struct Row {
        const char* what;
        float tempo;
        int transpose;
        bool octaveVoice;
        std::size_t frames;
        double hz;
    };
    for (const Row& r :
         {Row{"tempo x2", 2.0f, 0, false, kFrames / 2, 440.0}, Row{"fifth up", 1.0f, 7, false, kFrames, 659.26},
          Row{"tempo x0.5", 0.5f, 0, false, kFrames * 2, 440.0}}) {
        SCOPED_TRACE(r.what);
        // A fresh engine for each row keeps the tempo and transposition of one row out of the
        // next.
        FxEngine engine(&device_);
        engine.SetFile(Wav("tone.wav", s));
        engine.SetTempo(r.tempo);
        engine.TransposeBy(r.transpose);
        const std::string out = dir_.File("tone-out.wav");
        ASSERT_TRUE(engine.WriteToWAV(out));
        const auto w = Read(out);
        EXPECT_EQ(w.size(), r.frames);
        // The tolerance is half a percent, about 2.2 Hz at 440 Hz. A semitone is nearly six
        // percent, so a pitch that is off by even one semitone fails.
        EXPECT_NEAR(test::FrequencyOf(w, 4000, 8000, 200.0, 2000.0), r.hz, r.hz * 0.005);
    }

    FxEngine engine(&device_);
    engine.SetFile(Wav("tone.wav", test::Sine(220.0, kFrames, 10000.0)));
    engine.Harmonizer_AddVoice(12);
    engine.Harmonizer_EnableVoice(12, true);
    // Interval 0 is the source at its own pitch. It has to be switched off here, or its 220 Hz
    // would sound together with the octave and blur the measurement.
    engine.Harmonizer_EnableVoice(0, false);
    const std::string out = dir_.File("octave.wav");
    ASSERT_TRUE(engine.WriteToWAV(out));
    EXPECT_NEAR(test::FrequencyOf(Read(out), 4000, 8000, 200.0, 2000.0), 440.0, 440.0 * 0.005)
        << "the voice alone: an octave above the 220 Hz source";
}

TEST_F(FxEngineTest, WritingWithoutASourceGivesAnEmptyFile) {
    const std::string out = dir_.File("empty.wav");
    EXPECT_TRUE(engine_.WriteToWAV(out));
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header make 44. The RIFF
    // size field below leaves out its own first 8 bytes and so holds 36. The byte rate 0x88 0x58 1
    // is little-endian 0x15888 = 88200, two bytes for each of 44100 samples.
    EXPECT_EQ(std::filesystem::file_size(out), 44u);
    EXPECT_TRUE(Read(out).empty());
    // The header, byte for byte: mono, 44100 Hz, 16 bits, no data.
    const std::vector<std::uint8_t> golden = {
        'R', 'I', 'F',  'F',  36, 0, 0,    0,    'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0, 0, 1, 0,
        1,   0,   0x44, 0xAC, 0,  0, 0x88, 0x58, 1,   0,   2,   0,   16,  0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
    std::ifstream in(out, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, golden);
}

TEST_F(FxEngineTest, AFailedWriteKeepsTheEngineAndItsSwitches) {
    engine_.SetFile(Wav("s.wav", test::Sine(220.0, 2000)));
    engine_.DoLoop(1);
    engine_.UseMetronome(1);
    // The folder does not exist, so the output cannot be created. The loop and metronome switches
    // must come through the failure unchanged.
    EXPECT_FALSE(engine_.WriteToWAV(dir_.File("no/such/folder/out.wav")));
    EXPECT_TRUE(engine_.Looping());
    EXPECT_TRUE(engine_.MetronomeOn());
    EXPECT_EQ(engine_.GetPeak(), 0.0f);
    // Looping is still on here, yet the render comes to an end and succeeds: a file is bounded by
    // the source length even when playback would go on forever.
    EXPECT_TRUE(engine_.WriteToWAV(dir_.File("out.wav")));
}

TEST_F(FxEngineTest, EveryEffectRendersFiniteSoundOfTheRightLength) {
    const auto s = test::Sine(330.0, 30000, 16000.0);
    engine_.SetFile(Wav("s.wav", s));
    engine_.UseEQ(1);
    engine_.EQ_SetBand(0, 12.0f);
    engine_.UseDistortion(1);
    engine_.Distortion_SetDrive(400);
    engine_.UseEcho(1);
    engine_.Echo_SetQDelayTime(0.0f, 1, 0);  // refused: no note value
    engine_.Echo_SetDelayTimeFader(500);
    engine_.UseChorus(1);
    engine_.Chorus_SetVolume(500);
    engine_.UseMidSweep(1);
    engine_.MidSweep_SetDepth(500);
    engine_.UseReverb(1);
    engine_.Reverb_SetColour(2);
    // A new colour is built on a worker thread, and blocks go without the reverb until it is
    // ready. Waiting here makes sure the render below really passes through the reverb.
    engine_.JoinColourWorker();
    engine_.Reverb_SetTime(1000);
    engine_.SetVolume(0.5f);
    engine_.Harmonizer_AddVoice(7);
    engine_.Harmonizer_EnableVoices(true);
    const std::string out = dir_.File("fx.wav");
    ASSERT_TRUE(engine_.WriteToWAV(out));
    const auto r = Read(out);
    EXPECT_EQ(r.size(), s.size());
    // The length alone would also be right for a file full of zeros, so the energy shows that some
    // sound came through the whole chain.
    double energy = 0;
    for (auto v : r) energy += double(v) * v;
    EXPECT_GT(energy, 0.0);
}

TEST_F(FxEngineTest, PlaysThroughTheOutputAndFallsSilentOnStop) {
    engine_.SetFile(Wav("s.wav", test::Sine(220.0, 44100, 20000.0)));
    engine_.DoLoop(1);
    engine_.Play();
    device_.Advance(kPlayBlockFrames * 3);
    const auto heard = device_.TakeCaptured();
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(kPlayBlockFrames * 3));
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 15000);
    // The tone peaks at 20000, which is 20000 / 32768 = 0.61 of full scale, so 0.4 and the 15000
    // above leave some room without accepting a much quieter output.
    EXPECT_GT(engine_.GetPeak(), 0.4f);

    engine_.Stop();
    EXPECT_EQ(engine_.GetPeak(), 0.0f);
    // The two blocks already handed to the device play out; then silence.
    device_.Advance(kPlayBlockFrames * 4);
    const auto after = device_.TakeCaptured();
    EXPECT_TRUE(std::all_of(after.begin() + 2 * kPlayBlockFrames, after.end(), [](std::int16_t v) { return v == 0; }));

    engine_.Play();  // again from the start
    device_.Advance(kPlayBlockFrames * 4);
    const auto again = device_.TakeCaptured();
    EXPECT_GT(*std::max_element(again.begin(), again.end()), 15000);
}

// The client may call from any of its threads.
TEST_F(FxEngineTest, CallsFromSeveralClientThreadsReachTheOutput) {
    const std::string s = Wav("s.wav", test::Sine(220.0, 44100));
    engine_.SetFile(s);
    std::thread other([&] {
        engine_.Play();
        engine_.Stop();
        engine_.SetFile(s);
    });
    // The join comes before the next call, so the calls follow one another and never overlap. What
    // is tested is that an engine used on one thread can be carried on from another.
    other.join();
    engine_.Play();
    device_.Advance(kPlayBlockFrames);
    engine_.Stop();
    EXPECT_TRUE(engine_.WriteToWAV(dir_.File("after.wav")));
}

// A colour rebuild while the output plays: the block goes on (without the
// reverb) and the engine ends cleanly. Run under ThreadSanitizer too.
TEST_F(FxEngineTest, AColourChangeWhilePlayingLeavesTheBlocksRunning) {
    engine_.SetFile(Wav("s.wav", test::Sine(220.0, 44100)));
    engine_.DoLoop(1);
    engine_.UseReverb(1);
    engine_.Play();
    // This thread plays the part of the sound card: it draws eight blocks while the test thread
    // changes the settings, so the two meet at points that differ from run to run.
    std::thread clock([this] {
        for (int i = 0; i < 8; ++i) device_.Advance(kPlayBlockFrames);
    });
    for (std::int16_t colour = 0; colour < 5; ++colour) {
        engine_.Reverb_SetColour(colour);
        engine_.Reverb_SetTime(500);
        engine_.EQ_SetBand(1, 3.0f);
    }
    clock.join();
    engine_.JoinColourWorker();
    // Only the number of samples is compared, since which blocks had the reverb depends on timing.
    // The clock thread has been joined, so nothing more is captured at this point.
    EXPECT_EQ(device_.TakeCaptured().size(), static_cast<std::size_t>(kPlayBlockFrames * 8));
}

}  // namespace
}  // namespace kv::studio
