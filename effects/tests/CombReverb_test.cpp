// The comb and allpass reverb.
#include "effects/dsp/CombReverb.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using kv::dsp::CombReverb;

// No setter runs before these reads. The dry level of 0 matters to the tests below, which process
// in place and take what comes out as reverb alone.
TEST(CombReverb, ConstructionSetsTheScaledDefaults) {
    CombReverb r;
    EXPECT_FLOAT_EQ(r.Wet(), 1.0f);
    EXPECT_FLOAT_EQ(r.RoomSize(), 0.84f);
    EXPECT_FLOAT_EQ(r.Dry(), 0.0f);
    EXPECT_FLOAT_EQ(r.Damp(), 0.2f);
    EXPECT_EQ(r.ReverbGetMode(), 0.0f);
}

// One impulse in, then n frames of silence; the energy of the output.
double TailEnergy(CombReverb& r, int frames, int skip) {
    // The reverb keeps its contents between calls, so a second call measures the old tail together
    // with whatever its own impulse adds. skip leaves the first frames out of the sum, not out of
    // the processing.
    std::vector<float> l(frames, 0.0f), rr(frames, 0.0f);
    l[0] = 1.0f;
    rr[0] = 1.0f;
    r.Process(l.data(), rr.data(), l.data(), rr.data(), frames, 1);
    double e = 0.0;
    for (int i = skip; i < frames; ++i) e += double(l[i]) * l[i] + double(rr[i]) * rr[i];
    return e;
}

TEST(CombReverb, PredelayOfOneStartsWithTheFrameJustStored) {
    CombReverb r;
    r.ReverbSetPredelayFrames(1);
    std::vector<float> l(4000, 0.0f), rr(4000, 0.0f);
    l[0] = 1.0f;
    // Input and output share the buffers, so finding 0 at l[0] also shows that the impulse was
    // overwritten and not passed through.
    r.Process(l.data(), rr.data(), l.data(), rr.data(), 4000, 1);
    // The shortest comb (1116 frames) answers first; nothing comes before it.
    for (int i = 0; i < 1116; ++i) ASSERT_EQ(l[i], 0.0f) << i;
    double e = 0.0;
    for (int i = 1116; i < 4000; ++i) e += double(l[i]) * l[i];
    EXPECT_GT(e, 0.0);
}

TEST(CombReverb, FrozenReverbKeepsRingingAndTakesNoInput) {
    CombReverb r;
    r.ReverbSetPredelayFrames(1);
    // Sound has to be in the reverb before the freeze, or there would be nothing to keep ringing.
    TailEnergy(r, 8192, 0);
    r.ReverbSetMode(1.0f);
    EXPECT_EQ(r.ReverbGetMode(), 1.0f);
    const double first = TailEnergy(r, 44100, 0);
    // The reverb is not reset in between, so this covers the 44100 frames right after those of
    // first.
    const double later = TailEnergy(r, 44100, 0);
    EXPECT_GT(first, 0.0);
    EXPECT_GT(later, first * 0.5);
    // Clearing leaves a frozen reverb alone.
    r.ReverbClear();
    EXPECT_GT(TailEnergy(r, 4096, 0), 0.0);
}

TEST(CombReverb, ClearSilencesAnOpenReverb) {
    CombReverb r;
    r.ReverbSetPredelayFrames(1);
    TailEnergy(r, 8192, 0);
    r.ReverbClear();
    std::vector<float> l(8192, 0.0f), rr(8192, 0.0f);
    // Silence goes in, so any output here would be left over from the 8192 frames before the
    // clear.
    r.Process(l.data(), rr.data(), l.data(), rr.data(), 8192, 1);
    double e = 0.0;
    for (float v : l) e += double(v) * v;
    EXPECT_LT(e, 1e-30);
}

TEST(CombReverb, StrideStepsOverInterleavedFrames) {
    CombReverb a, b;
    a.ReverbSetPredelayFrames(1);
    b.ReverbSetPredelayFrames(1);
    std::vector<float> interleaved(2 * 3000, 0.0f), l(3000, 0.0f), r(3000, 0.0f);
    interleaved[0] = l[0] = 0.5f;
    interleaved[1] = r[0] = -0.25f;
    // The count is in frames, not floats: with stride 2, frame i uses elements 2 * i and 2 * i +
    // 1, so 3000 frames span the 6000 floats. The unequal impulses, 0.5 and -0.25, would expose
    // swapped channels.
    a.Process(&interleaved[0], &interleaved[1], &interleaved[0], &interleaved[1], 3000, 2);
    b.Process(l.data(), r.data(), l.data(), r.data(), 3000, 1);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(interleaved[2 * i], l[i]) << i;
        ASSERT_EQ(interleaved[2 * i + 1], r[i]) << i;
    }
}
}  // namespace
