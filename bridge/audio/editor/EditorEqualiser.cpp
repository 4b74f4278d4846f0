/*
 * Runs stereo audio through ten filters in series, each working in place on what the one before it
 * left. A fader move only stores the band's wanted gain in an atomic; Process compares it with the
 * gain the band was last designed for and redesigns on a difference, so the coefficients are
 * written by the feeder alone. ClearStates empties the filters' histories but keeps designs and
 * gains.
 */
#include "bridge/audio/editor/EditorEqualiser.h"

#include <cmath>

namespace kv::editor {
namespace {

constexpr float kFrequencies[EditorEqualiser::kBands] = {60, 80, 160, 320, 640, 1100, 2200, 4500, 9000, 12000};
constexpr float kRate = 44100.0f;
constexpr float kPeakQ = 1.0f;

float Run(const dsp::FloatEqSection& c, float& x1, float& x2, float& y1, float& y2, float x) {
    // The a terms are subtracted and nothing is divided by a0, so the design must come already
    // normalised.
    const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

}  // namespace

float EditorEqualiser::BandFrequency(int band) { return kFrequencies[band]; }

EditorEqualiser::EditorEqualiser() {
    faders_.fill(0.5);
    for (auto& t : target_) t.store(0.0f, std::memory_order_relaxed);
}

// Faders 0..17 serve bands 0..8 in pairs, and 18..20 share band 9. With all faders at 0.5, moving
// fader 0 to 1.0 gives a mean of 0.75, so band 0 is asked for 0.75 * 24 - 12 = 6 dB.
bool EditorEqualiser::SetFader(int fader, double value) {
    if (fader < 0 || fader >= kFaders || !std::isfinite(value)) return false;
    int band = 0;
    double mean = 0.0;
    if (fader <= 17) {
        // Two faders a band: each move is averaged with its partner.
        band = fader / 2;
        const int other = (fader % 2 == 0) ? fader + 1 : fader - 1;
        mean = (value + faders_[static_cast<std::size_t>(other)]) / 2.0;
    } else {
        band = kBands - 1;
        double others = 0.0;
        for (int f = 18; f <= 20; ++f) {
            if (f != fader) others += faders_[static_cast<std::size_t>(f)];
        }
        mean = (value + others) / 3.0;
    }
    faders_[static_cast<std::size_t>(fader)] = mean;
    target_[static_cast<std::size_t>(band)].store(static_cast<float>(mean * 24.0 - 12.0), std::memory_order_relaxed);
    return true;
}

void EditorEqualiser::Reset() {
    for (auto& t : target_) t.store(0.0f, std::memory_order_relaxed);
}

void EditorEqualiser::Redesign(int band, float gain) {
    Band& b = bands_[static_cast<std::size_t>(band)];
    // At a gain of 0 the band is skipped and its history stands still, so it is emptied before the
    // band runs again, or old samples would sound. Between two non-zero gains the history is kept
    // and the sound runs on.
    if (b.gain == 0.0f && gain != 0.0f) {
        b.left = Filter{};
        b.right = Filter{};
    }
    const float f = kFrequencies[band];
    if (band == 0) {
        b.design = dsp::LowShelfFloat(f, gain, kRate);
    } else if (band == kBands - 1) {
        b.design = dsp::HighShelfFloat(f, gain, kRate);
    } else {
        b.design = dsp::PeakFloat(f, gain, kPeakQ, kRate);
    }
    b.gain = gain;
}

void EditorEqualiser::ClearStates() {
    for (Band& b : bands_) {
        b.left = Filter{};
        b.right = Filter{};
    }
}

void EditorEqualiser::Process(StereoFrame* frames, std::int64_t count) {
    for (int i = 0; i < kBands; ++i) {
        const float target = target_[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
        Band& b = bands_[static_cast<std::size_t>(i)];
        if (target != b.gain) Redesign(i, target);
        if (b.gain == 0.0f) continue;
        for (std::int64_t k = 0; k < count; ++k) {
            frames[k].left = Run(b.design, b.left.x1, b.left.x2, b.left.y1, b.left.y2, frames[k].left);
        }
        for (std::int64_t k = 0; k < count; ++k) {
            frames[k].right = Run(b.design, b.right.x1, b.right.x2, b.right.y1, b.right.y2, frames[k].right);
        }
    }
}

}  // namespace kv::editor
