// The sample editor scene headless, on the real skin library and default
// skin, the real bridge with its audio engine on the null sound device, the
// real wave editor control and the tools library that unpacks pool samples.
//
// PlayToSound: FX_PLAY pressed on a 16-bar stereo loop just dropped (so the
// loop is streamed afresh) until the null device's level log shows a tick
// above -30 dBFS (goal: under 50 ms; the log ticks every 10 ms).
// PoolDrop: a packed 4-bar loop of the pool dropped onto the wave display,
// unpacked and loaded, and the scene's next paint (goal: under 100 ms).
// SaveWithEffects: the 4-bar loop saved with EQ, echo and reverb on, beside
// `sox in.wav out.wav equalizer 1000 1q 6 echo 0.8 0.8 400 0.4 reverb` on
// the same unpacked loop (in two channels, as the save writes) in the same
// run; ratio = ours / sox; the lengths of both outputs in seconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/WavFile.h"
#include "platform/window/HeadlessBackend.h"
#include "shell/core/EngineAdapter.h"
#include "shell/core/Host.h"
#include "shell/core/SceneStubs.h"
#include "shell/core/UniMatrix.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/LateLibrary.h"
#include "shell/state/kv_Soundgate.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/library/ElementFactory.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace fs = std::filesystem;
using namespace kv;
using Clock = std::chrono::steady_clock;

namespace {

// -30 dBFS of full scale, as the level log counts (0..32768).
constexpr int kHeard = 1036;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The user's folders and the sound device's choice go into the environment
// before anything reads them.
const kv::test::TempFolder& Scratch() {
    static const kv::test::TempFolder folder("kv-editor-scene-bench");
    return folder;
}

fs::path LevelLog() { return Scratch().Path() / "levels.txt"; }

void PrepareEnvironment() {
    const fs::path& s = Scratch().Path();
    ::setenv("XDG_CACHE_HOME", (s / "cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (s / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (s / "config").c_str(), 1);
    ::setenv("KV_SOUND_DEVICE", "null", 1);
    ::setenv("KV_SOUND_LEVELS", LevelLog().c_str(), 1);
}

// 16 bars at 140 BPM of a kick on each beat over a chord, stereo.
std::string SixteenBars() {
    const std::string path = (Scratch().Path() / "sixteen.wav").string();
    const int frames = int(std::lround(16 * 4 * 60.0 / 140.0 * 44100));
    kv::WavWriter wav(path, 2, 44100);
    if (!wav.Open()) return "";
    std::vector<std::int16_t> block;
    block.reserve(2 * std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = i / 44100.0, b = std::fmod(t, 60.0 / 140.0);
        const double v = 0.5 * std::exp(-b * 20) * std::sin(2 * M_PI * 60 * b) + 0.1 * std::sin(2 * M_PI * 261.63 * t) +
                         0.1 * std::sin(2 * M_PI * 392.0 * t);
        block.push_back(std::int16_t(v * 32767));
        block.push_back(std::int16_t(v * 32767));
    }
    wav.Write(block);
    return wav.Close() ? path : "";
}

struct Program {
    window::FontLibrary fonts;
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<skin::ZkAppMaster2> engine;
    std::unique_ptr<shell::EngineAdapter> adapter;
    std::unique_ptr<shell::kv_Soundgate> bridge;
    std::unique_ptr<shell::LateLibrary> tool;
    shell::ShellState state;
    std::unique_ptr<shell::SceneObjects> scenes;
    std::unique_ptr<shell::UniMatrix> uni;
    std::unique_ptr<shell::Host> host;
    shell::kv_SampleEditor* editor = nullptr;
    int32_t packedFourBars = 0, sixteenBars = 0;
    std::string failure;

    Program() {
        PrepareEnvironment();
        const fs::path& scratch = Scratch().Path();
        const fs::path program = KV_PROGRAM_DIR;
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>());
        skin::SkinPlatform p;
        p.layer = layer.get();
        p.fonts = &fonts;
        p.libraryFolder = program;
        p.maskCacheFolder = scratch / "masks";
        p.databaseEnvironment.cacheRoot = scratch / "raw";
        p.persistenceFolder = scratch / "config";
        p.regionLibrary = program / "libShapewin.so";
        p.elementFactory = skin::MakeElementByKeyword;
        engine = std::make_unique<skin::ZkAppMaster2>(std::move(p));
        adapter = std::make_unique<shell::EngineAdapter>(*engine, *layer);
        bridge = std::make_unique<shell::kv_Soundgate>((program / "libSoundgate.so").string());
        tool = std::make_unique<shell::LateLibrary>((program / "libkV_Tool.so").string());
        state.engine = adapter.get();
        state.bridge = bridge.get();
        state.programFolder = program.string() + "/";
        state.UserDataFolder = (scratch / "data" / "Vimba50").string();
        state.downloadFolder = (scratch / "cache" / "Vimba50").string();
        fs::create_directories(state.UserDataFolder);
        const auto start = Clock::now();
        state.now = [start] {
            return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        };
        scenes = std::make_unique<shell::SceneObjects>(state);
        // Packed samples unpack through the tools library, as the program binds it.
        shell::LateLibrary& t = *tool;
        scenes->Pool().samples.unpack = [&t](const std::string& block, int32_t offset1, int32_t size1, int32_t offset2,
                                             int32_t size2, int32_t outBytes, const std::string& target) -> int32_t {
            using Unpack = int (*)(const char*, int, int, int, int, int, const char*);
            const auto fn = t.Bind<Unpack>("ADecompress");
            return fn ? fn(block.c_str(), offset1, size1, offset2, size2, outBytes, target.c_str()) : 0;
        };
        shell::SceneObjects& s = *scenes;
        auto inserted = [&s](int32_t slot) {
            if (slot == 0) return shell::ShellState::InsertedSample{};
            const shell::SampleRecord& r = s.Pool().samples.RecordTable[size_t(slot)];
            return shell::ShellState::InsertedSample{slot, r.displayName, r.path, r.storedLength, r.category - 1};
        };
        state.insertSample = [&s, inserted](const std::string& path) {
            return inserted(s.Pool().samples.InsertSample(path, true));
        };
        state.relistSample = [&s, inserted](const std::string& path) {
            return inserted(s.Pool().samples.RelistSample(path, true));
        };
        uni = std::make_unique<shell::UniMatrix>(state, *scenes);
        host = std::make_unique<shell::Host>(*uni);
        engine->SetComObject(host.get());
        if (uni->Main() != shell::UniMatrix::kStatusOk) {
            failure = "the program did not start on the default skin";
            return;
        }
        editor = static_cast<shell::kv_SampleEditor*>(scenes->Modules().sampleEditor);
        adapter->PushButton(adapter->ElementIndex("MA_EFFECTBAY"));
        if (editor == nullptr || scenes->Organizer().actualScene != "FXBOX") {
            failure = "the sample editor did not open";
            return;
        }
        const auto& table = scenes->Pool().samples.RecordTable;
        for (size_t i = 1; i < table.size() && packedFourBars == 0; ++i)
            if (table[i].recordNo != 0 && table[i].path.empty() && table[i].blockLength > 0 &&
                table[i].storedLength == 16.0f && table[i].stereoLeft == 0)
                packedFourBars = int32_t(i);
        if (packedFourBars == 0) {
            failure = "the pool has no packed 4-bar loop";
            return;
        }
        const std::string sixteen = SixteenBars();
        sixteenBars = sixteen.empty() ? 0 : scenes->Pool().samples.InsertSample(sixteen, true);
        if (sixteenBars == 0) failure = "the 16-bar loop could not join the pool";
    }
    ~Program() { engine->UnloadAll(); }

    void Pass() {
        uni->EditorPass();
        engine->MainLoop();
    }
    // False when the editor reported a failure.
    bool Drop(int32_t slot) {
        const shell::SampleRecord& r = scenes->Pool().samples.RecordTable[size_t(slot)];
        editor->TakeDropEvent(0, 0, r.displayName, slot);
        return editor->LastFailure().empty();
    }
    void Press(const char* element) { adapter->PushButton(adapter->ElementIndex(element)); }
};

// Never destroyed: the bridge's engine threads and the libraries it loaded
// may still be on their way out at exit. The scratch folder (a static of its
// own, made first) is removed all the same.
Program& TheProgram() {
    static Program* const p = new Program;
    return *p;
}

bool Ready(benchmark::State& state) {
    if (TheProgram().failure.empty()) return true;
    state.SkipWithError(TheProgram().failure.c_str());
    return false;
}

// The ticks the level log holds so far.
std::vector<int> Levels() {
    std::vector<int> out;
    std::ifstream in(LevelLog());
    for (int v = 0; in >> v;) out.push_back(v);
    return out;
}

// When the first tick after from was heard, while the program's loop goes on
// passing: a thread of its own watches the log, so a long pass (a paint of
// the scene) does not delay the moment seen. Nothing after two seconds.
std::optional<Clock::time_point> HeardAfter(Program& p, size_t from) {
    std::atomic<bool> done{false};
    std::optional<Clock::time_point> heard;
    std::thread watcher([&] {
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < end) {
            const std::vector<int> levels = Levels();
            for (size_t i = from; i < levels.size(); ++i)
                if (levels[i] > kHeard) {
                    heard = Clock::now();
                    done = true;
                    return;
                }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        done = true;
    });
    while (!done) {
        p.Pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    watcher.join();
    return heard;
}

// Passes the program's loop until the device has played nothing for 50 ms
// (a stopped output logs no ticks), so no tail of one round counts as the
// sound of the next.
void UntilQuiet(Program& p) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    size_t count = Levels().size();
    auto still = Clock::now();
    while (Clock::now() < end && Clock::now() - still < std::chrono::milliseconds(50)) {
        p.Pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const size_t now = Levels().size();
        if (now != count) {
            count = now;
            still = Clock::now();
        }
    }
}

void BM_PlayToSound(benchmark::State& state) {
    if (!Ready(state)) return;
    Program& p = TheProgram();
    double fastest = 1e9, slowest = 0, pressing = 0;
    for (auto _ : state) {
        UntilQuiet(p);
        if (!p.Drop(p.sixteenBars)) {
            state.SkipWithError(("the 16-bar loop did not load: " + p.editor->LastFailure()).c_str());
            break;
        }
        const size_t from = Levels().size();
        const auto start = Clock::now();
        p.Press("FX_PLAY");
        pressing += Seconds(Clock::now() - start);
        const std::optional<Clock::time_point> heard = HeardAfter(p, from);
        if (!heard) {
            state.SkipWithError("the loop was not heard");
            break;
        }
        const double took = Seconds(*heard - start);
        state.SetIterationTime(took);
        fastest = std::min(fastest, took);
        slowest = std::max(slowest, took);
        p.Press("FX_STOP");
        UntilQuiet(p);
    }
    state.counters["fastest_ms"] = fastest * 1000;
    state.counters["slowest_ms"] = slowest * 1000;
    // The part the press itself takes (the loop streamed, the player started).
    state.counters["press_ms"] = pressing * 1000 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_PlayToSound)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_PoolDrop(benchmark::State& state) {
    if (!Ready(state)) return;
    Program& p = TheProgram();
    const fs::path unpacked = fs::path(p.state.downloadFolder) / "zrkEditTemp1.wav";
    std::error_code ec;
    for (auto _ : state) {
        fs::remove(unpacked, ec);
        const bool loaded = p.Drop(p.packedFourBars);
        p.engine->MainLoop();
        if (!loaded || !fs::exists(unpacked)) {
            state.SkipWithError(("the packed loop did not load: " + p.editor->LastFailure()).c_str());
            break;
        }
    }
}
BENCHMARK(BM_PoolDrop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SaveWithEffects(benchmark::State& state) {
    if (!Ready(state)) return;
    Program& p = TheProgram();
    if (!p.Drop(p.packedFourBars)) return state.SkipWithError("the packed loop did not load");
    // Sox is given the same unpacked loop.
    const fs::path unpacked = fs::path(p.state.downloadFolder) / "zrkEditTemp1.wav";
    const std::string in = (Scratch().Path() / "in.wav").string(), out = (Scratch().Path() / "sox.wav").string();
    std::error_code ec;
    if (kv::test::RunProgram({"sox", "--version"}, true) < 0) return state.SkipWithError("sox is not installed");
    if (!fs::exists(unpacked)) return state.SkipWithError(("the unpacked loop is not at " + unpacked.string()).c_str());
    // The pool keeps the loop in one channel; the saved loop is stereo, so sox
    // gets the loop in two channels as well.
    if (kv::test::RunProgram({"sox", unpacked.string(), "-c", "2", in}, true) != 0)
        return state.SkipWithError("sox could not make the stereo input");
    const std::vector<std::string> sox = {"sox",  in,    out,   "equalizer", "1000", "1q",    "6",
                                          "echo", "0.8", "0.8", "400",       "0.4",  "reverb"};
    for (const char* on : {"FX_EQ_ON", "FX_ECHO_ON", "FX_REVERB_ON"}) {
        p.Press(on);
        if (p.adapter->GetButtonState(p.adapter->ElementIndex(on)) != "active")
            return state.SkipWithError((std::string(on) + " did not switch on").c_str());
    }
    Clock::duration ours{}, theirs{};
    int n = 0;
    std::uintmax_t saved = 0;
    for (auto _ : state) {
        p.editor->AskSampleName();
        const std::string name = "bench" + std::to_string(++n);
        const auto start = Clock::now();
        p.editor->DLT001_SampleName_Answer(1, name);
        const auto middle = Clock::now();
        if (!fs::exists(fs::path(p.state.UserDataFolder) / "EFFECSAV" / (name + ".wav"))) {
            state.SkipWithError("the edited loop was not saved");
            break;
        }
        if (kv::test::RunProgram(sox, true) != 0) {
            state.SkipWithError("sox failed");
            break;
        }
        saved = fs::file_size(fs::path(p.state.UserDataFolder) / "EFFECSAV" / (name + ".wav"), ec);
        ours += middle - start;
        theirs += Clock::now() - middle;
    }
    const double rounds = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ours_ms"] = Seconds(ours) / rounds * 1000;
    state.counters["sox_ms"] = Seconds(theirs) / rounds * 1000;
    state.counters["ratio"] = Seconds(theirs) > 0 ? Seconds(ours) / Seconds(theirs) : 0;
    // The saved loop's length: 4 bars and the effects' tail.
    state.counters["saved_s"] = double(saved > 44 ? saved - 44 : 0) / (4.0 * 44100);
    state.counters["sox_s"] = double(fs::file_size(out, ec)) / (4.0 * 44100);
    state.counters["in_s"] = double(fs::file_size(in, ec)) / (4.0 * 44100);
}
BENCHMARK(BM_SaveWithEffects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
