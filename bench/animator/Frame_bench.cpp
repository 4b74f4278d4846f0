// The animator's window at 1280 x 720 in a headless layer (llvmpipe): a
// frame of the default scene with the logo and the frame-rate text shown,
// the same frame read back for an export, and the realise pass after 40
// changed 256 x 256 textures.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/Scene.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

namespace {

using namespace kv;
using namespace kv::animator;

constexpr int kW = 1280, kH = 720;

// A background clip that sets up the default camera and light, as every sky
// does, and draws nothing else: its preview shows the logo as a sky's does.
// Without the camera the logo would be drawn through whatever matrices came
// before, not the frame the window shows.
class QuietBackground : public CParamOwner {
public:
    void GetGUID(KVGUID& out) override { out = KvId::Skybox; }
    IArrangeObj* Clone() override { return nullptr; }
    void DrawContent(RenderContext& rc) override { setup.Apply(rc); }
    CSceneSetup setup;
};

struct Rig {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer =
        std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(window::Size{kW, kH}), &clock);
    window::WindowId top = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, kW, kH), "scene", 0);
    std::unique_ptr<CAnimatorPlugin> module = std::make_unique<CAnimatorPlugin>(&clock);
    QuietBackground sky;

    Rig() {
        layer->Show(top, true);
        module->RealizeParam();  // the logo's default picture
        module->Window().Create(0, 0, kW, kH, window::HandleOf(layer->Ref(top)), 1, 1);
        module->Window().SetParam(KvId::ViewShowFPS, UniInt(1));
        module->GetPlayer()->Preview(nullptr, &sky);
    }
    ~Rig() {
        module.reset();
        layer.reset();
    }
};

void BM_ShownFrame(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.clock.Advance(16);
        rig.module->Window().Update();
    }
}
BENCHMARK(BM_ShownFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_ReadBackFrame(benchmark::State& state) {
    Rig rig;
    std::vector<std::uint8_t> pixels(std::size_t(kW) * 3 * kH);
    KvFramePixels frame{pixels.data(), pixels.size()};
    rig.module->Window().SetParam(KvId::ViewPixels, UniPointer(&frame));
    for (auto _ : state) {
        rig.clock.Advance(16);
        rig.module->Window().Update();
    }
}
BENCHMARK(BM_ReadBackFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_RealiseFortyTextures(benchmark::State& state) {
    Rig rig;
    CPicture picture;
    picture.Create(256, 256, 3, 1);
    picture.ClearPixels();
    std::vector<TextureRef> held;
    for (int i = 0; i < 40; ++i) held.emplace_back(rig.module->Window().Textures().CreateNode(picture, {}));
    rig.module->Window().Update();
    for (auto _ : state) {
        for (auto& t : held) t->SetPicture(picture);
        rig.module->Window().Update();
    }
}
BENCHMARK(BM_RealiseFortyTextures)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
