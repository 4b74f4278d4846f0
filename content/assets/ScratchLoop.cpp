/*
 * Mixes a drum loop in floating point and converts it to 16-bit samples, which WriteMonoWav can
 * store. Hits, supplied or synthesised, are added onto a grid of eighths; scaling waits until the
 * whole mix is there, since overlapping hits decide its peak.
 */
#include "content/assets/ScratchLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/WavFile.h"

namespace kv::content {

namespace {

// 75600 / 8 = 9450 frames, so sixteen eighths fill the loop's 151200 frames exactly.
constexpr int kEighthFrames = kScratchLoopBarFrames / 8;

std::vector<float> SynthKick() {
    std::vector<float> x(8000);
    double phase = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / 44100.0;
        // The pitch falls from 150 Hz towards 50 Hz; summing the phase step by step keeps the sine
        // continuous meanwhile.
        phase += 2 * M_PI * (50.0 + 100.0 * std::exp(-t * 30.0)) / 44100.0;
        x[i] = float(std::sin(phase) * std::exp(-t * 9.0));
    }
    return x;
}

// Noise from a fixed generator, so every build writes the same file.
std::vector<float> SynthNoise(std::size_t frames, double decay) {
    std::vector<float> x(frames);
    std::uint32_t s = 22222;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Relies on unsigned overflow wrapping modulo 2^32; the upper 24 bits then map to -1 up to
        // just below 1.
        s = s * 1664525u + 1013904223u;
        const double n = double(s >> 8) / double(1u << 24) * 2.0 - 1.0;
        x[i] = float(n * std::exp(-double(i) / 44100.0 * decay));
    }
    return x;
}

// A hit running past the end of the mix is cut off, not wrapped to the start.
void Add(std::vector<float>& mix, const std::vector<float>& hit, std::size_t at, float gain) {
    for (std::size_t i = 0; i < hit.size() && at + i < mix.size(); ++i) mix[at + i] += hit[i] * gain;
}

}  // namespace

std::vector<std::int16_t> ScratchStartLoop(const LoopHits& hits) {
    const std::vector<float> kick = hits.kick.empty() ? SynthKick() : hits.kick;
    const std::vector<float> snare = hits.snare.empty() ? SynthNoise(6000, 25.0) : hits.snare;
    const std::vector<float> hihat = hits.hihat.empty() ? SynthNoise(2500, 80.0) : hits.hihat;
    std::vector<float> mix(kScratchLoopFrames, 0.0f);
    for (int eighth = 0; eighth < 16; ++eighth) {
        const std::size_t at = std::size_t(eighth) * kEighthFrames;
        if (eighth % 4 == 0) Add(mix, kick, at, 1.0f);
        if (eighth % 4 == 2) Add(mix, snare, at, 0.8f);
        Add(mix, hihat, at, 0.35f);
    }
    float peak = 0;
    for (const float v : mix) peak = std::max(peak, std::fabs(v));
    // -3 dB is a factor of about 0.708, so a peak of 1.35 gives a gain near 0.524; a silent mix
    // gets 0 instead of a division by zero.
    const float gain = peak > 0 ? float(std::pow(10.0, -3.0 / 20.0)) / peak : 0.0f;
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        out[i] = std::int16_t(std::clamp(std::lround(mix[i] * gain * 32767.0f), -32767L, 32767L));
    return out;
}

bool WriteMonoWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    kv::WavWriter w(path.string(), 1, 44100);
    if (!w.Open()) return false;
    if (!w.Write(samples)) return false;
    return w.Close();
}

}  // namespace kv::content
