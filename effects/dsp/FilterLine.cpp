#include "effects/dsp/FilterLine.h"

#include <algorithm>
#include <cmath>

namespace kv::dsp {

template <typename T>
std::vector<std::int32_t> cFilterLine<T>::Ramp(std::int32_t n) {
    std::vector<std::int32_t> taps(static_cast<std::size_t>(std::max(n, 1)));
    for (std::size_t i = 0; i < taps.size(); ++i) taps[i] = static_cast<std::int32_t>(i);
    return taps;
}

template <typename T>
cFilterLine<T>::cFilterLine(double sampleRate, const float* numerator, const float* denominator, std::int32_t order,
                            std::int32_t minHistory)
    : cDspObject<T>(sampleRate), inputHistory_(sampleRate, nullptr, 0), outputHistory_(sampleRate, nullptr, 0) {
    if (numerator != nullptr && denominator != nullptr && order >= 1) {
        order_ = order;
        numerator_.assign(numerator, numerator + order);
        denominator_.assign(denominator, denominator + order);
    } else {
        order_ = 1;
        numerator_.assign(1, 1.0f);
        denominator_.assign(1, 1.0f);
    }
    Setup(minHistory);
}

template <typename T>
cFilterLine<T>::cFilterLine(double sampleRate, double c, std::int32_t minHistory)
    : cDspObject<T>(sampleRate), inputHistory_(sampleRate, nullptr, 0), outputHistory_(sampleRate, nullptr, 0) {
    if (std::fabs(c) < 1e-10) {
        order_ = 1;
        numerator_.assign(1, 1.0f);
        denominator_.assign(1, 1.0f);
    } else {
        order_ = 3;
        const double g = c * (1.0 - c) * (1.0 - c) / ((1.0 + c) * (1.0 + c));
        numerator_ = {static_cast<float>(g * c), static_cast<float>(g * (c * c + 1.0)), static_cast<float>(g * c)};
        denominator_ = {static_cast<float>(c), static_cast<float>(-2.0 * c * c), static_cast<float>(c * c * c)};
    }
    Setup(minHistory);
}

template <typename T>
void cFilterLine<T>::Setup(std::int32_t minHistory) {
    inverseA0_ = 1.0f / denominator_[0];
    const auto inTaps = Ramp(order_);
    const auto outTaps = Ramp(order_ - 1);
    inputHistory_ = cDelayLine<T>(this->sampleRate_, inTaps.data(), static_cast<std::int32_t>(inTaps.size()));
    outputHistory_ = cDelayLine<T>(this->sampleRate_, outTaps.data(), static_cast<std::int32_t>(outTaps.size()));
    work1_.assign(static_cast<std::size_t>(order_), 0.0f);
    work2_.assign(static_cast<std::size_t>(std::max(order_ - 1, 0)), 0.0f);
    const std::int32_t histSize = NextPow2AtLeast(std::max(order_, minHistory));
    historyL_.assign(static_cast<std::size_t>(histSize), T(0));
    historyR_.assign(static_cast<std::size_t>(histSize), T(0));
    histMask_ = histSize - 1;
    histPos_ = 0;
}

template <typename T>
cFilterLine<T>::cFilterLine(const cFilterLine& other)
    : cDspObject<T>(other), inputHistory_(other.inputHistory_), outputHistory_(other.outputHistory_) {
    *this = other;
}

template <typename T>
cFilterLine<T>& cFilterLine<T>::operator=(const cFilterLine& other) {
    if (this == &other) return *this;
    cDspObject<T>::operator=(other);
    order_ = other.order_;
    numerator_ = other.numerator_;
    denominator_ = other.denominator_;
    inverseA0_ = other.inverseA0_;
    inputHistory_ = other.inputHistory_;
    outputHistory_ = other.outputHistory_;
    work1_.assign(other.work1_.size(), 0.0f);
    work2_.assign(other.work2_.size(), 0.0f);
    // The copy starts with silent histories of the source's size.
    const std::int32_t histSize = NextPow2AtLeast(other.histMask_ + 1);
    historyL_.assign(static_cast<std::size_t>(histSize), T(0));
    historyR_.assign(static_cast<std::size_t>(histSize), T(0));
    histMask_ = histSize - 1;
    histPos_ = 0;
    return *this;
}

template <typename T>
void cFilterLine<T>::Clear() {
    std::fill(historyL_.begin(), historyL_.end(), T(0));
    std::fill(historyR_.begin(), historyR_.end(), T(0));
}

template class cFilterLine<float>;

}  // namespace kv::dsp
