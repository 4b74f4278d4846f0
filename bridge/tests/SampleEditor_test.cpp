// The sample editor's exports through the library file, as the sample editor
// scene calls them: the buffer is filled, played with effects, followed and
// saved.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/tests/SoundgateLib.h"
#include "common/WavFile.h"
#include "testing/ArchiveLoop.h"
#include "testing/TempFolder.h"
#include "testing/WaitFor.h"

namespace {

// Adds a log of sound levels and a bounded wait to the bridge fixture, so a test can tell whether
// playback was heard. The log's path has to reach the sound device through KV_SOUND_LEVELS before
// the device is made.
class SampleEditor : public BridgeTest {
protected:
    // The loudest tick the sound device has logged so far.
    int LoudestTick() {
        // Opened afresh on each call, so ticks logged since the last call are seen. A log that is
        // missing or empty gives 0.
        std::ifstream in(levels_);
        int loudest = 0, v = 0;
        while (in >> v) loudest = std::max(loudest, v);
        return loudest;
    }
    // Calls done() repeatedly, so it may keep state between calls. It is asked once more after the
    // deadline, so a condition met during the last sleep still counts.
    template <class Done>
    bool Eventually(Done done) {
        const auto until = std::chrono::steady_clock::now() + kv::test::kWaitBound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return done();
            std::this_thread::sleep_for(kv::test::kWaitRest);
        }
        return true;
    }

    kv::test::TempFolder tmp_{"sample-editor"};
    // Must stay declared after tmp_, since members are initialised in the order of their
    // declaration.
    std::string levels_ = tmp_.File("levels.txt");
};

// StartBridge is not called here. The double export refuses with -1.0, outside the 0 to 1 expected
// of it once the bridge runs.
TEST_F(SampleEditor, WithoutTheBridgeEveryExportRefuses) {
    std::int16_t* address = nullptr;
    EXPECT_EQ(sg.Call<int>("AlocateEditSample", 100, &address), -1);
    EXPECT_EQ(sg.Call<int>("EditPlay", 1), -1);
    EXPECT_EQ(sg.Call<int>("GetNoStreamedSamples"), -1);
    EXPECT_EQ(sg.Call<double>("GetSweepSliderValue", 0.5, 10), -1.0);
    EXPECT_EQ(sg.Call<int>("TimeTuneGetCurrentRate"), -1);
}

TEST_F(SampleEditor, ABufferPlaysWithEffectsIsFollowedToItsEndAndSaved) {
    // The device is made at the first output, so the log is named first.
    setenv("KV_SOUND_LEVELS", levels_.c_str(), 1);
    StartBridge();
    // A loop of the generated archive, as the scene streams it into the buffer.
#ifdef KV_SAMPLE_DIR
    int bars = 0;
    const std::vector<std::int16_t> loop = kv::test::FirstArchiveLoop(KV_SAMPLE_DIR, bars);
#else
    const std::vector<std::int16_t> loop;
#endif
    if (loop.empty()) GTEST_SKIP() << "the sample archive is not built (a build of some folders only)";
    // The loop is interleaved stereo and the export counts frames: 88200 samples are 44100 frames.
    // The buffer handed back must hold two samples a frame for the copy below to fit.
    const int kFrames = static_cast<int>(loop.size() / 2);
    std::int16_t* buffer = nullptr;
    ASSERT_EQ(sg.Call<int>("AlocateEditSample", kFrames, &buffer), 0);
    ASSERT_NE(buffer, nullptr);
    std::copy(loop.begin(), loop.end(), buffer);
    EXPECT_EQ(sg.Call<int>("SetEditorSampleRate", 44100), 0);
    EXPECT_EQ(sg.Call<int>("EQUse", 1), 0);
    EXPECT_EQ(sg.Call<int>("EQSetFader", 0, 0.75), 0);
    // A fader out of range still answers 0, whereas an unknown echo type and a volume that is not
    // a number are refused with -1.
    EXPECT_EQ(sg.Call<int>("EQSetFader", 21, 0.75), 0) << "ignored";
    EXPECT_EQ(sg.Call<int>("EchoUse", 1), 0);
    EXPECT_EQ(sg.Call<int>("EchoSetTime", 0.25), 0);
    EXPECT_EQ(sg.Call<int>("EchoSetVolume", 0.5), 0);
    EXPECT_EQ(sg.Call<int>("EchoSetType", 5), -1);
    EXPECT_EQ(sg.Call<int>("EditSetVoulme", std::nan("")), -1);
    EXPECT_EQ(sg.Call<int>("EditLoop", 0), 0);

    ASSERT_EQ(sg.Call<int>("EditPlay", 1), 0);
    EXPECT_EQ(sg.Call<int>("GetNoStreamedSamples"), 0) << "right after the start";
    // -30 dBFS of a 16-bit full scale is 32768 * 10^(-30/20), about 1036.
    EXPECT_TRUE(Eventually([&] { return LoudestTick() > 1036; })) << "a level above -30 dBFS, heard " << LoudestTick();
    int last = 0;
    bool rose = false;
    // The position climbs from 0 and turns to -1 at the end. Only values from 0 up are stored in
    // last, so the end marker can't pass for a position.
    EXPECT_TRUE(Eventually([&] {
        const int p = sg.Call<int>("GetNoStreamedSamples");
        if (p > last) rose = true;
        if (p >= 0) last = p;
        return p == -1;
    })) << "the end is reported";
    EXPECT_TRUE(rose);
    EXPECT_EQ(sg.Call<int>("EditStop"), 0);

    const std::string out = tmp_.File("edited.wav");
    ASSERT_EQ(sg.Call<int>("EditSaveSample", out.c_str()), 0);
    kv::MappedWav wav;
    kv::WavLimits limits;
    // 16 MiB, enough for 4194304 frames of 16-bit stereo at four bytes a frame.
    limits.maxDataBytes = 1 << 24;
    ASSERT_EQ(wav.Open(out, limits), kv::WavStatus::Ok);
    // The echo is still switched on, yet the file is exactly as long as the buffer: no tail is
    // added.
    EXPECT_EQ(wav.Frames(), static_cast<std::uint64_t>(kFrames));
    EXPECT_EQ(wav.Format().channels, 2);
    // The folder "none" does not exist, and saving must fail rather than create it.
    EXPECT_EQ(sg.Call<int>("EditSaveSample", tmp_.File("none/x.wav").c_str()), -1);
}

TEST_F(SampleEditor, TimeAndTuneKeepTheirRatesInRange) {
    StartBridge();
    EXPECT_EQ(sg.Call<int>("TimeTuneGetOriginalRate"), 140);
    EXPECT_EQ(sg.Call<int>("TimeTuneSetNewRate", 280), 0);
    EXPECT_EQ(sg.Call<int>("TimeTuneGetCurrentRate"), 280);
    // A refused rate must leave the last accepted one in force, so 280 is read again.
    EXPECT_EQ(sg.Call<int>("TimeTuneSetNewRate", 0), -1);
    EXPECT_EQ(sg.Call<int>("TimeTuneGetCurrentRate"), 280);
    EXPECT_EQ(sg.Call<int>("TimeTuneSetTune", static_cast<double>(INFINITY)), -1);
    EXPECT_EQ(sg.Call<int>("TimeTuneUse", 0), 0);
    // With time and tune switched off, the current rate is the original 140, although 280 was set.
    EXPECT_EQ(sg.Call<int>("TimeTuneGetCurrentRate"), 140);
    EXPECT_EQ(sg.Call<int>("AddHarmonizerVoice", 3), 0);
    EXPECT_EQ(sg.Call<int>("UseHarmonizer", 1), 0);
    EXPECT_EQ(sg.Call<int>("VocoderSetSound", ""), 0);
    EXPECT_EQ(sg.Call<int>("VocoderUse", 1), 0);
    EXPECT_EQ(sg.Call<int>("ReverbSetType", -1), -1);
    const double v = sg.Call<double>("GetSweepSliderValue", 0.3, 10);
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
}

}  // namespace
