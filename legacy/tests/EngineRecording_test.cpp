/*
 * Drives the engine's recording calls without a worker thread and checks the WAV bytes, status
 * bits and levels that come out. The fixture gives the engine a scripted input, and Record() takes
 * it through RecTest, RecInit, RecStart, RecTimer and RecStop in that order, with the duplex
 * settings made before RecInit. Engine and tests share the capture, the mixer and the free-space
 * figure, so a test changes them in place between takes. The last test builds its own engine on a
 * null device, because there the alignment is measured from the position of a playing voice.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "legacy/engine/CaptureFeed.h"
#include "legacy/engine/Engine.h"
#include "legacy/tests/EngineRig.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;

namespace {

namespace fs = std::filesystem;

// An input that hands out a script of bytes as they are asked for.
class ScriptedCapture : public CaptureFeed {
public:
    bool opens = true;
    std::vector<std::uint8_t> script;
    bool Open() override { return opens; }
    void Start() override {}
    void Stop() override {}
    void Close() override {}
    // Hands out at most what is left, so a spent script answers 0. at_ must not pass the script's
    // size, or the unsigned subtraction would wrap; a test that wants a new script therefore
    // assigns a fresh ScriptedCapture, which sets at_ back to 0.
    std::size_t Read(std::span<std::uint8_t> out) override {
        const std::size_t n = std::min(out.size(), script.size() - at_);
        std::copy_n(script.begin() + static_cast<std::ptrdiff_t>(at_), n, out.begin());
        at_ += n;
        return n;
    }
    std::uint64_t Position() const override { return at_; }

private:
    std::size_t at_ = 0;
};

class FakeMixer : public MixerLines {
public:
    std::map<Line, Control> lines;
    // A line absent from the map reads as nullopt, which is how a test leaves out the microphone.
    std::optional<Control> Read(Line line) override {
        auto it = lines.find(line);
        if (it == lines.end()) return std::nullopt;
        return it->second;
    }
    // Replaces only the channel values; the rest of the line's Control stays as the test set it.
    bool Write(Line line, std::span<const std::uint32_t> channels) override {
        lines[line].channels.assign(channels.begin(), channels.end());
        return true;
    }
};

// A 1 kHz tone, 16-bit mono at 44100 Hz.
std::vector<std::uint8_t> Tone(std::size_t samples) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < samples; ++i) {
        // The i % 7 ripple stretches the repeat from 44 samples to 308, so a take shifted by one
        // period of the square wave does not compare equal. The sum is unsigned and wraps, and the
        // cast to 16 bits brings back the two's complement value: -8000 + 3 becomes 0xE0C3.
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 44) < 22 ? 8000 : -8000) + i % 7);
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
}

// Members are destroyed in reverse order, so the engine goes before the capture and mixer whose
// addresses it was given, and the temp folder goes last.
class RecordingTest : public ::testing::Test {
protected:
    RecordingTest() {
        EngineEnvironment env;
        env.cacheFolder = tmp.Path() / "cache";
        env.startWorker = false;
        env.capture = &capture;
        // withMixer still has its false initialiser while this constructor runs, so a derived
        // class that wants the mixer has to build an engine itself.
        env.mixer = withMixer ? &mixer : nullptr;
        // Reads freeMb at each call, so a test can change the free space after the engine exists.
        env.freeMegabytes = [this](const fs::path&) { return freeMb; };
        engine = std::make_unique<Engine>(env);
        engine->Init();
    }
    // Records the script as one take; answers the take's bytes.
    std::vector<std::uint8_t> Record(bool duplex, std::int32_t alignment = 0) {
        EXPECT_EQ(engine->RecTest(take.string()), 2);
        if (duplex) {
            engine->ArmDuplex();
            engine->SetAlignment(alignment);
        }
        engine->RecInit();
        engine->RecStart();
        engine->RecTimer();
        engine->RecStop();
        return kv::test::ReadFileBytes(take);
    }
    kv::test::TempFolder tmp;
    ScriptedCapture capture;
    FakeMixer mixer;
    bool withMixer = false;
    std::int64_t freeMb = 1000;
    std::unique_ptr<Engine> engine;
    fs::path take = tmp.Path() / "take.wav";
};

// Reads the data chunk's size, stored low byte first at offset 40. A file shorter than the 44-byte
// header counts as 0, so a result of 0 does not prove that a header was written.
std::uint32_t DataLength(const std::vector<std::uint8_t>& wav) {
    return wav.size() < 44 ? 0 : wav[40] | wav[41] << 8 | wav[42] << 16 | static_cast<std::uint32_t>(wav[43]) << 24;
}

}  // namespace

TEST_F(RecordingTest, ATakeAloneIsTheInputAsRecorded) {
    capture.script = Tone(20000);
    const auto bytes = Record(false);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes[22], 1);  // mono
    const std::vector<std::uint8_t> data(bytes.begin() + 44, bytes.end());
    EXPECT_EQ(DataLength(bytes), data.size());
    // The copy stops 4 bytes short of the end, as the interpolation needs a next sample.
    ASSERT_EQ(data.size(), capture.script.size() - 4);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), capture.script.begin()));
    EXPECT_FALSE(fs::exists(engine->TempPath(0)));
}

TEST_F(RecordingTest, DuplexAlignment) {
    struct Case {
        std::int32_t alignment;
        std::size_t silence;
        std::size_t skipped;
    };
    // In bytes: 1003 puts 1000 zero bytes before the input, -800 drops the input's first 800, and
    // 200000 and 7 leave the take unshifted.
    const Case cases[] = {{1003, 1000, 0}, {-800, 0, 800}, {200000, 0, 0}, {7, 0, 0}};
    for (const Case& c : cases) {
        // Assigned in place, so the engine's pointer stays valid while the read position returns
        // to 0.
        capture = ScriptedCapture();
        capture.script = Tone(10000);
        const auto bytes = Record(true, c.alignment);
        ASSERT_GE(bytes.size(), 44u + c.silence) << c.alignment;
        const std::vector<std::uint8_t> data(bytes.begin() + 44, bytes.end());
        EXPECT_EQ(DataLength(bytes), data.size()) << c.alignment;
        EXPECT_TRUE(std::all_of(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.silence),
                                [](std::uint8_t b) { return b == 0; }))
            << c.alignment;
        // Compares up to byte 2000 of the data: for 1003 that is bytes 1000 to 1999 against the
        // script's first 1000.
        EXPECT_TRUE(std::equal(data.begin() + static_cast<std::ptrdiff_t>(c.silence), data.begin() + 2000,
                               capture.script.begin() + static_cast<std::ptrdiff_t>(c.skipped)))
            << c.alignment;
    }
}

TEST_F(RecordingTest, ATakeFollowsThePlaybackPitch) {
    struct Case {
        int pitch;
        int frequency;
        double factor;
    };
    // Each factor is 2 - frequency / 44100, rounded to a 65536th, and not 44100 / frequency: 50400
    // gives 6/7 rather than 7/8.
    const Case cases[] = {{6300, 44100, 1.0}, {12600, 50400, 56174.0 / 65536}, {0, 37800, 74898.0 / 65536}};
    for (const Case& c : cases) {
        engine->SetPitch(c.pitch);
        EXPECT_EQ(engine->VoiceFrequency(), c.frequency);
        capture = ScriptedCapture();
        capture.script = Tone(40000);
        const auto bytes = Record(false);
        // The interpolation costs two samples, and the rest is divided by the factor: about 46664
        // samples at pitch 12600 and 34998 at pitch 0.
        const double expected = (40000.0 - 2) / c.factor;
        EXPECT_NEAR(static_cast<double>(bytes.size() - 44) / 2, expected, 2.0) << c.pitch;
    }
}

TEST_F(RecordingTest, TheRecordLimitAndAMissingInput) {
    freeMb = 5;  // a limit below zero: nothing is kept
    engine->RecTest(take.string());
    capture.script = Tone(5000);
    engine->RecInit();
    engine->RecStart();
    engine->RecTimer();
    EXPECT_NE(engine->Status() & kStatusTakeIncomplete, 0);
    engine->RecStop();
    EXPECT_EQ(DataLength(kv::test::ReadFileBytes(take)), 0u);

    // With an input that won't open, RecTest answers 0 instead of 2, and a RecInit made all the
    // same reports through the status bit.
    capture.opens = false;
    EXPECT_EQ(engine->RecTest(take.string()), 0);
    engine->RecInit();
    EXPECT_NE(engine->Status() & kStatusRecordBuffers, 0);
    EXPECT_FALSE(engine->Recording());
}

TEST_F(RecordingTest, OutputLevelWithoutAMixerIsTheSoftwareVolume) {
    EXPECT_EQ(engine->SetOutputVolume(0), 0);
    // Level 0 maps to 6, not to 0, and the value is packed into both 16-bit halves.
    EXPECT_EQ(engine->OutputVolume(), 0x00060006u);
    EXPECT_EQ(engine->Voices()->OutputLevel(), 6);
    // Without a mixer both getters answer 1, whereas a mixer that lacks the microphone line gives
    // 32768.
    EXPECT_EQ(engine->GetInputLevel(), 1);
    EXPECT_EQ(engine->GetOutputVolume(), 1);
}

class MixerLevelTest : public RecordingTest {
protected:
    MixerLevelTest() {
        withMixer = true;
        EngineEnvironment env;
        env.cacheFolder = tmp.Path() / "cache2";
        env.startWorker = false;
        env.mixer = &mixer;
        // The new engine is built before the assignment destroys the base class's one, so both
        // exist for a moment; cache2 keeps their folders apart.
        engine = std::make_unique<Engine>(env);
    }
};

TEST_F(MixerLevelTest, LevelsGoToTheFirstAndLastChannel) {
    EXPECT_EQ(engine->GetInputLevel(), 32768);  // no microphone line
    mixer.lines[MixerLines::Line::Microphone] = {0, 65535, {0, 0}};
    mixer.lines[MixerLines::Line::WaveOutput] = {0, 100, {10, 20, 30}};
    engine->SetInputLevel(16384);
    // 16384 * 65535 / 32768 is 32767.5, cut to 32767. Reading that back gives 16383.75, cut to
    // 16383, so a round trip can lose one.
    EXPECT_EQ(mixer.lines[MixerLines::Line::Microphone].channels, (std::vector<std::uint32_t>{32767, 32767}));
    EXPECT_EQ(engine->GetInputLevel(), 16383);
    EXPECT_EQ(engine->SetOutputVolume(32768), 0);
    // Full level writes 100, the top of this line's range, to the outer channels, while the middle
    // one keeps its 20.
    EXPECT_EQ(mixer.lines[MixerLines::Line::WaveOutput].channels, (std::vector<std::uint32_t>{100, 20, 100}));
    EXPECT_EQ(engine->GetOutputVolume(), 32768);
}

namespace {

// An input whose position the test sets.
class PositionedCapture : public CaptureFeed {
public:
    std::uint64_t position = 0;
    bool Open() override { return true; }
    void Start() override {}
    void Stop() override {}
    void Close() override {}
    std::size_t Read(std::span<std::uint8_t>) override { return 0; }
    std::uint64_t Position() const override { return position; }
};

}  // namespace

TEST(DuplexRecording, TheClockMeasuresTheTakesAlignmentWhilePlaying) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    PositionedCapture capture;
    EngineEnvironment env;
    env.cacheFolder = tmp.Path() / "cache";
    env.startWorker = false;
    env.device = &device;
    env.capture = &capture;
    Engine e(env);
    e.Init();
    const fs::path wav = tmp.Path() / "long.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(44100 * 8, 100), 1);
    e.QueuePart(kv::legacy::test::Part(wav.string(), 0), 0, 0);
    EXPECT_EQ(e.RecTest((tmp.Path() / "take.wav").string()), 2);
    e.ArmDuplex();
    e.SetParam(50, 1);
    e.Start(20 * 176400);
    for (int i = 0; i < 5000 && !e.Recording(); ++i) e.RunCycle();
    ASSERT_TRUE(e.Recording());  // the take began with voice 1
    // 8820 frames are 0.2 seconds, or 35280 bytes of 16-bit stereo.
    device.Advance(8820);
    e.RunCycle();
    const std::int32_t played = static_cast<std::int32_t>(e.VoicePosition(1));
    ASSERT_GT(played, 0);
    capture.position = 5000;
    e.GetTimeMs(1);  // first reading: nothing to compare with
    capture.position = 6000;
    e.GetTimeMs(1);  // second: a difference noted
    EXPECT_EQ(e.Alignment(), 0);
    // The feeder renders ahead on a thread of its own, so the voice may move
    // on by a block between two readings: the alignment is taken from the
    // voice at the third reading, which lies between the two around it.
    capture.position = 7000;
    const std::int32_t before = static_cast<std::int32_t>(e.VoicePosition(1));
    e.GetTimeMs(1);  // third: the difference is the alignment
    const std::int32_t after = static_cast<std::int32_t>(e.VoicePosition(1));
    // The voice counts stereo bytes and the capture mono bytes, so the voice's position is halved
    // first: 35280 would give 17640 - 7000 = 10640.
    EXPECT_GE(e.Alignment(), before / 2 - 7000);
    EXPECT_LE(e.Alignment(), after / 2 - 7000);
    e.RecStop();
    e.End();
}
