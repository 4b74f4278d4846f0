// The message box on a private X desktop (Xvfb and openbox): from the show
// to the first frame of its face on the screen, beside xmessage from spawn to
// its mapped window in the same run (the ratio is the box's time over
// xmessage's); and the host's callback ticks a second while a box shows (the
// design interval of 25 ms gives 40).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/FontLibrary.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/dialogs/BoxWindow.h"
#include "skin/dialogs/ZkMessagebox2.h"
#include "skin/engine/ZkCommunicationObject.h"
#include "testing/RunProgram.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace {

using Clock = std::chrono::steady_clock;
using namespace kv;

constexpr uint32_t kBoxFace = 0x3A3D42;  // the flat face of a box without pictures

kv::test::XDesktop& Desk() {
    static kv::test::XDesktop desk;
    return desk;
}

struct Boxes {
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::shared_ptr<skin::LayerModalPump> pump;
    Boxes() {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        pump = std::make_shared<skin::LayerModalPump>(*layer, fonts);
    }
};

// Runs step on every tick; step answers true to close the box.
class TickHost final : public skin::ZkCommunicationObject {
public:
    explicit TickHost(std::function<bool()> step) : step_(std::move(step)) {}
    void TimerCallbackEvent() override {
        ++ticks;
        if (step_()) closeNow = true;
    }
    int ticks = 0;
    bool closeNow = false;

private:
    std::function<bool()> step_;
};

bool Ready(benchmark::State& state) {
    if (__lsan_disable) __lsan_disable();
    if (!Desk().Running()) {
        state.SkipWithError(("no X desktop: " + Desk().Why()).c_str());
        return false;
    }
    return true;
}

void BM_MessageBoxShowToFirstFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Boxes b;
    for (auto _ : state) {
        skin::ZkMessagebox2 box(b.pump, b.pump->Measurer());
        box.InitSkinMessagebox("");
        Clock::time_point shown{};
        TickHost host([&] {
            const window::WindowId w = b.pump->Window();
            if (w == window::kNoWindow) return false;
            const gfx2d::Rect r = b.layer->ScreenRect(w);
            if (Desk().GetPixel(r.left + 3, r.top + 3) != kBoxFace) return false;
            shown = Clock::now();
            b.layer->Destroy(w);  // ends the box's pump
            return true;
        });
        // Ticks as often as the pump turns, so the frame is seen when it is there.
        box.Set_ModalTimer_CallBackObject(&host, 1);
        const Clock::time_point start = Clock::now();
        box.ShowSkinMessagebox("Question", "Save the song?", "Yes", "No");
        if (shown == Clock::time_point{}) {
            state.SkipWithError("the box never showed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
}
BENCHMARK(BM_MessageBoxShowToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_XmessageSpawnToMapped(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) {
        const size_t before = Desk().Stacking().size();
        const Clock::time_point start = Clock::now();
        const pid_t pid = kv::test::StartProgram({"xmessage", "-buttons", "Yes,No", "Save the song?"});
        if (pid == 0) {
            state.SkipWithError("xmessage did not start (Debian package x11-utils)");
            return;
        }
        const bool mapped = kv::test::XDesktop::Until([&] { return Desk().Stacking().size() > before; }, [] {});
        const Clock::time_point end = Clock::now();
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        kv::test::XDesktop::Until([&] { return Desk().Stacking().size() == before; }, [] {});
        if (!mapped) {
            state.SkipWithError("xmessage's window never came");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_XmessageSpawnToMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TicksPerSecondDuringAShow(benchmark::State& state) {
    if (!Ready(state)) return;
    Boxes b;
    double ticksPerSecond = 0;
    for (auto _ : state) {
        skin::ZkMessagebox2 box(b.pump, b.pump->Measurer());
        box.InitSkinMessagebox("");
        Clock::time_point first{};
        int counted = 0;
        TickHost host([&] {
            if (first == Clock::time_point{}) first = Clock::now();
            const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
            if (seconds < 1.0) return false;
            counted = host.ticks - 1;
            ticksPerSecond = counted / seconds;
            b.layer->Destroy(b.pump->Window());
            return true;
        });
        box.Set_ModalTimer_CallBackObject(&host);
        box.ShowSkinMessagebox("Question", "Save the song?", "Yes", "No");
    }
    state.counters["ticks_per_s"] = ticksPerSecond;
}
BENCHMARK(BM_TicksPerSecondDuringAShow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
