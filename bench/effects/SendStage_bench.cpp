// The song engine's float send stages (effects/floatsends) next to the DSP
// library's stages of the same kind, on 60 s of stereo noise at -12 dBFS fed
// as a send bus. x_realtime is audio seconds per second of wall time on one
// core.
//
// Engine*: one float stereo send stage, added into the mix in place.
// Library*: two mono library stages, one per channel; the echo and chorus
// take 16-bit values in 32-bit integers, so each block is converted from and
// back to float around them, as the engine would have to.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "effects/dsp/Chorus.h"
#include "effects/dsp/Echo.h"
#include "effects/dsp/ReverbTables.h"
#include "effects/dsp/ReverbUnit.h"
#include "effects/floatsends/FloatSends.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kSeconds = 60;
constexpr int kFrames = kSeconds * kSampleRate;
constexpr int kBlock = 1024;

const std::vector<float>& Noise() {
    static const std::vector<float> v = [] {
        std::vector<float> n(static_cast<std::size_t>(kFrames) * 2);
        std::uint32_t seed = 1;
        for (float& x : n) {
            seed = seed * 1664525u + 1013904223u;
            x = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.5f;
        }
        return n;
    }();
    return v;
}

void Report(benchmark::State& state) {
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The settings the engine's defaults give (echo type 2: clean, in place).
template <typename Run>
void Engine(benchmark::State& state, Run run) {
    const std::vector<float>& noise = Noise();
    std::vector<float> mix(2 * kBlock);
    for (auto _ : state) {
        for (int o = 0; o < kFrames; o += kBlock) {
            const int n = std::min(kBlock, kFrames - o);
            std::fill(mix.begin(), mix.end(), 0.0f);
            run(mix.data(), noise.data() + 2 * o, n);
            benchmark::DoNotOptimize(mix.data());
        }
    }
    Report(state);
}

void BM_EngineChorus(benchmark::State& state) {
    kv::floatsends::SendChorus chorus(kSampleRate);
    Engine(state, [&](float* mix, const float* bus, int n) { chorus.Process(mix, bus, n, 0.5f, 0.5f); });
}
void BM_EngineEcho(benchmark::State& state) {
    kv::floatsends::SendEcho echo(kSampleRate);
    Engine(state,
           [&](float* mix, const float* bus, int n) { echo.Process(mix, bus, n, 2, 0.5f, 0.4f, 0.5f, 18900.0); });
}
void BM_EngineReverb(benchmark::State& state) {
    kv::floatsends::SendReverb reverb(kSampleRate);
    Engine(state, [&](float* mix, const float* bus, int n) { reverb.Process(mix, bus, n, 0, 0.5f, 0.1f, 0.5f); });
}

// A mono integer library stage per channel, float in and out.
template <typename T, typename Setup>
void LibraryInt(benchmark::State& state, Setup setup) {
    const std::vector<float>& noise = Noise();
    std::vector<std::int32_t> in(kBlock), out(kBlock);
    std::vector<float> mix(2 * kBlock);
    std::vector<T> stages(2);
    for (T& t : stages) setup(t);
    for (auto _ : state) {
        for (int o = 0; o < kFrames; o += kBlock) {
            const int n = std::min(kBlock, kFrames - o);
            const float* bus = noise.data() + 2 * o;
            for (int ch = 0; ch < 2; ++ch) {
                for (int i = 0; i < n; ++i)
                    in[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(bus[2 * i + ch] * 32767.0f);
                stages[static_cast<std::size_t>(ch)].Process(in.data(), out.data(), n);
                // The stage gives input plus effect; the engine adds only the effect.
                for (int i = 0; i < n; ++i)
                    mix[static_cast<std::size_t>(2 * i + ch)] +=
                        static_cast<float>(out[static_cast<std::size_t>(i)] - in[static_cast<std::size_t>(i)]) *
                        (1.0f / 32768.0f);
            }
            benchmark::DoNotOptimize(mix.data());
        }
    }
    Report(state);
}

void BM_LibraryChorus(benchmark::State& state) {
    LibraryInt<kv::dsp::Chorus>(state, [](kv::dsp::Chorus& c) {
        c.SetVolume(500);
        c.SetSpeed(500);
    });
}

void BM_LibraryEcho(benchmark::State& state) {
    LibraryInt<kv::dsp::Echo>(state, [](kv::dsp::Echo& e) {
        e.SetPattern(1);
        e.SetDelayTimeFader(500, 140.0f);
        e.SetFeedback(360);
        e.SetFXVolume(500);
    });
}

void BM_LibraryReverb(benchmark::State& state) {
    const std::vector<float>& noise = Noise();
    std::vector<float> in(kBlock), out(kBlock), mix(2 * kBlock);
    kv::dsp::ReverbUnit a(kv::dsp::DefaultReverbTables()), b(kv::dsp::DefaultReverbTables());
    for (auto* u : {&a, &b}) {
        u->SetColour(1);
        u->SetTime(500);
        u->SetFXVolume(500);
        u->Reserve(kBlock);
    }
    for (auto _ : state) {
        for (int o = 0; o < kFrames; o += kBlock) {
            const int n = std::min(kBlock, kFrames - o);
            const float* bus = noise.data() + 2 * o;
            for (int ch = 0; ch < 2; ++ch) {
                for (int i = 0; i < n; ++i) in[static_cast<std::size_t>(i)] = bus[2 * i + ch];
                (ch ? b : a).Process(in.data(), out.data(), n);
                for (int i = 0; i < n; ++i)
                    mix[static_cast<std::size_t>(2 * i + ch)] += out[static_cast<std::size_t>(i)];
            }
            benchmark::DoNotOptimize(mix.data());
        }
    }
    Report(state);
}

BENCHMARK(BM_EngineChorus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LibraryChorus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EngineEcho)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LibraryEcho)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EngineReverb)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LibraryReverb)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
