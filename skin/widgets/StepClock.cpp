#include "skin/widgets/StepClock.h"

#include <algorithm>
#include <cmath>

namespace kv::skin {

int32_t StepOfPosition(double time, double taktbreite, int32_t steps) {
    if (steps <= 0 || taktbreite == 0.0 || !std::isfinite(time) || !std::isfinite(taktbreite)) return 0;
    const double q = time / taktbreite;
    if (!std::isfinite(q)) return 0;
    const double f = q - std::floor(q);
    // f rounds to exactly 1 for a tiny negative q: the last step, not one past it.
    return int32_t(std::clamp(std::floor(f * steps) + 1.0, 1.0, double(steps)));
}

uint32_t RescaledStart(uint32_t now, uint32_t baseTime, double baseTempo, int32_t tempo) {
    const double played = double(int32_t(now - baseTime)) * baseTempo / tempo;
    return now - uint32_t(int64_t(std::nearbyint(played)));
}

}  // namespace kv::skin
