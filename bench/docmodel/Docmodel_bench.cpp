// Save and load of songs of 48 tracks with 1k, 5k and 20k clips. Peak heap is
// counted by replacing the global allocator (bytes live at the worst moment of
// one iteration, on top of what was live when it started).
//
// Growth with the size of the song, at 10k, 30k and 100k: a chain of objects
// each placed in the one before (built from either end, and loaded), undo
// steps recorded through the proxy, undoing and redoing all of them, and songs
// of that many tracks saved and loaded. Each should take about ten times as
// long at 100k as at 10k.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/DocProxy.h"
#include "docmodel/MixLoader.h"
#include "docmodel/tests/FakeModule.h"

namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void Count(void* p) {
    if (p == nullptr) return;
    const long long now =
        g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) + static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
void ResetPeak() { g_peak.store(g_live.load()); }
}  // namespace

// The pair below is the replaced global allocator itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    Count(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {
constexpr int kTracks = 48;
constexpr int kWaves = 100;

struct Song : InProcessSong {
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
        const long long base = g_live.load();
        ResetPeak();
        state.ResumeTiming();
        if (LoadMixBytes(song->doc, bytes.data(), bytes.size(), nullptr) != 1) state.SkipWithError("load failed");
        state.PauseTiming();
        worst = std::max(worst, g_peak.load() - base);
        delete song;
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(worst) / (1024.0 * 1024.0);
    state.SetComplexityN(state.range(0));
}

// Fresh memory is slow to come by on a busy virtual machine (a page fault per
// page): a run that grows the heap first looks many times slower than one
// that reuses it. So each growth benchmark does its work once untimed first,
// and freed memory stays with the process.
struct KeepFreedMemory {
    KeepFreedMemory() {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }
} g_keepFreedMemory;

// A chain: a track at top level holding o1, o1 holding o2, and so on.
// fromTop places each new object under the last one; otherwise each new
// object takes the chain made so far as its child.
void BuildChain(CDoc& doc, int n, bool fromTop) {
    void* track = doc.CreateArrangeObj(KvId::AudioTrack);
    doc.InsertArrangeObj(track, -1);
    if (fromTop) {
        void* last = track;
        for (int i = 0; i < n; ++i) {
            void* obj = doc.CreateArrangeObj(KvId::AudioTrack);
            doc.InsertArrangeObj(obj, last, 0.0, 4.0, 0.0);
            last = obj;
        }
        return;
    }
    void* top = doc.CreateArrangeObj(KvId::AudioTrack);
    for (int i = 1; i < n; ++i) {
        void* obj = doc.CreateArrangeObj(KvId::AudioTrack);
        doc.InsertArrangeObj(top, obj, 0.0, 4.0, 0.0);
        top = obj;
    }
    doc.InsertArrangeObj(top, track, 0.0, 4.0, 0.0);
}

void BM_BuildChain(benchmark::State& state) {
    const bool fromTop = state.range(1) != 0;
    {
        Song warm;
        BuildChain(warm.doc, static_cast<int>(state.range(0)), fromTop);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto* song = new Song;
        state.ResumeTiming();
        BuildChain(song->doc, static_cast<int>(state.range(0)), fromTop);
        state.PauseTiming();
        delete song;
        state.ResumeTiming();
    }
    state.SetLabel(fromTop ? "from the top" : "from the bottom");
    state.SetComplexityN(state.range(0));
}

// Loading the song that fill makes, saved once: one load warms up, then each
// load into a fresh song is timed (making and freeing the song is not).
template <typename Fill>
void TimeLoads(benchmark::State& state, Fill&& fill) {
    std::vector<unsigned char> bytes;
    {
        Song song;
        fill(song);
        bytes = song.doc.SaveToBytes();
    }
    {
        Song warm;
        LoadMixBytes(warm.doc, bytes.data(), bytes.size(), nullptr);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto* song = new Song;
        state.ResumeTiming();
        if (LoadMixBytes(song->doc, bytes.data(), bytes.size(), nullptr) != 1) state.SkipWithError("load failed");
        state.PauseTiming();
        delete song;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_LoadChain(benchmark::State& state) {
    TimeLoads(state, [&](Song& song) { BuildChain(song.doc, static_cast<int>(state.range(0)), true); });
}

// n undo steps through the proxy, each making a clip and placing it in the
// track (ten clips per beat position, so the track's own list stays short
// per position); then, in the second benchmark, undoing and redoing all.
struct Session {
    Song song;
    CDocProxy proxy{song.doc};
    std::vector<void*> tracks;
    explicit Session(int tracksWanted) {
        for (int t = 0; t < tracksWanted; ++t) {
            void* track = song.doc.CreateArrangeObj(KvId::AudioTrack);
            song.doc.InsertArrangeObj(track, -1);
            tracks.push_back(track);
        }
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            proxy.BeginUndo();
            void* clip = proxy.CreateArrangeObj(KvId::AudioClip);
            proxy.SetObjParam(clip, KvId::ClipColour, UniInt(i % 16));
            proxy.InsertArrangeObj(clip, tracks[static_cast<std::size_t>(i) % tracks.size()], 4.0 * i, 4.0, 0.0);
        }
    }
};

void BM_RecordUndoSteps(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Session(std::max(1, n / 100)).Steps(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto* session = new Session(std::max(1, n / 100));
        state.ResumeTiming();
        session->Steps(n);
        state.PauseTiming();
        delete session;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_UndoRedoAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Session(std::max(1, n / 100)).Steps(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto* session = new Session(std::max(1, n / 100));
        session->Steps(n);
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) session->proxy.Undo();
        for (int i = 0; i < n; ++i) session->proxy.Redo();
        state.PauseTiming();
        if (session->proxy.CanRedo() != 0) state.SkipWithError("not all redone");
        delete session;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void FillTracks(Song& song, int n) {
    for (int t = 0; t < n; ++t) {
        void* track = song.doc.CreateArrangeObj(KvId::AudioTrack);
        song.doc.SetObjParam(track, KvId::TrackNumber, UniInt(t));
        song.doc.InsertArrangeObj(track, -1);
    }
}

void BM_SaveTracks(benchmark::State& state) {
    Song song;
    FillTracks(song, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(song.doc.SaveToBytes());
    state.SetComplexityN(state.range(0));
}

void BM_LoadTracks(benchmark::State& state) {
    TimeLoads(state, [&](Song& song) { FillTracks(song, static_cast<int>(state.range(0))); });
}
// n children at one position of one parent, taken out newest first (as
// undoing their insertion does), and one object placed n times, destroyed.
// Times only `removal` on a fresh song of one track that `build` filled.
template <typename Build, typename Removal>
void TimeRemoval(benchmark::State& state, Build build, Removal removal) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* song = new Song;
        void* track = song->doc.CreateArrangeObj(KvId::AudioTrack);
        song->doc.InsertArrangeObj(track, -1);
        auto built = build(song->doc, track);
        state.ResumeTiming();
        removal(song->doc, track, built);
        state.PauseTiming();
        delete song;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_RemoveChildrenAtOnePosition(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeRemoval(
        state,
        [n](CDoc& doc, void* track) {
            std::vector<void*> placed;
            for (int i = 0; i < n; ++i)
                placed.push_back(doc.InsertArrangeObj(doc.CreateArrangeObj(KvId::AudioClip), track, 0.0, 4.0, 0.0));
            return placed;
        },
        [](CDoc& doc, void* track, const std::vector<void*>& placed) {
            for (auto it = placed.rbegin(); it != placed.rend(); ++it) doc.RemoveArrangeObj(track, *it);
        });
}

void BM_DestroyObjectPlacedNTimes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeRemoval(
        state,
        [n](CDoc& doc, void* track) {
            void* clip = doc.CreateArrangeObj(KvId::AudioClip);
            for (int i = 0; i < n; ++i) doc.InsertArrangeObj(clip, track, 4.0 * i, 4.0, 0.0);
            return clip;
        },
        [](CDoc& doc, void*, void* clip) { doc.DestroyArrangeObj(clip); });
}
}  // namespace

#define KV_GROWTH(bm) BENCHMARK(bm)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(BM_BuildChain)->ArgsProduct({{10000, 30000, 100000}, {1, 0}})->Unit(benchmark::kMillisecond);
KV_GROWTH(BM_LoadChain);
KV_GROWTH(BM_RecordUndoSteps);
KV_GROWTH(BM_UndoRedoAll);
KV_GROWTH(BM_SaveTracks);
KV_GROWTH(BM_LoadTracks);
KV_GROWTH(BM_RemoveChildrenAtOnePosition);
KV_GROWTH(BM_DestroyObjectPlacedNTimes);

BENCHMARK(BM_SaveToBytes)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SaveDocument)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
