#include "Chorus.h"

#include "Random.h"

namespace kv::dsp {
namespace {

constexpr std::uint32_t kPhaseHigh = 4194304;  // 1024 samples in 1/4096 units
constexpr std::uint32_t kPhaseLow = 2097152;   // 512 samples
constexpr std::int64_t kMirror = 6291456;      // low + high: the partner tap's delay

inline std::int64_t Tap(const std::int32_t* buffer, std::int32_t writePos, std::int64_t d) {
  const std::int32_t n = static_cast<std::int16_t>(d / 4096);
  const std::int64_t f = d & 0xFFF;
  const std::int32_t e = writePos - n;
  return (static_cast<std::int64_t>(buffer[e & Chorus::kMask]) * (4096 - f) +
          f * buffer[(e - 1) & Chorus::kMask]) / 4096;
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
  for (std::int32_t s = 0; s < count; ++s) {
    for (int i = 0; i < kModulators; ++i) {
      if (countdown_[i] <= 0) {
        countdown_[i] = Rand() % 40000 + 20000;
        step_[i] += (Rand() & 3) - 1;
      }
      if (phase_[i] >= kPhaseHigh) step_[i] = -(step_[i] < 0 ? -step_[i] : step_[i]);
      if (phase_[i] <= kPhaseLow) step_[i] = step_[i] < 0 ? -step_[i] : step_[i];
      phase_[i] += static_cast<std::uint32_t>(speed_ * step_[i] / 64);
      position_[i] = (static_cast<std::int64_t>(phase_[i]) * 4096 + position_[i] * 4095) / 4096;
      --countdown_[i];
    }
    const std::int32_t x = in[s];
    std::int64_t sum = 0;
    for (int v = 0; v < voices_; ++v) sum += Tap(buffer_, writePos_, position_[v] >> 12);
    for (int v = 0; v < voices_; ++v) sum += Tap(buffer_, writePos_, kMirror - (position_[v] >> 12));
    buffer_[writePos_] = x;
    out[s] = static_cast<std::int32_t>(((smoothedVolume_ >> 7) * sum + static_cast<std::int64_t>(x) * 256) >> 8);
    writePos_ = (writePos_ + 1) & kMask;
    smoothedVolume_ = static_cast<std::int16_t>((volume_ * 128 + smoothedVolume_ * 255) >> 8);
  }
}

}  // namespace kv::dsp
