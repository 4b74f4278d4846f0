#pragma once
// Power-of-two ring with a list of tap delays.
#include <vector>

#include "effects/dsp/DspObject.h"

namespace kv::dsp {

template <typename T>
class cDelayLine : public cDspObject<T> {
public:
    // Without taps the line has one tap at 0 and a single zero sample.
    cDelayLine(double sampleRate, const std::int32_t* taps, std::int32_t tapCount);
    cDelayLine(const cDelayLine&) = default;
    cDelayLine& operator=(const cDelayLine&) = default;

    std::string GetName() const override { return this->MakeName("cDelayLine"); }
    void Clear() override;

    std::int32_t Size() const { return size_; }
    std::int32_t Mask() const { return mask_; }
    std::int32_t TapCount() const { return static_cast<std::int32_t>(taps_.size()); }
    const std::vector<std::int32_t>& Taps() const { return taps_; }
    const std::vector<T>& Buffer() const { return buffer_; }

private:
    std::vector<T> buffer_;
    std::int32_t size_ = 1;
    std::int32_t mask_ = 0;
    std::vector<std::int32_t> taps_;
    std::int32_t writePos_ = 0;
};

}  // namespace kv::dsp
