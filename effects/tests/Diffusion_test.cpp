#include "effects/dsp/Diffusion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effects/dsp/Random.h"
#include "effects/dsp/ReverbTables.h"

using namespace kv::dsp;

namespace {

DiffusionDesc Desc(std::int32_t n, std::vector<std::int32_t> delays, float rowGain = 1.0f) {
    DiffusionDesc d;
    d.count = n;
    d.matrix = DefaultReverbTables().matrices[static_cast<std::size_t>(n / 2 - 1)];
    d.rowGain.assign(static_cast<std::size_t>(n), rowGain);
    d.delay = std::move(delays);
    d.inGain.assign(static_cast<std::size_t>(n), 1.0f);
    d.order.assign(static_cast<std::size_t>(n), 2);
    d.outGainL.assign(static_cast<std::size_t>(n), 1.0f / static_cast<float>(n));
    d.outGainR.assign(static_cast<std::size_t>(n), 1.0f / static_cast<float>(n));
    return d;
}

}  // namespace

TEST(Diffusion, WithoutRotationTheMatrixStaysTheBaseTimesGains) {
    kv::SeedRand(1);
    const DiffusionDesc d = Desc(4, {3, 5, 7, 11}, 0.8f);
    cDiffusion<float> net(kSampleRate, d);
    net.SetRotationAngles({0.0, 0.0});
    net.SetFeedback(0.5f);
    std::vector<float> x(20000, 0.0f), l(x.size()), r(x.size());
    net.Process(x.data(), l.data(), r.data(), static_cast<std::int32_t>(x.size()), false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(net.Matrix(i, j),
                            d.matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * 0.8f * 0.5f);
}

TEST(Diffusion, RotatedMatrixStaysOrthogonalTimesGain) {
    kv::SeedRand(3);
    cDiffusion<float> net(kSampleRate, Desc(12, {101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157}));
    net.SetFeedback(0.9f);
    std::vector<float> x(100000, 0.0f), l(x.size()), r(x.size());
    net.Process(x.data(), l.data(), r.data(), static_cast<std::int32_t>(x.size()), false);
    // Rows of M / 0.9 are orthonormal within float accuracy, whatever pass it is in.
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            double dot = 0.0;
            for (int k = 0; k < 12; ++k) dot += static_cast<double>(net.Matrix(i, k)) * net.Matrix(j, k);
            EXPECT_NEAR(dot / 0.81, i == j ? 1.0 : 0.0, 1e-4) << i << "," << j;
        }
    EXPECT_GE(net.Countdown(), 0);
    EXPECT_LE(net.Countdown(), 1000);
}

TEST(Diffusion, DampingOneIsAPlainDelayAndZeroFreezesTheLines) {
    kv::SeedRand(1);
    cDiffusion<float> plain(kSampleRate, Desc(2, {4, 8}));  // a delay equal to its ring size
    EXPECT_EQ(plain.RingSize(0), 4);
    plain.SetFeedback(0.0f);
    std::vector<float> x(16, 0.0f), l(16), r(16);
    x[0] = 1.0f;
    plain.Process(x.data(), l.data(), r.data(), 16, false);
    // The impulse enters both lines and leaves each after its own delay
    // (feedback has not reached the matrix yet in the first pass, so later
    // samples may carry re-circulation; the first arrivals are exact).
    for (int t = 0; t < 4; ++t) EXPECT_EQ(l[static_cast<std::size_t>(t)], 0.0f) << t;
    EXPECT_FLOAT_EQ(l[4], 0.5f);
    EXPECT_FLOAT_EQ(r[4], 0.5f);

    kv::SeedRand(1);
    cDiffusion<float> frozen(kSampleRate, Desc(2, {4, 8}));
    frozen.SetDamping(0.0f);
    std::fill(l.begin(), l.end(), 5.0f);
    frozen.Process(x.data(), l.data(), r.data(), 16, false);
    EXPECT_EQ(l, std::vector<float>(16, 0.0f));
}

TEST(Diffusion, RefusesAnIncompleteDescription) {
    DiffusionDesc d = Desc(4, {3, 5, 7});
    EXPECT_THROW(cDiffusion<float>(kSampleRate, d), std::invalid_argument);
    d = Desc(4, {3, 5, 0, 7});
    EXPECT_THROW(cDiffusion<float>(kSampleRate, d), std::invalid_argument);
}

// The bodies Process can run give the same samples to the bit: per sample,
// in blocks, in blocks of wide vectors (where the processor has them); with
// the matrix re-rotating all along, calls of many lengths, mixing into the
// output and not, networks of 2, 12 and 20 lines and a line as long as its
// ring.
TEST(Diffusion, EveryBodyGivesTheSameSamples) {
    struct Case {
        const char* name;
        std::int32_t lines;
        std::vector<std::int32_t> delays;
    };
    const std::vector<Case> cases = {
        {"two lines", 2, {17, 64}},
        {"twelve lines", 12, {101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157}},
        {"twenty lines", 20, {16, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 128}},
    };
    std::vector<cDiffusion<float>::Path> paths = {cDiffusion<float>::Path::Lines, cDiffusion<float>::Path::Blocks};
    if (cDiffusion<float>::HasWideVectors()) paths.push_back(cDiffusion<float>::Path::WideBlocks);
    const std::vector<std::int32_t> calls = {1, 63, 64, 65, 4096, 7, 1000, 333, 4096, 2};
    for (const auto& c : cases) {
        std::vector<std::vector<float>> results;
        for (const auto path : paths) {
            kv::SeedRand(5);
            cDiffusion<float> net(kSampleRate, Desc(c.lines, c.delays, 0.95f));
            net.SetFeedback(0.9f);
            net.SetDamping(0.7f);
            net.SetPath(path);
            std::uint32_t seed = 9;
            std::vector<float> out;
            bool accumulate = false;
            for (const std::int32_t n : calls) {
                std::vector<float> x(static_cast<std::size_t>(n)), l(x.size(), 0.25f), r(x.size(), -0.5f);
                for (auto& v : x) {
                    seed = seed * 1664525u + 1013904223u;
                    v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                }
                net.Process(x.data(), l.data(), r.data(), n, accumulate);
                accumulate = !accumulate;
                out.insert(out.end(), l.begin(), l.end());
                out.insert(out.end(), r.begin(), r.end());
            }
            results.push_back(std::move(out));
        }
        for (std::size_t p = 1; p < results.size(); ++p) EXPECT_EQ(results[p], results[0]) << c.name << ", body " << p;
    }
}
