#pragma once
// Swept fourth-order resonant low-pass. A sine oscillator moves the cut-off
// around the middle of the band; the coefficients of 16384 log-spaced
// cut-offs are designed once at construction and looked up per sample.
#include <cstdint>
#include <vector>

#include "effects/dsp/Flavour.h"

namespace kv::dsp {

class MidSweep {
public:
    static constexpr int kEntries = 16384;
    static constexpr int kCentre = 8191;
    static constexpr int kSineSize = 1024;
    static constexpr std::uint32_t kPositivePeak = 0x40000;

    explicit MidSweep(Flavour flavour = Flavour::Studio);

    void SetResonance(std::int32_t a);
    void SetDepth(std::int32_t a);
    void SetSpeed(std::int32_t a) { speed_ = (a * 256 / 64) / 250; }
    void ClearHistory();
    void Sync() { phase_ = kPositivePeak; }
    // in and out may be the same buffer.
    void Process(const float* in, float* out, std::int32_t count);

    float Resonance() const { return resonance_; }
    std::int32_t Depth() const { return depth_; }
    std::int32_t Speed() const { return speed_; }
    std::uint32_t Phase() const { return phase_; }
    std::uint16_t Sine(int i) const { return sine_[static_cast<std::size_t>(i)]; }
    const float* Numerator(int entry) const { return &num_[static_cast<std::size_t>(entry) * 5]; }
    const float* Denominator(int entry) const { return &den_[static_cast<std::size_t>(entry) * 5]; }
    // The table entry the oscillator selects at its current phase.
    int Entry() const;

private:
    int EntryAt(std::uint32_t phase) const;

    std::vector<std::uint16_t> sine_;
    std::vector<float> num_, den_;
    float sampleRate_ = 44100.0f;
    float xHist_[8] = {}, yHist_[8] = {};
    std::int32_t histPos_ = 0;
    float last_ = 0.0f;
    float resonance_ = 0.0f;
    std::uint32_t phase_ = 0;
    std::int32_t speed_ = 4;
    std::int32_t depth_ = 0;
};

}  // namespace kv::dsp
