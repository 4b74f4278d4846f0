#include "effects/dsp/Echo.h"

#include <algorithm>
#include <cmath>

namespace kv::dsp {
namespace {

struct Pattern {
    std::int16_t number, taps, multiple[4], level[4];
};
constexpr Pattern kPatterns[] = {
    {1, 1, {1, 0, 0, 0}, {0xFF, 0, 0, 0}},           {11, 1, {1, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {2, 2, {1, 2, 0, 0}, {0xF0, 0x0F, 0, 0}},        {3, 3, {1, 2, 4, 0}, {0x33, 0x3F, 0xF3, 0}},
    {4, 4, {2, 3, 5, 6}, {0xFF, 0xF0, 0x0F, 0xFF}},  {5, 4, {1, 3, 4, 6}, {0xF0, 0x0F, 0xF4, 0x4F}},
    {12, 2, {1, 2, 0, 0}, {0x66, 0xFF, 0, 0}},       {13, 2, {3, 4, 0, 0}, {0x66, 0xFF, 0, 0}},
    {14, 4, {1, 2, 4, 5}, {0xFF, 0x44, 0x88, 0x22}}, {15, 4, {2, 3, 4, 5}, {0x44, 0x88, 0xCC, 0xFF}},
};
constexpr long double kSamplesPerMinute = 2.646e6L;  // 44100 * 60
constexpr double kInv255 = 0.00392156862745098;

}  // namespace

Echo::Echo(Flavour flavour) : flavour_(flavour), history_(kHistory, 0) {
    SetPattern(5);
    delay_ = kDefaultDelay;
    fxVolume_ = 64;
    feedback_ = 64;
    Reset();
}

void Echo::Reset() { std::fill(history_.begin(), history_.end(), 0); }

void Echo::SetPattern(std::int16_t pattern) {
    for (const Pattern& p : kPatterns) {
        if (p.number != pattern) continue;
        tapCount_ = p.taps;
        std::copy(p.multiple, p.multiple + 4, tapMultiple_);
        std::copy(p.level, p.level + 4, tapLevel_);
        return;
    }
}

void Echo::SetDelayTime(std::int32_t samples) { delay_ = std::clamp(samples, 1, kMaxDelay); }

void Echo::SetQDelayTime(float bpm, std::int16_t numerator, std::int16_t denominator) {
    // A tempo of 0 or a zero denominator has no note length; keep the delay.
    if (!(bpm > 0.0f) || denominator == 0) return;
    const long double samples = kSamplesPerMinute / bpm * numerator * 4.0L / denominator;
    if (!(samples > 0.0L)) return SetDelayTime(1);
    SetDelayTime(samples >= kMaxDelay ? kMaxDelay : static_cast<std::int32_t>(samples));
}

void Echo::SetDelayTimeFader(std::int16_t p, float bpm) {
    struct Note {
        std::int16_t below, num, den;
    };
    static constexpr Note kNotes[] = {{83, 1, 32}, {166, 1, 16}, {250, 3, 16}, {333, 1, 8},
                                      {416, 3, 8}, {561, 1, 4},  {707, 1, 2},  {853, 3, 4}};
    for (const Note& n : kNotes)
        if (p < n.below) return SetQDelayTime(bpm, n.num, n.den);
    SetQDelayTime(bpm, 1, 1);
}

void Echo::SetFeedback(std::int32_t promille) {
    feedback_ = static_cast<std::int16_t>(std::clamp(promille, 0, 1000) * 128 / 1000);
}

void Echo::SetFXVolume(std::int32_t promille) {
    fxVolume_ = static_cast<std::int16_t>(std::clamp(promille, 0, 1000) * 128 / 1000);
}

void Echo::Process(const std::int32_t* in, std::int32_t* out, std::int32_t count) {
    std::int64_t offset[4];
    std::int64_t weight[4];
    for (int t = 0; t < 4; ++t) {
        offset[t] = static_cast<std::int64_t>(tapMultiple_[t]) * delay_;
        weight[t] = tapLevel_[t] & 0xF0;
    }
    const int taps = std::clamp<int>(tapCount_, 1, 4);
    std::int32_t* h = history_.data();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t x = in[i];
        std::int64_t sum = 0;
        if (flavour_ == Flavour::Studio) {
            for (int t = 0; t < taps; ++t) {
                const std::int64_t v = static_cast<std::int64_t>(h[(writePos_ - offset[t]) & kMask]) * weight[t];
                sum += v / 255;
            }
        } else {
            double s = 0.0;
            for (int t = 0; t < taps; ++t) {
                const std::int64_t v = static_cast<std::int64_t>(h[(writePos_ - offset[t]) & kMask]) * weight[t];
                s = std::trunc(s + static_cast<double>(v) * kInv255);
            }
            sum = static_cast<std::int64_t>(s);
        }
        h[writePos_] = static_cast<std::int32_t>(x + (feedback_ * sum / taps) / 128);
        out[i] = static_cast<std::int32_t>(x + (fxVolume_ * sum) / 128);
        writePos_ = (writePos_ + 1) & kMask;
    }
}

}  // namespace kv::dsp
