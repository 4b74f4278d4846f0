/*
 * Renders a recorded movement into sound by reading the wave at the positions the flow describes.
 * Both public functions first drop points that go back in time, then turn milliseconds into output
 * samples. RenderFlow walks the remaining points pair by pair and blends neighbouring wave samples
 * at each position.
 */
#include "scratchlibs/surface/FlowRender.h"

#include <algorithm>
#include <cmath>

namespace kv::scratch {

namespace {

// The points in time order: one that goes back in time is a damaged entry.
std::vector<FlowPoint> Ordered(std::span<const FlowPoint> flow) {
    std::vector<FlowPoint> out;
    out.reserve(flow.size());
    for (const FlowPoint& p : flow) {
        // The comparison is with the last point kept: times 0, 10, 5, 20 become 0, 10, 20. Equal
        // times stay.
        if (out.empty() || p.ms >= out.back().ms) out.push_back(p);
    }
    return out;
}

std::int64_t SamplesAt(std::int64_t ms) { return ms * kScratchRate / 1000; }

}  // namespace

std::uint64_t FlowRenderLength(std::span<const FlowPoint> flow) {
    const std::vector<FlowPoint> points = Ordered(flow);
    if (points.size() < 2) return 0;
    return static_cast<std::uint64_t>(SamplesAt(static_cast<std::int64_t>(points.back().ms) - points.front().ms));
}

std::vector<std::int16_t> RenderFlow(std::span<const std::int16_t> wave, std::span<const FlowPoint> flow,
                                     const FlowRenderSettings& settings) {
    const std::vector<FlowPoint> points = Ordered(flow);
    std::vector<std::int16_t> out;
    if (wave.empty() || points.size() < 2) return out;
    const auto count = static_cast<std::int64_t>(wave.size());
    const double gain = (1000.0 - std::clamp(settings.attenuation, 0, 1000)) / 1000.0;
    const double factor = settings.flowFactor / 1000.0;
    const double start = static_cast<double>(SamplesAt(settings.startMs));
    const std::int64_t first = SamplesAt(points.front().ms);
    out.reserve(static_cast<std::size_t>(SamplesAt(static_cast<std::int64_t>(points.back().ms) - points.front().ms)));
    for (std::size_t k = 1; k < points.size(); ++k) {
        const FlowPoint& a = points[k - 1];
        const FlowPoint& b = points[k];
        // Boundaries come from absolute times, so one segment ends where the next begins and
        // rounding doesn't add up. Points on the same output sample give an empty loop, which
        // keeps the division below from meeting zero.
        const std::int64_t from = SamplesAt(a.ms) - first;
        const std::int64_t to = SamplesAt(b.ms) - first;
        for (std::int64_t i = from; i < to; ++i) {
            const double t = static_cast<double>(i - from) / static_cast<double>(to - from);
            const double moved = a.sample + (static_cast<double>(b.sample) - a.sample) * t;
            // fmod keeps the sign, so -1 in a wave of 20000 samples becomes 19999 after the
            // addition.
            double at = std::fmod(start + moved * factor, static_cast<double>(count));
            if (at < 0) at += static_cast<double>(count);
            // A tiny negative position plus count can round to count itself; the remainder brings
            // that back to 0.
            const auto i0 = static_cast<std::int64_t>(at) % count;
            const std::int64_t i1 = (i0 + 1) % count;
            const double f = at - std::floor(at);
            const double v =
                (wave[static_cast<std::size_t>(i0)] * (1 - f) + wave[static_cast<std::size_t>(i1)] * f) * gain;
            out.push_back(static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L)));
        }
    }
    return out;
}

}  // namespace kv::scratch
