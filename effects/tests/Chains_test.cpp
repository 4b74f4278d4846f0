/*
 * Runs blocks of 16-bit samples through the mono and stereo chains and compares the result with
 * the input, with values worked by hand, with the same stages run separately, or with a stored
 * golden output. Render takes no length argument: the count comes from an earlier SetBufferLen,
 * which the two fixtures call on construction. Pitch changes the output length, so output buffers
 * must be sized from NewBufferLen. The chorus draws on a global random generator, so comparing two
 * of them depends on seeding both alike.
 */
#include "effects/effectbay/Chains.h"

#include <gtest/gtest.h>

#include <fstream>

#include "effects/dsp/Random.h"
#include "effects/tests/TestUtil.h"

using namespace kv::rack;

namespace {

// The table and the reverb are declared before the chain because it is built from references to
// them. Members are constructed in this order and destroyed in reverse, so the chain never
// outlives what it refers to.
struct Mono {
    BandTable bands;
    MasterReverb reverb;
    MonoChain chain{bands, reverb};
    explicit Mono(std::int32_t n) { EXPECT_EQ(chain.SetBufferLen(&n), 1); }
};

struct Stereo {
    BandTable bands;
    StereoChain chain{bands};
    explicit Stereo(std::int32_t n) { EXPECT_EQ(chain.SetBufferLen(&n), 1); }
};

// Repeatable noise from -25000 to 25000. A remainder above 32767 wraps in the cast and wraps back
// when stored: 40000 becomes -25536, then -50536, which is stored as 15000. The seed shifts the
// sequence, so different seeds give different blocks.
std::vector<std::int16_t> Block(std::size_t n, int seed = 1) {
    std::vector<std::int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::int16_t>((i * 7919 + static_cast<std::size_t>(seed) * 104729) % 50001) - 25000;
    return v;
}

std::vector<std::int16_t> Render(MonoChain& chain, const std::vector<std::int16_t>& in) {
    // At least one sample is allocated, so callers can read element 0 and data() points to real
    // storage even at length 0.
    std::vector<std::int16_t> out(static_cast<std::size_t>(std::max(chain.NewBufferLen(), 1)), 0);
    chain.Render(in.data(), out.data());
    return out;
}

}  // namespace

TEST(MonoChain, AllOffAtUnityIsACopyAndLeavesTheInput) {
    Mono m(1000);
    const auto in = Block(1000);
    const auto keep = in;
    EXPECT_EQ(Render(m.chain, in), in);
    EXPECT_EQ(in, keep);
}

TEST(MonoChain, MasterLevel) {
    struct Case {
        std::uint8_t level;
        std::int16_t in;
        std::int16_t out;
    };
    // The level is a multiplier over 128, so 128 is unity and 64 is half: 1001 * 64 >> 7 = 500.
    // Limiting comes after the shift.
    const Case cases[] = {
        {255, 20000, 32767},  // 20000 * 255 >> 7 = 39843, limited
        {255, -20000, -32768},
        {0, 12345, 0},
        {128, -3, -3},
        {1, -1, -1},  // arithmetic shift rounds toward minus infinity
        {1, 1, 0},
        {64, 1001, 500},
    };
    for (const Case& c : cases) {
        Mono m(1);
        m.chain.level = c.level;
        EXPECT_EQ(Render(m.chain, {c.in})[0], c.out) << int(c.level) << " " << c.in;
    }
}

TEST(MonoChain, LengthRules) {
    Mono m(10);
    std::int32_t n = -1;
    // A refused negative length does not keep the old 10 but drops the chain to 0, which turns the
    // next Render into a no-op.
    EXPECT_EQ(m.chain.SetBufferLen(&n), 0);
    EXPECT_EQ(m.chain.Length(), 0);
    const auto in = Block(4);
    std::vector<std::int16_t> out(4, 7);
    EXPECT_EQ(m.chain.Render(in.data(), out.data()), 0);  // length 0: nothing touched
    EXPECT_EQ(out, std::vector<std::int16_t>(4, 7));
    n = kMaxBufferLen + 1;
    EXPECT_EQ(m.chain.SetBufferLen(&n), 0);
    EXPECT_EQ(m.chain.SetBufferLen(nullptr), 0);
    // Zero is a valid length, unlike a negative, an oversized or a null one.
    n = 0;
    EXPECT_EQ(m.chain.SetBufferLen(&n), 1);
    n = 4;
    EXPECT_EQ(m.chain.SetBufferLen(&n), 1);
    m.chain.pitchOn = 1;
    // Pitch 0 reads at half speed, so 4 samples become 8, with the first and last input samples
    // kept at the ends.
    m.chain.pitch.SetPitch(0);
    EXPECT_EQ(m.chain.NewBufferLen(), 8);
    const auto doubled = Render(m.chain, in);
    EXPECT_EQ(doubled.size(), 8u);
    EXPECT_EQ(doubled.front(), in.front());
    EXPECT_EQ(doubled.back(), in.back());
}

TEST(MonoChain, EqualiserAloneAtNeutralIsExact) {
    Mono m(2048);
    m.chain.eqOn = 1;
    const auto in = Block(2048);
    EXPECT_EQ(Render(m.chain, in), in);
}

TEST(MonoChain, StagesRunInTheirOrder) {
    // Chorus, multi-tap, sweep and exciter on: the chain equals the stages run
    // one after another by hand, with the chain's conversions between them.
    kv::SeedRand(5);
    Mono m(4096);
    // Building the chain drew the start phases of its chorus from the generator. Seeding again
    // lets the separate chorus draw the same ones.
    kv::SeedRand(5);
    kv::dsp::Chorus chorus;
    kv::dsp::Echo echo(kv::dsp::Flavour::Rack);
    kv::dsp::MidSweep sweep(kv::dsp::Flavour::Rack);
    kv::dsp::Distortion exciter(kv::dsp::Flavour::Rack);
    BandTable bands;
    BandEqualizer eq(bands);
    for (BandEqualizer* e : {&m.chain.eq, &eq}) e->SetGain(3, 0.8f);
    for (kv::dsp::Chorus* c : {&m.chain.chorus, &chorus}) {
        c->SetVolume(600);
        c->SetSpeed(300);
    }
    for (kv::dsp::Echo* e : {&m.chain.multiTap, &echo}) e->SetDelayTime(500);
    for (kv::dsp::MidSweep* s : {&m.chain.sweep, &sweep}) s->SetDepth(700);
    for (kv::dsp::Distortion* d : {&m.chain.exciter, &exciter}) d->SetDrive(50);
    m.chain.eqOn = m.chain.chorusOn = m.chain.multiTapOn = m.chain.sweepOn = m.chain.exciterOn = 1;
    m.chain.level = 100;

    const auto in = Block(4096);
    const auto got = Render(m.chain, in);

    // The chorus goes on drawing random numbers while it processes. Seeding and building a
    // throwaway one puts the generator back where it stood when the chain began to render, so both
    // runs see the same draws.
    kv::SeedRand(5);
    kv::dsp::Chorus unused;  // the chain's chorus drew its phases first; keep the sequence aligned
    (void)unused;
    // The equaliser and the sweep work on floats, the chorus, echo and exciter on integers. Each
    // ToInt has to sit at the same point as in the chain, because rounding elsewhere would change
    // samples and the comparison is exact.
    std::vector<float> f(in.begin(), in.end());
    eq.Process(f.data(), nullptr, 4096);
    std::vector<std::int32_t> i(4096), j(4096);
    for (std::size_t k = 0; k < 4096; ++k) i[k] = ToInt(f[k]);
    // The integer stages pass the signal back and forth between i and j, so each stage's output
    // buffer is the next one's input.
    chorus.Process(i.data(), j.data(), 4096);
    echo.Process(j.data(), i.data(), 4096);
    std::vector<float> g(i.begin(), i.end()), h(4096);
    sweep.Process(g.data(), h.data(), 4096);
    for (std::size_t k = 0; k < 4096; ++k) i[k] = ToInt(h[k]);
    exciter.Process(i.data(), nullptr, j.data(), nullptr, 4096);
    std::vector<std::int16_t> want(4096);
    for (std::size_t k = 0; k < 4096; ++k)
        want[k] = static_cast<std::int16_t>(std::clamp<std::int64_t>((std::int64_t{j[k]} * 100) >> 7, -32768, 32767));
    EXPECT_EQ(got, want);
}

TEST(StereoChain, AllOffCopiesAndLeavesTheSource) {
    Stereo stereo(4410);
    StereoChain& chain = stereo.chain;
    auto src = Block(4410);
    const auto keep = src;
    std::vector<std::int16_t> dst(4410);
    chain.Render(src.data(), dst.data());
    EXPECT_EQ(dst, keep);
    EXPECT_EQ(src, keep);
}

TEST(StereoChain, NeutralEqualiserRewritesTheSameValuesInPlace) {
    Stereo stereo(1000);
    StereoChain& chain = stereo.chain;
    chain.eqOn = 1;
    auto block = Block(1000);
    const auto keep = block;
    // Source and destination are the same block, so the chain must not depend on the source
    // surviving its own writes.
    chain.Render(block.data(), block.data());
    EXPECT_EQ(block, keep);
}

TEST(StereoChain, WidthAtSpreadZeroWritesTheMidBackIntoTheSource) {
    Stereo stereo(64);
    StereoChain& chain = stereo.chain;
    chain.widthOn = 1;
    auto src = Block(64);
    const auto keep = src;
    std::vector<std::int16_t> dst(64);
    chain.Render(src.data(), dst.data());
    for (std::size_t f = 0; f < 32; ++f) {
        // Integer division drops the fraction toward zero: the pair 3 and 4 gives 3, and -3 and 0
        // gives -1.
        const std::int16_t mid = static_cast<std::int16_t>((keep[2 * f] + keep[2 * f + 1]) / 2);
        EXPECT_EQ(dst[2 * f], mid);
        EXPECT_EQ(dst[2 * f + 1], mid);
    }
    // With the width stage on, the source is overwritten too, so callers who need the original
    // must keep a copy.
    EXPECT_EQ(src, dst);
}

TEST(StereoChain, OddLengthAndPitch) {
    Stereo stereo(1);
    StereoChain& chain = stereo.chain;
    std::int16_t s[1] = {42}, d[1] = {0};
    chain.widthOn = 1;
    chain.Render(s, d);
    EXPECT_EQ(d[0], 42);  // no whole frame: the one sample is copied

    // The stereo length counts samples, not frames: 4410 samples are 2205 frames.
    std::int32_t n = 4410;
    chain.SetBufferLen(&n);
    chain.widthOn = 0;
    chain.pitchOn = 1;
    chain.pitch.SetPitch(0);
    EXPECT_EQ(chain.NewBufferLen(), 8820);
    chain.pitch.SetPitch(1000);
    // Half of 2205 frames is 1102.5, cut to 1102 whole frames, hence 2204 samples.
    EXPECT_EQ(chain.NewBufferLen(), 2204);
    // Rendering into the source itself with pitch on reads a copy, not
    // samples it has already overwritten.
    chain.pitch.SetPitch(0);
    // The block is sized for the doubled output. Only its first 4410 samples are input, and the
    // reference is resampled from a separate copy of them.
    std::vector<std::int16_t> block = Block(8820);
    std::vector<std::int16_t> src(block.begin(), block.begin() + 4410), want(8820);
    PitchResampler ref;
    ref.SetPitch(0);
    ref.ResampleStereo(src.data(), 4410, want.data());
    chain.Render(block.data(), block.data());
    EXPECT_EQ(block, want);
}

TEST(StereoChain, GoldenCompressorAndWidth) {
    Stereo stereo(8192);
    StereoChain& chain = stereo.chain;
    chain.eq.SetGain(0, 0.9f);
    chain.compressor.SetDrive(600);
    chain.compressor.SetGain(400);
    chain.compressor.SetSpeed(700);
    chain.width.SetSpread(700);
    chain.eqOn = chain.compressorOn = chain.widthOn = 1;
    std::vector<std::int16_t> all;
    // The four blocks go through one chain without a reset, so state carried from block to block
    // is part of the golden result. Rendering them on fresh chains or in another order would not
    // be the same test.
    for (int b = 0; b < 4; ++b) {
        auto block = Block(8192, b + 1);
        std::vector<std::int16_t> out(8192);
        chain.Render(block.data(), out.data());
        all.insert(all.end(), out.begin(), out.end());
    }
    // Widened to 32 bits to match the element type of the golden file.
    std::vector<std::int32_t> wide(all.begin(), all.end());
    kv::test::CheckGolden("stereo_chain.i32", wide);
}
