#include <cmath>

#include "common/WavFile.h"
#include "content/assets/Assets.h"

namespace kv::content {

std::vector<std::int16_t> MetronomeClick() {
    // A 2 kHz burst that dies away within a few milliseconds: short enough to
    // mark the beat exactly, bright enough to cut through a mix.
    std::vector<std::int16_t> out(2 * kClickFrames);
    for (int i = 0; i < kClickFrames; ++i) {
        const double t = double(i) / kSampleRate;
        const double v = 0.8 * std::exp(-t / 0.004) * std::sin(2 * M_PI * 2000.0 * t + M_PI / 2);
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        out[2 * i] = out[2 * i + 1] = s;
    }
    return out;
}

std::vector<std::int16_t> TuningTone() {
    // 50 ms raised-cosine ramps at both ends keep the start and end free of
    // clicks.
    constexpr int ramp = kSampleRate / 20;
    std::vector<std::int16_t> out(2 * kToneFrames);
    for (int i = 0; i < kToneFrames; ++i) {
        double gain = 0.5;
        const int edge = std::min(i, kToneFrames - 1 - i);
        if (edge < ramp) gain *= 0.5 - 0.5 * std::cos(M_PI * edge / ramp);
        const double v = gain * std::sin(2 * M_PI * kToneHz * i / kSampleRate);
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        out[2 * i] = out[2 * i + 1] = s;
    }
    return out;
}

bool WriteStereoWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    kv::WavWriter w(path.string(), 2, kSampleRate);
    if (!w.Open()) return false;
    if (!w.Write(samples)) return false;
    return w.Close();
}

}  // namespace kv::content
