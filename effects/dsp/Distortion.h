#pragma once
// Drive-controlled wave shaper: a one-pole input filter, then a quarter-sine
// transfer curve. The output is not clipped; the owner limits it to 16 bits.
#include <cstdint>

#include "effects/dsp/Flavour.h"

namespace kv::dsp {

class Distortion {
public:
    static constexpr int kShapeSize = 8192;
    static constexpr std::int32_t kMaxDrive = (1 << 21) - 1;

    explicit Distortion(Flavour flavour = Flavour::Studio);

    // Per cent; negative values keep the previous drive.
    void SetDrive(std::int32_t a);
    // Per mille, clamped to 1..1000.
    void SetFilter(std::int32_t a);
    void Reset() { filterState_[0] = filterState_[1] = 0; }
    // One channel, or two when the second blocks are given; in place allowed.
    void Process(const std::int32_t* in, const std::int32_t* in2, std::int32_t* out, std::int32_t* out2,
                 std::int32_t count);

    std::int32_t Drive() const { return drive_; }
    std::int32_t SmoothedDrive() const { return smoothedDrive_; }
    std::int32_t FilterK() const { return filterK_; }
    std::uint16_t Shape(int i) const { return shape_[i]; }

private:
    std::int32_t ShapeOne(std::int32_t x, int channel, std::int64_t k, std::int64_t mu);

    Flavour flavour_;
    std::uint16_t shape_[kShapeSize + 1];
    std::int64_t filterState_[2] = {0, 0};
    std::int32_t drive_ = 128;
    std::int32_t smoothedDrive_ = 128 * 1024;
    std::int32_t filterK_ = 1024;
};

}  // namespace kv::dsp
