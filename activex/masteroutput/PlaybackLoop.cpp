#include "activex/masteroutput/PlaybackLoop.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "activex/masteroutput/PlaybackConstants.h"
#include "effects/effectbay/effectbay.h"

namespace kv::masteroutput {

std::int32_t AudiblePosition(std::uint64_t playPosition) {
    if (playPosition <= kAnimatorLag) return 0;
    return static_cast<std::int32_t>((playPosition - kAnimatorLag) % kRingSize);
}

PlaybackLoop::PlaybackLoop(const PlaybackBuffers& buffers, OutputPort& port, AskFn ask)
    : buffers_(buffers), port_(port), ask_(std::move(ask)) {}

bool PlaybackLoop::Begin(std::uint32_t writeHalf, std::int16_t pitch) {
    playPosition_ = 0;
    if (buffers_.ring == nullptr || buffers_.animator == nullptr) return false;
    // A port that does not open leaves the loop running silent: the ring is
    // filled once and the position stands.
    port_.Open(buffers_.ring, kRingSize);
    port_.SetPitch(pitch);
    readPosition_ = writeHalf * buffers_.halfSize;
    written_ = 0;
    started_ = false;
    if (!ask_() || !ask_()) return false;
    std::lock_guard lock(*buffers_.chainMutex);
    FX_Clear();
    return true;
}

bool PlaybackLoop::Step() {
    playPosition_ = port_.Position();
    std::atomic_ref<std::int32_t>(buffers_.animator[1])
        .store(AudiblePosition(playPosition_), std::memory_order_relaxed);
    const std::int64_t room = static_cast<std::int64_t>(kRingSize) + static_cast<std::int64_t>(playPosition_) -
                              static_cast<std::int64_t>(written_) - kStartFill;
    const std::int64_t n = std::min<std::int64_t>(room - room % 4, kRingSize);
    if (n <= kMinRefill) return true;
    const auto count = static_cast<std::uint32_t>(n);
    const auto off = static_cast<std::uint32_t>(written_ % kRingSize);
    const std::uint32_t first = std::min(count, kRingSize - off);
    const std::uint32_t rest = count - first;
    if (!FillStagingRing(first, off)) return false;
    written_ += first;
    port_.Publish(written_);
    if (rest > 0) {
        if (!FillStagingRing(rest, 0)) return false;
        written_ += rest;
        port_.Publish(written_);
    }
    if (written_ > kStartFill && !started_) {
        port_.Start();
        started_ = true;
    }
    return true;
}

void PlaybackLoop::End() { port_.Close(); }

bool PlaybackLoop::FillStagingRing(std::uint32_t count, std::uint32_t offset) {
    const std::uint32_t half = buffers_.halfSize;
    if (buffers_.doubleBuffer == nullptr || half == 0) return false;
    std::uint8_t* part = buffers_.ring + offset;
    // Copy up to each half's end; a half read to its end is asked for again.
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t boundary = readPosition_ < half ? half : 2 * half;
        const std::uint32_t step = std::min(count - done, boundary - readPosition_);
        std::memcpy(part + done, buffers_.doubleBuffer + readPosition_, step);
        done += step;
        readPosition_ += step;
        if (readPosition_ == boundary) {
            if (readPosition_ == 2 * half) readPosition_ = 0;
            if (!ask_()) return false;
        }
    }
    {
        std::lock_guard lock(*buffers_.chainMutex);
        const auto values = static_cast<std::int32_t>(count / 2);
        FX_SetStereoBufferLen(&values);
        auto* samples = reinterpret_cast<std::int16_t*>(part);
        FX_RenderStereo(samples, samples);
    }
    std::lock_guard lock(*buffers_.animatorMutex);
    std::memcpy(reinterpret_cast<std::uint8_t*>(buffers_.animator) + kAnimatorHeader + offset, part, count);
    return true;
}

}  // namespace kv::masteroutput
