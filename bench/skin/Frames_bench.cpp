// The rubber-band frame's update on a mouse move over an 800 x 600 scene,
// with its bars placed and the screen composed; and the resize grip's
// release over 10 scenes of 300 buttons each (hand-made, the size of a
// large skin): every scene scaled, every button moved, every scene painted.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/tests/HandMadeScenes.h"

using namespace kv::skin;
namespace window = kv::window;

namespace {

// Lets a benchmark place the pointer and hold a button by writing the two fields, which the
// overrides hand back whenever they are asked.
class PointerBackend : public window::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    window::Point CursorPos() const override { return at; }
    // The grip's frame follows only while a button is held.
    int32_t ButtonState() const override { return held; }
    window::Point at{0, 0};
    int32_t held = 0;
};

// Accepts every press and leaves the coordinates as they came, so a drag can start without the hit
// test of an ordinary element.
struct Grip : ZkElement {
    bool TakesItsme() const override { return true; }
    bool MausDownCheck(int32_t&, int32_t&, int32_t&, int32_t&, bool) override { return true; }
};

// The order of the members matters: the engine is built on the layer and the layer is given the
// clock's address, so they must be destroyed engine first, clock last. The backend pointer is only
// borrowed; the layer owns the object.
struct Skin {
    window::ManualClock clock{1000};
    PointerBackend* backend = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<ZkAppMaster2> engine;
    int32_t first = 0, grip = 0;

    explicit Skin(int32_t scenesWanted, int32_t buttonsPerScene) {
        auto b = std::make_unique<PointerBackend>(window::Size{1600, 1200});
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        engine = kv::skin::test::HandMadeEngine(*layer);
        kv::skin::test::HandMadeScenes scenes(*engine, *layer);
        for (int32_t s = 1; s <= scenesWanted; ++s) {
            const int32_t scene = scenes.AddScene("scene" + std::to_string(s), window::Rect::FromSize(0, 0, 800, 600));
            if (s == 1) first = scene;
            // Twenty buttons to a row, 40 apart and 30 down: k = 299 lands at 760, 420 and ends at
            // 796, 446, inside the 800 x 600 scene.
            for (int32_t k = 0; k < buttonsPerScene; ++k)
                scenes.AddElement(scene, std::make_unique<ZkElement>(), "e" + std::to_string(engine->Elements.size()),
                                  "BUTTON", window::Rect::FromSize((k % 20) * 40, (k / 20) * 30, 36, 26));
        }
        auto g = std::make_unique<Grip>();
        g->Resizer = true;
        // Read before the grip is added, because the list's size at that moment is the index the
        // grip will get.
        grip = int32_t(engine->Elements.size());
        scenes.AddElement(first, std::move(g), "grip", "BUTTON", window::Rect::FromSize(770, 570, 24, 24));
        engine->BuildActiveElementLists();
        engine->SceneWindows[size_t(first)]->LoadPictureBoxes();
        layer->SetRect(engine->Background().hWnd(), window::Rect::FromSize(0, 0, 800, 600));
        layer->Render();
    }
};

void BM_RubberBandUpdate(benchmark::State& state) {
    Skin skin(1, 0);
    ZkSceneWindow& scene = *skin.engine->SceneWindows[size_t(skin.first)];
    skin.engine->Scene_StartFrame(skin.first, 100, 100);
    // The pointer swings between two places 20 pixels apart, so every move gives the frame a new
    // width to lay out.
    const float xs[] = {400, 420};
    int n = 0;
    for (auto _ : state) {
        window::MouseEvent e;
        e.x = xs[n++ & 1];
        e.y = 300;
        scene.OnMouseMove(e);
        skin.layer->Render();
    }
    // Without this check a frame that never appeared would yield a fast but meaningless figure.
    if (!scene.Frame().BarsVisible()) state.SkipWithError("the frame did not show");
}
BENCHMARK(BM_RubberBandUpdate);

void BM_ResizerApply(benchmark::State& state) {
    Skin skin(10, 300);
    // Pointer positions for the drag, taken in turn, so that successive releases end at different
    // places and each has a resize to apply.
    const window::Point sizes[] = {{1000, 750}, {800, 600}};
    int n = 0;
    for (auto _ : state) {
        // The press and the drag are left out of the time; only the release and the screen's
        // composing are measured.
        state.PauseTiming();
        skin.backend->at = {790, 590};
        skin.engine->ElementMausDown(1, 0, 780, 580, "scene1", skin.first, skin.grip);
        skin.backend->at = sizes[n++ & 1];
        // The pointer is moved and the button held before MainLoop, since the frame follows only
        // then; the button is let go before MausUp ends the drag.
        skin.backend->held = window::kButtonLeft;
        skin.engine->MainLoop();
        skin.backend->held = 0;
        state.ResumeTiming();
        skin.engine->MausUp(1, 0, 780, 580, "scene1", skin.first);
        skin.layer->Render();
    }
    state.counters["elements"] = double(skin.engine->Elements.size() - 1);
}
BENCHMARK(BM_ResizerApply)->Unit(benchmark::kMillisecond);

}  // namespace
