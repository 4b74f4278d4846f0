/*
 * Checks time stretching first in its single stages, then as whole runs from one WAV file to
 * another. The stage tests cover header reading, period lists, the period search and plain
 * resampling, on data small enough to state the exact result. The file tests write a generated
 * sound into a temporary folder, call StretchWave and read the output back past a 44-byte header.
 * Length and pitch are measured separately, because resampling changes both while stretching must
 * keep the pitch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "legacy/stretch/PeriodAnalysis.h"
#include "legacy/stretch/PeriodSynthesis.h"
#include "legacy/stretch/StretchSource.h"
#include "legacy/stretch/TimeStretcher.h"
#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"
#include "testing/TempFolder.h"
#include "testing/ToneMeasure.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;
namespace fs = std::filesystem;

namespace {

// A sine at 44100 samples a second with a peak of 12000, which leaves room below full scale.
std::vector<std::int16_t> Tone(double hz, std::size_t n) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::int16_t>(12000.0 *
                                         std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / 44100.0));
    return s;
}

// Assumes 16-bit data right after a 44-byte header. The subtraction is unsigned, so the file must
// have at least 44 bytes.
std::vector<std::int16_t> DataOf(const std::vector<std::uint8_t>& file) {
    std::vector<std::int16_t> s((file.size() - 44) / 2);
    std::memcpy(s.data(), file.data() + 44, s.size() * 2);
    return s;
}

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. The value is
// taken in the host's byte order.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

double ToneFrequency(const std::vector<std::int16_t>& s) { return kv::test::ToneHertz(s); }

}  // namespace

TEST(Stretcher, SourceHeadersAndDefaultLists) {
    StretchSource s;
    // Reading the header accepts two channels; it is StretchWave that turns stereo down, as a
    // later test shows. The same s serves every read, so each one must overwrite the fields before
    // it.
    const auto stereo = kv::test::WavBytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("data").U32(4000).Raw(4000).Done();
    ASSERT_TRUE(ReadStretchSource(stereo, s));
    EXPECT_EQ(s.channels, 2);
    const auto eightBit = kv::test::WavBytes().Riff().Fmt(1, 1, 44100, 8, 1).Id("data").U32(4000).Raw(4000).Done();
    ASSERT_TRUE(ReadStretchSource(eightBit, s));
    EXPECT_EQ(s.bits, 8);
    // One byte short of a 44-byte header.
    EXPECT_FALSE(ReadStretchSource(std::vector<std::uint8_t>(43, 'R'), s));
    // A size at offset 4 that claims more than the file holds is cut to it.
    auto claims = kv::test::WavBytes().Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(5000).Raw(5000).Done();
    // The low three bytes now read 0x0FFFFF, or 1048575, far more than the file has. The data
    // chunk's own size is left alone, so 5000 must still come out.
    claims[4] = 0xFF;
    claims[5] = 0xFF;
    claims[6] = 0x0F;
    ASSERT_TRUE(ReadStretchSource(claims, s));
    EXPECT_EQ(s.dataOffset, 44u);
    EXPECT_EQ(s.dataSize, 5000u);
    // In both lists the last entry is the length modulo 1000: 500 for 2500 and 0 for 2000.
    EXPECT_EQ(DefaultPeriods(2500), (std::vector<std::int16_t>{1000, 1000, 500}));
    EXPECT_EQ(DefaultPeriods(2000), (std::vector<std::int16_t>{1000, 0}));
}

TEST(Stretcher, StoredAndOutsideListsHoldTheirEntriesToRange) {
    // Entries are signed 16-bit values, low byte first: 18 FC is 0xFC18, which is -1000. Negative
    // entries are allowed.
    const std::vector<std::uint8_t> good = {0xE8, 0x03, 0x18, 0xFC};  // 1000, -1000
    EXPECT_EQ(CheckedPeriods(good, 5000), (std::vector<std::int16_t>{1000, -1000}));
    const std::vector<std::uint8_t> tooLong = {0xE8, 0x03, 0x10, 0x27};  // 1000, 10000
    // One entry beyond the 5000 samples empties the whole list, although the 1000 before it would
    // pass alone.
    EXPECT_TRUE(CheckedPeriods(tooLong, 5000).empty());
    const std::vector<std::uint8_t> zero = {0x00, 0x00};
    EXPECT_TRUE(CheckedPeriods(zero, 5000).empty());
    EXPECT_TRUE(CheckedPeriods(good, 1).empty());  // more entries than samples
}

TEST(Stretcher, SilenceGivesTheShrinkingSearchPeriods) {
    const auto periods = FindPeriods(std::vector<std::int16_t>(5000, 0));
    ASSERT_GE(periods.size(), 5u);
    EXPECT_EQ(std::vector<std::int16_t>(periods.begin(), periods.begin() + 5),
              (std::vector<std::int16_t>{201, 102, 52, 47, 47}));
    long sum = 0;
    // Entries can be negative, so their sizes are summed. Together they must cover the input
    // exactly, with no sample left over or counted twice.
    for (auto p : periods) sum += std::abs(p);
    EXPECT_EQ(sum, 5000);
    // The input is shorter than the first search period of 201, so one period takes all of it.
    const auto shortOne = FindPeriods(std::vector<std::int16_t>(150, 0));
    ASSERT_EQ(shortOne.size(), 1u);
    EXPECT_EQ(std::abs(shortOne[0]), 150);
}

TEST(Stretcher, CrossfadeLengthsAndPlainResampling) {
    EXPECT_EQ(CrossfadeLength(0), 10);
    EXPECT_EQ(CrossfadeLength(256), 80);
    // A large negative value gives the upper length 80 and not the lower 10, so its size counts
    // and not its sign.
    EXPECT_EQ(CrossfadeLength(-10000), 80);
    std::vector<std::int16_t> ramp(44100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i % 20000);
    // 47040 samples from 44100 is a factor of 16/15. The final output sample must be the final
    // input sample, 44099 % 20000 = 4099.
    const auto out = ResampleLinear(ramp, kFixedFactor, 47040);
    ASSERT_EQ(out.size(), 47040u);
    EXPECT_EQ(out.back(), ramp.back());
    EXPECT_EQ(out[0], 0);
}

TEST(Stretcher, FactorTwoKeepsThePitchAndCorrectsTheSizes) {
    kv::test::TempFolder dir;
    const auto src = dir.Path() / "tone.wav";
    const auto dst = dir.Path() / "long.wav";
    kv::test::WriteWav(src.string(), Tone(440.0, 44100), 1);
    ASSERT_EQ(StretchWave(src.string(), dst.string(), 2.0f, ""), 0);
    const auto bytes = kv::test::ReadFileBytes(dst);
    ASSERT_EQ(bytes.size(), 44u + 2 * 88200);
    // Both sizes in the header must describe the stretched sound: the file less 8 bytes at offset
    // 4, and the data bytes at 40.
    EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(U32At(bytes, 40), 2u * 88200);
    const auto out = DataOf(bytes);
    // Plain resampling to twice the length would give 220 Hz here. The last 2000 samples are left
    // out so that the ending cannot sway the measurement.
    EXPECT_NEAR(ToneFrequency(std::vector<std::int16_t>(out.begin(), out.end() - 2000)), 440.0, 2.0);
    // Shorter works the same way.
    ASSERT_EQ(StretchWave(src.string(), dst.string(), 0.5f, ""), 0);
    EXPECT_EQ(kv::test::ReadFileBytes(dst).size(), 44u + 44100);
}

TEST(Stretcher, FixedModeResamplesOrFollowsThePeriodFile) {
    kv::test::TempFolder dir;
    const auto src = dir.Path() / "tone.wav";
    const auto dst = dir.Path() / "fixed.wav";
    auto tone = Tone(300.0, 44100);
    kv::test::WriteWav(src.string(), tone, 1);
    // No hold.per exists, so the sound is resampled. At 16/15 of the length 300 Hz drops to about
    // 281, under the limit of 290 below.
    ASSERT_EQ(StretchWave(src.string(), dst.string(), 0.1f, (dir.Path() / "hold.per").string()), 0);
    auto out = DataOf(kv::test::ReadFileBytes(dst));
    ASSERT_EQ(out.size(), 47040u);
    EXPECT_EQ(out.back(), tone.back());           // the last ones repeat the final input sample
    EXPECT_LT(ToneFrequency(out), 300.0 - 10.0);  // resampled: lower

    const auto beat = dir.Path() / "beat.per";
    // One cycle of 300 Hz is 44100 / 300 = 147 samples, so 300 entries mark every cycle of the
    // tone.
    std::vector<std::int16_t> periods(44100 / 147, 147);
    // The temporary stream closes at the end of the statement, so the list is on disk before
    // StretchWave reads it.
    std::ofstream(beat, std::ios::binary)
        .write(reinterpret_cast<const char*>(periods.data()), static_cast<std::streamsize>(periods.size() * 2));
    ASSERT_EQ(StretchWave(src.string(), dst.string(), 0.05f, beat.string()), 0);
    out = DataOf(kv::test::ReadFileBytes(dst));
    // The factor differs from the one above, yet the length is the same 47040: in this mode it
    // does not follow the factor. The pitch now stays at 300 Hz.
    ASSERT_EQ(out.size(), 47040u);
    EXPECT_NEAR(ToneFrequency(std::vector<std::int16_t>(out.begin(), out.end() - 1000)), 300.0, 3.0);
}

TEST(Stretcher, RefusesWhatItCannotStretch) {
    kv::test::TempFolder dir;
    const auto stereo = dir.Path() / "stereo.wav";
    kv::test::WriteWav(stereo.string(), std::vector<std::int16_t>(2000, 0), 2);
    const auto dst = dir.Path() / "out.wav";
    EXPECT_EQ(StretchWave(stereo.string(), dst.string(), 2.0f, ""), -1);
    EXPECT_EQ(StretchWave("", dst.string(), 2.0f, ""), -1);
    EXPECT_EQ(StretchWave((dir.Path() / "missing.wav").string(), dst.string(), 2.0f, ""), -1);
    // Checked after all three refusals, so none of them may leave an output file behind.
    EXPECT_FALSE(fs::exists(dst));
}

TEST(Stretcher, StretchByTwoMatchesItsGolden) {
    kv::test::TempFolder dir;
    const auto src = dir.Path() / "two.wav";
    const auto dst = dir.Path() / "two-long.wav";
    std::vector<std::int16_t> s = Tone(220.0, 22050);
    const auto high = Tone(1500.0, 22050);
    // A low and a high tone together peak at about 6000 + 3000, so the sum cannot overflow.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(s[i] / 2 + high[i] / 4);
    kv::test::WriteWav(src.string(), s, 1);
    ASSERT_EQ(StretchWave(src.string(), dst.string(), 2.0f, ""), 0);
    EXPECT_TRUE(kv::test::MatchesGoldenFile(fs::path("data") / "stretch_by_two.wav", kv::test::ReadFileBytes(dst)));
}

TEST(Stretcher, DrumOnsetsLandAtTheScaledPlaces) {
    kv::test::TempFolder dir;
    const auto src = dir.Path() / "drums.wav";
    const auto dst = dir.Path() / "drums-long.wav";
    // A hit every quarter second, decaying within about 70 ms.
    std::vector<std::int16_t> drums(44100 * 2, 0);
    for (std::size_t i = 0; i < drums.size(); ++i) {
        // Each hit starts at t = 0, which puts eight of them into the two seconds.
        const std::size_t t = i % 11025;
        drums[i] = static_cast<std::int16_t>(14000.0 * std::exp(-static_cast<double>(t) / 600.0) *
                                             std::sin(static_cast<double>(t) * 0.09));
    }
    kv::test::WriteWav(src.string(), drums, 1);
    ASSERT_EQ(StretchWave(src.string(), dst.string(), 2.0f, ""), 0);
    const auto out = DataOf(kv::test::ReadFileBytes(dst));
    // Onsets: the first loud sample after a quiet stretch.
    std::vector<std::size_t> onsets;
    // Starts at the threshold so that the hit at the very beginning counts as an onset.
    std::size_t quiet = 1000;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (std::abs(out[i]) > 3000) {
            // Within a hit the sine dips below 3000 only for a few samples at a time, far fewer
            // than 1000, so one hit is not counted twice.
            if (quiet >= 1000) onsets.push_back(i);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    ASSERT_GE(onsets.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        // Hits 11025 samples apart must land 22050 apart at factor two.
        const double expected = 22050.0 * static_cast<double>(k);
        EXPECT_NEAR(static_cast<double>(onsets[k]), expected, 441.0) << k;  // 10 ms
    }
}
