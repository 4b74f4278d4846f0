// The scratch player's answer to the hand: how long after a transfer with a
// new target speed the output plays at it. Measured in output time over the
// null sound device, whose clock the benchmark drives: a rising ramp is
// played forwards, the target turns to backwards, and the device is advanced
// until the output falls (goal: under 10 ms). The counters give the worst and
// the mean over reversals at different places of the ring.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "legacy/scratch/ScratchPlayer.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/WavBytes.h"

namespace {

namespace fs = std::filesystem;
using kv::legacy::ScratchPlayer;

struct LatencyRig {
    kv::sound::NullSoundDevice device;
    bool inCycle = false;
    std::unique_ptr<ScratchPlayer> player;
    fs::path folder;

    LatencyRig() {
        folder = fs::temp_directory_path() / ("kv-scratch-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        kv::legacy::ScratchEnvironment env;
        env.cacheFolder = folder / "cache";
        env.logFolder = folder / "state";
        env.device = &device;
        env.startWorker = false;
        env.sleep = [this](int) {
            if (inCycle || player == nullptr) return;
            inCycle = true;
            player->RunCycle();
            inCycle = false;
        };
        player = std::make_unique<ScratchPlayer>(env);
    }
    ~LatencyRig() {
        player.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// Frames of the output from the transfer that reverses the speed to the
// first output frame that falls; -1 when it never does.
int ReversalFrames(LatencyRig& rig, int leadFrames) {
    ScratchPlayer& p = *rig.player;
    p.SetParam(ScratchPlayer::kTargetSpeed, 65535);
    p.SetParam(ScratchPlayer::kSpeedStep, 65535);
    // Playing forwards for a while, the host transferring every 5 ms.
    for (int played = 0; played < leadFrames; played += 220) {
        p.Transfer();
        rig.device.Advance(220);
    }
    rig.device.TakeCaptured();
    p.SetParam(ScratchPlayer::kTargetSpeed, -65535);
    p.Transfer();
    int frames = 0;
    int previous = -1;
    for (int block = 0; block < 400; ++block) {
        rig.device.Advance(32);
        if (block % 7 == 6) p.Transfer();
        const std::vector<std::int16_t> heard = rig.device.TakeCaptured();
        for (std::size_t i = 0; i + 1 < heard.size(); i += 2, ++frames) {
            const int v = heard[i];
            if (previous >= 0 && v < previous && previous - v < 1000) return frames;
            previous = v;
        }
    }
    return -1;
}

void BM_ScratchSpeedChangeReachesTheOutput(benchmark::State& state) {
    std::vector<int> results;
    for (auto _ : state) {
        state.PauseTiming();
        LatencyRig rig;
        // A ramp of 60000 samples rising by one a sample, no wrap in reach.
        std::vector<std::int16_t> ramp(60001);
        for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i / 2);
        const fs::path wave = rig.folder / "ramp.wav";
        kv::test::WriteWav(wave.string(), ramp, 1);
        state.ResumeTiming();
        rig.player->Load(wave.string(), 0, 0);
        results.push_back(ReversalFrames(rig, 2205 + 441 * static_cast<int>(results.size() % 17)));
    }
    const bool all = std::none_of(results.begin(), results.end(), [](int f) { return f < 0; });
    const int worst = results.empty() ? 0 : *std::max_element(results.begin(), results.end());
    double sum = 0;
    for (const int f : results) sum += f;
    state.counters["worst_ms"] = all ? worst / 44.1 : -1;
    state.counters["mean_ms"] = all && !results.empty() ? sum / static_cast<double>(results.size()) / 44.1 : -1;
}
BENCHMARK(BM_ScratchSpeedChangeReachesTheOutput)->Iterations(17)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
