#pragma once
// Stereo width: the mid signal straight, the side signal through a short
// delay, scaled by the spread.
#include <cstdint>

namespace kv::rack {

class StereoWidth {
public:
    static constexpr std::int32_t kLine = 2048;
    static constexpr std::int32_t kDelay = 44;

    void SetSpread(std::int32_t v) {
        if (v >= 0) spread_ = static_cast<std::int16_t>(v * 64 / 1000);
    }
    void Clear();
    void Process(const std::int32_t* inL, const std::int32_t* inR, std::int32_t* outL, std::int32_t* outR,
                 std::int32_t frames);
    std::int16_t Spread() const { return spread_; }

private:
    std::int32_t line_[kLine] = {};
    std::int16_t pos_ = 0;
    std::int16_t spread_ = 0;
};

}  // namespace kv::rack
