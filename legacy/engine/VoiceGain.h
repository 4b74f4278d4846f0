#pragma once
// Levels of the software voices: volume and pan in hundredths of a decibel,
// as the engine has always passed them, turned into linear gains.

#include <cmath>
#include <cstdint>

namespace kv::legacy {

inline constexpr int kVolumeSilent = -10000;  // -100 dB: nothing is heard
inline constexpr int kVolumeFull = 0;
inline constexpr int kPanLeft = -10000;  // right channel silent
inline constexpr int kPanRight = 10000;  // left channel silent
inline constexpr int kPanMute = 10001;   // not a pan: the engine's "mute this voice"

// The linear gain of a level in hundredths of a decibel; the silent level and
// anything below it give exactly 0, so a muted voice adds nothing at all.
inline float CentibelToGain(int level) {
    if (level <= kVolumeSilent) return 0.0f;
    if (level >= kVolumeFull) return 1.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(level) / 2000.0));
}

struct ChannelGains {
    float left = 1.0f;
    float right = 1.0f;
};

// Pan attenuates one side only: a pan to the left lowers the right channel
// by its amount and leaves the left one whole, and the other way round.
inline ChannelGains PanGains(int volume, int pan) {
    const float v = CentibelToGain(volume);
    if (pan == kPanMute) return {0.0f, 0.0f};
    ChannelGains g{v, v};
    if (pan < 0) g.right *= CentibelToGain(pan);
    if (pan > 0) g.left *= CentibelToGain(-pan);
    return g;
}

}  // namespace kv::legacy
