// A texture sampled with the linear filter at the centres of a flat quad's
// pixels: the taps and weights GL takes, clamped to the edge or repeated.
#include "modules/animator/PixelSamples.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kv::animator {
namespace {

using Texel = std::array<int, 4>;

std::vector<Texel> Texels(const std::vector<std::uint8_t>& bytes) {
    std::vector<Texel> out;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        out.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return out;
}

// A row of four pixels over a texture two texels wide: s runs from 0 to 1
// across them, so their centres sample at s = 1/8, 3/8, 5/8 and 7/8.
TEST(SampleOnPixels, TheLinearFilterAcrossARowClampedOrRepeated) {
    const std::vector<std::uint8_t> texels = {0, 0, 0, 0, 200, 100, 40, 255};
    FlatQuad row;
    row.width = 4;
    row.height = 1;
    row.sx = 0.25;
    row.t0 = 0.5;
    struct Case {
        bool clamp;
        std::vector<Texel> want;
    } cases[] = {
        // Clamped, the outer halves of the end pixels read their edge texel.
        {true, {{0, 0, 0, 0}, {50, 25, 10, 64}, {150, 75, 30, 191}, {200, 100, 40, 255}}},
        // Repeated, they reach over the edge to the other end of the row.
        {false, {{50, 25, 10, 64}, {50, 25, 10, 64}, {150, 75, 30, 191}, {150, 75, 30, 191}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clamp ? "clamped" : "repeated");
        EXPECT_EQ(Texels(SampleOnPixels(texels, 2, 1, c.clamp, c.clamp, row)), c.want);
    }
}

// Rows go up from t = 0; the texture's centre is the mean of its four texels,
// and a pixel off the quad's lowest row samples further up.
TEST(SampleOnPixels, RowsGoUpAndTheCentreIsTheMeanOfFour) {
    const std::vector<std::uint8_t> texels = {0, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 40, 0, 0, 0};
    FlatQuad q;
    q.y = 10;
    q.width = 1;
    q.height = 2;
    q.s0 = 0.5;
    q.ty = 0.25;
    q.t0 = -10.5 * 0.25 + 0.5;  // the first row's centre (y 10.5) at t = 1/2
    const std::vector<Texel> got = Texels(SampleOnPixels(texels, 2, 2, true, true, q));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][0], 85);   // (0 + 100 + 200 + 40) / 4
    EXPECT_EQ(got[1][0], 120);  // t = 3/4, the upper row's centres: (200 + 40) / 2
}

TEST(SampleOnPixels, TooFewTexelsOrNoPixelsGiveNothing) {
    FlatQuad q;
    q.width = q.height = 2;
    const std::vector<std::uint8_t> three(3 * 4, 0);
    EXPECT_TRUE(SampleOnPixels(three, 2, 2, true, true, q).empty());
    const std::vector<std::uint8_t> four(4 * 4, 0);
    EXPECT_EQ(SampleOnPixels(four, 2, 2, true, true, q).size(), 16u);
    q.width = 0;
    EXPECT_TRUE(SampleOnPixels(four, 2, 2, true, true, q).empty());
}

}  // namespace
}  // namespace kv::animator
