// The wave engine's instruments: the wave player's full effect chain (times
// real time and the worst block), a groove bar's render, and the time
// stretcher on 30 s of drums and of speech-like sound at three factors,
// beside rubberband and soundstretch on the same files when they are
// installed (run on demand; the counters give the ratio).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "legacy/engine/EffectCoefficients.h"
#include "legacy/engine/GrooveRenderer.h"
#include "legacy/engine/WavePlayer.h"
#include "legacy/stretch/TimeStretcher.h"
#include "testing/WavBytes.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::legacy;
using Clock = std::chrono::steady_clock;

// Feeds generated sound to the wave player, the groove renderer and the time stretcher and
// measures how fast they work. The player and the groove run render block by block from memory,
// passing a byte position that moves on with each block. The stretcher works from file to file, so
// its two sources are written once and shared by all its runs. Other stretchers found on the
// machine then process the same source, and their seconds appear as extra counters.
constexpr int kSeconds = 30;

// Gives the stretcher sharp attacks. Each hit decays to about a third after 1500 samples and to
// under a thousandth by the next hit at 11025. Sine and noise together stay within 12000, so the
// cast to 16 bits cannot overflow.
std::vector<std::int16_t> Drums(std::size_t n) {
    std::vector<std::int16_t> s(n);
    unsigned noise = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t t = i % 11025;  // a hit every quarter second
        noise = noise * 1103515245u + 12345u;
        const double env = std::exp(-static_cast<double>(t) / 1500.0);
        s[i] = static_cast<std::int16_t>(env * (9000.0 * std::sin(static_cast<double>(t) * 0.02) +
                                                3000.0 * (static_cast<int>((noise >> 16) & 0x7FFF) - 16384) / 16384.0));
    }
    return s;
}

// Gives a gliding tone of 90 to 150 Hz with eight partials, swelling four times a second. The
// partials weigh 1/h, which adds up to about 2.72, so the peak stays below 5000 * 2.72 = 13,600
// and fits 16 bits.
std::vector<std::int16_t> SpeechLike(std::size_t n) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        const double pitch = 120.0 + 30.0 * std::sin(2.0 * 3.14159265 * 1.3 * t);
        const double syllable = 0.5 + 0.5 * std::sin(2.0 * 3.14159265 * 4.0 * t);
        double v = 0;
        for (int h = 1; h <= 8; ++h) v += std::sin(2.0 * 3.14159265 * pitch * h * t) / h;
        s[i] = static_cast<std::int16_t>(5000.0 * syllable * v);
    }
    return s;
}

// The folder is created on the first call only; the process id in its name keeps two runs at the
// same time apart.
fs::path Folder() {
    static const fs::path f = [] {
        fs::path p = fs::temp_directory_path() / ("zrk-instr-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return f;
}

// Writes each source on first request and then answers the stored path, so the runs with three
// factors share one file. The kind must be 0 or 1, as it indexes the array. The reference stays
// valid because the array is static.
const std::string& SourceFile(int kind) {
    static std::array<std::string, 2> files;
    std::string& f = files[static_cast<std::size_t>(kind)];
    if (f.empty()) {
        f = (Folder() / (kind == 0 ? "drums.wav" : "speech.wav")).string();
        const std::size_t n = 44100u * kSeconds;
        kv::test::WriteWav(f, kind == 0 ? Drums(n) : SpeechLike(n), 1);
    }
    return f;
}

// Wall time of a shell command, including starting it. A command that fails gives 0, so a counter
// of 0 means failure and not speed.
double SecondsOf(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_WavePlayerFullChain(benchmark::State& state) {
    std::array<std::int32_t, 37> p{};
    p[19] = 32767;
    for (int i = 20; i <= 29; ++i) p[static_cast<std::size_t>(i)] = 12000 + 1000 * (i - 20);
    for (int i = 30; i <= 34; ++i) p[static_cast<std::size_t>(i)] = 1;
    p[35] = 9000;
    p[36] = 20000;
    EffectCoefficients c;
    // The coefficients are derived once before the loop, from the same 75600 that the player is
    // built with, so only rendering is timed.
    DeriveEffectCoefficients(p, 75600, c);
    WavePlayer player(75600);
    player.Load(SpeechLike(44100 * 5));
    WaveSettings s;
    s.loopMode = 1;
    s.pitch = 20640;
    player.Start(s);
    std::vector<std::int16_t> block(4410);  // 100 ms
    double worst = 0;
    std::int64_t blocks = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The position is in bytes: a block of 4410 samples of two bytes advances it by 8820. The
        // 64-bit count keeps the product from overflowing in long runs.
        player.Render(block, blocks * 8820, s, c);
        worst = std::max(worst, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(block.data());
        ++blocks;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // Each block stands for 0.1 s of sound, so 1000 blocks in 0.5 s of wall time give 200.
    state.counters["times_real_time"] = wall > 0 ? static_cast<double>(blocks) * 0.1 / wall : 0;
    state.counters["worst_block_us"] = worst;
}
BENCHMARK(BM_WavePlayerFullChain)->Unit(benchmark::kMicrosecond);

void BM_GrooveBar(benchmark::State& state) {
    const NoteLengths notes = NoteLengthsFor(0);
    GrooveRenderer r(notes);
    for (int n = 0; n < kInstruments; ++n) r.SetInstrument(n, Drums(20000));
    std::vector<std::uint16_t> patterns(kPatternRows * kPatternWords, 0);
    // The mask has four evenly spaced bits, shifted by the instrument number modulo 4: 0x1111,
    // 0x2222, 0x4444, 0x8888, then again from the start. Only the first words are filled; the
    // others stay zero.
    for (int n = 0; n < kInstruments; ++n)
        patterns[static_cast<std::size_t>(n)] = static_cast<std::uint16_t>(0x1111u << (n % 4));
    GrooveSettings g;
    g.loop = 1;
    std::int32_t row = 0;
    std::vector<std::int16_t> block(static_cast<std::size_t>(notes.sixteenthBytes / 2));
    for (auto _ : state) {
        for (int step = 0; step < 16; ++step) {
            // The byte position starts again at 0 for each bar, while row is carried on from call
            // to call.
            r.Render(block, std::int64_t{step} * notes.sixteenthBytes, patterns, {}, g, 0, row);
            benchmark::DoNotOptimize(block.data());
        }
    }
}
BENCHMARK(BM_GrooveBar)->Unit(benchmark::kMicrosecond);

void BM_Stretcher(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    // The argument is a percentage of the length, so 125 becomes 1.25, a result a quarter longer.
    // rubberband's -t takes the same ratio.
    const float factor = static_cast<float>(state.range(1)) / 100.0f;
    const std::string& src = SourceFile(kind);
    const std::string dst = (Folder() / "out.wav").string();
    for (auto _ : state) benchmark::DoNotOptimize(StretchWave(src, dst, factor, ""));
    state.SetLabel(kind == 0 ? "drums" : "speech");
    // The same file through the other stretchers, once, in the same run.
    if (std::system("command -v rubberband >/dev/null 2>&1") == 0)
        state.counters["rubberband_s"] =
            SecondsOf("rubberband -q -t " + std::to_string(factor) + " '" + src + "' '" + dst + "' >/dev/null 2>&1");
    // soundstretch wants the change of tempo in percent, the inverse of a length: factor 1.25
    // gives (0.8 - 1) * 100 = -20, and factor 2 gives -50.
    if (std::system("command -v soundstretch >/dev/null 2>&1") == 0)
        state.counters["soundstretch_s"] = SecondsOf("soundstretch '" + src + "' '" + dst + "' -tempo=" +
                                                     std::to_string((1.0 / factor - 1.0) * 100.0) + " >/dev/null 2>&1");
}
BENCHMARK(BM_Stretcher)->ArgsProduct({{0, 1}, {80, 125, 200}})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
