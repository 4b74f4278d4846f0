#pragma once
// Linear-interpolation resampler that changes a block's length, and with it
// the pitch heard at the input's rate.
#include <cstdint>

namespace kv::rack {

class PitchResampler {
public:
    // 0..1000; ratio 2^((500 - pitch) / 500): 2.0 (octave down) .. 0.5 (octave up).
    void SetPitch(std::int32_t value);
    // length x ratio, truncated, bit 0 cleared.
    std::int32_t NewLength(std::int32_t length) const;
    // End-aligned: first and last output equal first and last input.
    void ResampleMono(const std::int16_t* src, std::int32_t count, std::int16_t* dst) const;
    // Start-aligned with a constant step; count in 16-bit samples.
    void ResampleStereo(const std::int16_t* src, std::int32_t count, std::int16_t* dst) const;

    std::int16_t Pitch() const { return pitch_; }
    double Ratio() const { return ratio_; }

private:
    std::int16_t pitch_ = 0;
    double ratio_ = 1.0;  // a fresh object resamples 1:1 although its pitch reads 0
};

}  // namespace kv::rack
