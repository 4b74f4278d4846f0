/*
 * Runs integer samples through a one-pole low-pass and then a table lookup whose index grows with
 * the drive. SetDrive only sets a target that Process glides toward once per frame, while a new
 * filter coefficient applies in full from the next Process call. Both channels get the same drive
 * and coefficient in a frame, but each keeps its own filter memory between calls.
 */
#include "effects/dsp/Distortion.h"

#include <algorithm>
#include <cmath>

namespace kv::dsp {
namespace {

constexpr double kQuarterTurn = 1.570796;  // the curve's own constant, a hair under pi/2

}  // namespace

Distortion::Distortion(Flavour flavour) : flavour_(flavour) {
    for (int i = 0; i < kShapeSize; ++i)
        shape_[i] = static_cast<std::uint16_t>(std::sin(i * (1.0 / 8192.0) * kQuarterTurn) * 65535.0);
    // The extra entry lets ShapeOne read shape_[idx + 1] at the last index, 8191.
    shape_[kShapeSize] = 65535;
}

void Distortion::SetDrive(std::int32_t a) {
    if (a < 0) return;
    // Drives beyond kMaxDrive would overflow the smoothed drive (x 1024).
    if (flavour_ == Flavour::Studio)
        drive_ =
            static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(a) * 19 / 10 + 128, kMaxDrive));
    else
        drive_ = static_cast<std::int32_t>(std::min(a * 1.9 + 128.0, static_cast<double>(kMaxDrive)));
}

void Distortion::SetFilter(std::int32_t a) {
    a = std::clamp(a, 1, 1000);
    const std::int32_t b = a * 9 / 10 + 100;
    // Gives 10 at a = 1 and 1024 at a = 1000, where the filter passes its input unchanged.
    filterK_ = (b * b / 1000) * 1024 / 1000;
}

std::int32_t Distortion::ShapeOne(std::int32_t x, int ch, std::int64_t k, std::int64_t mu) {
    std::int64_t& state = filterState_[ch];
    // The state is the filtered sample times 1024, so small steps survive the integer division.
    state = (static_cast<std::int64_t>(x) * k * 1024 + (1024 - k) * state) / 1024;
    const std::int64_t l = (state / 1024) * mu;
    const std::int64_t q = (l < 0 ? -l : l) / 4;
    std::int64_t idx = q / 256, frac = q & 0xFF;
    if (idx > kShapeSize - 1) {
        idx = kShapeSize - 1;
        frac = 0;
    }
    std::int64_t t =
        static_cast<std::int64_t>(shape_[idx]) * (256 - frac) + static_cast<std::int64_t>(shape_[idx + 1]) * frac;
    if (l < 0) t = -t;
    // Dividing by 2 * mu cancels the drive for quiet input and meets the shift at mu = 256, where
    // both divide by 512. With x = 8192 and mu = 128, idx is 1024 and the result 12785. A mu of 0
    // must take the shift, as it cannot divide.
    if (mu > 0 && mu < 256)
        t = t / (2 * mu);
    else
        t = t >> 9;
    return static_cast<std::int32_t>(t);
}

void Distortion::Process(const std::int32_t* in, const std::int32_t* in2, std::int32_t* out, std::int32_t* out2,
                         std::int32_t count) {
    const bool stereo = in2 != nullptr && out2 != nullptr;
    const std::int64_t k = filterK_ & 0xFFFF;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t mu = (smoothedDrive_ / 1024) & 0xFFFF;
        out[i] = ShapeOne(in[i], 0, k, mu);
        if (stereo) out2[i] = ShapeOne(in2[i], 1, k, mu);
        // Closes 1/1024 of the gap: from 128 toward 318, the first step adds 190 to 131072.
        smoothedDrive_ = static_cast<std::int32_t>(
            (static_cast<std::int64_t>(drive_) * 1024 + static_cast<std::int64_t>(smoothedDrive_) * 1023) / 1024);
    }
}

}  // namespace kv::dsp
