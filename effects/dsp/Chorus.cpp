#include "Chorus.h"

#include "Random.h"

namespace kv::dsp {
namespace {

constexpr std::uint32_t kPhaseHigh = 4194304;  // 1024 samples in 1/4096 units
constexpr std::uint32_t kPhaseLow = 2097152;   // 512 samples
constexpr std::int64_t kMirror = 6291456;      // low + high: the partner tap's delay

// d is a delay in 1/4096 samples, never negative (512..1024 samples). The
// ring is stored twice over (see Chorus::buffer_), so the sample before any
// slot is one index lower, with no second wrap.
inline std::int64_t Tap(const std::int32_t* twice, std::int32_t writePos, std::int64_t d) {
    const std::int32_t n = static_cast<std::int16_t>(d >> 12);
    const std::int64_t f = d & 0xFFF;
    const std::int32_t at = ((writePos - n) & Chorus::kMask) + Chorus::kRing;
    const std::int64_t a = twice[at], b = twice[at - 1];
    // a * (4096 - f) + f * b, with one multiplication.
    return (a * 4096 + f * (b - a)) / 4096;
}

}  // namespace

Chorus::Chorus() {
    for (int i = 0; i < kModulators; ++i) {
        const float r = static_cast<float>(Rand()) * (1.0f / 32767.0f);
        phase_[i] = static_cast<std::uint32_t>((r + 1.0f) * 0.5f * 4194304.0f);
        step_[i] = 50 + 2 * i;
        position_[i] = static_cast<std::int64_t>(phase_[i]) * 4096;
    }
}

void Chorus::Process(const std::int32_t* in, std::int32_t* out, std::int32_t count) {
    // Working copies in locals: the stores into the ring and the modulator
    // arrays would otherwise make the compiler reload every member per sample.
    std::int32_t writePos = writePos_;
    std::int16_t smoothed = smoothedVolume_;
    const std::int32_t speed = speed_, volume = volume_, voices = voices_;
    std::uint32_t phase[kModulators];
    std::int32_t step[kModulators], countdown[kModulators];
    std::int64_t position[kModulators];
    for (int i = 0; i < kModulators; ++i) {
        phase[i] = phase_[i];
        step[i] = step_[i];
        countdown[i] = countdown_[i];
        position[i] = position_[i];
    }
    for (std::int32_t s = 0; s < count; ++s) {
        for (int i = 0; i < kModulators; ++i) {
            if (countdown[i] <= 0) {
                countdown[i] = Rand() % 40000 + 20000;
                step[i] += (Rand() & 3) - 1;
            }
            const std::int32_t mag = step[i] < 0 ? -step[i] : step[i];
            if (phase[i] >= kPhaseHigh) step[i] = -mag;
            if (phase[i] <= kPhaseLow) step[i] = mag;
            phase[i] += static_cast<std::uint32_t>(speed * step[i] / 64);
            // (phase * 4096 + position * 4095) / 4096; both terms are positive,
            // so the quotient is position plus the floored step toward the phase.
            position[i] += (static_cast<std::int64_t>(phase[i]) * 4096 - position[i]) >> 12;
            --countdown[i];
        }
        const std::int32_t x = in[s];
        std::int64_t sum = 0;
        for (int v = 0; v < voices; ++v) {
            const std::int64_t d = position[v] >> 12;
            sum += Tap(buffer_, writePos, d) + Tap(buffer_, writePos, kMirror - d);
        }
        buffer_[writePos] = x;
        buffer_[writePos + kRing] = x;
        out[s] = static_cast<std::int32_t>(((smoothed >> 7) * sum + static_cast<std::int64_t>(x) * 256) >> 8);
        writePos = (writePos + 1) & kMask;
        smoothed = static_cast<std::int16_t>((volume * 128 + smoothed * 255) >> 8);
    }
    writePos_ = writePos;
    smoothedVolume_ = smoothed;
    for (int i = 0; i < kModulators; ++i) {
        phase_[i] = phase[i];
        step_[i] = step[i];
        countdown_[i] = countdown[i];
        position_[i] = position[i];
    }
}

}  // namespace kv::dsp
