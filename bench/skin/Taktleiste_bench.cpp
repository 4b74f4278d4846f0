// The bar ruler's PlayMe on a main-loop pass where the step does not change
// (the common case: the loop runs far more often than the 16 steps of a bar
// go by), and for comparison one where every call lights a new step. The
// ruler runs on the layer's manual clock; its 16 step buttons are bare
// elements whose painting costs nothing, so the ruler's own work is measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "kv/skin/transfer.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/widgets/ZkTaktleiste.h"
#include "testing/OwnElements.h"

using namespace kv::skin;
namespace window = kv::window;

namespace {

struct Step : ZkElement {
    void CreateElement(ZkElementContext& c) override { CopyTransferToElement(*this, *c.record); }
    void PaintSilent(int32_t& s) override { benchmark::DoNotOptimize(BStatus = s); }
};

struct Ruler {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<ZkAppMaster2> engine;
    ZkTaktleiste* ruler = nullptr;

    Ruler() {
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(window::Size{800, 600}),
                                                      &clock);
        SkinPlatform p;
        p.layer = layer.get();
        p.libraryFolder = std::filesystem::temp_directory_path();
        p.elementFactory = kv::test::OwnElements([](const ZkTransferbutton& r) -> std::unique_ptr<ZkElement> {
            if (r.Buttonsubtyp == "TAKTLEISTE") return std::make_unique<ZkTaktleiste>();
            return std::make_unique<Step>();
        });
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
        ZkAppMaster2& e = *engine;
        e.SceneStates.resize(1);
        e.SceneRecords.resize(1);
        e.ElementRecords.resize(1);
        e.ApplicationRecord.BPM = 120;
        auto add = [&](const std::string& name, const std::string& keyword) {
            auto r = std::make_unique<ZkTransferbutton>();
            r->buttonname = name;
            r->Buttonsubtyp = keyword;
            e.ElementRecords.push_back(std::move(r));
            const int32_t i = int32_t(e.ElementRecords.size()) - 1;
            e.ElementRecordsByName.Add(name, e.ElementRecords.back().get());
            e.ElementIndexByName.Add(name, i);
            return e.ElementRecords.back().get();
        };
        ZkTransferbutton* rulerRecord = nullptr;
        std::vector<std::pair<std::string, std::string>> specials;
        for (int i = 1; i <= 16; ++i) {
            char n[16];
            std::snprintf(n, sizeof n, "%02d", i);
            add(std::string("TK_") + n, "BUTTON");
            specials.emplace_back(std::string("takt") + n, std::string("TK_") + n);
        }
        rulerRecord = add("TK_RULER", "TAKTLEISTE");
        for (const auto& [n, v] : specials) rulerRecord->AddSpecial(n, v);
        rulerRecord->AddSpecial("BPM", "120");
        e.CreateElements();
        ruler = dynamic_cast<ZkTaktleiste*>(e.GetElement("TK_RULER"));
        ruler->StartMe(0);
    }
};

void BM_RulerPlayMeSameStep(benchmark::State& state) {
    Ruler r;
    r.ruler->PlayMe();
    for (auto _ : state) r.ruler->PlayMe();
    state.counters["lit"] = r.ruler->LitStep();
}
BENCHMARK(BM_RulerPlayMeSameStep);

void BM_RulerPlayMeNewStep(benchmark::State& state) {
    Ruler r;
    for (auto _ : state) {
        r.clock.Advance(125);
        r.ruler->PlayMe();
    }
}
BENCHMARK(BM_RulerPlayMeNewStep);

void BM_RulerPlayMeExternSameStep(benchmark::State& state) {
    Ruler r;
    double t = 0.0;
    for (auto _ : state) {
        r.ruler->PlayMeExtern(t, 4.0);
        t = t < 0.2 ? t + 1e-6 : 0.0;
    }
}
BENCHMARK(BM_RulerPlayMeExternSameStep);

}  // namespace
