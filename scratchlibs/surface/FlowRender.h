#pragma once
// Saving a scratch: the flow played over the wave into mono 44.1 kHz
// samples, the position at each output sample interpolated between the
// flow's points, scaled by the flow factor and wrapped around the wave.

#include <cstdint>
#include <span>
#include <vector>

#include "scratchlibs/surface/FlowFile.h"

namespace kv::scratch {

inline constexpr int kScratchRate = 44100;

struct FlowRenderSettings {
    std::int32_t startMs = 0;
    std::int32_t flowFactor = 1000;  // thousandths
    std::int32_t attenuation = 0;    // 0 (full) .. 1000 (silent)
};

// Output samples for a flow: its duration (last point's time minus the
// first's) at 44.1 kHz. Points going back in time are skipped.
std::uint64_t FlowRenderLength(std::span<const FlowPoint> flow);

// The scratched sound; empty for an empty wave or a flow of fewer than two
// points.
std::vector<std::int16_t> RenderFlow(std::span<const std::int16_t> wave, std::span<const FlowPoint> flow,
                                     const FlowRenderSettings& settings);

}  // namespace kv::scratch
