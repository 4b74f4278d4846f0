// Real-time factor (counter "x_realtime": seconds of audio per CPU second) of
// the master output's stereo chain with its ten equaliser bands and the
// compressor on, rendering three minutes of stereo audio block by block as
// the control's client does, next to sox running ten "equalizer" bands and
// "compand" on the same WAV file. sox's side counts the CPU time of the
// child process, including starting it and reading and writing the file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "activex/masteroutput/MasterOutputControl.h"
#include "activex/masteroutput/SoundPort.h"
#include "common/WavFile.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"

namespace {

// Compares the speed of the master output's effect chain with sox on identical material, and
// measures how much CPU live playback takes. Three minutes of stereo sound are generated once and
// kept both in memory, for the control, and as a WAV file, for sox. Both rendering runs report
// through one function as seconds of audio per CPU second, so their counters can be set side by
// side. Playback instead imitates a host that answers the control's requests from its own loop.
constexpr int kRate = 44100;
constexpr int kSeconds = 180;
constexpr int kFrames = kRate * kSeconds;
// 7,938,000 frames divide into exactly 1800 blocks, so no remainder is left at the end.
constexpr int kBlock = 4410;  // frames per call

// The members depend on their order: the folder must exist before dir takes its path, and wav is
// built from dir. The folder lives as long as the material, which is static.
struct Material {
    std::vector<std::int16_t> interleaved;
    kv::test::TempFolder folder{"kv-masteroutput-bench"};
    std::string dir = folder.Path().string(), wav = dir + "/in.wav";

    Material() {
        interleaved.resize(2 * static_cast<std::size_t>(kFrames));
        double phase = 0.0;
        std::uint32_t seed = 99;
        for (int i = 0; i < kFrames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The sweep climbs seven octaves, from 80 to 10,240 Hz, and so passes through most of
            // the equaliser's bands. Adding up the phase step by step keeps the wave continuous
            // while the frequency changes.
            phase += 2.0 * M_PI * (80.0 * std::pow(2.0, 7.0 * t / kSeconds)) / kRate;
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^24 give 0 to just under 1, so the noise lies between
            // -0.5 and 0.5.
            const double noise = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
            // Starts at 1 every half second and dies away. The changing level gives the compressor
            // something to work on.
            const double hit = std::exp(-30.0 * std::fmod(t, 0.5));
            interleaved[2 * static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(12000 * std::sin(phase) * hit + 2000 * noise);
            interleaved[2 * static_cast<std::size_t>(i) + 1] =
                static_cast<std::int16_t>(11000 * std::sin(1.01 * phase) * hit - 2000 * noise);
        }
        kv::WavWriter w(wav, 2, kRate);
        if (!w.Open() || !w.Write(interleaved) || !w.Close()) std::fprintf(stderr, "cannot write %s\n", wav.c_str());
    }
};

Material& M() {
    static Material m;
    return m;
}

// A rate counter is divided by the measured time: three passes make 540 s of audio, so 2 s of CPU
// time give 270. The benchmark's default clock is CPU time; with manual time it is whatever the
// run recorded.
void Report(benchmark::State& state) {
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

constexpr float kGains[10] = {0.8f, 0.7f, 0.6f, 0.55f, 0.5f, 0.45f, 0.5f, 0.6f, 0.7f, 0.75f};

void BM_Ours(benchmark::State& state) {
    const Material& m = M();
    // The factory answers null because this run opens no sound port and calls RenderBuffer
    // directly.
    kv::masteroutput::MasterOutputControl control{[] { return nullptr; }};
    control.EnableEqualizer(1);
    for (int b = 0; b < 10; ++b) control.SetEqualizerGain(static_cast<std::int16_t>(b), kGains[b]);
    control.EnableCompressor(1);
    control.SetCompressorDrive(600);
    control.SetCompressorSpeed(500);
    control.SetCompressorGain(500);
    // Lengths count samples of both channels, so a block of 4410 frames is 8820.
    control.SetBufferLen(2 * kBlock);
    std::vector<std::int16_t> in(2 * kBlock), out(2 * kBlock);
    for (auto _ : state) {
        for (int o = 0; o + kBlock <= kFrames; o += kBlock) {
            // The control gets a working copy, so the shared material stays the same for each
            // pass. The copying is part of the measured time.
            std::copy_n(&m.interleaved[2 * static_cast<std::size_t>(o)], in.size(), in.data());
            control.RenderBuffer(in.data(), in.size(), out.data(), out.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    control.EnableEqualizer(0);
    control.EnableCompressor(0);
    Report(state);
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Sox(benchmark::State& state) {
    Material& m = M();
    std::string effect;
    // Ten bands an octave apart, each with a Q of 1.0 and a gain of 3 dB, to match the number of
    // bands in the control.
    for (double f : {31.0, 62.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0})
        effect += " equalizer " + std::to_string(static_cast<int>(f)) + " 1.0q 3";
    effect += " compand 0.02,0.2 -60,-60,-30,-15,0,-5 -3";
    const std::string cmd = "sox -q " + m.wav + " " + m.dir + "/out.wav" + effect + " 2>/dev/null";
    if (std::system("sox --version >/dev/null 2>&1") != 0) {
        state.SkipWithError("sox is not installed");
        return;
    }
    // RUSAGE_CHILDREN covers only children that have been waited for. std::system waits, so the
    // difference around it holds the whole CPU time of sox and of the shell that starts it.
    auto childCpu = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    for (auto _ : state) {
        const double before = childCpu();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError(("sox failed: " + cmd).c_str());
            return;
        }
        // Passes CPU seconds as the manual time, which makes the rate comparable with that of the
        // control's run.
        state.SetIterationTime(childCpu() - before);
    }
    Report(state);
}
BENCHMARK(BM_Sox)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Playback on the null device's real-time clock: the share of one core that
// the whole process (playback thread, feeder, device clock, the host's
// answers) takes while two seconds play (counter "cpu_percent", goal under 2).
void BM_PlaybackCpu(benchmark::State& state) {
    const Material& m = M();
    kv::sound::NullSoundDevice device(kv::sound::NullSoundDevice::Clocking::RealTime);
    kv::masteroutput::MasterOutputControl control{
        [&] { return std::make_unique<kv::masteroutput::SoundPort>(device); }};
    std::mutex mutex;
    std::deque<std::function<void()>> inbox;
    // Calls posted by the control are only queued here; the host's loop below runs them later on
    // its own thread.
    control.SetPoster([&](std::function<void()> call) {
        std::lock_guard lock(mutex);
        inbox.push_back(std::move(call));
    });
    std::size_t at = 0;
    control.SetEventSink([&] {
        // Goes back to the start when a full block no longer fits, so a request never reads past
        // the end of the material.
        if (at + 2 * kBlock > m.interleaved.size()) at = 0;
        control.AddPlaybackBuffer(&m.interleaved[at], 2 * kBlock);
        at += 2 * kBlock;
    });
    control.SetPlaybackBufferlen(kBlock);
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    double percent = 0.0;
    for (auto _ : state) {
        control.PlaybackStart();
        const auto start = std::chrono::steady_clock::now();
        // Taken after PlaybackStart and read again before PlaybackStop, so starting and stopping
        // are not in the share.
        const double before = cpu();
        // The host's loop: it answers requests and otherwise sleeps.
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
            std::deque<std::function<void()>> due;
            {
                std::lock_guard lock(mutex);
                // The queue is swapped out under the lock and run after the lock is released. A
                // call that posts another one would otherwise wait for a mutex its own thread
                // holds.
                due.swap(inbox);
            }
            for (auto& call : due) call();
            // Keeps the host's own share of the CPU small; a request may wait about this long for
            // its answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // 0.04 s of CPU over 2 s of wall time gives 2 percent.
        percent = 100.0 * (cpu() - before) / wall;
        control.PlaybackStop();
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_PlaybackCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
