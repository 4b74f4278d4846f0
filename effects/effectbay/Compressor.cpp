/*
 * Stereo frames pass one at a time through a shared detector and come out scaled by one common
 * gain, so the stereo image does not shift. The mid signal is pre-emphasised, followed by an
 * envelope and smoothed by the filter; the result picks a point on the gain curve, and each
 * channel is scaled and then softly clipped. Filter, envelope and smoothed settings carry over
 * from frame to frame, so blocks must arrive in order.
 */
#include "effects/effectbay/Compressor.h"

#include <cmath>
#include <numbers>

namespace kv::rack {
namespace {

// Detector low-pass in Q24.
constexpr std::int64_t kB0 = 209, kB1 = 209, kA1 = -33386659, kA2 = 16609863;
constexpr int kFilterShift = 24;
constexpr std::int64_t kGainCurveTop = 523776;  // 0x7FF00: past the last interpolated entry

std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

Compressor::Compressor() {
    for (int i = 0; i < kCurve; ++i) {
        gainCurve_[i] = static_cast<std::uint16_t>(65535.0 * std::sin(i / 4096.0 * (std::numbers::pi / 2)));
        clipCurve_[i] = static_cast<std::uint16_t>(32767.0 * std::tanh(std::sinh(6.0 * i / 4096.0)));
    }
}

// Magnitude over 16 is the table position: 1000 gives u = 8000, index 62, fraction 64, halfway
// between entries 62 and 63. The index stops at kCurve - 2 because entry index + 1 is read too.
std::int32_t Compressor::Clip(std::int64_t out) const {
    const std::int64_t mag = Abs(out);
    std::int64_t index, fraction;
    if (mag >= (std::int64_t{1} << 19)) {
        index = kCurve - 2;
        fraction = 0;
    } else {
        const std::int64_t u = 8 * mag;
        index = u >> 7;
        fraction = u & 127;
        if (index >= kCurve - 2) {
            index = kCurve - 2;
            fraction = 0;
        }
    }
    const std::int64_t v = (clipCurve_[index] * (128 - fraction) + clipCurve_[index + 1] * fraction) / 128;
    return static_cast<std::int32_t>(out < 0 ? -v : v);
}

void Compressor::Process(const std::int32_t* inL, const std::int32_t* inR, std::int32_t* outL, std::int32_t* outR,
                         std::int32_t frames) {
    for (std::int32_t i = 0; i < frames; ++i) {
        const std::int64_t L = inL[i], R = inR[i];
        const std::int64_t mono = (L + R) >> 1;
        const auto e =
            static_cast<std::int64_t>(static_cast<double>(mono) - static_cast<double>(previous_) * emphasis_);
        const std::int64_t a = Abs(e) * 256;
        previous_ = static_cast<std::int32_t>(mono);

        // A rise closes attack_/128 of the gap per frame; a fall multiplies by release_/16384, so
        // a smaller release_ recovers faster.
        if (a > envelope_)
            envelope_ = ((128 - attack_) * envelope_ + attack_ * a) / 128;
        else
            envelope_ = (release_ * envelope_) >> 14;

        // The products of the Q24 filter can pass 63 bits on loud input.
        const __int128 x = static_cast<__int128>(envelope_ >> 8) << 20;
        const __int128 acc = kB0 * x + kB1 * static_cast<__int128>(x1_) - kA1 * static_cast<__int128>(y1_) -
                             kA2 * static_cast<__int128>(y2_);
        const auto y = static_cast<std::int64_t>(acc / (__int128{1} << kFilterShift));
        y2_ = y1_;
        y1_ = y;
        x1_ = static_cast<std::int64_t>(x);
        std::int64_t D = y / (std::int64_t{1} << 20);

        const std::int64_t F = static_cast<std::int16_t>(smoothedDrive_ >> 16);
        const std::int64_t P = F * D;
        std::int64_t G = P / 8;
        // A negative detector value would index before the start of the curve.
        if (G < 0) G = 0;
        std::int64_t H;
        if (G >= kGainCurveTop) {
            H = 65535;
        } else {
            const std::int64_t k = G >> 7, f = G & 127;
            H = (gainCurve_[k] * (128 - f) + gainCurve_[k + 1] * f) >> 7;
        }
        H >>= 1;
        // Both divisors agree at F = 128. Below it the divisor shrinks with the drive: F = 64 and
        // D = 1000 give 500. The floor of 1 prevents division by zero in silence.
        if (F < 128) D = P / 128;
        if (D < 1) D = 1;
        const std::int64_t I = smoothedGain_ >> 16;

        outL[i] = Clip((L * H) / D * I / 2048);
        outR[i] = Clip((R * H) / D * I / 2048);

        // Each frame moves 1/4096 of the way to the target, so a changed setting glides in.
        smoothedDrive_ = ((static_cast<std::int64_t>(driveTarget_) << 16) + smoothedDrive_ * 4095) / 4096;
        smoothedGain_ = ((static_cast<std::int64_t>(gainTarget_) << 16) + smoothedGain_ * 4095) / 4096;
    }
}

}  // namespace kv::rack
