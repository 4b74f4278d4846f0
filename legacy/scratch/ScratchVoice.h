#pragma once
// The scratch voice: one mono 16-bit source played at a signed 16.16 speed
// that moves toward a target by a step per output sample, with short fades
// for muting. Every 8th output sample the state is kept in a trace, so that a
// later render can start again from any of those samples with exactly the
// state that produced it.

#include <cstdint>
#include <span>
#include <vector>

namespace kv::legacy {

inline constexpr std::int32_t kNormalSpeed = 65535;  // one source sample per output sample
inline constexpr int kTraceEvery = 8;

enum class FadeMode : std::uint8_t { Plain, FadingIn, FadingOut, Silent };

struct ScratchState {
    std::int32_t speed = 0;
    std::uint32_t phase = 0;     // 0..65535 between the current and the next sample
    std::uint32_t position = 0;  // index of the current source sample
    std::int32_t gain = 0;       // 16.16 gain of the fades
    FadeMode mode = FadeMode::Plain;
    bool muted = false;
};

// The state before an output sample: entry k of a render holds the state
// that rendered its sample k * kTraceEvery.
using ScratchTrace = std::vector<ScratchState>;

struct ScratchControls {
    std::int32_t target = 0;
    std::int32_t step = 0;
    bool muteRequest = false;
};

// Renders out.size() samples from source (at least one sample) starting from
// state, which is left as it stands after the last sample; the trace is
// appended to.
void RenderScratch(std::span<const std::int16_t> source, ScratchState& state, const ScratchControls& controls,
                   std::span<std::int16_t> out, ScratchTrace& trace);

}  // namespace kv::legacy
