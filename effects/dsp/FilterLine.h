#pragma once
// Filter coefficients with input and output histories. The reverb builds
// these for its lines and panners; no render path runs them per sample.
#include <vector>

#include "effects/dsp/DelayLine.h"

namespace kv::dsp {

template <typename T>
class cFilterLine : public cDspObject<T> {
public:
    // Without both coefficient arrays the line is the identity of order 1.
    cFilterLine(double sampleRate, const float* numerator, const float* denominator, std::int32_t order,
                std::int32_t minHistory);
    // Second-order low-pass with a double pole at c and unity gain at DC
    // (identity when |c| < 1e-10).
    cFilterLine(double sampleRate, double c, std::int32_t minHistory);
    cFilterLine(const cFilterLine& other);
    cFilterLine& operator=(const cFilterLine& other);

    std::string GetName() const override { return this->MakeName("cFilterLine"); }
    void Clear() override;

    std::int32_t Order() const { return order_; }
    const std::vector<float>& Numerator() const { return numerator_; }
    const std::vector<float>& Denominator() const { return denominator_; }
    float InverseA0() const { return inverseA0_; }
    std::int32_t HistorySize() const { return histMask_ + 1; }
    const cDelayLine<T>& InputHistory() const { return inputHistory_; }
    const cDelayLine<T>& OutputHistory() const { return outputHistory_; }

private:
    void Setup(std::int32_t minHistory);
    static std::vector<std::int32_t> Ramp(std::int32_t n);

    std::vector<float> numerator_;
    std::vector<float> denominator_;
    float inverseA0_ = 1.0f;
    std::vector<float> work1_, work2_;
    std::int32_t order_ = 1;
    cDelayLine<T> inputHistory_;
    cDelayLine<T> outputHistory_;
    std::vector<T> historyL_, historyR_;
    std::int32_t histMask_ = 0;
    std::int32_t histPos_ = 0;
};

}  // namespace kv::dsp
