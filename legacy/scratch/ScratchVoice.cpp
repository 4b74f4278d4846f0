/*
 * Plays a looping source at a signed, changing speed, one output sample at a time. RenderScratch
 * reads between two neighbouring samples, scales the value by the mute fade, moves the read
 * position, then lets the speed step toward its target. What carries over between samples sits in
 * the caller's state, so equal state, source and controls give equal output. The order matters,
 * because the steps share that state.
 */
#include "legacy/scratch/ScratchVoice.h"

#include <algorithm>

namespace kv::legacy {

namespace {

// Both ramps last 253 samples: fading in uses gains 256 to 64768, fading out 65535 down to 1023,
// and the sample after that is 0.
constexpr std::int32_t kFadeStep = 256;
constexpr std::int32_t kFadeOutFrom = 65535;
constexpr std::int32_t kFadeInFrom = 256;
constexpr std::int32_t kFadeInDone = 65000;
constexpr std::int32_t kFadeOutDone = 856;

std::int32_t Interpolate(std::span<const std::int16_t> source, const ScratchState& s) {
    const std::uint32_t last = static_cast<std::uint32_t>(source.size()) - 1;
    const std::int64_t p0 = source[s.position];
    // The neighbour of the last sample is the first: a read position wraps.
    const std::int64_t p1 = source[s.position >= last ? 0 : s.position + 1];
    const std::int64_t f = s.phase;
    // The phase counts distance already travelled, so running backwards it starts at the upper
    // neighbour and the weights swap.
    if (s.speed >= 0) return static_cast<std::int32_t>((f * p1 + (65535 - f) * p0) >> 16);
    return static_cast<std::int32_t>((f * p0 + (65535 - f) * p1) >> 16);
}

std::int32_t Fade(ScratchState& s, bool muteRequest, std::int32_t sample) {
    // muted remembers the last request, so a request that is held starts its fade once and not at
    // every sample.
    if (muteRequest && !s.muted) {
        s.muted = true;
        s.mode = FadeMode::FadingOut;
        s.gain = kFadeOutFrom;
    } else if (!muteRequest && s.muted) {
        s.muted = false;
        s.mode = FadeMode::FadingIn;
        s.gain = kFadeInFrom;
    }
    switch (s.mode) {
        case FadeMode::Plain:
            return sample;
        case FadeMode::FadingIn: {
            const std::int32_t out = static_cast<std::int32_t>((static_cast<std::int64_t>(sample) * s.gain) >> 16);
            s.gain += kFadeStep;
            if (s.gain > kFadeInDone) s.mode = FadeMode::Plain;
            return out;
        }
        case FadeMode::FadingOut: {
            if (s.gain < kFadeOutDone) {
                s.mode = FadeMode::Silent;
                return 0;
            }
            const std::int32_t out = static_cast<std::int32_t>((static_cast<std::int64_t>(sample) * s.gain) >> 16);
            s.gain -= kFadeStep;
            return out;
        }
        case FadeMode::Silent:
            return 0;
    }
    return 0;
}

void Advance(ScratchState& s, std::uint32_t count) {
    // With speed -98304, phase 40000 and position 1 of 10, moved is 138304: two whole samples and
    // phase 7232, and the position wraps to 9.
    const std::uint32_t moved = s.speed >= 0
                                    ? s.phase + static_cast<std::uint32_t>(s.speed)
                                    : s.phase + static_cast<std::uint32_t>(-static_cast<std::int64_t>(s.speed));
    const std::uint32_t whole = (moved >> 16) % count;
    s.phase = moved & 0xFFFF;
    if (s.speed >= 0) {
        s.position = (s.position + whole) % count;
    } else {
        s.position = (s.position + count - whole) % count;
    }
}

// Far from the target the speed moves two or three steps a sample, so a
// large jump of the hand is followed quickly and a small one smoothly.
void Approach(ScratchState& s, const ScratchControls& c) {
    const std::int64_t gap = static_cast<std::int64_t>(s.speed) - c.target;
    if (gap == 0) return;
    const std::int64_t distance = gap > 0 ? gap : -gap;
    const std::int64_t times = distance > 24000 ? 3 : distance > 12000 ? 2 : 1;
    // The cap at distance prevents overshoot: from 0 to 30000 with step 5000 the speed goes 15000,
    // 25000, 30000. A negative step counts as none.
    const std::int64_t move = std::min<std::int64_t>(distance, times * std::max<std::int64_t>(c.step, 0));
    s.speed = static_cast<std::int32_t>(gap > 0 ? s.speed - move : s.speed + move);
}

}  // namespace

void RenderScratch(std::span<const std::int16_t> source, ScratchState& state, const ScratchControls& controls,
                   std::span<std::int16_t> out, ScratchTrace& trace) {
    if (source.empty()) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    const auto count = static_cast<std::uint32_t>(source.size());
    // Interpolate indexes without a check, so a position left over from a longer source restarts
    // at 0.
    if (state.position >= count) state.position = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Recorded before Fade can change mode and gain, so a replay meets the same mute edge.
        if (i % kTraceEvery == 0) trace.push_back(state);
        const std::int32_t v = Fade(state, controls.muteRequest, Interpolate(source, state));
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
        Advance(state, count);
        Approach(state, controls);
    }
}

}  // namespace kv::legacy
