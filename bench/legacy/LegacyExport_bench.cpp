// The wave engine rendering a 48-track arrangement into a file without
// playing, against sox mixing the same 48 WAV files in the same run; the
// worst single worker cycle of that render; and 48 tracks playing on the
// real-time null device, as the share of a core the process spends.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "legacy/engine/Engine.h"
#include "platform/sound/NullSoundDevice.h"

namespace {

namespace fs = std::filesystem;
using kv::legacy::Engine;
using kv::legacy::EngineEnvironment;

// Measures the wave engine under 48 simultaneous tracks, once rendering into a file and once
// playing against a clock. The export drives the engine by hand with no worker thread and no
// sleeping, so it runs as fast as the machine allows; playback lets the worker run and samples the
// process's CPU time. Both queue the same generated files from one shared fixture. sox mixes those
// files as the yardstick where the build names a sox program.
constexpr int kTracks = 48;
constexpr int kSeconds = 30;  // each track one file of the arrangement's length
constexpr std::int32_t kLength = kSeconds * 176400;

// Writes 48 mono files of 1,323,000 samples, about 127 MB together, and removes the folder with
// all that was rendered into it at the end.
struct Fixture {
    fs::path folder;
    std::vector<std::string> files;
    Fixture() {
        folder = fs::temp_directory_path() / ("zrk-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const std::uint32_t samples = 44100u * kSeconds;
        for (int t = 0; t < kTracks; ++t) {
            const std::string path = (folder / ("track" + std::to_string(t) + ".wav")).string();
            std::vector<std::int16_t> data(samples);
            // Twelve pitches from 110 to 1320 Hz, each used by four tracks.
            const double f = 110.0 * (1 + t % 12);
            for (std::uint32_t i = 0; i < samples; ++i)
                data[i] = static_cast<std::int16_t>(3000 * std::sin(2 * 3.14159265358979 * f * i / 44100));
            std::ofstream out(path, std::ios::binary);
            // The values go out in the machine's own byte order, which is the order RIFF needs on
            // a little-endian machine.
            auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
            auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
            out.write("RIFF", 4);
            u32(36 + samples * 2);
            out.write("WAVEfmt ", 8);
            u32(16);
            u16(1);
            u16(1);
            u32(44100);
            u32(88200);
            u16(2);
            u16(16);
            out.write("data", 4);
            u32(samples * 2);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size() * 2));
            files.push_back(path);
        }
    }
    ~Fixture() {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// The files are written on the first call. The benchmarks therefore call this before their loops,
// so that the writing is not timed.
Fixture& TheFixture() {
    static Fixture f;
    return f;
}

// The cache lies inside the fixture's folder and goes away with it. Without a worker, the caller
// must run the engine's cycles itself.
EngineEnvironment BenchEnvironment(kv::sound::SoundDevice* device, bool worker) {
    EngineEnvironment env;
    env.cacheFolder = TheFixture().folder / "cache";
    env.device = device;
    env.startWorker = worker;
    env.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return env;
}

void Queue(Engine& e) {
    for (int t = 0; t < kTracks; ++t) {
        kv::legacy::PartEntry part;
        part.fileName = TheFixture().files[static_cast<std::size_t>(t)];
        e.QueuePart(part, t, 0);
        // Spreads the tracks over the range: track 0 gets 20 and track 47 gets 20 + 235 = 255.
        e.SetPan(t, 20 + 5 * t);
    }
}

// Renders the arrangement; answers the worst cycle in microseconds.
double ExportOnce() {
    EngineEnvironment env = BenchEnvironment(nullptr, false);
    // Replaces the real sleep with nothing, so that waits inside the engine do not slow the render
    // down.
    env.sleep = [](int) {};
    Engine e(env);
    e.SetType(220);
    e.SetType(0);
    e.Init();
    Queue(e);
    e.Export((TheFixture().folder / "mix.wav").string(), kLength);
    e.Start(kLength);
    double worst = 0;
    // Ends when the export count reaches the length; the cap on cycles ends the loop even if the
    // count stops growing.
    for (int i = 0; i < 1000000 && e.ExportCount() < kLength; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        // One cycle and one mixing step stand in for the worker thread here, and the worst time
        // covers the pair.
        e.RunCycle();
        e.MixStep();
        worst =
            std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    e.Export("", 0);
    e.End();
    return worst;
}

void BM_EngineExport48Tracks(benchmark::State& state) {
    TheFixture();
    double worst = 0;
    for (auto _ : state) worst = std::max(worst, ExportOnce());
    state.counters["worst_cycle_us"] = worst;
    state.counters["audio_s"] = kSeconds;
    // On Linux ru_maxrss is in kilobytes, hence the division by 1024. It is the peak over the
    // whole life of the process, so memory used by earlier benchmarks and by the fixture counts
    // too.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_EngineExport48Tracks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef KV_SOX
// Mixes all the files with -m and answers wall seconds, including the start of the shell and the
// file access, or -1 if sox fails.
double SoxOnce() {
    std::string cmd = std::string(KV_SOX) + " -m";
    for (const auto& f : TheFixture().files) cmd += " '" + f + "'";
    cmd += " '" + (TheFixture().folder / "sox.wav").string() + "' 2>/dev/null";
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
#endif

void BM_SoxMix48Files(benchmark::State& state) {
    TheFixture();
#ifdef KV_SOX
    for (auto _ : state) {
        if (SoxOnce() < 0) state.SkipWithError("sox failed");
    }
#else
    // After the skip the loop below makes no passes, and the reason appears in the report instead
    // of a time.
    state.SkipWithError("sox not found");
    for (auto _ : state) {
    }
#endif
}
BENCHMARK(BM_SoxMix48Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The ratio in one run: above 1 means the engine rendered faster than sox mixed.
void BM_EngineOverSox(benchmark::State& state) {
    TheFixture();
#ifdef KV_SOX
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ExportOnce();
        const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double sox = SoxOnce();
        // 3 s for sox against 1.5 s for the engine gives 2. The engine's share includes setting up
        // and queueing, and a failed sox run shows as a negative ratio.
        state.counters["sox_over_engine"] = engine > 0 ? sox / engine : 0;
    }
#else
    state.SkipWithError("sox not found");
    for (auto _ : state) {
    }
#endif
}
BENCHMARK(BM_EngineOverSox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Plays the arrangement for a few seconds of real time and reports the CPU
// the whole process spent as a share of one core.
void BM_Play48TracksRealTime(benchmark::State& state) {
    TheFixture();
    for (auto _ : state) {
        // Declared before the engine, so it is destroyed after the engine that holds a pointer to
        // it.
        kv::sound::NullSoundDevice device(kv::sound::NullSoundDevice::Clocking::RealTime);
        Engine e(BenchEnvironment(&device, true));
        e.SetType(220);
        e.SetType(0);
        e.Init();
        Queue(e);
        e.SetParam(50, 1);
        e.Start(kLength);
        while (!e.Started()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Sampled only once the engine reports that it has started, so loading and starting up are
        // left out. The five seconds measured lie well inside the 30 s arrangement.
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        // User and system time of all threads in the process: 0.25 s of CPU over 5 s of wall time
        // gives 5 percent.
        const double cpu = secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) - secs(before.ru_stime);
        state.counters["core_share_pct"] = 100.0 * cpu / wall;
        e.End();
    }
}
BENCHMARK(BM_Play48TracksRealTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
