#include "console/windows/LayerWindows.h"

namespace kv::console {

LayerWindows::LayerWindows(Console& console, const KvConsoleHost& host) : console_(console), host_(host) {}

// The host ends its loop before the library goes: no pass is left to run.
LayerWindows::~LayerWindows() = default;

void LayerWindows::Ask(uint32_t work) {
    work_.fetch_or(work);
    if (!passPosted_.exchange(true)) host_.post(0, &LayerWindows::RunPass, this);
}

void LayerWindows::Open() { Ask(kOpen); }

void LayerWindows::LogChanged() { Ask(kLog); }

bool LayerWindows::RepaintWatch() {
    Ask(kWatch);
    return shown_.load();
}

void LayerWindows::ViewChanged() { Ask(kView); }

void LayerWindows::RunPass(void* self) { static_cast<LayerWindows*>(self)->Pass(); }

void LayerWindows::Pass() {
    passPosted_ = false;
    const uint32_t work = work_.exchange(0);
    if (!window_) window_ = std::make_unique<ConsoleWindow>(console_, *host_.layer, *host_.fonts);
    if ((work & kOpen) != 0 && console_.IsOpen() && !window_->Exists()) {
        window_->Create();
        StartTimer();
    }
    if (!window_->Exists()) {
        shown_ = false;
        return;
    }
    shown_ = true;
    if ((work & kView) != 0) window_->ApplyView();
    if ((work & kLog) != 0) window_->UpdateLog();
    if ((work & kWatch) != 0) window_->RepaintWatch();
}

void LayerWindows::StartTimer() {
    // One tick is on its way at a time; a window opened again finds it still
    // running.
    if (timerPosted_) return;
    timerPosted_ = true;
    host_.post(window_->TimerPeriod(), &LayerWindows::RunTimer, this);
}

void LayerWindows::RunTimer(void* self) {
    auto& w = *static_cast<LayerWindows*>(self);
    w.timerPosted_ = false;
    w.shown_ = w.window_ && w.window_->Exists();
    if (!w.shown_) return;
    w.window_->RepaintWatch();
    // The period is read each time: a new latency takes effect at the next tick.
    w.StartTimer();
}

}  // namespace kv::console
