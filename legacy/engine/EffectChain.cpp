#include "legacy/engine/EffectChain.h"

#include <algorithm>

namespace kv::legacy {

namespace {

constexpr std::int32_t kResonatorLimit = 230000;
constexpr std::int32_t kLineLimit = 265536;
constexpr std::int32_t kSlopeLimit = 9999;
constexpr std::int32_t kSlewCeiling = 20000;

std::int32_t Hold(std::int64_t v, std::int32_t lo, std::int32_t hi) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, lo, hi));
}

// Delay positions wrap at the line's length whatever sign the sum has.
std::size_t Wrap(std::int64_t v, std::size_t n) {
    const auto m = static_cast<std::int64_t>(n);
    return static_cast<std::size_t>(((v % m) + m) % m);
}

}  // namespace

EffectChain::EffectChain(int beatBytes, const EffectTables& tables)
    : tables_(tables),
      smooth_(kSmoothRing),
      echo_(static_cast<std::size_t>(std::max(beatBytes / 2, 1))),
      robot_(static_cast<std::size_t>(std::max(beatBytes / 2, 1))) {}

void EffectChain::Clear() {
    std::fill(smooth_.begin(), smooth_.end(), 0);
    smoothIndex_ = 0;
    smoothSum_ = 0;
    in1_ = in2_ = out1_ = out2_ = 0;
    slopePrevious_ = 0;
    ClearEcho();
    ClearRobot();
    slewLast_ = 0;
    slewStep_ = kStartStep;
}

void EffectChain::ClearEcho() { std::fill(echo_.begin(), echo_.end(), 0); }
void EffectChain::ClearRobot() { std::fill(robot_.begin(), robot_.end(), 0); }

void EffectChain::RebuildSum(int length) {
    length = std::clamp(length, 1, kSmoothRing - 1);
    smoothSum_ = 0;
    for (int k = 1; k <= length; ++k) smoothSum_ += smooth_[Wrap(smoothIndex_ - k, smooth_.size())];
    smoothLength_ = length;
}

void EffectChain::Run(std::span<std::int16_t> out, std::span<const std::int16_t> in, std::int32_t position,
                      const EffectCoefficients& c, std::int32_t stretchMode) {
    const std::size_t k = std::min(out.size(), in.size());
    if (k == 0) return;
    if (stretchMode == 1) {
        std::copy_n(in.begin(), k, out.begin());
        return;
    }
    work_.resize(k);
    CurveAndFilter(in.first(k), c);
    if (c.robotOn != 0) Comb(robot_, position, c.robotDelay, c.robotFeedback, c.robotMix, true);
    if (c.distortionOn != 0 && c.slopeAmount > 1) Slope(c);
    if (c.echoOn != 0) Comb(echo_, position, c.echoDelay, c.echoFeedback, c.echoLevel, false);
    Output(out.first(k), c);
}

void EffectChain::CurveAndFilter(std::span<const std::int16_t> in, const EffectCoefficients& c) {
    const std::int64_t share = c.distortionOn != 0 ? std::clamp(c.curveMix, 0, 4096) : 0;
    const std::size_t k = in.size();
    for (std::size_t i = 0; i < k; ++i) {
        std::int64_t x = in[i];
        if (share > 0) x = ((4096 - share) * x + share * tables_.Curve(in[i])) >> 12;
        work_[i] = static_cast<std::int32_t>(x);
    }
    if (c.filterOn == 0) return;
    // A length that changed since the last block would leave stale entries
    // in the sum (a standing offset), so the sum follows the new length.
    const int length = std::clamp(c.smoothLength, 1, kSmoothRing - 1);
    if (length != smoothLength_) RebuildSum(length);
    const auto n = smooth_.size();
    for (std::size_t i = 0; i < k; ++i) {
        const std::int32_t x = work_[i];
        const std::size_t at = static_cast<std::size_t>(smoothIndex_);
        smooth_[at] = x;
        smoothIndex_ = smoothIndex_ + 1 == kSmoothRing ? 0 : smoothIndex_ + 1;
        smoothSum_ += x - smooth_[Wrap(static_cast<std::int64_t>(at) - length, n)];
        work_[i] = static_cast<std::int32_t>((smoothSum_ * c.smoothGain) >> 14);
    }
    for (std::size_t i = 0; i < k; ++i) {
        const std::int32_t s = work_[i];
        const std::int64_t fed = (std::int64_t{out1_} * c.resonanceB + std::int64_t{out2_} * c.resonanceA) >> 12;
        const std::int32_t u = Hold(fed - in2_ + s, -kResonatorLimit, kResonatorLimit);
        out2_ = out1_;
        out1_ = u;
        in2_ = in1_;
        in1_ = s;
        work_[i] = static_cast<std::int32_t>((std::int64_t{s} * c.filterDry + std::int64_t{u} * c.filterWet) >> 13);
    }
}

void EffectChain::Comb(std::vector<std::int32_t>& line, std::int32_t position, std::int32_t delay,
                       std::int32_t feedback, std::int32_t mix, bool robot) {
    const std::size_t n = line.size();
    std::size_t read = Wrap(position, n);
    std::size_t write = Wrap(std::int64_t{position} + delay, n);
    for (std::int32_t& s : work_) {
        const std::int32_t d = std::clamp(line[read], -kLineLimit, kLineLimit);
        line[write] = static_cast<std::int32_t>(s + ((std::int64_t{feedback} * d) >> 10));
        if (robot)
            s = static_cast<std::int32_t>(((std::int64_t{mix} * d) >> 10) + ((std::int64_t{824 - mix} * s) >> 10));
        else
            s = static_cast<std::int32_t>(s + ((std::int64_t{mix} * d) >> 10));
        if (++read == n) read = 0;
        if (++write == n) write = 0;
    }
}

void EffectChain::Slope(const EffectCoefficients& c) {
    for (std::int32_t& s : work_) {
        const std::int64_t p = slopePrevious_;
        const std::int64_t d = s - p;
        const std::int64_t o = std::min<std::int64_t>(((((d * c.slopeAmount) >> 4) + 256) * d) >> 8, kSlopeLimit);
        slopePrevious_ = s;
        s = static_cast<std::int32_t>(((p + o) * c.slopeGain) >> 13);
    }
}

void EffectChain::Output(std::span<std::int16_t> out, const EffectCoefficients& c) {
    const bool limiter = (c.filterOn != 0 && c.filterWet > 134) || (c.echoOn != 0 && c.echoLevel > 172) ||
                         c.distortionOn != 0 || (c.robotOn != 0 && c.robotMix > 172);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::int64_t s = work_[i];
        if (c.volumeOn != 0) s = (std::clamp<std::int64_t>(s, c.limitLow, c.limitHigh) * c.volumeGain) >> 10;
        std::int32_t v = Hold(s, -32767, 32767);
        if (limiter) {
            if (v - slewLast_ >= slewStep_) {
                v = slewLast_ + slewStep_;
                if (slewStep_ < kSlewCeiling) slewStep_ *= 2;
            } else if (v - slewLast_ < -slewStep_) {
                v = slewLast_ - slewStep_;
                if (slewStep_ < kSlewCeiling) slewStep_ *= 2;
            } else if (slewStep_ > kStartStep) {
                slewStep_ -= slewStep_ >> 2;
            }
            slewLast_ = v;
        }
        out[i] = static_cast<std::int16_t>(v);
    }
}

}  // namespace kv::legacy
