// Save and load of songs of 48 tracks with 1k, 5k and 20k clips. Peak heap is
// counted by replacing the global allocator (bytes live at the worst moment of
// one iteration, on top of what was live when it started).
#include "FakeModule.h"
#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/MixLoader.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <unistd.h>

namespace {
// Both counters hold the sizes malloc reports for its blocks, not the sizes asked for. They are
// atomic because any thread may allocate.
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void Count(void* p) {
    if (p == nullptr) return;
    // fetch_add returns the total before the addition, so the size is added again: with 1000 bytes
    // live, a block of 24 gives 1024.
    const long long now = g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
void ResetPeak() { g_peak.store(g_live.load()); }
}  // namespace

// The pair below is the replaced global allocator itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    // malloc(0) may return null, which the next line would take for lack of memory, so an empty
    // request gets one byte.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    Count(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    // The size has to be read while the block still exists, and is the same one Count added, so
    // the two cancel out.
    g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
// The size passed in is ignored, since the usable size being counted can be larger.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {
constexpr int kTracks = 48;
constexpr int kWaves = 100;

struct Song {
    IModule* display = NewFakeModule(true);
    IModule* engine = NewFakeModule(false);
    CDoc doc;
    Song() {
        doc.AddDisplayModule(display);
        doc.AddEngineModule(engine);
        doc.SetMasterClock(engine);
    }
    ~Song() {
        // The document is emptied while both modules are still attached, then they are detached
        // and deleted. doc itself is destroyed only after this body, so it must have let go of
        // them by then.
        doc.EmptyAll();
        doc.RemoveDisplayModule(display);
        doc.RemoveEngineModule(engine);
        DeleteFakeModule(display);
        DeleteFakeModule(engine);
    }
    void Fill(int clips) {
        std::vector<void*> waves;
        for (int w = 0; w < kWaves; ++w)
            waves.push_back(doc.CreatePropertyObj(KvId::Wave, ("samples/loop" + std::to_string(w) + ".wav").c_str()));
        std::vector<void*> tracks;
        for (int t = 0; t < kTracks; ++t) {
            void* track = doc.CreateArrangeObj(KvId::AudioTrack);
            doc.SetObjParam(track, KvId::TrackNumber, UniInt(t));
            doc.SetObjParam(track, KvId::TrackVolume, UniDouble(0.8));
            doc.InsertArrangeObj(track, -1);
            tracks.push_back(track);
        }
        for (int c = 0; c < clips; ++c) {
            void* clip = doc.CreateArrangeObj(KvId::AudioClip);
            doc.SetObjParam(clip, KvId::ClipVolume, UniDouble(0.5));
            doc.SetObjParam(clip, KvId::ClipText, UniText("Loop name"));
            doc.SetObjParam(clip, KvId::ClipColour, UniInt(c % 16));
            doc.SetPropertyObj(clip, KvId::WaveSlot, waves[static_cast<std::size_t>(c % kWaves)]);
            // Clips are dealt round the tracks, moving on by 4.0 after each full round. Clip 100
            // goes to track 4 (100 % 48) at 8.0 (4.0 * 2, by integer division), with wave 0.
            doc.InsertArrangeObj(clip, tracks[static_cast<std::size_t>(c % kTracks)], 4.0 * (c / kTracks), 4.0, 0.0);
        }
    }
};

void ReportPeak(benchmark::State& state, long long base) {
    state.counters["peak_MiB"] = static_cast<double>(g_peak.load() - base) / (1024.0 * 1024.0);
}

void BM_SaveToBytes(benchmark::State& state) {
    Song song;
    song.Fill(static_cast<int>(state.range(0)));
    // Taken after Fill, so the song itself is left out of the reported peak.
    const long long base = g_live.load();
    ResetPeak();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = song.doc.SaveToBytes().size();
    ReportPeak(state, base);
    state.counters["file_KiB"] = static_cast<double>(bytes) / 1024.0;
    state.SetComplexityN(state.range(0));
}

void BM_SaveDocument(benchmark::State& state) {
    Song song;
    song.Fill(static_cast<int>(state.range(0)));
    // The process id keeps two runs at the same time from writing to one file.
    const std::string path = "/tmp/kv-docmodel-bench-" + std::to_string(::getpid()) + ".mix";
    const long long base = g_live.load();
    ResetPeak();
    for (auto _ : state) song.doc.SaveDocument(path.c_str(), 0);
    ReportPeak(state, base);
    std::remove(path.c_str());
}

void BM_Load(benchmark::State& state) {
    std::vector<unsigned char> bytes;
    {
        Song song;
        song.Fill(static_cast<int>(state.range(0)));
        bytes = song.doc.SaveToBytes();
    }
    long long worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* song = new Song;
        // Measured anew for each fresh song, so the empty song is not counted; worst keeps the
        // highest growth of all iterations.
        const long long base = g_live.load();
        ResetPeak();
        state.ResumeTiming();
        // SkipWithError does not leave the loop body, so the song is still deleted below.
        if (LoadMixBytes(song->doc, bytes.data(), bytes.size(), nullptr) != 1) state.SkipWithError("load failed");
        state.PauseTiming();
        worst = std::max(worst, g_peak.load() - base);
        delete song;
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(worst) / (1024.0 * 1024.0);
    state.SetComplexityN(state.range(0));
}
}  // namespace

BENCHMARK(BM_SaveToBytes)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SaveDocument)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
