/*
 * Holds the state that the widgets of all frames share: the window map, mouse capture, hover,
 * focus, the pending drag, timers and deferred commands. One pass of PumpMessages lets the layer
 * deliver its events, then runs the due timers and at most one deferred command; Tick does the
 * same without the layer's pump, and MsUntilDue tells how long the next pass can wait. The lists
 * and fields hold plain pointers to widgets, so ForgetWidget has to be called for a widget before
 * it goes away.
 */
#include "activex/waveeditor/toolkit/Toolkit.h"

#include <algorithm>

#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/Widget.h"
#include "platform/window/WindowLayer.h"

namespace kv::toolkit {

using window::CursorKind;

Toolkit::Toolkit(window::WindowLayer& layer) : layer_(layer) {}

Toolkit::~Toolkit() {
    HideTooltip();
    // Frames (and their trees) that are still open close with the toolkit,
    // so no widget keeps a pointer to it.
    while (!windows_.empty()) {
        // Frame and id are copied first because OnDestroy may already remove the entry. Unmapping
        // an id that is gone does nothing, and doing it here makes the list shrink on every turn,
        // so the loop ends.
        FrameWindow* frame = windows_.front().second;
        const window::WindowId id = windows_.front().first;
        frame->OnDestroy();
        UnmapWindow(id);
    }
}

uint32_t Toolkit::NowMs() const { return layer_.NowMs(); }

void Toolkit::MapWindow(window::WindowId id, FrameWindow* frame) {
    KV_ASSERT_THREAD(ui_);
    for (auto& entry : windows_)
        if (entry.first == id) {
            // An id is held once: mapping it again replaces the frame and keeps its place in the
            // list.
            entry.second = frame;
            return;
        }
    windows_.emplace_back(id, frame);
}

void Toolkit::UnmapWindow(window::WindowId id) {
    std::erase_if(windows_, [id](const auto& entry) { return entry.first == id; });
}

FrameWindow* Toolkit::FindWindow(window::WindowId id) const {
    for (const auto& entry : windows_)
        if (entry.first == id) return entry.second;
    return nullptr;
}

void Toolkit::NoteWindowDestroyed() {
    // Looks only at the map, so the window has to be unmapped before this call for the last one to
    // set the quit flag that PumpMessages returns.
    if (windows_.empty()) quit_ = true;
}

void Toolkit::CaptureMouse(Widget* widget) {
    Widget* windowed = widget != nullptr ? widget->WindowWidget() : nullptr;
    // The layer can capture only for a window, so a windowless child captures through its frame,
    // and captured_ remembers which widget is meant.
    if (auto* frame = dynamic_cast<FrameWindow*>(windowed); frame != nullptr && frame->GetWindowId() != 0)
        layer_.SetCapture(frame->GetWindowId());
    captured_ = widget;
}

void Toolkit::ReleaseMouse() {
    // The layer is asked only while a widget is recorded, so a second call leaves it alone.
    if (captured_ != nullptr) layer_.ReleaseCapture();
    captured_ = nullptr;
}

void Toolkit::ForgetWidget(Widget* widget) {
    if (captured_ == widget) ReleaseMouse();
    if (hovered_ == widget) hovered_ = nullptr;
    if (hoveredWindow_ == widget) hoveredWindow_ = nullptr;
    if (focus_ == widget) focus_ = nullptr;
    if (tooltipWidget_ == widget || tooltipHost_ == widget) HideTooltip();
    KillWidgetTimers(widget);
    // Commands still queued for the widget are dropped, or RunOneDeferred would call through a
    // dead pointer.
    std::erase_if(deferred_, [widget](const Deferred& d) { return d.receiver == widget; });
    // A drag whose source goes ends without any drop.
    if (dragPending_ && dragSource_ == widget) {
        dragSource_ = nullptr;
        dragPending_ = false;
        dragData_.Clear();
        dragAccepted_ = false;
        dragTarget_ = nullptr;
    } else if (dragTarget_ == widget) {
        // When only the target goes, the drag stays pending and just loses that target and its
        // acceptance.
        dragAccepted_ = false;
        dragTarget_ = nullptr;
    }
}

CursorKind Toolkit::CursorOfShape(int32_t index) {
    static constexpr CursorKind kTable[kCursorShapes] = {
        CursorKind::Arrow,    CursorKind::WaitArrow, CursorKind::Wait,      CursorKind::WaitArrow,
        CursorKind::SizeAll,  CursorKind::SizeWE,    CursorKind::SizeNS,    CursorKind::SizeNESW,
        CursorKind::SizeNWSE, CursorKind::IBeam,     CursorKind::Crosshair, CursorKind::Arrow,
        CursorKind::Arrow,    CursorKind::No,        CursorKind::Arrow,     CursorKind::Arrow,
        CursorKind::Arrow,  // help: the arrow, there is no system help pointer
        CursorKind::Hidden,   CursorKind::Hidden,    CursorKind::Hidden,    CursorKind::Hidden,
        CursorKind::Hidden,   CursorKind::Hidden,    CursorKind::Hidden,    CursorKind::Hidden};
    // An index outside the table gives the arrow here, whereas SetCursorShape ignores it and
    // leaves the pointer as it is.
    return index >= 0 && index < kCursorShapes ? kTable[index] : CursorKind::Arrow;
}

void Toolkit::SetCursorShape(int32_t index) {
    if (index < 0 || index >= kCursorShapes) return;
    layer_.SetCursor(CursorOfShape(index));
}

int32_t Toolkit::ModifierWord(int32_t m) {
    // Translates the layer's modifier bits to the toolkit's own; other bits are dropped.
    int32_t word = 0;
    if ((m & window::kModShift) != 0) word |= kModShift;
    if ((m & window::kModCapsLock) != 0) word |= kModCapsLock;
    if ((m & window::kModCtrl) != 0) word |= kModCtrl;
    if ((m & window::kModAlt) != 0) word |= kModAlt;
    return word;
}

int32_t Toolkit::GetModifierState() const { return ModifierWord(layer_.Modifiers()); }

Point Toolkit::GetScreenArea() const {
    const window::Size s = layer_.ScreenSize();
    return Point{s.width, s.height};
}

void Toolkit::SetWidgetTimer(Widget* widget, uint32_t period, bool startNow) {
    if (widget == nullptr) return;
    // A widget has at most one timer, so setting it again changes the existing entry.
    auto it = std::find_if(timers_.begin(), timers_.end(), [widget](const Timer& t) { return t.widget == widget; });
    if (it == timers_.end()) {
        timers_.push_back(Timer{widget, 100, NowMs()});
        // Looked up afresh, since push_back may have moved the entries.
        it = timers_.end() - 1;
    }
    // Period 0 leaves an existing timer unchanged; a new one keeps the 100 ms it was created with
    // and is due at once.
    if (period == 0) return;
    it->period = period;
    it->due = NowMs() + (startNow ? 0 : period);
}

void Toolkit::KillWidgetTimers(Widget* widget) {
    std::erase_if(timers_, [widget](const Timer& t) { return t.widget == widget; });
}

bool Toolkit::HasTimer(const Widget* widget) const {
    return std::any_of(timers_.begin(), timers_.end(), [widget](const Timer& t) { return t.widget == widget; });
}

void Toolkit::PostDeferredCall(int32_t code, intptr_t value, Widget* receiver) {
    deferred_.push_back(Deferred{code, value, receiver});
}

bool Toolkit::RunOneDeferred() {
    if (deferred_.empty()) return false;
    const Deferred d = deferred_.front();
    // Taken off the queue before the call, because the command may post further calls or have
    // entries erased. An entry without a receiver is used up silently.
    deferred_.pop_front();
    if (d.receiver != nullptr) d.receiver->Command(d.code, d.value);
    return true;
}

void Toolkit::RunTimers() {
    KV_ASSERT_THREAD(ui_);
    const uint32_t now = NowMs();
    // A Tick may set or kill timers: walk a copy, and only entries still there.
    const std::vector<Timer> pass = timers_;
    for (const Timer& t : pass) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [&t](const Timer& e) { return e.widget == t.widget; });
        if (it == timers_.end()) continue;
        // Wrap-safe: due now or later waits.
        if (int32_t(now - it->due) <= 0) continue;
        // The due time moves before Tick runs, since Tick may change the list and invalidate the
        // iterator. With period 100 and due 1000, a pass at 1050 sets 1100 and keeps the rhythm; a
        // pass at 1250 finds 1100 past as well and sets 1350, with a single tick.
        it->due += it->period;
        // Missed periods are dropped, not caught up.
        if (int32_t(now - it->due) > 0) it->due = now + it->period;
        Widget* w = it->widget;
        // A Tick that answers 0 ends the widget's timer.
        if (w->Tick() == 0) KillWidgetTimers(w);
    }
    UpdateTooltip();
}

void Toolkit::Tick() {
    RunTimers();
    RunOneDeferred();
}

std::optional<uint32_t> Toolkit::MsUntilDue() const {
    const uint32_t now = NowMs();
    std::optional<uint32_t> soonest;
    const auto consider = [&](uint32_t due) {
        // The signed difference stays right when the millisecond counter wraps; overdue times
        // count as no wait.
        const int32_t left = int32_t(due - now);
        const uint32_t wait = left > 0 ? uint32_t(left) : 0;
        if (!soonest || wait < *soonest) soonest = wait;
    };
    // RunTimers fires only once the clock is past the due time, so a timer due at 1000 needs a
    // pass at 1001; without the + 1 the caller would wake too early and find nothing to do.
    for (const Timer& t : timers_) consider(t.due + 1);
    // The tooltip delay counts only while a widget is hovered and no tooltip is up.
    if (tooltipsEnabled_ && tooltipWidget_ == nullptr && hovered_ != nullptr) consider(lastActivity_ + kTooltipDelayMs);
    if (!deferred_.empty()) soonest = 0;
    return soonest;
}

bool Toolkit::PumpMessages() {
    layer_.Pump();
    RunTimers();
    // Runs after the layer's pump has returned, so a menu that posted its own destruction from an
    // event is not destroyed inside that event.
    RunOneDeferred();
    // Read last, so a window that went during this pass already counts.
    return quit_;
}

void Toolkit::RedrawAndPresent(Widget* widget) {
    if (widget == nullptr) return;
    // Redraw has to come first, as Present shows what has been drawn by then.
    widget->Redraw();
    widget->Present();
}

}  // namespace kv::toolkit
