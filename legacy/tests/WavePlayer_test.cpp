/*
 * Checks the wave player alone and inside the engine. Alone, a sound is loaded and then rendered
 * to a block or a file, and the samples are compared directly. In the engine, WaveLoad starts the
 * sound on voice 4, RunCycle keeps its ring fed and its level metered, and WaveStop closes the
 * voice and unloads the sound. Loop and stretch modes are set through Effect before the sound is
 * loaded.
 */
#include "legacy/engine/WavePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "legacy/engine/Engine.h"
#include "legacy/tests/EngineRig.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;

namespace {

// A beat in bytes, or 37800 mono samples of 16 bits; rendered files hold whole multiples of it.
constexpr int kPlayerBeat = 75600;

// Skips the first from bytes, which the string must have, and reads the rest as 16-bit samples.
std::vector<std::int16_t> PlayerSamples(const std::string& bytes, std::size_t from) {
    std::vector<std::int16_t> s((bytes.size() - from) / 2);
    std::memcpy(s.data(), bytes.data() + from, s.size() * 2);
    return s;
}

// Gives an empty string when the file cannot be opened, so callers check the size or the first
// bytes.
std::string PlayerSlurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(WavePlayer, ASoundShorterThanABlockEndsInSilence) {
    for (bool matrix : {true, false}) {
        WavePlayer player(kPlayerBeat);
        // The sound is 300 samples and the block 1000 filled with ones, so a sample that Render
        // leaves untouched is told from silence.
        std::vector<std::int16_t> sound(300, 5000);
        player.Load(sound);
        WaveSettings s;
        s.matrixMode = matrix;
        player.Start(s);
        std::vector<std::int16_t> block(1000, 1);
        player.Render(block, 0, s, EffectCoefficients{});
        if (matrix) {
            EXPECT_EQ(block[0], 5000);
            EXPECT_EQ(block[299], 5000);
        }
        for (std::size_t i = 300; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i << " matrix " << matrix;
        // The position is in bytes: the first block's 1000 samples end at 2000. This block lies
        // wholly behind the sound.
        player.Render(block, 2000, s, EffectCoefficients{});
        for (std::int16_t v : block) ASSERT_EQ(v, 0) << "matrix " << matrix;
    }
}

TEST(WavePlayer, RenderToFileWritesWholeBeatsAtTwiceTheLevelWithAFade) {
    kv::test::TempFolder dir;
    WavePlayer player(kPlayerBeat);
    player.Load(std::vector<std::int16_t>(1000, 1000));
    WaveSettings s;
    s.matrixMode = true;
    s.loopMode = 1;
    const auto path = dir.Path() / "out.wav";
    ASSERT_TRUE(player.RenderToFile(path.string(), s, EffectCoefficients{}));
    const std::string bytes = PlayerSlurp(path);
    ASSERT_EQ(bytes.size(), 44u + kPlayerBeat);  // (2000 + 3000) / beat gives 0 blocks: at least one
    const auto out = PlayerSamples(bytes, 44);
    EXPECT_EQ(out[0], 2000);
    // A sound of 1000 samples still sounds near the end of 37800, so it is looped. The fade covers
    // the last 32 samples, each scaled by the number left over 32; the final 2000 / 32 = 62.5 is
    // cut to 62.
    EXPECT_EQ(out[out.size() - 33], 2000);
    EXPECT_EQ(out[out.size() - 32], 2000);  // 32/32
    EXPECT_EQ(out[out.size() - 16], 1000);  // 16/32
    EXPECT_EQ(out.back(), 62);              // 1/32
    // Doubling holds at full scale.
    WavePlayer loud(kPlayerBeat);
    // Twice 30000 is 60000, which must be held to 32767 and not wrap.
    loud.Load(std::vector<std::int16_t>(1000, 30000));
    ASSERT_TRUE(loud.RenderToFile(path.string(), s, EffectCoefficients{}));
    EXPECT_EQ(PlayerSamples(PlayerSlurp(path), 44)[0], 32767);
}

TEST(WavePlayer, LoopingSoundStartsInStepWithVoiceOne) {
    kv::test::TempFolder tmp;
    test::EngineRig rig(tmp.Path() / "cache");
    Engine& e = *rig.engine;
    e.Init();
    const auto tone = tmp.Path() / "tone.wav";
    kv::test::WriteWav(tone.string(), std::vector<std::int16_t>(88200, 3000), 1);
    e.QueuePart(test::Part(tone.string(), 0), 0, 0);
    e.SetParam(50, 1);
    e.Start(3 * 176400);
    ASSERT_TRUE(rig.Drive([&] { return e.Started(); }));
    // An uneven count keeps voice 1 away from its ring start, so a wave voice that simply began at
    // 0 would fail the comparison below.
    test::RenderFrames(*e.Voices(), 12345);  // voice 1 somewhere inside its ring
    e.RunCycle();

    const auto loop = tmp.Path() / "loop.wav";
    kv::test::WriteWav(loop.string(), std::vector<std::int16_t>(20000, 2000), 1);
    e.Effect("LoopMode", 1);
    e.Effect("StretchMode", 1);
    ASSERT_EQ(e.WaveLoad(loop.c_str(), 0, 0, 0, 0), 0);
    ASSERT_TRUE(e.WaveVoicePlaying());
    VoiceMixer& m = *e.Voices();
    for (int step = 0; step < 3; ++step) {
        const auto one = m.GetCursors(1);
        const auto four = m.GetCursors(4);
        ASSERT_TRUE(one && four);
        // Cursors are in bytes: a stereo frame takes 4 and a mono frame 2, so the same frame gives
        // half the value.
        EXPECT_EQ(four->play, one->play / 2) << step;  // same frame: stereo against mono
        // A tenth of a second between comparisons shows whether the two voices stay in step, not
        // only whether they start so.
        test::RenderFrames(*e.Voices(), 4410);
        e.RunCycle();
    }
    // The feeding pass keeps the wave voice sounding.
    test::RenderFrames(*e.Voices(), 44100);
    e.RunCycle();
    EXPECT_TRUE(m.IsPlaying(4));
    EXPECT_EQ(e.WaveStop(), 1);
    EXPECT_FALSE(m.Created(4));
    EXPECT_FALSE(e.Player().Loaded());
    e.End();
}

TEST(WavePlayer, RecordFileKeywordRendersTheLoadedSound) {
    kv::test::TempFolder tmp;
    test::EngineRig rig(tmp.Path() / "cache");
    Engine& e = *rig.engine;
    // Before Init the call answers 0 even for a name with no file, while a missing file after Init
    // gives 1. So 0 alone does not prove that a sound is loaded.
    EXPECT_EQ(e.WaveLoad("x", 0, 0, 0, 0), 0);  // before Init
    e.Init();
    const auto sound = tmp.Path() / "s.wav";
    kv::test::WriteWav(sound.string(), std::vector<std::int16_t>(100000, 1000), 1);
    e.Effect("StretchMode", 1);
    EXPECT_EQ(e.WaveLoad((tmp.Path() / "missing.wav").c_str(), 0, 0, 0, 0), 1);
    ASSERT_EQ(e.WaveLoad(sound.c_str(), 0, 0, 0, 0), 0);
    EXPECT_EQ(e.Player().LengthBytes(), 200000u);
    const std::string out = (tmp.Path() / "rendered.wav").string();
    // The path travels as an integer holding its address, so the string must outlive the call. The
    // file is read right afterwards and must be finished by then.
    EXPECT_EQ(e.Effect("RecordFile", reinterpret_cast<std::intptr_t>(out.c_str())), 1);
    // With whole-number division 203000 / 256 is 792, times 16384 / 64 is 202752, and over 75600
    // that leaves 2.
    const std::string bytes = PlayerSlurp(out);
    // Stretch mode 1 at pitch 16384: ((200000 + 3000) / 256 x 16384) / 64 / beat = 2 beats.
    EXPECT_EQ(bytes.size(), 44u + 2 * kPlayerBeat);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    e.End();
}

// The input level (selector not 0) and the wave player's level (0) are told
// apart: the one stays 0 without a recording, the other follows the sound.
TEST(WavePlayer, ItsLevelIsTheRecordLevelOfSelectorZero) {
    kv::test::TempFolder tmp;
    // Declared before the rig so that it is destroyed after the engine that plays into it.
    kv::sound::NullSoundDevice device;
    test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.Init();
    EXPECT_EQ(e.RecPeak(0), 0);
    // The negative level shows that the size is metered without its sign, and the zero that a new
    // sound's level replaces the old one.
    const std::int16_t levels[] = {2000, -12000, 0};
    e.Effect("LoopMode", 1);
    e.Effect("StretchMode", 1);
    for (const std::int16_t level : levels) {
        const auto loop = tmp.Path() / "level.wav";
        kv::test::WriteWav(loop.string(), std::vector<std::int16_t>(40000, level), 1);
        ASSERT_EQ(e.WaveLoad(loop.c_str(), 0, 0, 0, 0), 0);
        EXPECT_EQ(e.RecPeak(0), 0) << level;  // a new sound starts unmetered
        // Each round plays some of the sound and then lets the engine refill the ring and take the
        // level again.
        for (int i = 0; i < 5; ++i) {
            device.Advance(30000);
            e.RunCycle();
        }
        // The largest of 16 samples every 32 bytes from where voice 4 plays.
        const auto cursors = e.Voices()->GetCursors(4);
        ASSERT_TRUE(cursors);
        const auto ahead = e.Voices()->Read(4, cursors->play, 512);
        std::int32_t expected = 0;
        for (std::size_t at = 0; at < ahead.size(); at += 32) {
            // Puts the low and high byte together; the cast to 16 bits restores the sign before
            // the value is widened for abs.
            const auto v = static_cast<std::int16_t>(ahead[at] | (ahead[at + 1] << 8));
            expected = std::max(expected, std::abs(static_cast<std::int32_t>(v)));
        }
        EXPECT_EQ(e.RecPeak(0), expected) << level;
        if (level != 0) {
            // The expected value is worked out from the ring itself, so an empty ring would match
            // a level of 0. This makes sure the sound really reached it.
            EXPECT_GE(e.RecPeak(0), std::abs(level)) << level;
        }
        // The wave sound is playing here, yet the input's level must not pick it up.
        EXPECT_EQ(e.RecPeak(1), 0) << level;
    }
    e.End();
}
