// A one-minute stereo wave drawn into 1000 columns, from the file and from
// memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/waveform/Peakview.h"
#include "gfx/waveform/WaveDensityPainter.h"

namespace {

// Splits the cost of drawing a wave into its parts: reading the file alone, painting from memory
// alone, and the export that takes a path and fills a pixel buffer. All three work on the same
// generated minute of sound, written to a temporary WAV file where a path is needed. The pitch is
// the bytes of one row at three bytes a pixel, 3000 here, with no padding.
constexpr int32_t kRate = 44100, kSeconds = 60, kColumns = 1000, kRows = 200, kPitch = kColumns * 3;

// Builds 2,646,000 frames, the same on every run because the noise starts from a fixed seed. The
// left channel is a sine that swells and fades, the right one full-range noise, so the painter
// meets both smooth and dense columns.
kv::gfx::WaveFile16 OneMinute() {
    kv::gfx::WaveFile16 w;
    w.channels = 2;
    w.frames = int64_t(kRate) * kSeconds;
    w.samples.resize(size_t(w.frames) * 2);
    uint32_t noise = 1;
    for (int64_t i = 0; i < w.frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double env = 0.5 + 0.5 * std::sin(double(i) / kRate * 3.0);
        w.samples[size_t(2 * i)] = int16_t(20000 * env * std::sin(double(i) * 0.05));
        // The upper 16 bits give 0 to 65535, and taking off 32768 shifts that onto the whole int16
        // range.
        w.samples[size_t(2 * i + 1)] = int16_t(int32_t(noise >> 16) - 32768);
    }
    return w;
}

// Writes a 44 byte PCM header and then the samples as they lie in memory, which matches the format
// on a little-endian machine. The stream closes on return, so the file is complete when the caller
// opens it. The caller removes it.
std::string WriteWav(const kv::gfx::WaveFile16& w) {
    const std::string path = "/tmp/kv-bench-peakview-" + std::to_string(::getpid()) + ".wav";
    const uint32_t bytes = uint32_t(w.samples.size() * 2);
    std::vector<uint8_t> h(44, 0);
    // Stores the low n bytes of v, lowest first, as RIFF requires: put(22, 2, 2) writes 02 00.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) h[at + i] = uint8_t(v >> (8 * i));
    };
    std::copy_n("RIFF", 4, h.begin());
    std::copy_n("WAVEfmt ", 8, h.begin() + 8);
    put(4, 36 + bytes, 4);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 2, 2);
    put(24, kRate, 4);
    put(28, kRate * 4, 4);
    put(32, 4, 2);
    put(34, 16, 2);
    std::copy_n("data", 4, h.begin() + 36);
    put(40, bytes, 4);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(h.data()), 44);
    out.write(reinterpret_cast<const char*>(w.samples.data()), std::streamsize(bytes));
    return path;
}

void BM_PaintOneMinuteStereo(benchmark::State& state) {
    const auto wave = OneMinute();
    std::vector<uint8_t> target(size_t(kPitch) * kRows);
    const kv::gfx2d::SurfaceView view{target.data(), kColumns, kRows, kPitch, kv::gfx2d::PixelFormat::Bgr24};
    for (auto _ : state) {
        // The painter is built anew in each pass, so its construction counts towards the time.
        kv::gfx::WaveDensityPainter(wave, {}).Paint(view);
        benchmark::DoNotOptimize(target.data());
    }
}

void BM_WaveAnzeigeOneMinuteStereo(benchmark::State& state) {
    const std::string path = WriteWav(OneMinute());
    std::vector<uint8_t> target(size_t(kPitch) * kRows);
    for (auto _ : state) {
        WaveAnzeige(path.c_str(), target.data(), kColumns, kRows, kPitch);
        benchmark::DoNotOptimize(target.data());
    }
    std::remove(path.c_str());
}

void BM_ReadOneMinuteStereo(benchmark::State& state) {
    const std::string path = WriteWav(OneMinute());
    for (auto _ : state) {
        auto w = kv::gfx::WaveFile16::Read(path.c_str());
        benchmark::DoNotOptimize(w);
    }
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_ReadOneMinuteStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOneMinuteStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveAnzeigeOneMinuteStereo)->Unit(benchmark::kMillisecond);
