#pragma once
// The two fixed tables of the playback effects: the Gaussian grain window of
// the pitch shifter and the bit-flipping distortion curve.

#include <cstdint>
#include <span>
#include <vector>

namespace kv::legacy {

inline constexpr int kGrainWindowLength = 47250;
inline constexpr int kGrainCount = 5;

class EffectTables {
public:
    explicit EffectTables(int windowLength = kGrainWindowLength);

    std::span<const std::int32_t> Window() const { return window_; }
    // The curve's value for a sample x (-32768..32767).
    std::int16_t Curve(std::int32_t x) const { return curve_[static_cast<std::size_t>(x + 32768)]; }

private:
    std::vector<std::int32_t> window_;
    std::vector<std::int16_t> curve_;
};

// One set per process: the tables never change once built, so every engine
// and render shares them.
const EffectTables& SharedEffectTables();

}  // namespace kv::legacy
