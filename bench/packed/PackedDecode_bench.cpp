// Decoding one minute of stereo loop audio: from packed sample chunks (the
// archive decoder, in memory and through a block file) and, side by side,
// from FLAC by the flac command. Both sides count CPU time: ours the decoding
// thread's for the decode in memory, flac's its process's (utime + stime of
// the child, its output going to /dev/null) less its fixed cost, the CPU time
// of decoding a tenth of a second (start, stop, headers), which
// BM_FlacCommandFixedCost reports. BM_PackedOverFlac gives the ratio from
// rounds of its own that time the two in turn.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bridge/audio/BlockFiles.h"
#include "bridge/audio/DecoderService.h"
#include "legacy/codec/ZrkArchive.h"
#include "legacy/codec/ZrkCodec.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr std::size_t kFrames = std::size_t{kRate} * kSeconds;

// A loop-like signal: bass, a chord and decaying noise hits on the beat, with
// the two channels differing.
void MakeAudio(std::vector<std::int16_t>& left, std::vector<std::int16_t>& right) {
    left.resize(kFrames);
    right.resize(kFrames);
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double beat = kRate * 60.0 / 140.0;
    for (std::size_t i = 0; i < kFrames; ++i) {
        const double t = double(i) / kRate;
        const double sinceBeat = std::fmod(double(i), beat) / kRate;
        const double hit = std::exp(-sinceBeat * 30.0) * noise(rng);
        const double bass = std::sin(2 * M_PI * 55.0 * t) * 0.35;
        const double chord =
            (std::sin(2 * M_PI * 261.6 * t) + std::sin(2 * M_PI * 329.6 * t) + std::sin(2 * M_PI * 392.0 * t)) * 0.08;
        left[i] = static_cast<std::int16_t>(std::lround(30000 * std::clamp(0.5 * hit + bass + chord, -1.0, 1.0)));
        right[i] = static_cast<std::int16_t>(std::lround(30000 * std::clamp(0.4 * hit + bass - chord, -1.0, 1.0)));
    }
}

struct Fixture {
    kv::test::TempFolder tmp{"kvpackedbench"};
    const std::filesystem::path& dir = tmp.Path();
    std::vector<std::uint8_t> leftChunk, rightChunk;
    std::string block, flac, shortFlac;
    bool flacReady = false;

    Fixture() {
        std::vector<std::int16_t> l, r;
        MakeAudio(l, r);
        leftChunk = kv::legacy::ZrkEncode(l, "bench", kRate);
        rightChunk = kv::legacy::ZrkEncode(r, "bench", kRate);
        block = (dir / "bench.blk").string();
        std::ofstream(block, std::ios::binary)
            .write(reinterpret_cast<const char*>(leftChunk.data()), std::streamsize(leftChunk.size()))
            .write(reinterpret_cast<const char*>(rightChunk.data()), std::streamsize(rightChunk.size()));
#ifdef KV_FLAC
        // The same audio as the packed sample plays (the codec doubles the level).
        std::vector<std::int16_t> decoded(2 * kFrames);
        kv::legacy::ZrkDecodeArchive(leftChunk, rightChunk, decoded);
        const std::string wav = (dir / "bench.wav").string();
        WriteWav(wav, decoded);
        flac = (dir / "bench.flac").string();
        shortFlac = (dir / "short.flac").string();
        const std::string shortWav = (dir / "short.wav").string();
        WriteWav(shortWav, std::vector<std::int16_t>(decoded.begin(), decoded.begin() + 2 * kRate / 10));
        flacReady = kv::test::RunProgram({KV_FLAC, "-s", "-f", "-o", flac, wav}) == 0 &&
                    kv::test::RunProgram({KV_FLAC, "-s", "-f", "-o", shortFlac, shortWav}) == 0;
#endif
    }
    static void WriteWav(const std::string& path, const std::vector<std::int16_t>& s) {
        std::ofstream f(path, std::ios::binary);
        auto le = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) f.put(static_cast<char>(v >> (8 * i)));
        };
        const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
        f.write("RIFF", 4);
        le(bytes + 36, 4);
        f.write("WAVEfmt ", 8);
        le(16, 4), le(1, 2), le(2, 2), le(kRate, 4), le(kRate * 4, 4), le(4, 2), le(16, 2);
        f.write("data", 4);
        le(bytes, 4);
        f.write(reinterpret_cast<const char*>(s.data()), std::streamsize(bytes));
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double ChildCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

// Seconds of audio decoded per second of CPU time.
void ReportRealTime(benchmark::State& state) {
    state.counters["rtf"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The decode alone, as the ratio counts it: the chunks already in memory, the
// output buffer filled before the clock starts (as the callers hand it over
// zeroed), the decoding thread's CPU time of the call and nothing else.
void BM_PackedDecodeStereoInMemory(benchmark::State& state) {
    auto& d = Data();
    std::vector<std::int16_t> out(2 * kFrames);
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(out.begin(), out.end(), 0);
        state.ResumeTiming();
        const double start = ThreadCpuMs();
        benchmark::DoNotOptimize(kv::legacy::ZrkDecodeArchive(d.leftChunk, d.rightChunk, out));
        benchmark::ClobberMemory();
        cpu += ThreadCpuMs() - start;
    }
    state.counters["cpu_ms"] = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    ReportRealTime(state);
}
BENCHMARK(BM_PackedDecodeStereoInMemory)->Unit(benchmark::kMillisecond);

// What the decoder thread does for a sound: two positional reads into fresh
// buffers and a decode (not in the ratio: flac's side has no such reads).
void BM_PackedDecodeStereoFromBlock(benchmark::State& state) {
    auto& d = Data();
    auto file = BlockFiles::Open(d.block);
    if (!file) {
        state.SkipWithError("block file");
        return;
    }
    const PackedChunks chunks{0, std::int64_t(d.leftChunk.size()), std::int64_t(d.leftChunk.size()),
                              std::int64_t(d.rightChunk.size())};
    std::vector<std::int16_t> out(2 * kFrames);
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(out.begin(), out.end(), 0);
        state.ResumeTiming();
        const double start = ThreadCpuMs();
        benchmark::DoNotOptimize(DecodeFromBlock(*file, chunks, out));
        benchmark::ClobberMemory();
        cpu += ThreadCpuMs() - start;
    }
    state.counters["cpu_ms"] = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    ReportRealTime(state);
}
BENCHMARK(BM_PackedDecodeStereoFromBlock)->Unit(benchmark::kMillisecond);

#ifdef KV_FLAC
// The child CPU milliseconds of one flac -d to /dev/null, a round.
double FlacRounds(benchmark::State& state, const std::string& file) {
    double cpu = 0;
    for (auto _ : state) {
        const double start = ChildCpuMs();
        if (kv::test::RunProgram({KV_FLAC, "-d", "-s", "-c", file}, true) != 0) {
            state.SkipWithError("flac decode failed");
            return 0;
        }
        cpu += ChildCpuMs() - start;
    }
    const double ms = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cpu_ms"] = ms;
    return ms;
}
#endif

// flac -d on a tenth of a second: what every flac run costs besides decoding.
void BM_FlacCommandFixedCost(benchmark::State& state) {
    if (!Data().flacReady) {
        state.SkipWithError("flac command not available");
        return;
    }
#ifdef KV_FLAC
    FlacRounds(state, Data().shortFlac);
#endif
}
BENCHMARK(BM_FlacCommandFixedCost)->Unit(benchmark::kMillisecond)->Iterations(10);

// flac -d of the minute to standard output, which goes to /dev/null.
void BM_FlacCommandDecodeStereo(benchmark::State& state) {
    if (!Data().flacReady) {
        state.SkipWithError("flac command not available");
        return;
    }
#ifdef KV_FLAC
    const double flacMs = FlacRounds(state, Data().flac);
    if (flacMs > 0) state.counters["rtf"] = kSeconds * 1e3 / flacMs;
#endif
}
BENCHMARK(BM_FlacCommandDecodeStereo)->Unit(benchmark::kMillisecond)->Iterations(10);

// How many times less CPU the packed decoding (in memory) takes than flac's
// decoding (its fixed cost taken off) of the same minute. The two are timed
// in turn, one decode of each a round, and the ratio is the median of the
// rounds': this host's clock moves by half within seconds, and two figures
// taken a second apart would compare the clock as much as the decoders.
void BM_PackedOverFlac(benchmark::State& state) {
    for (auto _ : state) {
    }
#ifdef KV_FLAC
    auto& d = Data();
    if (!d.flacReady) {
        state.SkipWithError("flac command not available");
        return;
    }
    constexpr int kRounds = 15;
    std::vector<double> packed, flac, fixed;
    std::vector<std::int16_t> out(2 * kFrames);
    auto flacCpu = [](const std::string& file) {
        const double start = ChildCpuMs();
        return kv::test::RunProgram({KV_FLAC, "-d", "-s", "-c", file}, true) == 0 ? ChildCpuMs() - start : -1.0;
    };
    for (int round = 0; round < kRounds; ++round) {
        std::fill(out.begin(), out.end(), 0);
        const double start = ThreadCpuMs();
        benchmark::DoNotOptimize(kv::legacy::ZrkDecodeArchive(d.leftChunk, d.rightChunk, out));
        benchmark::ClobberMemory();
        packed.push_back(ThreadCpuMs() - start);
        flac.push_back(flacCpu(d.flac));
        fixed.push_back(flacCpu(d.shortFlac));
        if (flac.back() < 0 || fixed.back() < 0) {
            state.SkipWithError("flac decode failed");
            return;
        }
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // The fixed cost is a few milliseconds, below the child accounting's
    // tick, so one round's figure of it says little: its median serves all.
    const double fixedMs = median(fixed);
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round)
        if (packed[round] > 0 && flac[round] > fixedMs) ratios.push_back((flac[round] - fixedMs) / packed[round]);
    if (ratios.size() * 2 <= std::size_t{kRounds}) {
        state.SkipWithError("needs both decoders");
        return;
    }
    state.counters["ratio"] = median(ratios);
    state.counters["packed_cpu_ms"] = median(packed);
    state.counters["flac_cpu_ms"] = median(flac);
    state.counters["flac_fixed_ms"] = fixedMs;
#else
    state.SkipWithError("flac command not available");
#endif
}
BENCHMARK(BM_PackedOverFlac)->Iterations(1);

}  // namespace
