/*
 * Exercises the engine made by CreateEspeakEngine, and the tag parser beside it: voice and
 * parameter limits, rendering to a WAV file, speaking to a sound device, and stopping. The fixture
 * joins the engine to a null sound device clocked in real time. Tests that speak first select a
 * voice and an output, call Speak, and then poll TakeEnd, because speech finishes some time after
 * Speak has returned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

#include "common/WavFile.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/speech/SpeechEngine.h"
#include "testing/TempFolder.h"

using kv::speech::SpeechEnd;

namespace {

// Polls for a state; the bound only stops a hang.
bool Eventually(const std::function<bool()>& done) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!done()) {
        // Asks once more after the bound, so a condition that came true during the last sleep
        // still counts.
        if (std::chrono::steady_clock::now() > bound) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(SpeechTag, SetsRatePitchAndVolumeAndRefusesAnythingElse) {
    const auto rate = kv::speech::ParseSpeechTag("\\spd=175");
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->kind, kv::speech::SpeechTag::Kind::Rate);
    EXPECT_EQ(rate->value, 175);
    EXPECT_EQ(kv::speech::ParseSpeechTag("\\pit=0")->kind, kv::speech::SpeechTag::Kind::Pitch);
    EXPECT_EQ(kv::speech::ParseSpeechTag("\\vol=200")->kind, kv::speech::SpeechTag::Kind::Volume);
    // Refused are a missing number, text after the number, a missing backslash, an unknown name
    // and plain words.
    for (const char* tag : {"", "\\spd=", "\\spd=1x", "spd=10", "\\rms=4", "hello"}) {
        EXPECT_FALSE(kv::speech::ParseSpeechTag(tag)) << tag;
    }
}

// One engine for the whole program: the library keeps one state per process.
class EspeakEngineTest : public ::testing::Test {
protected:
    // Declared before the engine, which is given its address, so that the device is destroyed
    // after it.
    kv::sound::NullSoundDevice device_{kv::sound::NullSoundDevice::Clocking::RealTime};
    std::unique_ptr<kv::speech::SpeechEngine> engine_ = kv::speech::CreateEspeakEngine(&device_);

    // Empty when no end came within the bound of Eventually. The lambda stores what TakeEnd
    // returned, because an end is handed out once and a second call would find nothing.
    std::optional<SpeechEnd> WaitForEnd() {
        std::optional<SpeechEnd> end;
        Eventually([&] { return (end = engine_->TakeEnd()).has_value(); });
        return end;
    }
};

TEST_F(EspeakEngineTest, ListsEachVoiceOnceAndKeepsParametersToTheLimits) {
    const std::vector<std::string> voices = engine_->Voices();
    ASSERT_FALSE(voices.empty());
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(voices.begin(), voices.end()).size(), voices.size());
    // Voices are numbered from 1 up to the size of the list; 0 and size + 1 are refused.
    EXPECT_TRUE(engine_->SelectVoice(1));
    EXPECT_TRUE(engine_->SelectVoice(int(voices.size())));
    EXPECT_FALSE(engine_->SelectVoice(0));
    EXPECT_FALSE(engine_->SelectVoice(int(voices.size()) + 1));

    const kv::speech::SpeechLimits limits = engine_->Limits();
    EXPECT_EQ(limits.rate.atMin, 80);
    EXPECT_EQ(limits.rate.atMax, 450);
    EXPECT_EQ(limits.pitch.atMax, 100);
    EXPECT_EQ(limits.volume.atMax, 200);
    EXPECT_EQ(limits.secondVolume.atMax, 1000);
    // The first three values lie outside the limits and are moved to the nearest one: rate 10 to
    // 80, pitch 500 to 100, volume -3 to 0. The second volume of 400 is within its range and
    // stays.
    engine_->SetParams({10, 500, -3, 400});
    EXPECT_EQ(engine_->Params().rate, 80);
    EXPECT_EQ(engine_->Params().pitch, 100);
    EXPECT_EQ(engine_->Params().volume, 0);
    EXPECT_EQ(engine_->Params().secondVolume, 400);
    // Tags change the same parameters as SetParams; the unknown one leaves the rate and volume
    // just set as they are.
    engine_->PassTag("\\spd=300");
    engine_->PassTag("\\vol=150");
    engine_->PassTag("\\unknown=1");
    EXPECT_EQ(engine_->Params().rate, 300);
    EXPECT_EQ(engine_->Params().volume, 150);
}

// The program's samples are stereo: the voice is rendered on both channels
// alike, so that the doubled 44100 Hz sample is in the working format.
TEST_F(EspeakEngineTest, RendersHelloInto22050HzStereoThatIsNotSilent) {
    const kv::test::TempFolder folder("kvspeech");
    const std::string path = (folder.Path() / "vgTemp.wav").string();
    ASSERT_TRUE(engine_->SelectVoice(1));
    engine_->SetOutput(path);
    engine_->PassTag("\\spd=175");
    ASSERT_TRUE(engine_->Speak("Hello"));
    EXPECT_EQ(WaitForEnd(), SpeechEnd::Done);

    kv::MappedWav wav;
    kv::WavLimits limits;
    limits.maxDataBytes = 64u << 20;
    ASSERT_EQ(wav.Open(path, limits), kv::WavStatus::Ok) << wav.Error();
    EXPECT_EQ(wav.Format().sampleRate, 22050u);
    ASSERT_EQ(wav.Format().channels, 2);
    // At least a tenth of a second of sound, which also keeps the division by the frame count
    // below from being by zero.
    ASSERT_GT(wav.Frames(), 22050u / 10);
    double sum = 0;
    std::uint64_t unequal = 0;
    for (std::uint64_t i = 0; i < wav.Frames(); ++i) {
        // Samples are interleaved: frame i has its left sample at 2i and its right one at 2i + 1.
        const double left = wav.Samples()[std::ptrdiff_t(2 * i)], right = wav.Samples()[std::ptrdiff_t(2 * i + 1)];
        sum += left * left;
        if (left != right) ++unequal;
    }
    EXPECT_EQ(unequal, 0u) << "the channels differ";
    // Root mean square level of the left channel in decibels below 16-bit full scale; -35 dB is a
    // level of about 583 out of 32768.
    EXPECT_GT(20 * std::log10(std::sqrt(sum / double(wav.Frames())) / 32768.0), -35.0);
}

TEST_F(EspeakEngineTest, SpeaksToTheOutputAndReportsTheEndOnce) {
    ASSERT_TRUE(engine_->SelectVoice(1));
    engine_->SetOutput("");
    ASSERT_TRUE(engine_->Speak("Hi"));
    EXPECT_EQ(WaitForEnd(), SpeechEnd::Done);
    EXPECT_FALSE(engine_->TakeEnd());
    EXPECT_GT(device_.ClockTicks(), 0u);
}

TEST_F(EspeakEngineTest, StopAbortsWithoutAnEnd) {
    ASSERT_TRUE(engine_->SelectVoice(1));
    engine_->SetOutput("");
    ASSERT_TRUE(
        engine_->Speak("This is a long sentence that would take several seconds to speak out loud, "
                       "word after word after word after word after word."));
    // Waits until the device clock has moved, so that Stop meets speech under way and not speech
    // that has yet to start.
    ASSERT_TRUE(Eventually([&] { return device_.ClockTicks() > 0; }));
    engine_->Stop();
    // A short text spoken after the stop ends normally: the stopped one reported nothing.
    ASSERT_TRUE(engine_->Speak("Hi"));
    EXPECT_EQ(WaitForEnd(), SpeechEnd::Done);
    EXPECT_FALSE(engine_->TakeEnd());
}

}  // namespace
