/*
 * Works out the shown position from the frame counter plus an offset, lets it run on with the
 * clock between reads if asked, and wraps it into the range.
 */
#include "activex/waveeditor/wave/PlayVoice.h"

#include <chrono>

namespace kv::waveeditor {

std::uint32_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CPlayVoice::ResetPosition() {
    total_ = 0;
    // Kept relative to the range's start, which Position adds back after wrapping.
    offset_ = position_ - rangeStart_;
}

std::int64_t CPlayVoice::Position() {
    std::int64_t p = total_ + offset_;
    if (smooth_ && clock_) {
        const std::uint32_t now = clock_();
        if (p != lastPosition_) {
            lastPosition_ = p;
            lastTick_ = now;
        } else {
            // The line runs on at the wave's own rate.
            const std::uint32_t elapsed = now - lastTick_;
            const double rate = List() != nullptr ? List()->SampleRate() : 44100;
            // Runs from the last counted position, not the last shown one, so calls do not add up:
            // 30 ms at 44100 is about 1323 frames.
            p = static_cast<std::int64_t>(elapsed * 0.001 * rate + static_cast<double>(lastPosition_));
        }
    }
    const std::int64_t span = rangeEnd_ - rangeStart_;
    if (span <= 0) return rangeStart_;
    // With range 1000 to 3000, p = 2548 shows as 1548.
    return p % span + rangeStart_;
}

}  // namespace kv::waveeditor
