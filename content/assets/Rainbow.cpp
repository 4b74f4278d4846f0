#include <algorithm>
#include <cmath>

#include "content/assets/Assets.h"

namespace kv::content {

std::string RainbowTable() {
    // Hues round the colour wheel, a little short of full saturation: the
    // smallest channel (the grey intensity 0 falls back to) stays above black.
    constexpr double kSaturation = 0.85;
    std::string bytes;
    bytes.reserve(kRainbowEntries * 3);
    for (int i = 0; i < kRainbowEntries; ++i) {
        const double h = 6.0 * i / kRainbowEntries;
        const int sector = static_cast<int>(h) % 6;
        const double f = h - std::floor(h);
        const double low = 1.0 - kSaturation, fall = 1.0 - kSaturation * f, rise = 1.0 - kSaturation * (1.0 - f);
        const double rgb[6][3] = {{1, rise, low}, {fall, 1, low}, {low, 1, rise},
                                  {low, fall, 1}, {rise, low, 1}, {1, low, fall}};
        for (double c : rgb[sector])
            bytes += static_cast<char>(std::clamp(static_cast<int>(std::lround(c * 255)), 0, 255));
    }
    return bytes;
}

}  // namespace kv::content
