// Flow files and the render of a flow into the scratched sound.
#include "scratchlibs/surface/FlowFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scratchlibs/surface/FlowRender.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace {

using kv::scratch::FlowPoint;
using kv::scratch::FlowRenderSettings;
using kv::scratch::RenderFlow;

TEST(FlowFile, IsPairsOfLittleEndian32BitMillisecondsAndSampleOffsets) {
    kv::test::TempFolder folder("flow");
    const auto path = folder.Path() / "a.flow";
    const std::vector<FlowPoint> points = {{0, 0}, {20, 882}, {40, -441}};
    ASSERT_TRUE(kv::scratch::WriteFlowFile(path.string(), points));
    // 882 is 0x0372, stored as 72 03 00 00; -441 is 0xFFFFFE47, stored as 47 FE FF FF.
    const std::vector<std::uint8_t> golden = {0,    0,    0, 0, 0,  0, 0, 0, 20,   0,    0,    0,
                                              0x72, 0x03, 0, 0, 40, 0, 0, 0, 0x47, 0xFE, 0xFF, 0xFF};
    EXPECT_EQ(kv::test::ReadFileBytes(path), golden);
    std::vector<FlowPoint> back;
    ASSERT_TRUE(kv::scratch::ReadFlowFile(path.string(), back));
    EXPECT_EQ(back, points);

    // A last incomplete pair is dropped; an empty file is an empty flow; a
    // missing one is no flow.
    std::vector<std::uint8_t> cut = golden;
    // 21 of the 24 bytes remain: two whole pairs and five bytes of the third.
    cut.resize(cut.size() - 3);
    kv::test::WriteFileBytes(path, cut);
    ASSERT_TRUE(kv::scratch::ReadFlowFile(path.string(), back));
    EXPECT_EQ(back, std::vector<FlowPoint>(points.begin(), points.begin() + 2));
    kv::test::WriteFileBytes(path, std::vector<std::uint8_t>{});
    EXPECT_TRUE(kv::scratch::ReadFlowFile(path.string(), back));
    // The vector still held two points from the read before, so this also shows that reading
    // clears it.
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(kv::scratch::ReadFlowFile((folder.Path() / "none").string(), back));
}

// Each sample's value is its own index, so a rendered sample tells which position of the wave was
// read. n may be at most 32768, or the values no longer fit 16 bits.
std::vector<std::int16_t> FlowRamp(int n) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[std::size_t(i)] = static_cast<std::int16_t>(i);
    return s;
}

TEST(FlowRender, LastsAsLongAsTheFlowAndFollowsItsPositions) {
    const auto wave = FlowRamp(20000);
    // Forwards at normal speed for 100 ms, then held for 100 ms.
    const std::vector<FlowPoint> flow = {{0, 0}, {100, 4410}, {200, 4410}};
    const auto out = RenderFlow(wave, flow, {});
    // 200 ms at 44.1 samples per millisecond are 8820 samples.
    ASSERT_EQ(out.size(), 8820u);
    EXPECT_EQ(kv::scratch::FlowRenderLength(flow), 8820u);
    // 4410 wave samples over 4410 output samples: the position advances by exactly one each time.
    for (std::size_t i = 0; i < 4410; ++i) EXPECT_EQ(out[i], static_cast<std::int16_t>(i)) << i;
    for (std::size_t i = 4410; i < out.size(); ++i) EXPECT_EQ(out[i], 4410) << i;

    // The start offset in milliseconds, the flow factor scaling the movement.
    const auto later = RenderFlow(wave, flow, {100, 2000, 0});
    // A start of 100 ms is sample 4410 of the wave.
    EXPECT_EQ(later[0], 4410);
    // Factor 2000 doubles the step to two wave samples per output sample, so output 1000 lies 2000
    // past the start.
    EXPECT_EQ(later[1000], 4410 + 2000);
    // Backwards past the start wraps to the wave's end.
    const auto back = RenderFlow(wave, std::vector<FlowPoint>{{0, 0}, {10, -441}}, {});
    EXPECT_EQ(back[0], 0);
    // Position -1 plus the 20000 samples of the wave is 19999.
    EXPECT_EQ(back[1], 19999);
    EXPECT_EQ(back[440], 20000 - 440);
}

TEST(FlowRender, AttenuationGivesTheGain) {
    // A constant wave makes the output depend on the gain alone, so the one sample checked below
    // stands for any position.
    const std::vector<std::int16_t> wave(1000, 10000);
    const std::vector<FlowPoint> flow = {{0, 0}, {10, 441}};
    struct Case {
        std::int32_t attenuation;
        std::int16_t sample;
    };
    // The last two cases lie outside 0..1000 and are clamped: -20 acts as 0 and 1500 as 1000.
    for (const Case c : {Case{1000, 0}, Case{500, 5000}, Case{0, 10000}, Case{-20, 10000}, Case{1500, 0}}) {
        const auto out = RenderFlow(wave, flow, {0, 1000, c.attenuation});
        ASSERT_EQ(out.size(), 441u);
        EXPECT_EQ(out[200], c.sample) << c.attenuation;
    }
}

TEST(FlowRender, DamagedFlowsRenderNothingOrSkipWhatGoesBackInTime) {
    const auto wave = FlowRamp(1000);
    // A single point spans no time, so there is nothing to render.
    EXPECT_TRUE(RenderFlow(wave, std::vector<FlowPoint>{{0, 0}}, {}).empty());
    EXPECT_TRUE(RenderFlow({}, std::vector<FlowPoint>{{0, 0}, {10, 10}}, {}).empty());
    const std::vector<FlowPoint> jumbled = {{0, 0}, {10, 441}, {5, 99999}, {20, 882}};
    // The point at 5 ms comes after the one at 10 ms and is dropped with its far offset; the other
    // three span 20 ms, which is 882 samples.
    EXPECT_EQ(RenderFlow(wave, jumbled, {}).size(), 882u);
    // The second point is earlier than the first, so just one point is left and the length is 0.
    EXPECT_EQ(kv::scratch::FlowRenderLength(std::vector<FlowPoint>{{100, 0}, {-5, 0}}), 0u);
}

}  // namespace
