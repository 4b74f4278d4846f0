// The clips of the animator items at 1280 x 720 in a headless layer
// (llvmpipe), each frame a beat on from the last: the mean frame and the
// 99th percentile (counter p99_ms) against the 16 ms of 60 frames a second.
// Beside them: reading and finishing a 50,000-face model, and growing an
// L-system to depth 6. Last, glxgears at the same size on an X server of the
// run's own (Xvfb, llvmpipe), and each scene's mean frame over its frame
// (counters NAME_ratio); glxgears comes with Debian's mesa-utils
// (deps/debian.txt): without it those rows are skipped.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/KvIds.h"
#include "content/animator/Models3ds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/ChunkStream.h"
#include "modules/animator/clips/LSystemMesh.h"
#include "modules/animator/models/3dsModel.h"
#include "modules/animator/models/3dsReader.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/RunProgram.h"

namespace {

using namespace kv;
using namespace kv::animator;

// The scenes' window and glxgears share this size, so the ratios at the end compare frames of
// equally many pixels.
constexpr int kW = 1280, kH = 720;
// One rule text for two rows: BM_Growth draws it at depth 4, BM_GrowDepthSix only builds its mesh
// at depth 6.
constexpr const char* kGrowth = "#(3,0,0,0,300,0,0,0,1000,0,0,0,1,1,1)*(1,1,0,0,3,-40,-30,0,40,-30,0,0,40,0)";

// A scene's window, module and objects. The clock comes first because the layer and the module
// keep its address, so it must outlive both. Nothing here advances it: what moves a scene on is
// the beat that Frames seeks.
struct Rig {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer =
        std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(window::Size{kW, kH}), &clock);
    window::WindowId top = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, kW, kH), "scene", 0);
    std::unique_ptr<CAnimatorPlugin> module = std::make_unique<CAnimatorPlugin>(&clock);
    // Plain pointers from the module's Create calls, kept so that the destructor can hand each one
    // back to the module.
    std::vector<IArrangeObj*> tracks, clips;
    std::vector<IPropertyObj*> props;

    Rig() {
        layer->Show(top, true);
        const std::string resources = std::string(KV_ANIMATOR_RESOURCES);
        const std::string pictures = resources + "/textures.erf";
        // Both paths are set before RealizeParam and before a scene asks for pictures by name
        // through Bind.
        module->SetParam(KvId::ResourceFile, UniText(pictures.c_str()));
        module->SetParam(KvId::ObjectPathname, UniText(resources.c_str()));
        module->RealizeParam();
        module->Window().Create(0, 0, kW, kH, window::HandleOf(layer->Ref(top)), 1, 1);
    }
    ~Rig() {
        // The tracks let go of their clips first, so neither side still refers to the other when
        // the clips and then the tracks are destroyed. The properties go after the clips they were
        // bound to.
        for (IArrangeObj* t : tracks) t->RemoveAllChildren();
        for (IArrangeObj* c : clips) module->DestroyArrangeObj(c);
        for (IArrangeObj* t : tracks) module->DestroyArrangeObj(t);
        for (IPropertyObj* p : props) module->DestroyPropertyObj(p);
        // The module goes before the layer, because its window was created inside the layer's top
        // window.
        module.reset();
        layer.reset();
    }
    // Each call makes a track of its own for the one clip and records both for the destructor. The
    // caller gets the clip to set up but does not own it.
    IArrangeObj* Clip(const KVGUID& track, const KVGUID& kind) {
        IArrangeObj* t = module->CreateArrangeObj(track);
        module->InsertArrangeObj(t, -1);
        tracks.push_back(t);
        IArrangeObj* c = module->CreateArrangeObj(kind);
        clips.push_back(c);
        // The 1e6 lies far beyond the last beat a row of 200 frames reaches, 9.95.
        t->InsertArrangeObj(c, 0.0, 1e6, 0.0);
        return c;
    }
    // The property stays in props until the rig ends, so the clip can use it for the whole row.
    void Bind(IArrangeObj* clip, const KVGUID& slot, const char* picture) {
        IPropertyObj* p = module->CreatePropertyObj(KvId::Texture, picture);
        props.push_back(p);
        clip->SetPropertyObj(slot, p);
    }
};

// Each scene's mean frame in milliseconds, by its row's name, for the ratios.
std::map<std::string, double> g_means;

// Runs one scene's frames and leaves two results: the p99_ms counter and the mean in g_means,
// which BM_ScenesToGlxgears reads later. Both come from the clock read around Update, while the
// row's own time also includes the Seek and the bookkeeping.
void Frames(benchmark::State& state, Rig& rig, const std::string& scene) {
    rig.module->GetPlayer()->Play(1);
    std::vector<double> ms;
    double beat = 0.0;
    for (auto _ : state) {
        rig.module->GetPlayer()->Seek(beat, MM_BEGIN);
        // 200 frames thus run from beat 0 to 199 * 0.05 = 9.95.
        beat += 0.05;
        const auto start = std::chrono::steady_clock::now();
        rig.module->Window().Update();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // Without a frame there is no element to index and no count to divide by; the scene then gets
    // no entry and no ratio.
    if (ms.empty()) return;
    // With 200 sorted times the index is 200 * 99 / 100 = 198, the second slowest frame; with a
    // single time it is 0.
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    double sum = 0.0;
    for (double m : ms) sum += m;
    // Assigned, not added: if a row runs again, its last mean stands.
    g_means[scene] = sum / double(ms.size());
}

void BM_Sky(benchmark::State& state) {
    Rig rig;
    IArrangeObj* sky = rig.Clip(KvId::BackgroundTrack, KvId::Skybox);
    const char* faces[] = {"SKY1_FRONT", "SKY1_LEFT", "SKY1_BACK", "SKY1_RIGHT", "SKY1_TOP", "SKY1_BOTTOM"};
    const KVGUID* slots[] = {&KvId::Texture1, &KvId::Texture2, &KvId::Texture3,
                             &KvId::Texture4, &KvId::Texture5, &KvId::Texture6};
    // Faces and slots pair up by index, so the two arrays must keep the same order.
    for (int i = 0; i < 6; ++i) rig.Bind(sky, *slots[i], faces[i]);
    rig.Bind(sky, KvId::TextureSprite, "GLOW");
    sky->SetParam(KvId::LightUseSprite, UniInt(1));
    sky->SetParam(KvId::CameraFunction, UniInt(1));
    sky->SetParam(KvId::LightFunction, UniInt(1));
    Frames(state, rig, "Sky");
}
BENCHMARK(BM_Sky)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Wall(benchmark::State& state) {
    Rig rig;
    IArrangeObj* wall = rig.Clip(KvId::BackgroundTrack, KvId::Skywall);
    rig.Bind(wall, KvId::Texture1, "WALL1");
    wall->SetParam(KvId::SkywallLayerCnt, UniInt(2));
    Frames(state, rig, "Wall");
}
BENCHMARK(BM_Wall)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Flow(benchmark::State& state) {
    Rig rig;
    IArrangeObj* flow = rig.Clip(KvId::BackgroundTrack, KvId::AniFluids);
    flow->SetParam(KvId::CameraFunction, UniInt(2));
    flow->SetParam(KvId::LightFunction, UniInt(4));
    Frames(state, rig, "Flow");
}
BENCHMARK(BM_Flow)->Unit(benchmark::kMillisecond)->Iterations(200);

// The shared body of the Cube and Spinner rows. A null texture means that no picture is bound.
void BM_Model(benchmark::State& state, const char* scene, const char* file, const char* texture, double speed) {
    Rig rig;
    IArrangeObj* model = rig.Clip(KvId::ObjectTrack, KvId::_3DSClip);
    model->SetParam(KvId::Filename, UniText(file));
    model->SetParam(KvId::ScaleFactor, UniDouble(20.0));
    model->SetParam(KvId::_3DSSpeed, UniDouble(speed));
    // Realised once the file, scale and speed are set, and before Frames starts, so work done here
    // is in no frame's time.
    model->RealizeParam();
    if (texture != nullptr) rig.Bind(model, KvId::Texture1, texture);
    Frames(state, rig, scene);
}
// The first Cube names the row, BM_Model/Cube; the quoted one is the scene argument, which becomes
// the key in g_means and so the counter Cube_ratio.
BENCHMARK_CAPTURE(BM_Model, Cube, "Cube", "cube.3ds", "CHECKER", 1.0)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_Model, Spinner, "Spinner", "spinner.3ds", nullptr, 4.0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_Stars(benchmark::State& state) {
    Rig rig;
    IArrangeObj* stars = rig.Clip(KvId::ObjectTrack, KvId::VezezeVazev);
    rig.Bind(stars, KvId::Texture1, "GLOW");
    Frames(state, rig, "Stars");
}
BENCHMARK(BM_Stars)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Tubes(benchmark::State& state) {
    Rig rig;
    IArrangeObj* tubes = rig.Clip(KvId::ObjectTrack, KvId::VimbarTunnel);
    rig.Bind(tubes, KvId::Texture1, "FLESH");
    Frames(state, rig, "Tubes");
}
BENCHMARK(BM_Tubes)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Growth(benchmark::State& state) {
    Rig rig;
    IArrangeObj* growth = rig.Clip(KvId::ObjectTrack, KvId::VimbarLSystem);
    growth->SetParam(KvId::FunctionNo, UniText(kGrowth));
    growth->SetParam(KvId::VimbarLSysDepth, UniInt(4));
    // As in BM_Model, this follows the parameters and stays outside the timed frames.
    growth->RealizeParam();
    rig.Bind(growth, KvId::Texture1, "METAL");
    Frames(state, rig, "Growth");
}
BENCHMARK(BM_Growth)->Unit(benchmark::kMillisecond)->Iterations(200);

// 250 x 100 quads: 50,000 faces, smoothed.
void BM_LoadLargeModel(benchmark::State& state) {
    // Built once before the loop, so only reading and finishing are timed.
    const std::vector<std::uint8_t> file = content::SphereModel(250, 100);
    for (auto _ : state) {
        // Stream, reader and model are new each round: reading starts at the first byte and
        // nothing carries over from the round before.
        MemoryChunkStream stream(file);
        C3dsReader reader;
        C3dsModel model;
        reader.Read(stream, model);
        model.Finish();
        benchmark::DoNotOptimize(model.Meshes().front().faces.size());
    }
}
BENCHMARK(BM_LoadLargeModel)->Unit(benchmark::kMillisecond);

void BM_GrowDepthSix(benchmark::State& state) {
    for (auto _ : state) {
        // No rig is needed, since only the mesh is built; a new one each round makes every round
        // grow from nothing.
        CLSystemMesh mesh;
        mesh.Build(kGrowth, 6);
        benchmark::DoNotOptimize(mesh.Triangles().size());
    }
}
BENCHMARK(BM_GrowDepthSix)->Unit(benchmark::kMillisecond);

// glxgears at 1280 x 720 on an X server of its own; it prints its frames
// every five seconds, and the third report (after ten seconds of warming)
// counts. Neither it nor the scenes wait for a refresh: both rows count the
// work of a frame. The server and glxgears get the display in their own
// environment, so the headless rows above never see it.
std::optional<double> GlxgearsFrameMs() {
    using namespace std::chrono_literals;
    // The server picks a free display itself and writes its number out:
    // another server of the machine is never taken for ours.
    char numberFile[] = "/tmp/kv-xvfb-XXXXXX";
    // mkstemp writes the unique name over the X's, which is why the name is a writable array.
    const int numberFd = mkstemp(numberFile);
    if (numberFd < 0) return std::nullopt;
    const std::string screen = std::to_string(kW) + "x" + std::to_string(kH) + "x24";
    // Xvfb writes its display number to descriptor 1, which is directed into the number file.
    const pid_t server =
        kv::test::StartProgram({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, numberFd);
    close(numberFd);
    std::string display;
    // Looks for up to 200 * 25 ms = 5 s. While the file is still empty fscanf matches nothing and
    // the next look tries again.
    for (int i = 0; i < 200 && server > 0 && display.empty(); ++i) {
        std::this_thread::sleep_for(25ms);
        std::FILE* f = std::fopen(numberFile, "r");
        if (f == nullptr) continue;
        int number = -1;
        if (std::fscanf(f, "%d", &number) == 1 && number >= 0) {
            display = std::to_string(number);
            display.insert(display.begin(), ':');
        }
        std::fclose(f);
    }
    unlink(numberFile);
    // No number came in time: a server that did start is ended and reaped before giving up.
    if (display.empty()) {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        return std::nullopt;
    }
    char name[] = "/tmp/kv-glxgears-XXXXXX";
    const int fd = mkstemp(name);
    std::optional<double> frameMs;
    if (fd >= 0) {
        const pid_t gears = kv::test::StartProgram({"env", "DISPLAY=" + display, "vblank_mode=0", "glxgears",
                                                    "-geometry", std::to_string(kW) + "x" + std::to_string(kH)},
                                                   fd);
        // Up to 400 * 50 ms = 20 s, enough for the third report at about 15 s. Each look reads the
        // file from the top, so the reports are counted anew.
        for (int i = 0; i < 400 && gears > 0 && !frameMs; ++i) {
            std::this_thread::sleep_for(50ms);
            std::FILE* f = std::fopen(name, "r");
            if (f == nullptr) continue;
            char line[256];
            int reports = 0;
            while (std::fgets(line, sizeof line, f) != nullptr) {
                double frames = 0, seconds = 0, rate = 0;
                // Lines of another form do not match and are not counted. A third report of 250
                // FPS gives 1000 / 250 = 4 ms a frame.
                if (std::sscanf(line, "%lf frames in %lf seconds = %lf FPS", &frames, &seconds, &rate) == 3 &&
                    ++reports == 3 && rate > 0)
                    frameMs = 1000.0 / rate;
            }
            std::fclose(f);
        }
        if (gears > 0) {
            kill(gears, SIGTERM);
            waitpid(gears, nullptr, 0);
        }
        close(fd);
        unlink(name);
    }
    // The server's pid is above 0 here, because display is filled only in a loop that requires it.
    // That matters: kill with -1 would signal every process this user may signal.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return frameMs;
}

// Milliseconds a frame; stays empty until BM_Glxgears has run and found a rate.
std::optional<double> g_gears;

void BM_Glxgears(benchmark::State& state) {
    if (std::system("command -v glxgears >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0) {
        state.SkipWithError("glxgears or Xvfb is not installed (Debian packages mesa-utils, xvfb)");
        return;
    }
    for (auto _ : state) {
        g_gears = GlxgearsFrameMs();
        if (!g_gears) {
            state.SkipWithError("glxgears reported no frame rate");
            return;
        }
        // The row reports glxgears' frame, not the seconds spent waiting for it. SetIterationTime
        // takes seconds, so 4 ms is passed as 0.004.
        state.SetIterationTime(*g_gears / 1000.0);
    }
}
BENCHMARK(BM_Glxgears)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Each scene's mean frame over glxgears' frame of the same run.
void BM_ScenesToGlxgears(benchmark::State& state) {
    // Nothing to time here; the library expects a row to run its loop through.
    for (auto _ : state) benchmark::DoNotOptimize(g_gears);
    // Either can be missing when a filter leaves rows out or glxgears gave no rate.
    if (!g_gears || g_means.empty()) {
        state.SkipWithError("the glxgears row or the scenes did not run");
        return;
    }
    state.counters["glxgears_ms"] = *g_gears;
    // Below 1 the scene's frame is quicker than glxgears': 6 ms against 4 ms gives 1.5.
    for (const auto& [name, ms] : g_means) state.counters[name + "_ratio"] = ms / *g_gears;
}
// Registered last because rows run in the order of registration, and this one needs the results of
// those above.
BENCHMARK(BM_ScenesToGlxgears)->Iterations(1);

}  // namespace
