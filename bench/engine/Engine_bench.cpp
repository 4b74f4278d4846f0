// Song engine benchmarks.
//
// Export/*: a 3-minute song (420 beats at 140 BPM) of 16 audio tracks, each a
// packed sample of one bar looped by placing it on every bar, rendered to a
// WAV file through the player's Export. "FxOn" has every send and every
// master effect on (equaliser included); "FxOff" is the plain mix. The
// counter x_realtime is song seconds per second of wall time on one core.
//
// SoxMix: the same 16 tracks pre-rendered to WAV and mixed by `sox -m` into
// one file, timed the same way; compare with Export/FxOff.
//
// RealtimeBlocks: 48 tracks rendered in 256-frame blocks for one minute of
// song; worst_block_pct is the slowest block's time as a share of the
// block's duration (5.8 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "legacy/codec/ZrkCodec.h"
#include "modules/audio/AudioModule.h"
#include "modules/audio/Renderer.h"
#include "modules/audio/SnapshotBuilder.h"
#include "testing/TempFolder.h"

namespace {

using namespace kv::audio;
namespace fs = std::filesystem;

constexpr int kBarFrames = 4 * 18900;
constexpr double kSongBeats = 420.0;  // 3 minutes at 140 BPM
constexpr double kSongSeconds = kSongBeats / kNativeTempo;

fs::path WorkDir() {
    static const kv::test::TempFolder dir("kv-engine-bench");
    return dir.Path();
}

struct PackedSample {
    std::int64_t leftOffset, leftLength, rightOffset, rightLength;
};

// Peak of the loops written into the packed block. A track of them at volume
// 0.8 peaks at about 1600 in the render (the packed samples play at twice
// this level), so sixteen tracks that all strike on the beat stay below
// 16 x 1600 = 25600 (-2.1 dBFS): the plain mix never reaches full scale, as
// a mix a user would make.
constexpr double kLoopPeak = 1000.0;

// One block file of `count` one-bar stereo loops, each a different chord of partials.
std::vector<PackedSample> MakeBlock(int count, const std::string& path) {
    std::vector<PackedSample> out;
    std::ofstream file(path, std::ios::binary);
    std::int64_t at = 0;
    for (int s = 0; s < count; ++s) {
        std::vector<std::int16_t> l(kBarFrames), r(kBarFrames);
        for (int i = 0; i < kBarFrames; ++i) {
            const double t = i / 44100.0;
            const double env = std::exp(-3.0 * std::fmod(t, 60.0 / 140.0));
            l[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(kLoopPeak * env * std::sin(2 * M_PI * (110 + 20 * s) * t));
            r[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(kLoopPeak * env * std::sin(2 * M_PI * (165 + 20 * s) * t));
        }
        const auto pl = kv::legacy::ZrkEncode(l, "l", 44100);
        const auto pr = kv::legacy::ZrkEncode(r, "r", 44100);
        file.write(reinterpret_cast<const char*>(pl.data()), static_cast<std::streamsize>(pl.size()));
        file.write(reinterpret_cast<const char*>(pr.data()), static_cast<std::streamsize>(pr.size()));
        out.push_back({at, static_cast<std::int64_t>(pl.size()), at + static_cast<std::int64_t>(pl.size()),
                       static_cast<std::int64_t>(pr.size())});
        at += static_cast<std::int64_t>(pl.size() + pr.size());
    }
    return out;
}

// A song of `tracks` tracks through the module's interfaces, as the document builds it.
void BuildSong(AudioModule& module, int tracks, double beats, bool effects) {
    const std::string block = (WorkDir() / "block.bin").string();
    static std::vector<PackedSample> samples;
    if (samples.size() < 16) samples = MakeBlock(16, block);
    std::vector<IPropertyObj*> sounds;
    for (int s = 0; s < 16; ++s) {
        IPropertyObj* p = module.CreatePropertyObj(KvId::Wave, ("Loop " + std::to_string(s)).c_str());
        const PackedSample& ps = samples[static_cast<std::size_t>(s)];
        p->SetParam(KvId::ZRKLeftOffset, UniInt(static_cast<int>(ps.leftOffset)));
        p->SetParam(KvId::ZRKRightOffset, UniInt(static_cast<int>(ps.rightOffset)));
        p->SetParam(KvId::ZrkLeftLength, UniInt(static_cast<int>(ps.leftLength)));
        p->SetParam(KvId::ZrkRightLength, UniInt(static_cast<int>(ps.rightLength)));
        p->SetParam(KvId::ZRKByteLength, UniDouble(302400.0));
        p->SetParam(KvId::ZRKFileName, UniText(block.c_str()));
        p->SetParam(KvId::LoadZRK, UniDouble(1.0));
        sounds.push_back(p);
    }
    for (int t = 0; t < tracks; ++t) {
        IArrangeObj* track = module.CreateArrangeObj(KvId::AudioTrack);
        module.InsertArrangeObj(track, -1);
        track->SetParam(KvId::TrackVolume, UniDouble(0.8));
        track->SetParam(KvId::TrackPanorama, UniDouble((t % 5 - 2) * 0.3));
        if (effects) {
            track->SetParam(KvId::TrackReverb, UniDouble(0.3));
            track->SetParam(KvId::TrackEcho, UniDouble(0.2));
            track->SetParam(KvId::TrackChorus, UniDouble(0.2));
        }
        for (double bar = 0; bar < beats; bar += 4.0) {
            IArrangeObj* clip = module.CreateArrangeObj(KvId::AudioClip);
            clip->SetPropertyObj(KvId::WaveSlot, sounds[static_cast<std::size_t>(t % 16)]);
            track->InsertArrangeObj(clip, bar, 4.0, 0.0);
        }
    }
    if (effects) {
        for (const KVGUID& sw : {KvId::MasterReverbSwitch, KvId::MasterEchoSwitch, KvId::MasterChorusSwitch,
                                 KvId::MasterCompressorUse, KvId::StereoWideUse})
            module.SetParam(sw, UniInt(1));
        float* block = nullptr;
        module.SetParam(KvId::MasterMixerControl, UniPointer(&block));
        for (int b = 0; b < 10; ++b) {
            float* band = block + 2 + 19 * b;
            // A gentle low-pass-ish biquad in every band, so all ten run.
            const float c[5] = {-0.2f, 0.05f, 0.4f, 0.3f, 0.15f};
            for (int k = 0; k < 5; ++k) band[k] = band[9 + k] = c[k];
            band[18] = 1.0f;
        }
        const std::int32_t on = 1;
        std::memcpy(&block[196], &on, sizeof on);
    }
}

void Export(benchmark::State& state, bool effects) {
    AudioModule module;
    module.GetPlayer()->SetTempo(kNativeTempo);
    BuildSong(module, 16, kSongBeats, effects);
    const std::string out = (WorkDir() / "export.wav").string();
    module.GetPlayer()->SetParam(KvId::AudioPlayerExportFile, UniText(out.c_str()));
    for (auto _ : state) module.GetPlayer()->Export(nullptr, nullptr);
    if (!module.Player().LastExportOk()) state.SkipWithError("export failed");
    // The mix's level: its peak and how many samples sit at full scale.
    std::ifstream wav(out, std::ios::binary);
    wav.seekg(44);
    std::vector<std::int16_t> pcm(1 << 16);
    int peak = 0;
    double clipped = 0.0;
    while (wav.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2)) ||
           wav.gcount() > 0) {
        const auto got = static_cast<std::size_t>(wav.gcount() / 2);
        for (std::size_t i = 0; i < got; ++i) {
            const int a = std::abs(static_cast<int>(pcm[i]));
            peak = std::max(peak, a);
            clipped += a >= 32767 ? 1.0 : 0.0;
        }
    }
    state.counters["peak_dbfs"] = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    state.counters["full_scale_samples"] = clipped;
    state.counters["x_realtime"] =
        benchmark::Counter(kSongSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Export_FxOn(benchmark::State& state) { Export(state, true); }
void BM_Export_FxOff(benchmark::State& state) { Export(state, false); }
BENCHMARK(BM_Export_FxOn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Export_FxOff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

#ifdef KV_SOX
void BM_SoxMix(benchmark::State& state) {
    // Each track on its own, rendered once by the engine without effects.
    std::string inputs;
    for (int t = 0; t < 16; ++t) {
        // Named by the loop level, so that renders of other levels are not reused.
        const std::string path =
            (WorkDir() / ("track" + std::to_string(t) + "-" + std::to_string(static_cast<int>(kLoopPeak)) + ".wav"))
                .string();
        if (!fs::exists(path)) {
            AudioModule module;
            module.GetPlayer()->SetTempo(kNativeTempo);
            BuildSong(module, 16, kSongBeats, false);
            for (int k = 0; k < 16; ++k)
                if (k != t) module.GetRootObj(k)->SetParam(KvId::TrackMute, UniInt(1));
            module.GetPlayer()->SetParam(KvId::AudioPlayerExportFile, UniText(path.c_str()));
            module.GetPlayer()->Export(nullptr, nullptr);
        }
        inputs += " '" + path + "'";
    }
    const std::string command = std::string(KV_SOX) + " -q -m" + inputs + " '" + (WorkDir() / "sox.wav").string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("sox failed");
    state.counters["x_realtime"] =
        benchmark::Counter(kSongSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoxMix)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif

void BM_RealtimeBlocks(benchmark::State& state) {
    constexpr int kBlock = 256;
    constexpr int kTracks = 48;
    AudioModule module;
    BuildSong(module, kTracks, 140.0, true);
    Snapshot snap;
    SnapshotBuilder builder(snap);
    builder.AddSong(module.Model());
    builder.SetMaster(module.Params());
    builder.Finish();
    Renderer renderer;
    renderer.SetSong(&snap);
    renderer.SetPlaying(true);
    renderer.SetWriteMeters(true);
    renderer.SetMixerBlock(&module.MixerBlock());
    renderer.SetLoop(true, 0.0, 140.0);
    std::vector<float> out(kBlock * 2);
    const int blocks = 60 * 44100 / kBlock;
    const double blockSeconds = static_cast<double>(kBlock) / 44100.0;
    // One pass to warm caches and pages; the measured minute follows.
    for (int b = 0; b < blocks; ++b) renderer.Render(out.data(), kBlock);
    // Wall time per block, and the thread's own CPU time per block (which
    // leaves out time the scheduler gave to other processes).
    std::vector<double> times(static_cast<std::size_t>(blocks)), cpu(static_cast<std::size_t>(blocks));
    auto threadCpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
    };
    for (auto _ : state) {
        for (int b = 0; b < blocks; ++b) {
            const double c0 = threadCpu();
            const auto t0 = std::chrono::steady_clock::now();
            renderer.Render(out.data(), kBlock);
            times[static_cast<std::size_t>(b)] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            cpu[static_cast<std::size_t>(b)] = threadCpu() - c0;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["worst_block_cpu_pct"] = 100.0 * *std::max_element(cpu.begin(), cpu.end()) / blockSeconds;
    double total = 0.0;
    for (double t : times) total += t;
    std::sort(times.begin(), times.end());
    auto pct = [&](double q) {
        return 100.0 *
               times[std::min(times.size() - 1, static_cast<std::size_t>(q * static_cast<double>(times.size())))] /
               blockSeconds;
    };
    state.counters["worst_block_pct"] = 100.0 * times.back() / blockSeconds;
    state.counters["p999_block_pct"] = pct(0.999);
    state.counters["p99_block_pct"] = pct(0.99);
    state.counters["mean_block_pct"] = 100.0 * total / (blockSeconds * blocks);
}
BENCHMARK(BM_RealtimeBlocks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
