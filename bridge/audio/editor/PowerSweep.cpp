/*
 * Filters both channels through a resonant four-stage ladder whose cut-off starts raised by an
 * envelope and falls back to its base. The setters publish their values through atomics that
 * Process reads once a block, but a new envelope start counts only from the next Restart. For
 * SliderValue's curve they also keep plain doubles, which belong to the owner's thread and are not
 * read by the filter.
 */
#include "bridge/audio/editor/PowerSweep.h"

#include <algorithm>
#include <cmath>

namespace kv::editor {
namespace {
constexpr double kQuarter = 1.570796;  // pi / 2 as the curve has always used it
constexpr double kWidth = 0.35, kPeak = 0.25;

// Goes from 0 to 1 with a level slope at both ends, so the pieces of the curve join without a
// corner.
double Sine2(double fraction) {
    const double s = std::sin(fraction * kQuarter);
    return s * s;
}
}  // namespace

void PowerSweep::SetCutOff(double c) {
    if (!std::isfinite(c)) return;
    lastCutOff_ = c;
    top_ = c + dir_;
    bottom_ = top_ - dir_ * steps_;
    baseCutOff_.store(static_cast<float>(c * c), std::memory_order_relaxed);
}

void PowerSweep::SetResonance(double r) {
    if (std::isnan(r)) return;
    resonance_.store(static_cast<float>(std::min(r, double(kMaxResonance))), std::memory_order_relaxed);
}

void PowerSweep::SetDirection(double d) {
    if (!std::isfinite(d)) return;
    // d from 0 to 1 becomes 1 to -1: the sign picks low-pass or high-pass and the size is the
    // envelope's start, so 0.5 gives no sweep.
    dir_ = 1.0 - 2.0 * d;
    if (dir_ >= 0.0) {
        lowpass_.store(true, std::memory_order_relaxed);
        envelopeStart_.store(static_cast<float>(dir_), std::memory_order_relaxed);
    } else {
        lowpass_.store(false, std::memory_order_relaxed);
        envelopeStart_.store(static_cast<float>(-dir_), std::memory_order_relaxed);
    }
    top_ = lastCutOff_ + dir_;
    bottom_ = top_ - dir_ * steps_;
}

void PowerSweep::SetTime(double t, double lengthBeats) {
    if (!std::isfinite(t) || !std::isfinite(lengthBeats)) return;
    t = std::max(t, kShortestTime);
    steps_ = lengthBeats / (8.0 * t);
    // A bar of four beats at 140 BPM is 75600 frames at 44100 Hz, so the envelope halves every
    // 75600 * t frames.
    decay_.store(static_cast<float>(std::pow(0.5, 1.0 / (75600.0 * t))), std::memory_order_relaxed);
}

double PowerSweep::SliderValue(double x, double frac, float level) {
    steps_ = std::min(steps_, 1.0);
    if (!std::isfinite(x) || !std::isfinite(frac)) return 0.0;
    // The peak lies half of kWidth past the knee: with the swept position and the level both 0.5,
    // the knee is 0.325 and x = 0.5 draws 0.75.
    const double knee = std::fabs(bottom_ + frac * (top_ - bottom_)) - 0.175;
    const double e = 1.0 - x, h = kWidth / 2.0, L = level;
    double v = 0.0;
    if (dir_ > 0.0) {
        if (e <= knee) {
            v = L;
        } else if (e <= knee + h) {
            v = L + kPeak * Sine2((e - knee) / h);
        } else if (e <= knee + kWidth) {
            v = (L + kPeak) * (1.0 - Sine2((e - knee - h) / h));
        } else {
            v = 0.0;
        }
    } else {
        if (e <= knee) {
            v = 0.0;
        } else if (e <= knee + h) {
            v = (L + kPeak) * Sine2((e - knee) / h);
        } else if (e <= knee + kWidth) {
            v = L + kPeak - kPeak * Sine2((e - knee - h) / h);
        } else {
            v = L;
        }
    }
    return std::clamp(v, 0.0, 1.0);
}

float PowerSweep::Ladder::Run(float in, float k, float p, float r) {
    // y4 is still the last frame's output here. The Old values change only after all four stages
    // have run, since each stage needs its input of the frame before.
    const float x = in - r * y4;
    y1 = x * p + xOld * p - k * y1;
    y2 = y1 * p + y1Old * p - k * y2;
    y3 = y2 * p + y2Old * p - k * y3;
    y4 = y3 * p + y3Old * p - k * y4;
    xOld = x;
    y1Old = y1;
    y2Old = y2;
    y3Old = y3;
    return y4;
}

void PowerSweep::Process(StereoFrame* frames, std::int64_t count) {
    const float base = baseCutOff_.load(std::memory_order_relaxed);
    const float resonance = resonance_.load(std::memory_order_relaxed);
    const float decay = decay_.load(std::memory_order_relaxed);
    const bool lowpass = lowpass_.load(std::memory_order_relaxed);
    for (std::int64_t i = 0; i < count; ++i) {
        const float f = std::clamp(base + envelope_, 0.0f, 1.0f);
        // Takes f from 0..1 to k in -1..1 and p in 0..1; f = 0.5 gives k = 0.4 and p = 0.7.
        const float k = 3.6f * f - 1.6f * f * f - 1.0f;
        const float p = (k + 1.0f) * 0.5f;
        // Raises the resonance about fourfold at p = 0 and not at all at p = 1; with its cap of
        // 0.82, r stays below 3.3.
        const float r = resonance * std::exp((1.0f - p) * 1.386249f);
        envelope_ *= decay;
        const float l = left_.Run(frames[i].left, k, p, r);
        const float rr = right_.Run(frames[i].right, k, p, r);
        frames[i].left = lowpass ? l : frames[i].left - l;
        frames[i].right = lowpass ? rr : frames[i].right - rr;
    }
}

}  // namespace kv::editor
