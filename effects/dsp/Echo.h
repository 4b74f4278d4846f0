#pragma once
// Multi-tap feedback echo on 16-bit values held in 32-bit integers: up to
// four taps at multiples of one base delay over a 2 MB history.
#include <cstdint>
#include <vector>

#include "effects/dsp/Flavour.h"

namespace kv::dsp {

class Echo {
public:
    static constexpr std::int32_t kHistory = 1 << 19;
    static constexpr std::int32_t kMask = kHistory - 1;
    static constexpr std::int32_t kMaxDelay = 87380;  // x 6 stays inside the history
    static constexpr std::int32_t kDefaultDelay = 14175;

    explicit Echo(Flavour flavour = Flavour::Studio);

    void Reset();
    void SetPattern(std::int16_t pattern);
    void SetDelayTime(std::int32_t samples);
    void SetQDelayTime(float bpm, std::int16_t numerator, std::int16_t denominator);
    void SetDelayTimeFader(std::int16_t position, float bpm);
    void SetFeedback(std::int32_t promille);
    void SetFXVolume(std::int32_t promille);
    // in and out may be the same buffer.
    void Process(const std::int32_t* in, std::int32_t* out, std::int32_t count);

    std::int32_t Delay() const { return delay_; }
    std::int16_t Feedback() const { return feedback_; }
    std::int16_t FXVolume() const { return fxVolume_; }
    std::int16_t TapCount() const { return tapCount_; }
    std::int16_t TapMultiple(int i) const { return tapMultiple_[i]; }
    std::int16_t TapLevel(int i) const { return tapLevel_[i]; }
    std::int32_t History(std::int32_t i) const { return history_[static_cast<std::size_t>(i & kMask)]; }
    std::int32_t WritePos() const { return writePos_; }

private:
    Flavour flavour_;
    std::vector<std::int32_t> history_;
    std::int32_t writePos_ = 0;
    std::int32_t delay_ = kDefaultDelay;
    std::int16_t fxVolume_ = 64;
    std::int16_t feedback_ = 64;
    std::int16_t tapCount_ = 4;
    std::int16_t tapMultiple_[4] = {1, 3, 4, 6};
    std::int16_t tapLevel_[4] = {0xF0, 0x0F, 0xF4, 0x4F};
};

}  // namespace kv::dsp
