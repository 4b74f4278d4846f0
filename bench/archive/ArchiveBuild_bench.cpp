// The whole default sample archive built on one thread, with the time spent
// rendering, encoding and checking (goal: 60 s in all). Then the packed
// sample encoder against flac -5 on the same minute of archive audio: the
// ratio is flac's time over the encoder's (goal: at least 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/samples/Archive.h"
#include "content/samples/Generate.h"
#include "legacy/codec/ZrkArchive.h"
#include "legacy/codec/ZrkCodec.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::content::samples;

// One channel for a minute: 2,646,000 samples, or 5,292,000 bytes of 16-bit PCM.
constexpr std::size_t kMinute = 44100 * 60;
// Seconds per run, left by BM_EncodeMinute and BM_FlacMinute for BM_EncoderAgainstFlac, which is
// registered after both. Zero means that side left no time.
double encoderSeconds = 0, flacSeconds = 0;

// A minute of decoded archive audio (the small profile's loops, left channels).
const std::vector<std::int16_t>& Minute() {
    // Built on the first call and kept, so both sides get the same samples from one archive build.
    // A failed build leaves it empty.
    static const std::vector<std::int16_t> pcm = [] {
        ArchiveWriter w;
        Timing t;
        std::string why;
        std::vector<std::int16_t> out;
        if (!BuildArchive(Profile::Small(), Sources{}, w, t, why)) return out;
        for (const Record& r : w.Records()) {
            if (r.category == 0 || !IsLoopCategory(r.category)) continue;
            const std::span<const std::uint8_t> chunk(w.Block().data() + r.offset, static_cast<std::size_t>(r.length));
            std::vector<std::int16_t> x(static_cast<std::size_t>(kv::legacy::ZrkArchiveSamples(chunk)));
            kv::legacy::ZrkDecodeArchive(chunk, {}, x);
            out.insert(out.end(), x.begin(), x.end());
        }
        while (!out.empty() && out.size() < kMinute)
            out.insert(out.end(), out.begin(),
                       out.begin() + static_cast<std::ptrdiff_t>(std::min(out.size(), kMinute - out.size())));
        // Longer audio is cut to the minute. Taking the smaller size keeps an empty result empty
        // instead of filling it with zeros, so BM_EncodeMinute can tell a failure by the size.
        out.resize(std::min(out.size(), kMinute));
        return out;
    }();
    return pcm;
}

void BM_WholeArchive(benchmark::State& state) {
    for (auto _ : state) {
        ArchiveWriter w;
        Timing t;
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        if (!BuildArchive(Profile::Full(), Sources{}, w, t, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        // Read before the other counters are filled, so it times BuildArchive alone. Work that is
        // neither rendering, encoding nor checking shows only in this total.
        state.counters["total_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["render_s"] = t.renderSeconds;
        state.counters["encode_s"] = w.EncodeSeconds();
        state.counters["check_s"] = w.CheckSeconds();
        state.counters["records"] = static_cast<double>(w.Records().size());
        state.counters["block_MB"] = static_cast<double>(w.Block().size()) / 1e6;
    }
}
BENCHMARK(BM_WholeArchive)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_EncodeMinute(benchmark::State& state) {
    // Called before the clock starts, so that an archive build on first use isn't charged to the
    // encoder.
    const auto& pcm = Minute();
    if (pcm.size() < kMinute) {
        state.SkipWithError("no archive audio");
        return;
    }
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    int runs = 0;
    for (auto _ : state) {
        const auto packed = kv::legacy::ZrkEncode(pcm, "bench", 44100);
        bytes = packed.size();
        benchmark::DoNotOptimize(packed.data());
        ++runs;
    }
    encoderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    // PCM takes two bytes a sample, so 1,323,000 packed bytes for the minute would give 0.25.
    state.counters["ratio_of_pcm"] = static_cast<double>(bytes) / (2.0 * static_cast<double>(pcm.size()));
}
BENCHMARK(BM_EncodeMinute)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// flac -5 from a WAV file of the same minute, the output written to a file.
void BM_FlacMinute(benchmark::State& state) {
#ifdef KV_FLAC
    const auto& pcm = Minute();
    const kv::test::TempFolder tmp("kv-archive-bench");
    const fs::path& dir = tmp.Path();
    const fs::path wav = dir / "minute.wav";
    {
        std::vector<std::uint8_t> header(44);
        const auto data = static_cast<std::uint32_t>(2 * pcm.size());
        // Lowest byte first, as WAV needs: 44100 (0xAC44) becomes 44 AC 00 00.
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                header[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        std::memcpy(header.data(), "RIFF\0\0\0\0WAVEfmt ", 16);
        // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36 header bytes plus
        // the samples.
        put32(4, data + 36);
        put32(16, 16);
        // Two 16-bit fields in one word: format 1 (PCM) in the low half, one channel in the high
        // half.
        put32(20, 1 | (1u << 16));
        put32(24, 44100);
        put32(28, 88200);
        put32(32, 2 | (16u << 16));
        std::memcpy(header.data() + 36, "data", 4);
        put32(40, data);
        // The stream closes at the end of this block, which flushes the file before flac reads it.
        std::ofstream f(wav, std::ios::binary);
        f.write(reinterpret_cast<const char*>(header.data()), 44);
        f.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(data));
    }
    // With -f each run overwrites the output of the one before; without it flac refuses a file
    // that exists.
    const std::string cmd =
        std::string(KV_FLAC) + " -5 -s -f -o '" + (dir / "minute.flac").string() + "' '" + wav.string() + "'";
    const auto start = std::chrono::steady_clock::now();
    int runs = 0;
    for (auto _ : state) {
        // The time includes starting the shell and flac, reading the WAV and writing the output.
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("flac failed");
        ++runs;
    }
    flacSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
#else
    state.SkipWithError("flac command not available");
#endif
}
BENCHMARK(BM_FlacMinute)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Times nothing itself: the loop is empty and the ratio comes from the two stored times, so 120 ms
// for flac and 100 ms for the encoder give 1.2. Picked alone by a filter, it finds both at zero
// and reports an error.
void BM_EncoderAgainstFlac(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (encoderSeconds <= 0 || flacSeconds <= 0) {
        state.SkipWithError("a side did not run");
        return;
    }
    state.counters["ratio"] = flacSeconds / encoderSeconds;
}
BENCHMARK(BM_EncoderAgainstFlac)->Iterations(1);

}  // namespace
