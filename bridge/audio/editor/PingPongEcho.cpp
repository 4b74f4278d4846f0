/*
 * Delays sound in a ring of frames and feeds it back, each channel reading the other's past. The
 * setters store into atomics that Process reads once a block. Only what returns to the ring passes
 * the one-pole filter; the repeat that is heard is the raw tap, so the filter's colour shows from
 * the second repeat on.
 */
#include "bridge/audio/editor/PingPongEcho.h"

#include <algorithm>
#include <cmath>

namespace kv::editor {

bool PingPongEcho::SetType(int type) {
    if (type < 0 || type > 4) return false;
    // Types 0..4 give 0.75, 0.375, 0, -0.375 and -0.75: above zero the filter darkens, below it
    // brightens, and type 2 leaves the repeats unfiltered.
    coefficient_.store(0.75f - 0.375f * static_cast<float>(type), std::memory_order_relaxed);
    return true;
}

void PingPongEcho::SetTime(double t) {
    if (!std::isfinite(t)) return;
    // Quarter beats from none to two.
    const double eighths = std::clamp(t * 8.0, 0.0, 8.0);
    beats_.store(static_cast<int>(eighths) / 4.0, std::memory_order_relaxed);
}

void PingPongEcho::SetFeedback(double f) {
    if (std::isfinite(f)) feedback_.store(static_cast<float>(f), std::memory_order_relaxed);
}

void PingPongEcho::SetVolume(double v) {
    if (std::isfinite(v)) volume_.store(static_cast<float>(v), std::memory_order_relaxed);
}

void PingPongEcho::Clear() {
    std::fill(ring_.begin(), ring_.end(), StereoFrame{kRenderSilence, kRenderSilence});
    write_ = 0;
}

void PingPongEcho::Process(StereoFrame* frames, std::int64_t count, double tempo, double sampleRate) {
    if (!(tempo > 0.0) || !(sampleRate > 0.0)) return;
    // Beats over tempo must give seconds, so tempo is in beats per second: two beats at 140 BPM
    // and 44100 Hz are 37800 frames, tapped 37928 back on the left and 37672 on the right.
    delay_ = static_cast<int>(beats_.load(std::memory_order_relaxed) / tempo * sampleRate) & (kRing - 1);
    const float c = coefficient_.load(std::memory_order_relaxed);
    const float keep = 1.0f - std::fabs(c);
    const float feedback = feedback_.load(std::memory_order_relaxed);
    const float volume = volume_.load(std::memory_order_relaxed);
    constexpr int kMask = kRing - 1;
    for (std::int64_t i = 0; i < count; ++i) {
        const StereoFrame tap{ring_[static_cast<std::size_t>((write_ - delay_ - kSpread) & kMask)].right,
                              ring_[static_cast<std::size_t>((write_ - delay_ + kSpread) & kMask)].left};
        state_.left = c * state_.left + keep * tap.left;
        state_.right = c * state_.right + keep * tap.right;
        // Written before the taps are mixed in below, so the ring gets only the dry input and the
        // feedback.
        ring_[static_cast<std::size_t>(write_)] = {frames[i].left + state_.left * feedback,
                                                   frames[i].right + state_.right * feedback};
        write_ = (write_ + 1) & kMask;
        frames[i].left += tap.left * volume;
        frames[i].right += tap.right * volume;
    }
}

}  // namespace kv::editor
