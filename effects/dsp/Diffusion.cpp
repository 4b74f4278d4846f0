#include "Diffusion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Random.h"

namespace kv::dsp {
namespace {

constexpr double kInvRandMax = 1.0 / 32767.0;
constexpr double kMaxRotation = 0.05;  // angles within +-0.025 rad
constexpr double kPauseScale = 0.030518509475997192;  // 1000 / 32767: pauses of 0..1000 samples

}  // namespace

template <typename T>
cDiffusion<T>::cDiffusion(double sampleRate, const DiffusionDesc& d)
    : cDspObject<T>(sampleRate), n_(d.count) {
  const auto n = static_cast<std::size_t>(n_);
  if (n_ < 2 || (n_ & 1) || d.matrix.size() < n || d.rowGain.size() < n || d.delay.size() < n ||
      d.inGain.size() < n || d.outGainL.size() < n || d.outGainR.size() < n)
    throw std::invalid_argument("cDiffusion: incomplete description");
  inGain_.assign(d.inGain.begin(), d.inGain.begin() + n_);
  outGainL_.assign(d.outGainL.begin(), d.outGainL.begin() + n_);
  outGainR_.assign(d.outGainR.begin(), d.outGainR.begin() + n_);
  rowGain_.assign(d.rowGain.begin(), d.rowGain.begin() + n_);
  m_.assign(n * n, 0.0f);
  b_.assign(n * n, 0.0f);
  for (std::int32_t j = 0; j < n_; ++j) {
    if (d.matrix[static_cast<std::size_t>(j)].size() < n)
      throw std::invalid_argument("cDiffusion: matrix row too short");
    for (std::int32_t k = 0; k < n_; ++k) {
      const float v = d.matrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
      b_[Idx(j, k)] = v;
      m_[ColIdx(j, k)] = v * rowGain_[static_cast<std::size_t>(j)];
    }
  }
  mNext_.assign(n * n, 0.0f);
  t_.assign(n * n, 0.0f);

  order_.assign(n, 1);
  if (d.order.size() >= n) std::copy(d.order.begin(), d.order.begin() + n_, order_.begin());
  bCoeffs_ = d.bCoeffs;
  aCoeffs_ = d.aCoeffs;
  ringBase_.assign(n, 0);
  mask_.assign(n, 0);
  writePos_.assign(n, 0);
  delay_.assign(n, 1);
  std::size_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (d.delay[i] < 1) throw std::invalid_argument("cDiffusion: delay below one sample");
    delay_[i] = d.delay[i];
    const std::int32_t size = NextPow2AtLeast(std::max(d.delay[i], order_[i]));
    ringBase_[i] = total;
    total += static_cast<std::size_t>(size);
    mask_[i] = size - 1;
  }
  ring_.assign(total, T(0));

  std::vector<double> theta(n / 2);
  for (auto& a : theta) a = (Rand() * kInvRandMax - 0.5) * kMaxRotation;
  SetRotationAngles(theta);
  y_.assign(n, 0.0f);
  v_.assign(n, 0.0f);
}

template <typename T>
void cDiffusion<T>::SetRotationAngles(const std::vector<double>& theta) {
  rot_.assign(static_cast<std::size_t>(n_) * 2, 0.0f);
  for (std::int32_t j = 0; j < n_; ++j) {
    const double th = theta[static_cast<std::size_t>(j / 2)];
    float* r = &rot_[static_cast<std::size_t>(j) * 2];
    if ((j & 1) == 0) {
      r[0] = static_cast<float>(std::cos(th));
      r[1] = static_cast<float>(-std::sin(th));
    } else {
      r[0] = static_cast<float>(std::sin(th));
      r[1] = static_cast<float>(std::cos(th));
    }
  }
}

template <typename T>
void cDiffusion<T>::Clear() {
  std::fill(ring_.begin(), ring_.end(), T(0));
}

template <typename T>
void cDiffusion<T>::UpdateOneEntry() {
  const std::int32_t r = row_, c = col_;
  const std::int32_t r0 = r & ~1, c0 = c & ~1;
  float acc = 0.0f;
  for (std::int32_t rr = r0; rr <= r0 + 1; ++rr) {
    float inner = 0.0f;
    for (std::int32_t cc = c0; cc <= c0 + 1; ++cc)
      inner += b_[Idx(rr, cc)] * rot_[static_cast<std::size_t>(cc) * 2 + static_cast<std::size_t>(c & 1)];
    acc += rot_[static_cast<std::size_t>(rr) * 2 + static_cast<std::size_t>(r & 1)] * inner;
  }
  t_[Idx(r, c)] = acc;
  mNext_[ColIdx(r, c)] = rowGain_[static_cast<std::size_t>(r)] * feedback_ * acc;
  if (++col_ == n_) {
    col_ = 0;
    if (++row_ == n_) {
      row_ = 0;
      m_.swap(mNext_);
      b_.swap(t_);
      const double u = Rand(), v = Rand();
      countdown_ = static_cast<std::int32_t>(u * kPauseScale > 0.0 ? v * kPauseScale + 0.5
                                                                   : v * kPauseScale - 0.5);
    }
  }
}

template <typename T>
void cDiffusion<T>::Process(const T* x, T* outL, T* outR, std::int32_t count, bool accumulate) {
  const std::size_t n = static_cast<std::size_t>(n_);
  for (std::int32_t s = 0; s < count; ++s) {
    if (countdown_ >= 1)
      --countdown_;
    else
      UpdateOneEntry();

    const float keep = 1.0f - damping_;
    T* ring = ring_.data();
    for (std::size_t i = 0; i < n; ++i) {
      const T delayed = ring[ringBase_[i] + static_cast<std::size_t>((writePos_[i] - delay_[i]) & mask_[i])];
      y_[i] = keep * y_[i] + damping_ * delayed;
    }
    const T xs = x[s];
    float* v = v_.data();
    for (std::size_t k = 0; k < n; ++k) v[k] = xs * inGain_[k];
    for (std::size_t j = 0; j < n; ++j) {
      const float* col = &m_[j * n];
      const float yj = y_[j];
      for (std::size_t k = 0; k < n; ++k) v[k] += col[k] * yj;
    }
    for (std::size_t k = 0; k < n; ++k) {
      ring[ringBase_[k] + static_cast<std::size_t>(writePos_[k])] = v[k];
      writePos_[k] = (writePos_[k] + 1) & mask_[k];
    }
    float oL = 0.0f, oR = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
      oL += y_[i] * outGainL_[i];
      oR += y_[i] * outGainR_[i];
    }
    if (accumulate) {
      outL[s] += oL;
      outR[s] += oR;
    } else {
      outL[s] = oL;
      outR[s] = oR;
    }
  }
}

template class cDiffusion<float>;

}  // namespace kv::dsp
