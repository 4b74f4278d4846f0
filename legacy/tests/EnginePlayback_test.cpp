// Playing through voice 1 on a null device whose clock the test moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

TEST(EnginePlayback, AFileVoicePlaysItsBytesThenSilenceAndFinishes) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    kv::legacy::test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.Init();
    const auto raw = tmp.Path() / "pad.raw";
    {
        std::vector<std::int16_t> samples(4000, 1000);
        std::ofstream(raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    }
    EXPECT_EQ(e.PlayFileCheck(12), 0);  // no file yet
    ASSERT_EQ(e.PlayFile(raw.string().c_str(), false, 12), 1);
    EXPECT_EQ(e.PlayFileCheck(12), 1);
    int loud = 0;
    int frames = 0;
    const std::uint32_t ring = e.Voices()->RingBytes(12);
    while (e.Voices()->Created(12) && frames < 400000) {
        device.Advance(4410);
        frames += 4410;
        e.RunCycle();
        const auto played = device.TakeCaptured();
        for (std::size_t i = 0; i < played.size(); i += 2) {
            if (played[i] == 1000) ++loud;
        }
    }
    EXPECT_EQ(loud, 4000);
    EXPECT_FALSE(e.Voices()->Created(12));
    // Finished once two rings of silence were written behind the file, of
    // which the voice had played at least one.
    EXPECT_GE(static_cast<std::uint64_t>(frames) * 2, 8000u + ring);
    EXPECT_EQ(e.PlayFileCheck(12), 0);
    // The voice's position counts the ring's wraps; a pad longer than the peak
    // history fills it round, never past it.
    std::vector<std::int16_t> longPad(945 * 80 * 3, 20000);
    const auto big = tmp.Path() / "big.raw";
    std::ofstream(big, std::ios::binary)
        .write(reinterpret_cast<const char*>(longPad.data()), static_cast<std::streamsize>(longPad.size() * 2));
    ASSERT_EQ(e.PlayFile(big.string().c_str(), true, 11), 1);
    EXPECT_EQ(e.PeakSlotValue(944), 20000);
    for (int i = 0; i < 40; ++i) {
        device.Advance(4410);
        e.RunCycle();
    }
    EXPECT_GT(e.VoicePosition(11), e.Voices()->RingBytes(11));
    e.SetPitch(6300);
    EXPECT_EQ(e.Voices()->Frequency(11), 44100);
    e.SetPitch(0);
    EXPECT_EQ(e.Voices()->Frequency(11), 37800);
    e.End();
}
