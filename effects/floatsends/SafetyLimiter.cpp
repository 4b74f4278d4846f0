#include "effects/floatsends/SafetyLimiter.h"

#include <algorithm>
#include <cmath>

namespace kv::floatsends {

SafetyLimiter::SafetyLimiter(int sampleRate, float ceiling, float releaseMs)
    : ceiling_(ceiling), release_(1.0 - std::exp(-1000.0 / (double(releaseMs) * sampleRate))) {}

void SafetyLimiter::Process(float* mix, int n) {
    for (int i = 0; i < n; ++i) {
        float* frame = mix + 2 * i;
        // A value that is not a number must not stick in the gain.
        const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        // In double: near unity a float's step would fall under its
        // resolution and the gain would stay a little under 1.
        gain_ += (1.0 - gain_) * release_;
        if (gain_ > 1.0 - 1e-7) gain_ = 1.0;
        float gain = float(gain_);
        if (peak * gain > ceiling_ && std::isfinite(peak)) {
            gain = ceiling_ / peak;
            // The quotient may round up by a last bit.
            while (peak * gain > ceiling_) gain = std::nextafter(gain, 0.0f);
            gain_ = gain;
        }
        if (gain != 1.0f) {
            frame[0] *= gain;
            frame[1] *= gain;
        }
    }
}

}  // namespace kv::floatsends
