#include "effectbay/PitchResampler.h"

#include <algorithm>
#include <cmath>

namespace kv::rack {

void PitchResampler::SetPitch(std::int32_t value) {
  pitch_ = static_cast<std::int16_t>(std::clamp<std::int32_t>(static_cast<std::int16_t>(value), 0, 1000));
  ratio_ = std::pow(2.0, (pitch_ - 500) * -0.002);
}

std::int32_t PitchResampler::NewLength(std::int32_t length) const {
  if (length <= 0) return 0;
  return static_cast<std::int32_t>(static_cast<double>(length) * ratio_) & ~1;
}

void PitchResampler::ResampleMono(const std::int16_t* src, std::int32_t count, std::int16_t* dst) const {
  const std::int32_t n = NewLength(count);
  if (n <= 0) return;
  const long double span = static_cast<long double>(count - 1);
  for (std::int32_t i = 0; i < n; ++i) {
    const long double p = static_cast<long double>(i) / (n - 1) * span;
    const auto k = static_cast<std::int32_t>(p);
    const long double f = p - k;
    if (k < count - 1)
      dst[i] = static_cast<std::int16_t>(src[k] * (1.0L - f) + src[k + 1] * f);
    else if (k == count - 1)
      dst[i] = src[k];
    else
      dst[i] = 0;
  }
}

void PitchResampler::ResampleStereo(const std::int16_t* src, std::int32_t count, std::int16_t* dst) const {
  const std::int32_t n = NewLength(count);
  if (n <= 0) return;
  const std::int32_t m = n / 2;
  const std::int32_t c = count >> 1;
  if (c <= 0) {
    // Less than one whole input frame: nothing to interpolate from.
    std::fill(dst, dst + n, std::int16_t{0});
    return;
  }
  const long double step = static_cast<long double>(c) / m;
  long double p = 0.0L;
  for (std::int32_t j = 0; j < m; ++j, p += step) {
    auto k = static_cast<std::int32_t>(p);
    if (k > c - 1) k = c - 1;
    if (k == c - 1) {
      // No frame after the last one: it is its own partner.
      dst[2 * j] = src[2 * k];
      dst[2 * j + 1] = src[2 * k + 1];
      continue;
    }
    const long double f = p - k;
    dst[2 * j] = static_cast<std::int16_t>(src[2 * k] * (1.0L - f) + src[2 * k + 2] * f);
    dst[2 * j + 1] = static_cast<std::int16_t>(src[2 * k + 1] * (1.0L - f) + src[2 * k + 3] * f);
  }
}

}  // namespace kv::rack
