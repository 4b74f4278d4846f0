#include "effects/dsp/DelayLine.h"

#include <algorithm>

namespace kv::dsp {

template <typename T>
cDelayLine<T>::cDelayLine(double sampleRate, const std::int32_t* taps, std::int32_t tapCount)
    : cDspObject<T>(sampleRate) {
    if (taps == nullptr || tapCount <= 0) {
        taps_.assign(1, 0);
        size_ = 1;
        mask_ = 0;
        buffer_.assign(1, T(0));
        return;
    }
    taps_.assign(taps, taps + tapCount);
    const std::int32_t longest = *std::max_element(taps_.begin(), taps_.end());
    // Strictly greater than the longest tap, so the oldest sample read is never
    // the one being written.
    size_ = longest <= 1 ? 2 : NextPow2AtLeast(static_cast<std::int64_t>(longest) + 1);
    mask_ = size_ - 1;
    buffer_.assign(static_cast<std::size_t>(size_), T(0));
}

template <typename T>
void cDelayLine<T>::Clear() {
    std::fill(buffer_.begin(), buffer_.end(), T(0));
}

template class cDelayLine<float>;

}  // namespace kv::dsp
