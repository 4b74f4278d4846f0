// The scratch voice's rendering: interpolation both ways with wrapping, the
// speed's approach to its target, and the mute fades.
#include "legacy/scratch/ScratchVoice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kv::legacy::FadeMode;
using kv::legacy::RenderScratch;
using kv::legacy::ScratchControls;
using kv::legacy::ScratchState;
using kv::legacy::ScratchTrace;

// Sample i holds i * step, so a rendered value tells which source position it was read from. The
// largest one, (n - 1) * step, has to fit 16 bits.
std::vector<std::int16_t> VoiceRamp(int n, int step) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * step);
    return s;
}

TEST(ScratchVoice, BackwardsPlaysDownAndWrapsFromTheFirstSampleToTheLast) {
    const auto source = VoiceRamp(100, 100);
    ScratchState s;
    s.position = 3;
    s.speed = -65535;
    ScratchTrace trace;
    std::vector<std::int16_t> out(8);
    // The target equals the current speed and the step is 0, so the speed holds. Eight steps of
    // 65535 fall 8 short of eight whole samples of 65536, so the position moves back only seven: 3
    // - 7 = -4, which wraps to 96 in a source of 100.
    RenderScratch(source, s, {-65535, 0, false}, out, trace);
    // Backwards the phase runs from the next sample toward the current one:
    // sample 4 first, then 3, 2, 1, 0, and on from the last one, 99.
    const std::vector<int> expected = {400, 300, 200, 100, 0, 9900, 9800, 9700};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1) << i;
    EXPECT_EQ(s.position, 96u);
    EXPECT_EQ(s.speed, -65535);
}

TEST(ScratchVoice, ForwardsWrapsFromTheLastSampleToTheFirst) {
    const auto source = VoiceRamp(10, 1000);
    ScratchState s;
    s.position = 8;
    s.speed = 65536;
    ScratchTrace trace;
    std::vector<std::int16_t> out(4);
    // At exactly 65536 a step the fraction stays 0: samples 8, 9, 0 and 1 are read and the
    // position ends at 2. Full gain is 65535 / 65536 with the remainder cut, so 8000 comes out as
    // 7999.
    RenderScratch(source, s, {65536, 0, false}, out, trace);
    // The last sample is interpolated toward the first, which follows it.
    EXPECT_EQ(out[0], 8000 * 65535 >> 16);
    EXPECT_EQ(out[1], 9000 * 65535 >> 16);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 1000 * 65535 >> 16);
    EXPECT_EQ(s.position, 2u);
}

// Far from the target the speed moves three steps a sample, nearer two, then one.
TEST(ScratchVoice, SpeedApproachesItsTargetInThreeBands) {
    struct Case {
        std::int32_t target;
        std::int32_t step;
    };
    // With step 20 the target is reached after 100 + 300 + 600 = 1000 samples, well inside the
    // 2000 rendered, so the end speed must equal it.
    for (const Case c : {Case{30000, 20}, Case{-30000, 20}, Case{30000, 200}}) {
        const std::vector<std::int16_t> source(1000, 0);
        ScratchState s;
        ScratchTrace trace;
        std::vector<std::int16_t> out(2000);
        RenderScratch(source, s, {c.target, c.step, false}, out, trace);
        const std::int64_t sign = c.target > 0 ? 1 : -1;
        std::int64_t speed = 0;
        for (std::size_t n = 0; n < out.size(); ++n) {
            // A trace entry holds the state before its sample is rendered, so it is compared
            // before the model below takes its step.
            if (n % kv::legacy::kTraceEvery == 0) {
                ASSERT_EQ(trace[n / kv::legacy::kTraceEvery].speed, speed)
                    << c.target << " step " << c.step << " at " << n;
            }
            const std::int64_t distance = (c.target - speed) * sign;
            const std::int64_t times = distance > 24000 ? 3 : distance > 12000 ? 2 : 1;
            // The minimum keeps the model from passing the target; once there the distance is 0
            // and the speed stays.
            speed += sign * std::min(distance, times * c.step);
        }
        EXPECT_EQ(s.speed, c.target);
    }
    // The first band ends where the speed came within 24000 of the target.
    ScratchState s;
    ScratchTrace trace;
    std::vector<std::int16_t> out(104);
    RenderScratch(std::vector<std::int16_t>(10, 0), s, {30000, 20, false}, out, trace);
    EXPECT_EQ(trace[12].speed, 96 * 60);
    // After 100 samples the speed is 6000 and the distance exactly 24000, which no longer counts
    // as far, so the last four samples move 40 each.
    EXPECT_EQ(s.speed, 100 * 60 + 4 * 40);
}

TEST(ScratchVoice, MuteFadesOutInAbout253SamplesAndBackIn) {
    const std::vector<std::int16_t> source(64, 10000);
    const int plain = 10000 * 65535 >> 16;
    ScratchState s;
    s.speed = 65535;
    ScratchTrace trace;
    std::vector<std::int16_t> out(400);
    // The gain falls by 256 a sample from 65535. At sample 252 it is 1023, which still gives 156;
    // from sample 253 on the output is 0.
    RenderScratch(source, s, {65535, 0, true}, out, trace);
    for (int i = 0; i < 253; ++i) EXPECT_EQ(out[std::size_t(i)], (plain * (65535 - 256 * i)) >> 16) << i;
    for (std::size_t i = 253; i < out.size(); ++i) EXPECT_EQ(out[i], 0) << i;
    EXPECT_EQ(s.mode, FadeMode::Silent);
    EXPECT_TRUE(s.muted);

    // The same state goes on from silence, so the gain climbs from 256 in steps of 256 until the
    // plain level takes over.
    RenderScratch(source, s, {65535, 0, false}, out, trace);
    for (int i = 0; i < 253; ++i) EXPECT_EQ(out[std::size_t(i)], (plain * 256 * (i + 1)) >> 16) << i;
    for (std::size_t i = 253; i < out.size(); ++i) EXPECT_EQ(out[i], plain) << i;
    EXPECT_EQ(s.mode, FadeMode::Plain);
}

TEST(ScratchVoice, RenderingAgainFromATraceEntryGivesTheSameSamples) {
    std::vector<std::int16_t> source(500);
    // Neighbouring samples differ widely, so a resumed position that is slightly off shows in the
    // output.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::int16_t>((i * 7919) % 20000);
    const ScratchControls controls{-50000, 37, false};
    ScratchState s;
    s.speed = 40000;
    s.muted = true;
    s.mode = FadeMode::Silent;
    ScratchTrace trace;
    std::vector<std::int16_t> whole(2048);
    RenderScratch(source, s, controls, whole, trace);
    // The entries stand at samples 8, 248 and 1600: early and late in the fade-in while the speed
    // is still positive, then after the speed has turned and settled at -50000.
    for (const std::size_t entry : {std::size_t{1}, std::size_t{31}, std::size_t{200}}) {
        ScratchState again = trace[entry];
        ScratchTrace unused;
        // The tail ends at the same sample as the whole run, which is why the end states can be
        // compared too.
        std::vector<std::int16_t> tail(whole.size() - entry * kv::legacy::kTraceEvery);
        RenderScratch(source, again, controls, tail, unused);
        EXPECT_TRUE(
            std::equal(tail.begin(), tail.end(), whole.begin() + std::ptrdiff_t(entry * kv::legacy::kTraceEvery)))
            << entry;
        EXPECT_EQ(again.position, s.position);
        EXPECT_EQ(again.speed, s.speed);
    }
}

}  // namespace
