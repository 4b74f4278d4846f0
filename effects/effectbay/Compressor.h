#pragma once
// Stereo compressor in fixed point: an emphasised envelope through a
// second-order detector filter sets the gain from a sine curve, and a
// tanh(sinh) curve clips softly.
#include <cstdint>

namespace kv::rack {

class Compressor {
public:
    static constexpr int kCurve = 4096;
    // Above this the smoothed drive no longer fits its 16-bit reading.
    static constexpr std::int32_t kMaxDrive = 32703;

    Compressor();

    void SetDrive(std::int32_t d) {
        if (d >= 0) driveTarget_ = (d > kMaxDrive ? kMaxDrive : d) + 64;
    }
    void SetSpeed(std::int32_t s) { release_ = static_cast<std::int16_t>(16383 - s * 31 / 1000); }
    void SetGain(std::int32_t g) { gainTarget_ = static_cast<std::int16_t>(g * 512 / 1000); }
    void Clear() { x1_ = y1_ = y2_ = 0; }
    // Frames from (inL, inR) to (outL, outR); in place allowed.
    void Process(const std::int32_t* inL, const std::int32_t* inR, std::int32_t* outL, std::int32_t* outR,
                 std::int32_t frames);

    std::uint16_t GainCurve(int i) const { return gainCurve_[i]; }
    std::uint16_t ClipCurve(int i) const { return clipCurve_[i]; }
    std::int64_t SmoothedDrive() const { return smoothedDrive_; }
    std::int64_t SmoothedGain() const { return smoothedGain_; }
    std::int32_t DriveTarget() const { return driveTarget_; }
    std::int16_t GainTarget() const { return gainTarget_; }
    std::int16_t Release() const { return release_; }

private:
    std::int32_t Clip(std::int64_t out) const;

    std::int32_t previous_ = 0;
    float emphasis_ = 0.5f;
    std::int64_t envelope_ = 0;
    std::int16_t attack_ = 1;
    std::int16_t release_ = 16352;
    std::int64_t x1_ = 0, y1_ = 0, y2_ = 0;
    std::int32_t driveTarget_ = 64;
    std::int64_t smoothedDrive_ = std::int64_t{64} << 16;
    std::int16_t gainTarget_ = 64;
    std::int64_t smoothedGain_ = std::int64_t{64} << 16;
    std::uint16_t gainCurve_[kCurve];
    std::uint16_t clipCurve_[kCurve];
};

}  // namespace kv::rack
