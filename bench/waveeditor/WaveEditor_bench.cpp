// The wave editor's core against sox on a 10-minute stereo file.
//
// EditorVsSox: open (mapped, peaks analysed), normalise, fade in 1 s and save,
// against `sox in.wav out.wav norm fade 1`, both timed in the same run;
// ratio = editor seconds / sox seconds (goal: 1 or below).
// PeakMemory: the same work in a child process, mapped and read into memory,
// and sox's; the children's peak resident sizes in MiB (wait4).
// CutPasteUndo/N: one cut, one paste and one undo on a list of N segments
// (goal: each under 1 ms).
// Stream4Voices: four looping voices into 4096-frame host buffers; ns per
// frame, and allocations counted after the first call (goal: 0).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "activex/waveeditor/wave/VoiceMixer.h"
#include "activex/waveeditor/wave/WaveEditDoc.h"
#include "activex/waveeditor/wave/WaveStore.h"
#include "common/WavFile.h"
#include "testing/AllocationCounter.h"
#include "testing/WorkFolder.h"

extern char** environ;

namespace {

using namespace kv::waveeditor;
namespace fs = std::filesystem;

constexpr std::int64_t kFrames = 10LL * 60 * 44100;

fs::path WorkDir() { return kv::test::WorkFolder("kv-wavebench"); }

// A 10-minute stereo file of a tone under noise, at about half scale.
const std::string& LongFile() {
    static const std::string path = [] {
        const std::string p = (WorkDir() / "long.wav").string();
        kv::WavWriter writer(p, 2, 44100);
        writer.Open();
        std::vector<std::int16_t> block(2 * 44100);
        std::uint32_t noise = 1;
        for (std::int64_t done = 0; done < kFrames; done += 44100) {
            for (std::size_t i = 0; i < block.size(); ++i) {
                noise = noise * 1664525u + 1013904223u;
                const int tone =
                    static_cast<int>(12000 * ((i / 2 + static_cast<std::size_t>(done)) % 100 < 50 ? 1 : -1));
                block[i] = static_cast<std::int16_t>(tone + static_cast<int>(noise >> 20) - 2048);
            }
            writer.Write(block);
        }
        writer.Close();
        return p;
    }();
    return path;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The editor's part: open with peaks, normalise, fade in a second, save.
bool EditorWork(bool mapped, const std::string& out) {
    CWaveStore store;
    store.SetMemoryMappedMode(mapped);
    store.TempNames().SetPath(WorkDir().string());
    store.TempNames().SetNameAndExtension("tempWav_", ".wav");
    CWaveEditList list;
    CWaveEditDoc doc(list, store);
    bool ok = doc.Load(LongFile()) && doc.Normalize({0, list.Length()}, 1.0) && doc.FadeIn({0, 44100}, 0) &&
              doc.Save(out, false, true);
    doc.ClearHistory();
    list.Init();
    store.CloseAll();
    return ok;
}

// Runs args, answering its exit status and its peak resident size in KiB.
[[maybe_unused]] int Spawn(std::vector<std::string> args, long* maxRssKb) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (maxRssKb != nullptr) *maxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#ifdef KV_SOX
std::vector<std::string> SoxArgs() {
    return {KV_SOX, "-q", "-D", LongFile(), (WorkDir() / "sox.wav").string(), "norm", "fade", "1"};
}
#endif

void BM_EditorVsSox(benchmark::State& state) {
    const std::string out = (WorkDir() / "edited.wav").string();
    LongFile();
    double editor = 0, sox = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        if (!EditorWork(true, out)) state.SkipWithError("editor failed");
        editor += Seconds(t);
#ifdef KV_SOX
        t = std::chrono::steady_clock::now();
        if (Spawn(SoxArgs(), nullptr) != 0) state.SkipWithError("sox failed");
        sox += Seconds(t);
#endif
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["editor_s"] = editor / n;
    state.counters["sox_s"] = sox / n;
    state.counters["ratio"] = sox > 0 ? editor / sox : 0;
}
BENCHMARK(BM_EditorVsSox)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// Peak memory of the work in a child of its own, so earlier work in this
// process does not count.
long ChildPeakKb(bool mapped) {
    const std::string out = (WorkDir() / "edited-child.wav").string();
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(EditorWork(mapped, out) ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

void BM_PeakMemory(benchmark::State& state) {
    LongFile();
    long mapped = 0, read = 0, sox = 0;
    for (auto _ : state) {
        mapped = ChildPeakKb(true);
        read = ChildPeakKb(false);
#ifdef KV_SOX
        Spawn(SoxArgs(), &sox);
#endif
    }
    state.counters["mapped_MiB"] = static_cast<double>(mapped) / 1024;
    state.counters["read_MiB"] = static_cast<double>(read) / 1024;
    state.counters["sox_MiB"] = static_cast<double>(sox) / 1024;
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_CutPasteUndo(benchmark::State& state) {
    const auto segments = state.range(0);
    const std::string a = (WorkDir() / "short-a.wav").string();
    const std::string b = (WorkDir() / "short-b.wav").string();
    for (const auto& p : {a, b}) {
        kv::WavWriter w(p, 2, 44100);
        w.Open();
        std::vector<std::int16_t> s(2 * 441000, 100);
        w.Write(s);
        w.Close();
    }
    CWaveStore store;
    CWaveEditList list;
    CWaveEditDoc doc(list, store);
    doc.History().SetDepth(11);
    doc.Load(a);
    // Pieces of two sources in turn never join: segments stay segments.
    for (std::int64_t i = 1; i < segments; ++i) {
        const std::int64_t at = (list.Length() / segments) * i % list.Length();
        doc.InsertWave({at, -1}, i % 2 ? b : a);
    }
    doc.ClearHistory();
    while (list.Count() > segments) doc.Cut({0, list.At(0).len}, false);
    const std::int64_t mid = list.Length() / 2;
    double cut = 0, paste = 0, undo = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        doc.CutWithCopy({mid, mid + 1000});
        cut += Seconds(t);
        t = std::chrono::steady_clock::now();
        doc.Paste({mid / 2, -1});
        paste += Seconds(t);
        t = std::chrono::steady_clock::now();
        doc.Undo();
        doc.Undo();
        undo += Seconds(t) / 2;
        doc.ClearHistory();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["segments"] = list.Count();
    state.counters["cut_ms"] = 1000 * cut / n;
    state.counters["paste_ms"] = 1000 * paste / n;
    state.counters["undo_ms"] = 1000 * undo / n;
    doc.ClearClipboard();
    list.Init();
    store.CloseAll();
}
BENCHMARK(BM_CutPasteUndo)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Stream4Voices(benchmark::State& state) {
    CWaveStore store;
    CWaveEditList list;
    list.LoadFile(store, LongFile(), true);
    CVoiceMixer mixer(list);
    for (int i = 0; i < 4; ++i) {
        CPlayVoice* v = mixer.GetVoice(mixer.AddVoice());
        v->SetRange(0, list.Length());
        v->SetLoop(true);
        v->Seek(i * 100000);
    }
    std::vector<std::int16_t> out(2 * 4096);
    mixer.Stream(out);
    kv::test::ResetAllocationCount();
    kv::test::CountAllocations(true);
    for (auto _ : state) {
        mixer.Stream(out);
        benchmark::DoNotOptimize(out.data());
    }
    kv::test::CountAllocations(false);
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 4096,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = kv::test::CountedAllocations();
    list.Init();
    store.CloseAll();
}
BENCHMARK(BM_Stream4Voices)->Unit(benchmark::kMicrosecond);

// The work folder goes with the program.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        if (kv::test::WorkFolderName()[0] != '\0') fs::remove_all(kv::test::WorkFolderName(), ec);
    }
} cleanup;

}  // namespace
