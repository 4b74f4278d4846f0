// Decoding one minute of stereo loop audio: from packed sample chunks (the
// archive decoder, in memory and through a block file) and, side by side,
// from FLAC by the flac command. Each reports its real-time factor; the last
// entry gives how many times faster the packed decoding is.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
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
    std::string block, flac;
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
        const std::string cmd = std::string(KV_FLAC) + " -s -f -o '" + flac + "' '" + wav + "'";
        flacReady = std::system(cmd.c_str()) == 0;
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

double packedSeconds = 0, flacSeconds = 0;

// Seconds of audio decoded per second of (real) time.
void ReportRealTime(benchmark::State& state) {
    state.counters["rtf"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFrames) * 4);
}

void BM_PackedDecodeStereoInMemory(benchmark::State& state) {
    auto& d = Data();
    std::vector<std::int16_t> out(2 * kFrames);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        benchmark::DoNotOptimize(kv::legacy::ZrkDecodeArchive(d.leftChunk, d.rightChunk, out));
        benchmark::ClobberMemory();
    }
    ReportRealTime(state);
}
BENCHMARK(BM_PackedDecodeStereoInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the decoder thread does for a sample: two positional reads and a decode.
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
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        benchmark::DoNotOptimize(DecodeFromBlock(*file, chunks, out));
        benchmark::ClobberMemory();
    }
    packedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                    double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    ReportRealTime(state);
}
BENCHMARK(BM_PackedDecodeStereoFromBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

// flac -d to standard output, read through a pipe and dropped.
void BM_FlacCommandDecodeStereo(benchmark::State& state) {
    auto& d = Data();
    if (!d.flacReady) {
        state.SkipWithError("flac command not available");
        return;
    }
#ifdef KV_FLAC
    const std::string cmd = std::string(KV_FLAC) + " -d -s -c '" + d.flac + "'";
    std::vector<char> buf(1 << 16);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        FILE* p = ::popen(cmd.c_str(), "r");
        std::size_t total = 0;
        for (std::size_t got; (got = std::fread(buf.data(), 1, buf.size(), p)) > 0;) total += got;
        if (::pclose(p) != 0 || total < kFrames * 4) state.SkipWithError("flac decode failed");
        benchmark::DoNotOptimize(total);
    }
    flacSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    ReportRealTime(state);
#endif
}
BENCHMARK(BM_FlacCommandDecodeStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

// How many times faster the packed decoding (through a block file) is than
// the flac command on the same minute of audio.
void BM_PackedOverFlac(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (packedSeconds <= 0 || flacSeconds <= 0) {
        state.SkipWithError("needs both decoders");
        return;
    }
    state.counters["ratio"] = flacSeconds / packedSeconds;
    state.counters["packed_rtf"] = kSeconds / packedSeconds;
    state.counters["flac_rtf"] = kSeconds / flacSeconds;
}
BENCHMARK(BM_PackedOverFlac)->Iterations(1);

}  // namespace
