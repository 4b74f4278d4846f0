// Starting voice 1 by keyword, the simulation that leaves it silent, the
// play status and the play-finished position, and the metronome that starts
// in step with the voice it accompanies.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "legacy/engine/Engine.h"
#include "legacy/tests/EngineRig.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;

TEST(PlayStart, ASimulationPreparesVoiceOneSilentAndHoldsTheClock) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.Init();
    const auto wav = tmp.Path() / "tone.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(88200, 3000), 1);
    e.QueuePart(test::Part(wav.string(), 0), 0, 0);
    EXPECT_EQ(e.Effect("GetPlayStatus", 0), 0);
    const std::int32_t limit = 3 * 176400;
    e.Start(limit);  // parameter 50 is 0: the host starts voice 1 itself
    ASSERT_TRUE(rig.Drive([&] { return e.Started(); }));
    EXPECT_EQ(e.Effect("GetPlayStatus", 0), 1);
    // The play-finished position follows the mix without an export.
    const std::intptr_t finished = e.Effect("GetPlayFertig", 0);
    EXPECT_GT(finished, 0);
    EXPECT_LE(finished, limit);
    EXPECT_EQ(finished, e.PlayFinished());

    VoiceMixer& m = *e.Voices();
    EXPECT_FALSE(m.Created(1));
    EXPECT_EQ(e.Effect("PlaySimmulation", 0), 1);
    EXPECT_EQ(e.Effect("GetPlayStatus", 0), 0);
    EXPECT_TRUE(m.Created(1));
    EXPECT_FALSE(m.IsPlaying(1));
    for (int i = 0; i < 10; ++i) {
        device.Advance(4410);
        e.RunCycle();
        e.MixStep();
    }
    EXPECT_EQ(e.Effect("GetPlayTime", 0), 0);
    EXPECT_EQ(e.GetTimeMs(1), 0);

    EXPECT_EQ(e.Effect("PlayStart", 0), 1);
    EXPECT_EQ(e.Effect("GetPlayStatus", 0), 0);
    EXPECT_TRUE(m.IsPlaying(1));
    for (int i = 0; i < 10; ++i) {
        device.Advance(4410);
        e.RunCycle();
        e.MixStep();
    }
    EXPECT_GT(e.Effect("GetPlayTime", 0), 0);
    e.Stop();
    rig.Drive([&] { return !e.Playing(); });
    EXPECT_EQ(e.Effect("GetPlayStatus", 0), 0);
    e.End();
}

// The click's ring is one bar, as the rings of voices 3 and 4 are: started
// with one of them, frame f of the click plays with frame f of the other.
TEST(PlayStart, TheMetronomeStartsInStepWithItsReference) {
    struct Case {
        const char* name;
        int reference;
    };
    const Case cases[] = {{"groove", 3}, {"wave player", 4}};
    for (const Case& c : cases) {
        kv::test::TempFolder tmp;
        test::EngineRig rig(tmp.Path() / "cache");
        Engine& e = *rig.engine;
        e.Init();
        std::vector<std::uint16_t> patterns(kPatternRows * kPatternWords, 0);
        if (c.reference == 3) {
            e.Drum("ADrum", reinterpret_cast<std::intptr_t>(patterns.data()), 0);
            e.Drum("DrumPlayStart", 0, 0);
        } else {
            const auto loop = tmp.Path() / "loop.wav";
            kv::test::WriteWav(loop.string(), std::vector<std::int16_t>(20000, 2000), 1);
            e.Effect("LoopMode", 1);
            ASSERT_EQ(e.WaveLoad(loop.c_str(), 0, 0, 0, 0), 0);
        }
        VoiceMixer& m = *e.Voices();
        ASSERT_TRUE(m.IsPlaying(c.reference)) << c.name;
        test::RenderFrames(m, 12345);
        e.RunCycle();
        const auto click = tmp.Path() / "click.raw";
        std::vector<std::int16_t> tick(2000, 9000);
        std::ofstream(click, std::ios::binary)
            .write(reinterpret_cast<const char*>(tick.data()), static_cast<std::streamsize>(tick.size() * 2));
        const std::string name = click.string();
        e.Drum("Metronom", reinterpret_cast<std::intptr_t>(name.c_str()), 0);
        if (c.reference == 3)
            e.Drum("MetroStart", 0, 0);
        else
            e.Effect("MetroStart", 0);
        ASSERT_TRUE(m.IsPlaying(5)) << c.name;
        EXPECT_EQ(m.RingBytes(5) / 2, m.RingBytes(c.reference) / (c.reference == 3 ? 4 : 2)) << c.name;
        const int referenceFrameBytes = c.reference == 3 ? 4 : 2;
        for (int step = 0; step < 4; ++step) {
            const auto ref = m.GetCursors(c.reference);
            const auto five = m.GetCursors(5);
            ASSERT_TRUE(ref && five);
            EXPECT_EQ(five->play / 2, ref->play / referenceFrameBytes) << c.name << " " << step;
            test::RenderFrames(m, 30000);
            e.RunCycle();
        }
        // The ring repeats the click with nothing fed: it sounds a bar later.
        EXPECT_TRUE(m.IsPlaying(5));
        e.Drum("MetroStop", 0, 0);
        EXPECT_FALSE(m.Created(5));
        e.End();
    }
}

// Record mode 1 counts in: when the mix starts, the metronome plays alone and
// voice 1 waits prepared until the host starts it.
TEST(PlayStart, RecordModeOneStartsTheMetronomeAloneFirst) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.Init();
    const auto click = tmp.Path() / "count.raw";
    std::vector<std::int16_t> tick(1000, 9000);
    std::ofstream(click, std::ios::binary)
        .write(reinterpret_cast<const char*>(tick.data()), static_cast<std::streamsize>(tick.size() * 2));
    const std::string name = click.string();
    e.Drum("Metronom", reinterpret_cast<std::intptr_t>(name.c_str()), 0);
    e.Effect("RecMode", 1);
    const auto wav = tmp.Path() / "tone.wav";
    kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(88200, 3000), 1);
    e.QueuePart(test::Part(wav.string(), 0), 0, 0);
    e.SetParam(50, 1);
    e.Start(3 * 176400);
    ASSERT_TRUE(rig.Drive([&] { return e.Started(); }));
    VoiceMixer& m = *e.Voices();
    EXPECT_TRUE(m.IsPlaying(5));
    EXPECT_TRUE(m.Created(1));
    EXPECT_FALSE(m.IsPlaying(1));
    EXPECT_EQ(e.Wave().recMode, 2);
    e.Effect("PlayStart", 0);
    EXPECT_TRUE(m.IsPlaying(1));
    EXPECT_EQ(e.Wave().recMode, 2);
    e.End();
}
