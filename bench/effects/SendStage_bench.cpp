// The song engine's float stages (effects/floatsends) next to the stages of
// the same kind that the DSP library and the rack have, on 60 s of stereo
// noise at -12 dBFS: fed as a send bus to the send stages, as the mix to the
// equaliser and the compressor. x_realtime is audio seconds per second of
// wall time on one core.
//
// Engine*: one float stereo stage, on the interleaved mix in place (the send
// stages add into it).
// Library*: two mono library stages, one per channel; the echo and chorus
// take 16-bit values in 32-bit integers, so each block is converted from and
// back to float around them, as the engine would have to.
// Rack*: the rack's stage on the same material: the equaliser on one float
// buffer per channel, the compressor on 16-bit values in 32-bit integers,
// each block split and joined (and converted) around it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "effects/dsp/Chorus.h"
#include "effects/dsp/Echo.h"
#include "effects/dsp/ReverbTables.h"
#include "effects/dsp/ReverbUnit.h"
#include "effects/effectbay/BandEqualizer.h"
#include "effects/effectbay/Compressor.h"
#include "effects/floatsends/FloatSends.h"
#include "effects/floatsends/MasterCompressor.h"
#include "effects/floatsends/MasterEq.h"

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

// block(mix, offset, n) for every block of the minute, on a mix of kBlock
// frames.
template <typename Block>
void Blocks(benchmark::State& state, Block block) {
    std::vector<float> mix(2 * kBlock);
    for (auto _ : state) {
        for (int o = 0; o < kFrames; o += kBlock) {
            block(mix.data(), o, std::min(kBlock, kFrames - o));
            benchmark::DoNotOptimize(mix.data());
        }
    }
    Report(state);
}

// A send stage: the noise is the bus, added into a silent mix.
template <typename Run>
void Engine(benchmark::State& state, Run run) {
    const std::vector<float>& noise = Noise();
    Blocks(state, [&](float* mix, int o, int n) {
        std::fill(mix, mix + 2 * kBlock, 0.0f);
        run(mix, noise.data() + 2 * o, n);
    });
}

// An in-place stage: the noise is the mix.
template <typename Run>
void InPlace(benchmark::State& state, Run run) {
    const std::vector<float>& noise = Noise();
    Blocks(state, [&](float* mix, int o, int n) {
        std::copy_n(noise.data() + 2 * o, 2 * n, mix);
        run(mix, n);
    });
}

// The settings the engine's defaults give (echo type 2: clean, in place).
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

// Every band of the rack's ten away from flat; the engine's equaliser gets
// the same coefficients on both channels.
kv::rack::BandTable EveryBandActive() {
    kv::rack::BandTable table;
    kv::rack::BandEqualizer eq(table);
    for (int b = 0; b < 10; ++b) eq.SetGain(static_cast<std::int16_t>(b), b % 2 ? 0.35f : 0.65f);
    return table;
}

void BM_EngineEq(benchmark::State& state) {
    const kv::rack::BandTable table = EveryBandActive();
    kv::floatsends::MasterEq eq;
    for (int b = 0; b < kv::floatsends::MasterEq::kBands; ++b) {
        kv::floatsends::EqBandDesign d;
        d.left = d.right = {table.a[b][1], table.a[b][2], table.b[b][0], table.b[b][1], table.b[b][2]};
        d.gainDb = 1.0f;
        if (!eq.SetBand(b, d)) state.SkipWithError("a band of the rack's table was refused");
    }
    InPlace(state, [&](float* mix, int n) { eq.Process(mix, n); });
}

void BM_RackEq(benchmark::State& state) {
    kv::rack::BandTable table = EveryBandActive();
    kv::rack::BandEqualizer eq(table);
    std::vector<float> l(kBlock), r(kBlock);
    InPlace(state, [&](float* mix, int n) {
        for (int i = 0; i < n; ++i) {
            l[static_cast<std::size_t>(i)] = mix[2 * i];
            r[static_cast<std::size_t>(i)] = mix[2 * i + 1];
        }
        eq.Process(l.data(), r.data(), n);
        for (int i = 0; i < n; ++i) {
            mix[2 * i] = l[static_cast<std::size_t>(i)];
            mix[2 * i + 1] = r[static_cast<std::size_t>(i)];
        }
    });
}

// The engine's compressor at half drive: the noise sits above its threshold.
void BM_EngineCompressor(benchmark::State& state) {
    kv::floatsends::MasterCompressor compressor(kSampleRate, {30.0f, 4.0f, 5.0f, 120.0f, 16});
    InPlace(state, [&](float* mix, int n) { compressor.Process(mix, n, 0.5f, 1.0f); });
}

void BM_RackCompressor(benchmark::State& state) {
    kv::rack::Compressor compressor;
    compressor.SetDrive(600);
    compressor.SetGain(300);
    compressor.SetSpeed(500);
    std::vector<std::int32_t> l(kBlock), r(kBlock);
    InPlace(state, [&](float* mix, int n) {
        for (int i = 0; i < n; ++i) {
            l[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(mix[2 * i] * 32767.0f);
            r[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(mix[2 * i + 1] * 32767.0f);
        }
        compressor.Process(l.data(), r.data(), l.data(), r.data(), n);
        for (int i = 0; i < n; ++i) {
            mix[2 * i] = static_cast<float>(l[static_cast<std::size_t>(i)]) * (1.0f / 32768.0f);
            mix[2 * i + 1] = static_cast<float>(r[static_cast<std::size_t>(i)]) * (1.0f / 32768.0f);
        }
    });
}

BENCHMARK(BM_EngineChorus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LibraryChorus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EngineEcho)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LibraryEcho)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EngineReverb)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LibraryReverb)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EngineEq)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RackEq)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EngineCompressor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RackCompressor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
