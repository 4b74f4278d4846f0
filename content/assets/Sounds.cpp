#include <algorithm>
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

std::vector<std::int16_t> LogoSound() {
    // A major chord whose notes enter one after another from the bottom up,
    // each with a soft attack, two overtones and a long decay, spread a little
    // across the stereo field; the last 150 ms fade to silence.
    constexpr double kNotes[] = {261.63, 329.63, 392.00, 523.25};
    constexpr double kEntry = 0.12;  // seconds between the notes' starts
    constexpr int fade = kSampleRate * 15 / 100;
    std::vector<double> mix(2 * kLogoFrames, 0.0);
    for (int n = 0; n < 4; ++n) {
        const int start = static_cast<int>(std::lround(n * kEntry * kSampleRate));
        const double pan = -0.3 + 0.2 * n;  // left to right as the chord rises
        for (int i = start; i < kLogoFrames; ++i) {
            const double t = double(i - start) / kSampleRate;
            const double envelope = (1 - std::exp(-t / 0.012)) * std::exp(-t / 0.9);
            const double w = 2 * M_PI * kNotes[n] * t;
            const double v = envelope * (std::sin(w) + 0.3 * std::sin(2 * w) + 0.12 * std::sin(3 * w));
            mix[2 * i] += v * (1 - pan);
            mix[2 * i + 1] += v * (1 + pan);
        }
    }
    for (int i = kLogoFrames - fade; i < kLogoFrames; ++i) {
        const double g = 0.5 + 0.5 * std::cos(M_PI * (i - (kLogoFrames - fade)) / fade);
        mix[2 * i] *= g;
        mix[2 * i + 1] *= g;
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    const double gain = peak > 0 ? kLogoPeak / peak : 0;
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(mix[i] * gain * 32767.0));
    return out;
}

bool WriteStereoWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    kv::WavWriter w(path.string(), 2, kSampleRate);
    if (!w.Open()) return false;
    if (!w.Write(samples)) return false;
    return w.Close();
}

}  // namespace kv::content
