// The sample editor's time and tune and its effect chain beside the
// well-known tools, on one 30-second stereo loop, in the same run.
//
// Stretch/<case>: the editor's save at twice and half the tempo and a fifth
// up, against rubberband (-t / -p), sox (tempo / pitch) and soundstretch
// (-tempo / -pitch). Counters: seconds and times real time of each, and each
// output's length in frames and the pitch of its tone part in Hz.
// Chain: every effect on, in 2048-frame blocks: CPU per second of audio and
// the worst block, against sox's nearest chain (CPU of the child).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/audio/editor/EditorEngine.h"
#include "common/WavFile.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/WorkFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kv::editor::EditorEffectChain;
using kv::editor::EditorEngine;

constexpr int kFrames = 30 * 44100;
constexpr double kSeconds = 30.0;

fs::path WorkDir() { return kv::test::WorkFolder("kv-editorbench"); }

// The first 10 s a 440 Hz tone (for the pitch), then a beat of decaying
// bursts over a chord (for the splices).
const std::vector<std::int16_t>& Loop() {
    static const std::vector<std::int16_t> loop = [] {
        std::vector<std::int16_t> s(2 * static_cast<std::size_t>(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            const double t = i / 44100.0;
            double v = 0;
            if (i < 10 * 44100) {
                v = 0.4 * std::sin(2 * M_PI * 440.0 * t);
            } else {
                const double b = std::fmod(t, 60.0 / 140.0);
                v = 0.35 * std::exp(-b * 25) * std::sin(2 * M_PI * 90 * b) + 0.1 * std::sin(2 * M_PI * 261.63 * t) +
                    0.1 * std::sin(2 * M_PI * 329.63 * t);
            }
            const auto x = static_cast<std::int16_t>(v * 32767);
            s[2 * static_cast<std::size_t>(i)] = s[2 * static_cast<std::size_t>(i) + 1] = x;
        }
        return s;
    }();
    return loop;
}

const std::string& LoopFile() {
    static const std::string path = [] {
        const std::string p = (WorkDir() / "loop.wav").string();
        kv::WavWriter w(p, 2, 44100);
        if (!w.Open() || !w.Write(Loop()) || !w.Close()) std::abort();
        return p;
    }();
    return path;
}

struct Measured {
    std::uint64_t frames = 0;
    double hz = 0;
};

// Length and the pitch of the tone part (its first second after 1 s of
// output, at any tempo).
Measured Measure(const std::string& path) {
    kv::MappedWav wav;
    kv::WavLimits limits;
    limits.maxDataBytes = 1u << 30;
    if (wav.Open(path, limits) != kv::WavStatus::Ok) return {};
    Measured m;
    m.frames = wav.Frames();
    const int ch = wav.Format().channels;
    const auto s = wav.Samples();
    const std::size_t from = 44100, n = 8192;
    if (m.frames < from + n + 400) return m;
    std::vector<double> r(401, 0.0);
    double strongest = 0;
    for (int lag = 40; lag <= 400; ++lag) {
        double x = 0, e0 = 0, e1 = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            const double a = s[std::ptrdiff_t(i) * ch], b = s[std::ptrdiff_t(i + std::size_t(lag)) * ch];
            x += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        r[std::size_t(lag)] = x / std::sqrt(e0 * e1 + 1e-9);
        strongest = std::max(strongest, r[std::size_t(lag)]);
    }
    std::size_t best = 40;
    while (best < 399 && r[best] < 0.9 * strongest) ++best;
    while (best < 399 && r[best + 1] > r[best]) ++best;
    const double a = r[best - 1], b = r[best], c = r[best + 1];
    m.hz = 44100.0 / (best + (a - c) / (2.0 * (a - 2.0 * b + c)));
    return m;
}

// Runs a program; its CPU seconds (user + system), or -1 when it failed.
double RunCpu(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec * 1e-6;
}

double ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Case {
    const char* name;
    int rate;      // the editor's tempo for 140 BPM
    double tune;   // semitones
    double tempo;  // for the tools: the speed factor
};
constexpr Case kCases[] = {{"tempo_x2", 280, 0, 2.0}, {"tempo_x0.5", 70, 0, 0.5}, {"tune_+7", 140, 7, 1.0}};

void Tool(benchmark::State& state, const char* name, std::vector<std::string> args, const std::string& out) {
    const double cpu = RunCpu(std::move(args));
    if (cpu < 0) return;
    const Measured m = Measure(out);
    state.counters[std::string(name) + "_s"] = cpu;
    state.counters[std::string(name) + "_x_realtime"] = cpu > 0 ? kSeconds / cpu : 0;
    state.counters[std::string(name) + "_frames"] = static_cast<double>(m.frames);
    state.counters[std::string(name) + "_hz"] = m.hz;
}

void BM_Stretch(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    state.SetLabel(c.name);
    kv::sound::NullSoundDevice device(kv::sound::NullSoundDevice::Clocking::Manual);
    EditorEngine editor(&device);
    std::int16_t* b = editor.AllocateEditSample(kFrames);
    std::copy(Loop().begin(), Loop().end(), b);
    // The tempo of the edit as the file ends: a slower one is cut at the
    // buffer's length, so the whole stretch is the buffer's over the factor.
    editor.SetNewRate(c.rate);
    editor.SetTune(c.tune);
    const std::string ours = (WorkDir() / "ours.wav").string();
    double seconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpu();
        if (!editor.SaveSample(ours)) state.SkipWithError("the editor's save failed");
        seconds += ThreadCpu() - t0;
    }
    seconds /= static_cast<double>(state.iterations());
    const Measured m = Measure(ours);
    state.counters["ours_s"] = seconds;
    state.counters["ours_x_realtime"] = kSeconds / seconds;
    state.counters["ours_frames"] = static_cast<double>(m.frames);
    state.counters["ours_hz"] = m.hz;
    const std::string in = LoopFile();
    const std::string out = (WorkDir() / "tool.wav").string();
    const std::string semis = std::to_string(c.tune);
#ifdef KV_RUBBERBAND
    if (c.tune != 0)
        Tool(state, "rubberband", {KV_RUBBERBAND, "-p", semis, in, out}, out);
    else
        Tool(state, "rubberband", {KV_RUBBERBAND, "-t", std::to_string(1.0 / c.tempo), in, out}, out);
#endif
#ifdef KV_SOX
    if (c.tune != 0)
        Tool(state, "sox", {KV_SOX, "-q", in, out, "pitch", std::to_string(c.tune * 100)}, out);
    else
        Tool(state, "sox", {KV_SOX, "-q", in, out, "tempo", std::to_string(c.tempo)}, out);
#endif
#ifdef KV_SOUNDSTRETCH
    if (c.tune != 0)
        Tool(state, "soundstretch", {KV_SOUNDSTRETCH, in, out, "-pitch=" + semis}, out);
    else
        Tool(state, "soundstretch", {KV_SOUNDSTRETCH, in, out, "-tempo=" + std::to_string((c.tempo - 1.0) * 100)}, out);
#endif
}
BENCHMARK(BM_Stretch)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond);

// A source that plays the loop's frames.
class LoopSource : public RenderNode {
public:
    void Process(RenderContext& c) override {
        const auto& s = Loop();
        for (StereoFrame* f = c.begin; f < c.end; ++f) {
            const std::size_t i = 2 * (next_++ % static_cast<std::size_t>(kFrames));
            *f = {s[i] / 32768.0f, s[i + 1] / 32768.0f};
        }
    }

private:
    std::size_t next_ = 0;
};

void BM_Chain(benchmark::State& state) {
    EditorEffectChain chain;
    LoopSource source;
    chain.SetInput(&source);
    for (int e = 0; e < EditorEffectChain::kEffects; ++e) chain.Use(static_cast<EditorEffectChain::Effect>(e), true);
    chain.Eq().SetFader(6, 0.8);
    chain.SweepFilter().SetCutOff(0.4);
    chain.SweepFilter().SetResonance(0.5);
    chain.SweepFilter().SetTime(0.5, 8.0);
    chain.Overdrive().SetDrive(0.2);
    chain.ChorusEffect().SetDepth(0.4);
    chain.ChorusEffect().SetSpeed(0.5);
    chain.EchoEffect().SetTime(0.5);
    chain.EchoEffect().SetFeedback(0.4);
    chain.EchoEffect().SetVolume(0.4);
    chain.ReverbSetVolume(0.3);
    std::vector<StereoFrame> block(2048);
    double cpu = 0, worst = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (int done = 0; done < kFrames; done += 2048) {
            RenderContext c;
            c.sampleRate = 44100.0;
            c.tempo = 7.0 / 3.0;
            c.begin = block.data();
            c.end = block.data() + 2048;
            const double t0 = ThreadCpu();
            chain.Process(c);
            const double spent = ThreadCpu() - t0;
            cpu += spent;
            worst = std::max(worst, spent);
            frames += 2048;
            benchmark::DoNotOptimize(block.data());
        }
    }
    const double perSecond = cpu / (static_cast<double>(frames) / 44100.0);
    state.counters["cpu_per_s_of_audio"] = perSecond;
    state.counters["worst_block_ms"] = worst * 1e3;
#ifdef KV_SOX
    const std::string out = (WorkDir() / "soxchain.wav").string();
    const double sox = RunCpu({KV_SOX, "-q",     LoopFile(), out,   "equalizer", "1000",   "1q",   "6", "overdrive",
                               "10",   "chorus", "0.7",      "0.9", "55",        "0.4",    "0.25", "2", "-t",
                               "echo", "0.8",    "0.88",     "60",  "0.4",       "reverb", "50"});
    if (sox > 0) {
        state.counters["sox_cpu_per_s_of_audio"] = sox / kSeconds;
        state.counters["ratio"] = perSecond / (sox / kSeconds);
    }
#endif
}
BENCHMARK(BM_Chain)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
