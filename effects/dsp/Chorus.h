#pragma once
// Sixteen-tap chorus on 16-bit values held in 32-bit integers: eight slowly
// smoothed, randomly walking modulators set the delays of one tap set, and
// their mirror images the delays of the other.
#include <cstdint>

namespace kv::dsp {

class Chorus {
public:
    static constexpr int kModulators = 8;
    static constexpr std::int32_t kRing = 1024;
    static constexpr std::int32_t kMask = kRing - 1;

    // Draws the modulators' start phases from the process-wide generator.
    Chorus();

    void SetVolume(std::int32_t a) { volume_ = static_cast<std::int16_t>(a * 255 / 1000); }
    void SetSpeed(std::int32_t a) { speed_ = static_cast<std::int16_t>(a * 96 / 1000); }
    // v > 0 runs min(v, 8) taps per set, anything else one.
    void SetVoices(std::int32_t v) {
        voices_ = static_cast<std::int16_t>(v > 0 ? (v < kModulators ? v : kModulators) : 1);
    }
    // The chorus keeps running across resets.
    void Reset() {}
    // in and out may be the same buffer.
    void Process(const std::int32_t* in, std::int32_t* out, std::int32_t count);

    std::int16_t Volume() const { return volume_; }
    std::int16_t SmoothedVolume() const { return smoothedVolume_; }
    std::int16_t Speed() const { return speed_; }
    std::int16_t Voices() const { return voices_; }
    std::uint32_t Phase(int i) const { return phase_[i]; }
    std::int32_t Step(int i) const { return step_[i]; }

private:
    // The history ring, kept twice in a row: slot i and i + kRing hold the
    // same sample.
    std::int32_t buffer_[2 * kRing] = {};
    std::int32_t writePos_ = 0;
    std::uint32_t phase_[kModulators];
    std::int32_t step_[kModulators];
    std::int32_t countdown_[kModulators] = {};
    std::int64_t position_[kModulators];
    std::int16_t speed_ = 0;
    std::int16_t volume_ = 0;
    std::int16_t smoothedVolume_ = 0;
    std::int16_t voices_ = kModulators;
};

}  // namespace kv::dsp
