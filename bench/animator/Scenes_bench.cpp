// The clips of the animator items at 1280 x 720 in a headless layer
// (llvmpipe), each frame a beat on from the last: the mean frame and the
// 99th percentile (counter p99_ms) against the 16 ms of 60 frames a second.
// Beside them: reading and finishing a 50,000-face model, and growing an
// L-system to depth 6.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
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

namespace {

using namespace kv;
using namespace kv::animator;

constexpr int kW = 1280, kH = 720;
constexpr const char* kGrowth = "#(3,0,0,0,300,0,0,0,1000,0,0,0,1,1,1)*(1,1,0,0,3,-40,-30,0,40,-30,0,0,40,0)";

struct Rig {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer =
        std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(window::Size{kW, kH}), &clock);
    window::WindowId top = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, kW, kH), "scene", 0);
    std::unique_ptr<CAnimatorPlugin> module = std::make_unique<CAnimatorPlugin>(&clock);
    std::vector<IArrangeObj*> tracks, clips;
    std::vector<IPropertyObj*> props;

    Rig() {
        layer->Show(top, true);
        const std::string resources = std::string(KV_ANIMATOR_RESOURCES);
        const std::string pictures = resources + "/textures.erf";
        module->SetParam(KvId::ResourceFile, UniText(pictures.c_str()));
        module->SetParam(KvId::ObjectPathname, UniText(resources.c_str()));
        module->RealizeParam();
        module->Window().Create(0, 0, kW, kH, window::HandleOf(layer->Ref(top)), 1, 1);
    }
    ~Rig() {
        for (IArrangeObj* t : tracks) t->RemoveAllChildren();
        for (IArrangeObj* c : clips) module->DestroyArrangeObj(c);
        for (IArrangeObj* t : tracks) module->DestroyArrangeObj(t);
        for (IPropertyObj* p : props) module->DestroyPropertyObj(p);
        module.reset();
        layer.reset();
    }
    IArrangeObj* Clip(const KVGUID& track, const KVGUID& kind) {
        IArrangeObj* t = module->CreateArrangeObj(track);
        module->InsertArrangeObj(t, -1);
        tracks.push_back(t);
        IArrangeObj* c = module->CreateArrangeObj(kind);
        clips.push_back(c);
        t->InsertArrangeObj(c, 0.0, 1e6, 0.0);
        return c;
    }
    void Bind(IArrangeObj* clip, const KVGUID& slot, const char* picture) {
        IPropertyObj* p = module->CreatePropertyObj(KvId::Texture, picture);
        props.push_back(p);
        clip->SetPropertyObj(slot, p);
    }
};

void Frames(benchmark::State& state, Rig& rig) {
    rig.module->GetPlayer()->Play(1);
    std::vector<double> ms;
    double beat = 0.0;
    for (auto _ : state) {
        rig.module->GetPlayer()->Seek(beat, MM_BEGIN);
        beat += 0.05;
        const auto start = std::chrono::steady_clock::now();
        rig.module->Window().Update();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_Sky(benchmark::State& state) {
    Rig rig;
    IArrangeObj* sky = rig.Clip(KvId::BackgroundTrack, KvId::Skybox);
    const char* faces[] = {"SKY1_FRONT", "SKY1_LEFT", "SKY1_BACK", "SKY1_RIGHT", "SKY1_TOP", "SKY1_BOTTOM"};
    const KVGUID* slots[] = {&KvId::Texture1, &KvId::Texture2, &KvId::Texture3,
                             &KvId::Texture4, &KvId::Texture5, &KvId::Texture6};
    for (int i = 0; i < 6; ++i) rig.Bind(sky, *slots[i], faces[i]);
    rig.Bind(sky, KvId::TextureSprite, "GLOW");
    sky->SetParam(KvId::LightUseSprite, UniInt(1));
    sky->SetParam(KvId::CameraFunction, UniInt(1));
    sky->SetParam(KvId::LightFunction, UniInt(1));
    Frames(state, rig);
}
BENCHMARK(BM_Sky)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Wall(benchmark::State& state) {
    Rig rig;
    IArrangeObj* wall = rig.Clip(KvId::BackgroundTrack, KvId::Skywall);
    rig.Bind(wall, KvId::Texture1, "WALL1");
    wall->SetParam(KvId::SkywallLayerCnt, UniInt(2));
    Frames(state, rig);
}
BENCHMARK(BM_Wall)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Flow(benchmark::State& state) {
    Rig rig;
    IArrangeObj* flow = rig.Clip(KvId::BackgroundTrack, KvId::AniFluids);
    flow->SetParam(KvId::CameraFunction, UniInt(2));
    flow->SetParam(KvId::LightFunction, UniInt(4));
    Frames(state, rig);
}
BENCHMARK(BM_Flow)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Model(benchmark::State& state, const char* file, const char* texture, double speed) {
    Rig rig;
    IArrangeObj* model = rig.Clip(KvId::ObjectTrack, KvId::_3DSClip);
    model->SetParam(KvId::Filename, UniText(file));
    model->SetParam(KvId::ScaleFactor, UniDouble(20.0));
    model->SetParam(KvId::_3DSSpeed, UniDouble(speed));
    model->RealizeParam();
    if (texture != nullptr) rig.Bind(model, KvId::Texture1, texture);
    Frames(state, rig);
}
BENCHMARK_CAPTURE(BM_Model, Cube, "cube.3ds", "CHECKER", 1.0)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(BM_Model, Spinner, "spinner.3ds", nullptr, 4.0)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Stars(benchmark::State& state) {
    Rig rig;
    IArrangeObj* stars = rig.Clip(KvId::ObjectTrack, KvId::VezezeVazev);
    rig.Bind(stars, KvId::Texture1, "GLOW");
    Frames(state, rig);
}
BENCHMARK(BM_Stars)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Tubes(benchmark::State& state) {
    Rig rig;
    IArrangeObj* tubes = rig.Clip(KvId::ObjectTrack, KvId::VimbarTunnel);
    rig.Bind(tubes, KvId::Texture1, "FLESH");
    Frames(state, rig);
}
BENCHMARK(BM_Tubes)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Growth(benchmark::State& state) {
    Rig rig;
    IArrangeObj* growth = rig.Clip(KvId::ObjectTrack, KvId::VimbarLSystem);
    growth->SetParam(KvId::FunctionNo, UniText(kGrowth));
    growth->SetParam(KvId::VimbarLSysDepth, UniInt(4));
    growth->RealizeParam();
    rig.Bind(growth, KvId::Texture1, "METAL");
    Frames(state, rig);
}
BENCHMARK(BM_Growth)->Unit(benchmark::kMillisecond)->Iterations(200);

// 250 x 100 quads: 50,000 faces, smoothed.
void BM_LoadLargeModel(benchmark::State& state) {
    const std::vector<std::uint8_t> file = content::SphereModel(250, 100);
    for (auto _ : state) {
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
        CLSystemMesh mesh;
        mesh.Build(kGrowth, 6);
        benchmark::DoNotOptimize(mesh.Triangles().size());
    }
}
BENCHMARK(BM_GrowDepthSix)->Unit(benchmark::kMillisecond);

}  // namespace
