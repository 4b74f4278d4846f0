#pragma once
// The song engine's master stereo width on interleaved float stereo in place:
// the side signal scaled by the width (0: mono, 1: unchanged, above 1:
// wider). It differs from the rack's StereoWidth (fixed point, the side
// signal through a short delay) in having no delay and no state.

namespace kv::floatsends {

inline void Widen(float* mix, int n, float width) {
    for (int i = 0; i < n; ++i) {
        const float mid = 0.5f * (mix[2 * i] + mix[2 * i + 1]);
        const float side = 0.5f * (mix[2 * i] - mix[2 * i + 1]) * width;
        mix[2 * i] = mid + side;
        mix[2 * i + 1] = mid - side;
    }
}

}  // namespace kv::floatsends
