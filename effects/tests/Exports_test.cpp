// The exports over the rack's process-wide state. The fixture rebuilds the
// rack before every case, so each starts from the state at load whether the
// cases run one per process (CTest) or all in one program run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "effects/effectbay/Rack.h"
#include "effects/effectbay/effectbay.h"
#include "effects/tests/PatternFixture.h"
#include "effects/tests/TestUtil.h"

using kv::rack::TheRack;

namespace {

// Fixture for the cases that read or drive the rack. SetUp works on the very object that TheRack()
// hands out, so the exports a case calls and the reference r it reads through see the same fresh
// state. A setting made in one case, such as pattern 14 or a gain of 0.8, is gone when the next
// begins.
class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        kv::rack::Rack& r = TheRack();
        // The old rack is destroyed before a new one is built in the same storage. Without this
        // call, whatever the old rack owns would never be released. No export may run between the
        // two steps, as there is no live rack then.
        std::destroy_at(&r);
        std::construct_at(&r);
    }
};

}  // namespace

// Pins the defaults other cases lean on, for example level 128, which leaves samples as they are
// (x * 128 >> 7). Both lengths are 0 here, so the renders return 0 and must not touch the output.
TEST_F(Exports, StateAtLoad) {
    auto& r = TheRack();
    EXPECT_EQ(r.mono.Length(), 0);
    EXPECT_EQ(r.stereo.Length(), 0);
    EXPECT_EQ(r.mono.level, 128);
    EXPECT_EQ(r.stereo.masterLevel, 128);
    EXPECT_FALSE(r.reverb.Present());
    EXPECT_EQ(r.mono.multiTap.Delay(), 14175);
    EXPECT_EQ(r.mono.chorus.Voices(), 8);
    EXPECT_EQ(FX_GetNewBufferLen(), 0);
    // The output starts as 9s, a value that does not occur in the input, so a render that copied
    // even one sample at length 0 would show in out[0].
    std::int16_t in[4] = {1, 2, 3, 4}, out[4] = {9, 9, 9, 9};
    EXPECT_EQ(FX_Render(in, out), 0);
    EXPECT_EQ(FX_RenderStereo(in, out), 0);
    EXPECT_EQ(out[0], 9);
}

// Calls the setters row by row and reads the stored value back from the rack's own objects. The
// rows share one rack and run in order: the Chorus_SetVoices rows for 9 and 0 expect the 3 set
// just before them, not the 8 a fresh rack has. Moving rows can therefore change what they should
// read.
TEST_F(Exports, SetterClampTable) {
    auto& r = TheRack();
    struct Case {
        const char* name;
        void (*call)(int32_t);
        int32_t arg;
        // A std::function because the readers capture r; the setters are free functions, so a
        // plain pointer is enough for them.
        std::function<int32_t()> read;
        int32_t want;
    };
    const auto level = [&r] { return int32_t{r.mono.level}; };
    const auto delay = [&r] { return r.mono.multiTap.Delay(); };
    const auto feedback = [&r] { return int32_t{r.mono.multiTap.Feedback()}; };
    const auto fx = [&r] { return int32_t{r.mono.multiTap.FXVolume()}; };
    const auto speed = [&r] { return int32_t{r.mono.chorus.Speed()}; };
    const auto volume = [&r] { return int32_t{r.mono.chorus.Volume()}; };
    const auto voices = [&r] { return int32_t{r.mono.chorus.Voices()}; };
    const auto depth = [&r] { return r.mono.sweep.Depth(); };
    // Half is added before the cast cuts the fraction off, so a float that lands slightly low, say
    // 6999.9, still reads as 7000.
    const auto resonance = [&r] { return static_cast<int32_t>(r.mono.sweep.Resonance() * 10000.0f + 0.5f); };
    const auto sweepSpeed = [&r] { return r.mono.sweep.Speed(); };
    const auto filterK = [&r] { return r.mono.exciter.FilterK(); };
    const auto drive = [&r] { return r.mono.exciter.Drive(); };
    const auto pitch = [&r] { return int32_t{r.mono.pitch.Pitch()}; };
    // The drive and gain readers take the compressor's targets, which hold the new value straight
    // after the setter, with no block rendered in between.
    const auto cDrive = [&r] { return r.stereo.compressor.DriveTarget(); };
    const auto cRelease = [&r] { return int32_t{r.stereo.compressor.Release()}; };
    const auto cGain = [&r] { return int32_t{r.stereo.compressor.GainTarget()}; };
    const auto spread = [&r] { return int32_t{r.stereo.width.Spread()}; };
    const auto sPitch = [&r] { return int32_t{r.stereo.pitch.Pitch()}; };
    const auto sLevel = [&r] { return int32_t{r.stereo.masterLevel}; };
    // Arguments lie at and beyond both ends of the ranges. Full scale is not the same everywhere:
    // feedback 1000 is held at 999 and gives 999 * 128 / 1000 = 127, while the wet volume reaches
    // 128. The width of the argument matters too: a delay of 65636 cut to 16 bits would be 100,
    // but it must be compared whole and clamp to 21800. The drive rows fit a clamped argument plus
    // 64: -7 gives 64 and 1000 gives 1064.
    const Case cases[] = {
        {"Master_SetVolume", Master_SetVolume, 1000, level, 255},
        {"Master_SetVolume", Master_SetVolume, 502, level, 128},
        {"Master_SetVolume", Master_SetVolume, -5, level, 0},
        {"Master_SetVolume", Master_SetVolume, 70000, level, 255},  // low 16 bits: 4464, clamped
        {"MultiTap_SetDelayTime", MultiTap_SetDelayTime, 30000, delay, 21800},
        {"MultiTap_SetDelayTime", MultiTap_SetDelayTime, -3, delay, 1},
        {"MultiTap_SetDelayTime", MultiTap_SetDelayTime, 65536 + 100, delay, 21800},  // full 32-bit compare
        {"MultiTap_SetFeedback", MultiTap_SetFeedback, 1000, feedback, 999 * 128 / 1000},
        {"MultiTap_SetFeedback", MultiTap_SetFeedback, -1, feedback, 0},
        {"MultiTap_SetFXVolume", MultiTap_SetFXVolume, 1000, fx, 128},
        {"MultiTap_SetFXVolume", MultiTap_SetFXVolume, 2000, fx, 128},
        {"Chorus_SetSpeed", Chorus_SetSpeed, 5000, speed, 96},
        {"Chorus_SetSpeed", Chorus_SetSpeed, -5, speed, 0},
        {"Chorus_SetVolume", Chorus_SetVolume, 1000, volume, 255},
        {"Chorus_SetVoices", Chorus_SetVoices, 3, voices, 3},
        {"Chorus_SetVoices", Chorus_SetVoices, 9, voices, 3},  // ignored
        {"Chorus_SetVoices", Chorus_SetVoices, 0, voices, 3},  // ignored
        {"Sweep_SetDepth", Sweep_SetDepth, 1500, depth, 8192},
        {"Sweep_SetResonance", Sweep_SetResonance, 1000, resonance, 7000},
        {"Sweep_SetResonance", Sweep_SetResonance, -1, resonance, 0},
        {"Sweep_SetSpeed", Sweep_SetSpeed, -250, sweepSpeed, 0},
        {"Sweep_SetSpeed", Sweep_SetSpeed, 500, sweepSpeed, 8},
        {"Exciter_SetFilter", Exciter_SetFilter, 0, filterK, 10},
        {"Exciter_SetFilter", Exciter_SetFilter, 3000, filterK, 1024},
        {"Exciter_SetDrive", Exciter_SetDrive, 100, drive, 318},
        {"Exciter_SetDrive", Exciter_SetDrive, -100, drive, 128},  // negatives become 0
        {"Pitch_SetPitch", Pitch_SetPitch, 1200, pitch, 1000},
        {"StereoCompressor_SetDrive", StereoCompressor_SetDrive, 1000, cDrive, 1064},
        {"StereoCompressor_SetDrive", StereoCompressor_SetDrive, -7, cDrive, 64},
        {"StereoCompressor_SetSpeed", StereoCompressor_SetSpeed, 2000, cRelease, 16352},
        {"StereoCompressor_SetGain", StereoCompressor_SetGain, 1000, cGain, 512},
        {"StereoCompressor_SetGain", StereoCompressor_SetGain, -1000, cGain, 0},
        {"StereoWide_SetSpread", StereoWide_SetSpread, 1000, spread, 64},
        {"StereoWide_SetSpread", StereoWide_SetSpread, -9, spread, 0},
        {"StereoPitch_SetPitch", StereoPitch_SetPitch, -7, sPitch, 0},
        {"StereoMaster_SetVolume", StereoMaster_SetVolume, 1000, sLevel, 127},
    };
    for (const Case& c : cases) {
        c.call(c.arg);
        EXPECT_EQ(c.read(), c.want) << c.name << "(" << c.arg << ")";
    }
}

// The export numbers its patterns differently from Echo::SetPattern, and 14 is in the ignored list
// for that reason: it is a pattern number to Echo but not to this export. Pattern 4 is set first
// because its fourth tap, at 5 times the delay, shows whether an ignored number changed the table.
TEST_F(Exports, MultiTapPatternsAreTheRacksOwn) {
    auto& r = TheRack();
    MultiTap_SetPattern(4);  // pattern 14: taps at 1, 2, 4, 5 times the delay
    EXPECT_EQ(r.mono.multiTap.TapMultiple(3), 5);
    EXPECT_EQ(r.mono.multiTap.TapLevel(1), 0x44);
    for (int p : {0, 6, 14, -1}) {
        MultiTap_SetPattern(p);
        EXPECT_EQ(r.mono.multiTap.TapMultiple(3), 5) << p;
    }
    MultiTap_SetPattern(1);
    EXPECT_EQ(r.mono.multiTap.TapCount(), 1);
}

TEST_F(Exports, EqualiserBandsAndGainsAndTheSharedTable) {
    auto& r = TheRack();
    Equalizer_SetGain(10, 0.9f);
    Equalizer_SetGain(-1, 0.9f);
    // The check runs well past the ten bands the setter accepts, so a gain written at index 10
    // would be found.
    for (int b = 0; b < 30; ++b) EXPECT_EQ(r.bands.gain[b], 0.5f) << b;
    Equalizer_SetGain(3, 1.5f);
    EXPECT_EQ(r.bands.gain[3], 1.0f);
    Equalizer_SetGain(3, -0.2f);
    EXPECT_EQ(r.bands.gain[3], 0.0f);
    // NaN compares false with everything, so std::clamp would hand it back unchanged and it would
    // reach the filters. The setter has to turn it into 0.
    Equalizer_SetGain(3, std::nanf(""));
    EXPECT_EQ(r.bands.gain[3], 0.0f);
    StereoEqualizer_SetGain(2, 0.8f);
    EXPECT_EQ(r.bands.gain[2], 0.8f);  // one table for both chains
    // The band number is taken from the low 16 bits: 65540 is 65536 + 4 and so sets band 4.
    StereoEqualizer_SetGain(65536 + 4, 0.7f);
    EXPECT_EQ(r.bands.gain[4], 0.7f);
}

// The switches take a pointer and store the number behind it as it is; null leaves the stored
// value alone. The filter memories are cleared for the value 1, not for other nonzero values, so 2
// is stored while y1 keeps its content.
TEST_F(Exports, SwitchesStoreTheValueAndClearOnlyOnOne) {
    auto& r = TheRack();
    // A marker in the filter memory: it must survive the 2 and be gone after the 1.
    r.bands.y1[0] = 3.0f;
    const int32_t two = 2, one = 1, zero = 0;
    Equalizer_Enable(&two);
    EXPECT_EQ(r.mono.eqOn, 2);
    EXPECT_EQ(r.bands.y1[0], 3.0f);
    StereoEqualizer_Enable(&one);
    EXPECT_EQ(r.stereo.eqOn, 1);
    EXPECT_EQ(r.bands.y1[0], 0.0f);  // the stereo switch cleared the shared memories
    Equalizer_Enable(nullptr);
    EXPECT_EQ(r.mono.eqOn, 2);
    for (auto sw : {Chorus_Enable, MultiTap_Enable, Sweep_Enable, Exciter_Enable, Pitch_Enable, StereoCompressor_Enable,
                    StereoWide_Enable, StereoPitch_Enable}) {
        sw(&two);
        sw(&zero);
    }
    EXPECT_EQ(r.mono.chorusOn, 0);
    EXPECT_EQ(r.stereo.widthOn, 0);
}

// Lengths count samples over both channels. Pitch 0 doubles the length, 4410 to 8820. Pitch 1000
// halves it to 2205, which would end in the middle of a left and right pair, so the result is the
// even 2204. A negative length is refused and also leaves a length of 0, even with the pitch stage
// on.
TEST_F(Exports, StereoLengthsAndPitch) {
    int32_t n = 4410;
    EXPECT_EQ(FX_SetStereoBufferLen(&n), 1);
    EXPECT_EQ(FX_GetNewStereoBufferLen(), 4410);
    const int32_t one = 1;
    StereoPitch_Enable(&one);
    StereoPitch_SetPitch(0);
    EXPECT_EQ(FX_GetNewStereoBufferLen(), 8820);
    StereoPitch_SetPitch(1000);
    EXPECT_EQ(FX_GetNewStereoBufferLen(), 2204);
    n = -2;
    EXPECT_EQ(FX_SetStereoBufferLen(&n), 0);
    EXPECT_EQ(FX_GetNewStereoBufferLen(), 0);
    EXPECT_EQ(FX_SetStereoBufferLen(nullptr), 0);
}

TEST_F(Exports, MasterOutputControlOrder) {
    // Playback: clear, then per block a length call and an in-place render;
    // settings between blocks. Then an export with pitch into a new block.
    FX_Clear();
    const int32_t one = 1, zero = 0;
    StereoWide_SetSpread(0);
    StereoWide_Enable(&one);
    std::vector<int16_t> block(2048);
    for (int b = 0; b < 5; ++b) {
        // The block is filled again on every pass because the in-place render overwrote it. Left
        // gets -1000 and right 1000, so at spread 0 both become their mean, 0.
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>((i % 2) ? 1000 : -1000);
        int32_t n = static_cast<int32_t>(block.size());
        ASSERT_EQ(FX_SetStereoBufferLen(&n), 1);
        FX_RenderStereo(block.data(), block.data());
        EXPECT_EQ(block[100], 0);  // mid of +1000 / -1000
    }
    StereoWide_Enable(&zero);
    // Drops what the stereo chain remembers from playback, so the export does not begin with the
    // end of the last block.
    FX_ClearStereo();
    int32_t n = 2048;
    FX_SetStereoBufferLen(&n);
    StereoPitch_Enable(&one);
    StereoPitch_SetPitch(0);
    // The output is sized by the query, which must come after both the length and the pitch are
    // set. Here 2048 samples become 4096, and a buffer of the input's size would be overrun by the
    // render.
    std::vector<int16_t> out(static_cast<std::size_t>(FX_GetNewStereoBufferLen()));
    ASSERT_EQ(out.size(), 4096u);
    FX_RenderStereo(block.data(), out.data());
    EXPECT_EQ(out[0], block[0]);
    EXPECT_EQ(out[1], block[1]);
    StereoPitch_Enable(&zero);
}

// The reverb comes into being with a successful FX_LoadPattern; before that the colour setter
// answers 0. The load is asserted because Unit() is dereferenced further down.
TEST_F(Exports, MonoChainWithTheMasterReverb) {
    ASSERT_EQ(MasterVerb_SetColor(1), 0);  // no reverb yet
    ASSERT_EQ(FX_LoadPattern("/nonexistent"), 0);
    ASSERT_EQ(FX_LoadPattern(kv::test::DefaultPatternPath().c_str()), 1);
    const int32_t one = 1, two = 2;
    MasterVerb_SetFXVolume(1000);
    MasterVerb_SetTime(1000);
    EXPECT_LT(TheRack().reverb.Unit()->Time(), 1.0f);
    // A predelay far beyond any sensible range is followed by 0. The calls just have to be
    // survived, and the renders below then run without a predelay.
    MasterVerb_SetPredelay(40000);
    MasterVerb_SetPredelay(0);
    int32_t n = 4096;
    ASSERT_EQ(FX_SetBufferLen(&n), 1);
    std::vector<int16_t> in(4096, 0), out(4096);
    in[0] = 20000;
    MasterVerb_Enable(&two);  // anything but exactly 1 leaves the reverb out
    FX_Render(in.data(), out.data());
    EXPECT_EQ(out, in);
    MasterVerb_Enable(&one);
    FX_Render(in.data(), out.data());
    EXPECT_NE(out, in);
    ASSERT_EQ(MasterVerb_SetColor(2), 1);
    // The switch is read once the reverb has no work left, so a colour change still in progress
    // cannot affect the answer. A new colour must leave the reverb switched on.
    TheRack().reverb.WaitIdle();
    EXPECT_EQ(TheRack().reverb.Switch(), 1);
    FX_Clear();
}

TEST_F(Exports, StereoMasterVolumeScalesTheStereoChain) {
    // Left and right equal, so the width stage at spread 0 (the mid) passes
    // them unchanged and only the level shows, with and without a stage.
    struct Case {
        int32_t volume;
        std::int32_t level;  // of 128
    };
    // The expected levels agree with volume * 255 / 2000, cut to a whole number and held to
    // 0..255: 1000 gives 127.5, so 127, and 1004 gives 128.02, so 128. Unity gain is thus at 1004
    // and not at 1000.
    const Case cases[] = {{1000, 127}, {500, 63}, {1004, 128}, {2000, 255}, {0, 0}, {-1000, 0}, {4000, 255}};
    const int32_t on = 1, off = 0;
    StereoWide_SetSpread(0);
    for (const Case& c : cases) {
        for (const int32_t* width : {&off, &on}) {
            StereoWide_Enable(width);
            StereoMaster_SetVolume(c.volume);
            std::vector<int16_t> block(1000);
            // i / 2 gives both channels of a frame the same value. Steps of 131 climb from -30000
            // to 29998 at frame 458 and then wrap, so loud samples of both signs occur and level
            // 255 drives some of them into the clamp.
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<int16_t>(static_cast<int>(i / 2 * 131 % 60001) - 30000);
            const auto in = block;
            int32_t n = static_cast<int32_t>(block.size());
            ASSERT_EQ(FX_SetStereoBufferLen(&n), 1);
            FX_RenderStereo(block.data(), block.data());
            std::size_t bad = 0;
            for (std::size_t i = 0; i < block.size(); ++i) {
                // The shift rounds down, not towards zero: -30000 * 63 >> 7 is -14766, where a
                // division by 128 would give -14765. The clamp comes after the shift: 29998 at
                // level 255 is 59761 and becomes 32767.
                const auto want = std::clamp<std::int32_t>(in[i] * c.level >> 7, -32768, 32767);
                // bad counts each mismatch, but three at most are printed, so a broken level does
                // not flood the log with up to a thousand lines.
                if (block[i] != want && ++bad <= 3)
                    ADD_FAILURE() << "volume " << c.volume << " width " << *width << " [" << i << "] " << in[i]
                                  << " -> " << block[i] << ", want " << want;
            }
            EXPECT_EQ(bad, 0u) << c.volume;
        }
    }
}
