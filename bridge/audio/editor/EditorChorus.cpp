/*
 * Thickens the sound by adding two delayed copies whose delays drift in opposite directions.
 * Process writes each dry frame into the ring, reads both taps through Tap and then steps the
 * phase. Speed and depth are atomics that the owner sets and Process reads once per call, while
 * the ring, write position and phase belong to the feeder.
 */
#include "bridge/audio/editor/EditorChorus.h"

#include <algorithm>
#include <cmath>

namespace kv::editor {

void EditorChorus::SetSpeed(double s) {
    if (!std::isfinite(s)) return;
    // Clamping comes before the cast, as converting an out-of-range double to an integer is
    // undefined. At s = 1 the step is 400000, so the 32-bit phase wraps after about 10,737 frames.
    const double step = std::clamp(s * 400000.0, -2147483648.0, 2147483647.0);
    speed_.store(static_cast<std::int32_t>(step), std::memory_order_relaxed);
}

void EditorChorus::SetDepth(double d) {
    if (std::isfinite(d)) depth_.store(static_cast<float>(d), std::memory_order_relaxed);
}

void EditorChorus::Clear() {
    ring_.fill(StereoFrame{kRenderSilence, kRenderSilence});
    write_ = 0;
}

StereoFrame EditorChorus::Tap(double delay) const {
    // write_ is the next free slot, so the newest frame lies at write_ - 1. A delay of 510.25
    // mixes a quarter of slot write_ - 511 with three quarters of write_ - 510; the mask wraps
    // negative indexes.
    const int whole = static_cast<int>(std::floor(delay));
    const float frac = static_cast<float>(delay - whole);
    const StereoFrame& a = ring_[static_cast<std::size_t>((write_ - whole - 1) & (kRing - 1))];
    const StereoFrame& b = ring_[static_cast<std::size_t>((write_ - whole) & (kRing - 1))];
    return {a.left * frac + b.left * (1.0f - frac), a.right * frac + b.right * (1.0f - frac)};
}

void EditorChorus::Process(StereoFrame* frames, std::int64_t count) {
    const std::uint32_t speed = static_cast<std::uint32_t>(speed_.load(std::memory_order_relaxed));
    const float depth = depth_.load(std::memory_order_relaxed);
    for (std::int64_t i = 0; i < count; ++i) {
        // The frame is stored before the taps are added to it, so the ring holds dry sound and the
        // chorus doesn't feed back.
        ring_[static_cast<std::size_t>(write_)] = frames[i];
        write_ = (write_ + 1) & (kRing - 1);
        // The phase as a magnitude: a triangle from 0 up to 256 and down.
        const std::int32_t signedPhase = static_cast<std::int32_t>(phase_);
        // Inverting the bits folds the upper half of the phase back without a jump: 0x7FFFFFFF and
        // 0x80000000 both give 0x7FFFFFFF.
        const std::uint32_t magnitude = signedPhase < 0 ? ~phase_ : phase_;
        const double u = magnitude / 8388608.0;
        // As u stays below 256, one tap moves between 510 and 766 frames and the other between
        // 1022 and 766, both inside the 1024-frame ring.
        const StereoFrame one = Tap(510.0 + u), two = Tap(1022.0 - u);
        phase_ += speed;
        frames[i].left += depth * (one.left + two.left);
        frames[i].right += depth * (one.right + two.right);
    }
}

}  // namespace kv::editor
