// The sample editor's voice bank: the sample's voices, harmonies, the carrier
// and the vocoder, tune and tempo.
#include "bridge/audio/editor/VoiceBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kv::editor {
namespace {

// Interleaved stereo with the right channel at half the left, so a test that reads the wrong
// channel gets a different value. The vector holds two values per frame: frame i sits at 2i and 2i
// + 1.
std::vector<std::int16_t> StereoSine(int frames, double hz, double level = 12000.0) {
    std::vector<std::int16_t> v(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(std::lround(level * std::sin(2.0 * M_PI * hz * i / 44100.0)));
        v[2 * static_cast<std::size_t>(i)] = s;
        v[2 * static_cast<std::size_t>(i) + 1] = static_cast<std::int16_t>(s / 2);
    }
    return v;
}

// One block through the bank; the frames it produced.
std::vector<StereoFrame> Block(VoiceBank& bank, int frames, bool reset = false) {
    // Prefilled with 9.0, outside the ±1 range of scaled samples, so a frame the bank leaves
    // unwritten can't pass for silence or sound.
    std::vector<StereoFrame> out(static_cast<std::size_t>(frames), StereoFrame{9.0f, 9.0f});
    RenderContext c;
    c.sampleRate = 44100.0;
    c.tempo = 7.0 / 3.0;
    c.reset = reset;
    c.begin = out.data();
    c.end = out.data() + frames;
    bank.Process(c);
    // The bank shortens a block through the context, so the length is read back from c after
    // Process.
    out.resize(static_cast<std::size_t>(c.Frames()));
    return out;
}

TEST(VoiceBank, TheSampleItselfPlaysUnchangedAndEndsTheBlockAtItsEnd) {
    const auto s = StereoSine(3000, 220.0);
    VoiceBank bank;
    bank.BindSample(s.data(), 3000);
    const auto first = Block(bank, 2048);
    ASSERT_EQ(first.size(), 2048u);
    // Frame 100 is values 200 and 201 of the interleaved buffer.
    EXPECT_FLOAT_EQ(first[100].left, s[200] / 32768.0f);
    EXPECT_FLOAT_EQ(first[100].right, s[201] / 32768.0f);
    // 3000 - 2048 = 952 frames are left for the second block.
    EXPECT_EQ(Block(bank, 2048).size(), 952u);
    EXPECT_TRUE(Block(bank, 2048).empty()) << "every voice has reached the end";
    EXPECT_EQ(Block(bank, 2048, true).size(), 2048u) << "a restart plays from the start";
}

TEST(VoiceBank, HarmoniesLiveInSlotsAndSoundWhileTheHarmonizerIsOn) {
    VoiceBank bank;
    bank.AddHarmony(3);
    // -1 marks an empty slot: an interval of 3 semitones takes none.
    for (int i = 0; i < VoiceBank::kHarmonies; ++i) EXPECT_EQ(bank.Slot(i), -1.0f);
    bank.AddHarmony(12);
    EXPECT_EQ(bank.Slot(4), 2.0f);
    // The one voice counted is the sample's own.
    EXPECT_EQ(bank.SampleSet().Count(), 1u) << "the harmonizer is off";
    bank.UseHarmonizer(true);
    EXPECT_TRUE(bank.SampleSet().Has(2.0f));
    ASSERT_NE(bank.SampleSet().Voice(2.0f), nullptr);
    // Steps are 16.16 fixed point: 65536 advances one source frame per output frame, so ratio 2.0
    // gives 131072.
    EXPECT_EQ(bank.SampleSet().Voice(2.0f)->Step(), 2u * 65536u) << "an octave, not a unison";
    bank.AddHarmony(7);
    EXPECT_TRUE(bank.SampleSet().Has(VoiceBank::Ratio(7)));
    bank.UseHarmonizer(false);
    EXPECT_EQ(bank.SampleSet().Count(), 1u);
    EXPECT_EQ(bank.Slot(3), VoiceBank::Ratio(7)) << "switching off keeps the slots";
    bank.RemoveHarmony(7);
    EXPECT_EQ(bank.Slot(3), -1.0f);
    EXPECT_EQ(bank.SampleSet().Count(), 1u);
}

TEST(VoiceBank, TheVocoderNeedsACarrierAndItsBands) {
    const auto s = StereoSine(20000, 220.0);
    const auto carrier = StereoSine(20000, 110.0);
    VoiceBank bank;
    bank.BindSample(s.data(), 20000);
    bank.UseVocoder(true);
    EXPECT_FALSE(bank.VocoderOn()) << "no carrier yet";
    bank.SetCarrier(carrier.data(), 20000, 2);
    bank.UseVocoder(true);
    ASSERT_TRUE(bank.VocoderOn());
    auto b = Block(bank, 2048);
    ASSERT_EQ(b.size(), 2048u);
    for (const auto& f : b) ASSERT_EQ(f.left, 0.0f) << "no bands designed: silence";

    bank.DesignBands(44100.0f);
    bank.SetTone(0.5);
    double loud = 0;
    // Together with the block above, these six reach frame 7 * 2048 = 14336 of 20000, so both
    // sample and carrier are still sounding while the peak is taken.
    for (int i = 0; i < 6; ++i) {
        for (const auto& f : Block(bank, 2048)) loud = std::max(loud, double(std::fabs(f.left)));
    }
    EXPECT_GT(loud, 1e-3);
    bank.SetTone(1.0);
    b = Block(bank, 512);
    // Silence is required from the second frame on; frame 0 is not checked.
    for (std::size_t i = 1; i < b.size(); ++i)
        ASSERT_EQ(b[i].left, 0.0f) << "a thinned tone filter at its end passes nothing";

    bank.SetCarrier(nullptr, 0, 2);
    EXPECT_FALSE(bank.VocoderOn()) << "without a carrier the vocoder is off";
}

TEST(VoiceBank, WithTheVocoderBlocksKeepTheirLengthPastTheSamplesEnd) {
    const auto s = StereoSine(1000, 220.0);
    VoiceBank bank;
    bank.BindSample(s.data(), 1000);
    bank.DesignBands(44100.0f);
    bank.SetCarrier(s.data(), 1000, 2);
    bank.UseVocoder(true);
    // This block already runs past the 1000 frames. The next one starts beyond the end, where a
    // bank without the vocoder would return an empty block.
    Block(bank, 2048);
    EXPECT_EQ(Block(bank, 2048).size(), 2048u);
}

TEST(VoiceBank, TempoMovesTheOutputClockAndTuneTheSteps) {
    const auto s = StereoSine(44100, 220.0);
    VoiceBank bank;
    bank.BindSample(s.data(), 44100);
    bank.SetTimeRatio(2.0);
    Block(bank, 2048);
    // 2048 output frames at ratio 2.0 move the clock by 4096.
    EXPECT_EQ(bank.OutputPosition(), 4096) << "twice as fast through the buffer";
    bank.SetPitchFactor(4.0f);
    // Factor 4.0 is folded down to 2.0, giving step 131072.
    EXPECT_EQ(bank.SampleSet().First()->Step(), 2u * 65536u) << "two octaves fold to one";
    bank.SetPitchFactor(0.25f);
    // There is no such fold downwards: 0.25 * 65536 = 16384.
    EXPECT_EQ(bank.SampleSet().First()->Step(), 16384u) << "two octaves down stay two";
}

}  // namespace
}  // namespace kv::editor
