// LoadMix of a song of 48 audio tracks with 5,000, 20,000 or 100,000 clips
// and three 64-bar generator patterns, against OpenDocument of the same file
// into a document of its own with the same modules (emptied first, as
// LoadMix empties the song), over the real engine and arranger modules. The bridge's own work (releasing and rebinding
// its track models, the generators' reload) should keep LoadMix within twice
// OpenDocument; 20,000 clips should load in under 50 ms, and the time grow
// linearly with the clips. BM_LoadMixIntoEmpty times the load alone, into a
// song emptied beforehand.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"

namespace {

class Bridge {
public:
    Bridge() {
        lib_ = dlopen(KV_SOUNDGATE_LIB, RTLD_NOW | RTLD_LOCAL);
        if (lib_ == nullptr) throw std::runtime_error(dlerror());
        if (Call<int>("DoSoundgateInit", KV_BENCH_REAL_MODULES, "ArrangerConstants_a.txt", "", 10, 20, 640, 480,
                      140.0 / 60.0, 48, 1, 1, 1) != 0)
            throw std::runtime_error("bridge init failed");
    }
    ~Bridge() {
        Call<int>("DoSoundgateCleanUp");
        // The library stays loaded: the engine's threads may still be on their way out.
    }
    template <class Result, class... Args>
    Result Call(const char* name, Args... args) {
        void* f = dlsym(lib_, name);
        if (f == nullptr) throw std::runtime_error(std::string("no export ") + name);
        return reinterpret_cast<Result (*)(Args...)>(f)(args...);
    }
    // The file of a song of that many clips, made on first use (a filter
    // that picks one size makes only that song).
    const std::string& Path(int clips) {
        if (auto it = paths_.find(clips); it != paths_.end()) return it->second;
        const std::string path =
            "/tmp/bench_loadmix_" + std::to_string(::getpid()) + "_" + std::to_string(clips) + ".mix";
        if (Call<int>("ClearAll") != 0) throw std::runtime_error("clear failed");
        MakeSong(clips);
        files_.paths.push_back(path);
        if (Call<int>("SaveMix", path.c_str(), 0) != 0) throw std::runtime_error("save failed");
        return paths_[clips] = path;
    }

private:
    void MakeSong(int clips) {
        for (int i = 0; i < clips; ++i) {
            const std::string name = "Loop" + std::to_string(i % 97);
            const std::string file = "/bench/samples/" + name + ".wav";
            if (Call<int>("ArrangerCreateNewClip", i % 48, static_cast<float>((i / 48) * 4), 4.0, name.c_str(),
                          file.c_str(), 1, i % 16, 0, 0, 0, 0, -1) != 0)
                throw std::runtime_error("clip refused");
        }
        for (int bar = 0; bar < 64; ++bar) {
            Call<int>("AudioSeekToBar", static_cast<double>(bar));
            for (int k = 0; k < 4; ++k) {
                Call<int>("HyperKeyToggle", (bar + 3 * k) % 25, (bar + 4 * k) % 16, 1);
                Call<int>("BassKeyToggle", (bar + 5 * k) % 25, (bar + 4 * k + 2) % 16, 1);
                Call<int>("GroovePadInMatrixToggle", (bar + k) % 16, (4 * k + bar) % 16, 1);
            }
        }
        Call<int>("AudioSeekToBar", 0.0);
        Call<int>("ClearUndoStack");
    }
    // The bridge itself is kept to the end of the process; its song files
    // go when the process ends.
    struct TempFiles {
        std::vector<std::string> paths;
        ~TempFiles() {
            for (const std::string& path : paths) std::remove(path.c_str());
        }
    };
    static inline TempFiles files_;
    void* lib_ = nullptr;
    std::map<int, std::string> paths_;
};

Bridge& TheBridge() {
    static Bridge* bridge = new Bridge();  // kept to the end of the process
    return *bridge;
}

// Seconds a clip (shown as u or n), so that a growth worse than linear shows
// beside the totals.
void PerClip(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["per_clip"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The songs every load is timed on, in milliseconds.
void SongSizes(benchmark::internal::Benchmark* b) {
    b->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Complexity();
}

void BM_LoadMix(benchmark::State& state) {
    Bridge& b = TheBridge();
    const std::string& path = b.Path(int(state.range(0)));
    for (auto _ : state)
        if (b.Call<int>("LoadMix", path.c_str()) != 0) state.SkipWithError("LoadMix failed");
    PerClip(state);
}
BENCHMARK(BM_LoadMix)->Apply(SongSizes);

// The same load into an emptied song, as a song opened first after the
// program starts or after a new song: the emptying of the song before, which
// BM_LoadMix counts too, is left out of the time.
void BM_LoadMixIntoEmpty(benchmark::State& state) {
    Bridge& b = TheBridge();
    const std::string& path = b.Path(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (b.Call<int>("ClearAll") != 0) state.SkipWithError("ClearAll failed");
        state.ResumeTiming();
        if (b.Call<int>("LoadMix", path.c_str()) != 0) state.SkipWithError("LoadMix failed");
    }
    PerClip(state);
}
BENCHMARK(BM_LoadMixIntoEmpty)->Apply(SongSizes);

// The same file into a document with an engine and an arranger of its own,
// made by the factory the bridge filled.
void BM_OpenDocument(benchmark::State& state) {
    Bridge& b = TheBridge();
    const std::string& path = b.Path(int(state.range(0)));
    CModuleFactory& factory = CModuleFactory::GetTheInstance();
    IModule* engine = factory.CreateModule(KvId::AudioEngine);
    IModule* arranger = factory.CreateModule(KvId::Arranger);
    if (engine == nullptr || arranger == nullptr) {
        state.SkipWithError("no modules");
        return;
    }
    {
        CDoc doc;
        void* e = doc.AddEngineModule(engine);
        void* a = doc.AddDisplayModule(arranger);
        for (auto _ : state) {
            doc.EmptyAll();
            if (doc.OpenDocument(path.c_str()) != 1) state.SkipWithError("OpenDocument failed");
        }
        PerClip(state);
        doc.EmptyAll();
        doc.RemoveDisplayModule(a);
        doc.RemoveEngineModule(e);
    }
    factory.DestroyModule(arranger);
    factory.DestroyModule(engine);
}
BENCHMARK(BM_OpenDocument)->Apply(SongSizes);

}  // namespace
