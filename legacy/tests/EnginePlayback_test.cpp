// Playing through voice 1 on a null device whose clock the test moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "legacy/engine/Engine.h"
#include "legacy/tests/EngineRig.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;

TEST(EnginePlayback, VoiceOnePlaysTheMixAndTheClockFollowsTheDevice) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    kv::legacy::test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.SetType(200);
    e.SetType(0);
    e.Init();
    ASSERT_TRUE(e.Initialised());
    EXPECT_EQ(e.Status() & kStatusNoOutput, 0);
    const auto wav = tmp.Path() / "tone.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(88200, 3000), 1);  // two seconds
    e.QueuePart(kv::legacy::test::Part(wav.string(), 0), 0, 0);
    e.SetParam(50, 1);  // the worker mixes and starts voice 1 itself
    const std::int32_t limit = 3 * 176400;
    e.Start(limit);
    ASSERT_TRUE(rig.Drive([&] { return e.Started(); }));
    ASSERT_TRUE(e.Voices()->IsPlaying(1));
    for (int i = 0; i < 50; ++i) e.RunCycle();  // feeds voice 1 ahead

    device.Advance(44100);  // one second
    auto played = device.TakeCaptured();
    ASSERT_GE(played.size(), 2u * 44100);
    int tone = 0;
    for (std::size_t i = 0; i < 2 * 44100; ++i)
        if (played[i] == 1500) ++tone;
    // Less the two blocks the feeder had rendered before voice 1 started.
    EXPECT_GE(tone, 2 * 44100 - 2 * 2 * VoiceMixer::kDefaultBlockFrames);
    for (int i = 0; i < 50; ++i) e.RunCycle();
    const std::int32_t ms = e.GetTimeMs(1);
    EXPECT_GE(ms, 900);
    EXPECT_LE(ms, 1100);

    // Past the render limit the voice plays silence, not its ring again.
    for (int second = 0; second < 4; ++second) {
        for (int i = 0; i < 50; ++i) {
            e.RunCycle();
            e.MixStep();
        }
        device.Advance(44100);
    }
    played = device.TakeCaptured();
    ASSERT_GE(played.size(), 2u * 44100);
    for (std::size_t i = played.size() - 2 * 44100; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
    e.End();
}
