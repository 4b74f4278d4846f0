// The engine's polling pass: nothing that changes over time has a timer of
// its own. The host calls MainLoop once per pass of its message loop; a pass
// follows the cursor, runs the quicktip control and drives every running
// effect from the work collections. Host and element calls made from a pass
// may call back into the engine and change what the pass walks, so every walk
// goes over a copy and skips members that have left meanwhile.
#include <algorithm>
#include <string>
#include <vector>

#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

using window::kNoWindow;
using window::WindowId;

namespace {

constexpr uint32_t kPassPauseMs = 2;
constexpr uint32_t kLoopPauseMs = 1;
constexpr uint32_t kQuicktipDelayMs = 499;
constexpr int32_t kAnyButton = window::kButtonLeft | window::kButtonRight | window::kButtonMiddle;

std::vector<int32_t> Reversed(std::vector<int32_t> v) { return {v.rbegin(), v.rend()}; }

}  // namespace

bool ZkAppMaster2::MainLoop() {
    if (!NoSleep) platform_.layer->GetClock().SleepMs(kPassPauseMs);
    TakePendingDialog();
    if (!surfaceLocked) FollowCursor();
    prevCursorX = cursorX;
    prevCursorY = cursorY;
    if (animationsOff || quicktipsOff || quicktipLock)
        HideVisibleQuicktips(false);
    else if (!quicktipText.empty())
        Quicktip_Control();
    RunWorkSteps();
    return false;
}

int32_t ZkAppMaster2::StartMainLoop() {
    mainLoopStop = false;
    while (!mainLoopStop) {
        MainLoop();
        if (NoSleep) continue;
        // Idle: the window system wakes the loop on input.
        if (const uint32_t due = MsUntilDue(); due == 0)
            platform_.layer->GetClock().SleepMs(kLoopPauseMs);
        else
            platform_.layer->WaitForInput(std::min(due, kIdleWaitMs));
    }
    return 0;
}

int32_t ZkAppMaster2::StopMainLoop() {
    mainLoopStop = true;
    return 0;
}

uint32_t ZkAppMaster2::MsUntilDue() const {
    if (interface_ && !interface_->findDialogName.empty()) return 0;
    for (const WorkCollection* c : {&scrollControlColl, &animColl, &playingColl, &playControlColl, &holdColl,
                                    &matrixColl, &pushColl, &dragSceneColl})
        if (!c->Empty()) return 0;
    if (openListColl.Size() > 1) return 0;
    if (!animationsOff && !(FadingElements.Empty() && AnimationOnElements.Empty() && AnimationOffElements.Empty()))
        return 0;
    // A tip waiting for its delay is due when the delay is over.
    if (quicktipText.empty() || quicktipShown || quicktipLock || quicktipsOff || animationsOff) return kNothingDue;
    if (quicktipScene <= 0 && !quicktipsSuppressed) return kNothingDue;
    if (quicktipsSuppressed) return 0;
    const uint32_t rest = Now() - lastInputTime;
    return rest > kQuicktipDelayMs ? 0 : kQuicktipDelayMs + 1 - rest;
}

// A file dialog waiting to be taken into the background window. Only a
// window that has the title is re-parented and focused: while none exists the
// pass leaves the focus alone and asks again next time.
void ZkAppMaster2::TakePendingDialog() {
    if (!interface_ || interface_->findDialogName.empty()) return;
    window::WindowLayer& layer = *platform_.layer;
    WindowId found = kNoWindow;
    for (WindowId w : layer.TopLevels())
        if (layer.GetTitle(w) == interface_->findDialogName) {
            found = w;
            break;
        }
    const WindowId bg = background_ ? background_->hWnd() : kNoWindow;
    // Our own chooser is made inside the background window from the start
    // and has put the focus where typing goes: it is found, and left as it is.
    if (found == kNoWindow && bg != kNoWindow)
        for (WindowId w : layer.GetChildren(bg))
            if (layer.GetTitle(w) == interface_->findDialogName) {
                interface_->findDialogName.clear();
                return;
            }
    if (found == kNoWindow) return;
    interface_->findDialogName.clear();
    if (bg == kNoWindow || found == bg) return;
    const window::Rect r = layer.ScreenRect(found);
    const window::Rect parent = layer.ScreenRect(bg);
    layer.SetParent(found, bg);
    layer.SetRect(found, window::Rect::FromSize(r.left - parent.left, r.top - parent.top, r.Width(), r.Height()));
    layer.SetFocus(found);
    layer.RepaintNow(bg);
}

void ZkAppMaster2::FollowCursor() {
    window::WindowLayer& layer = *platform_.layer;
    const window::Point p = layer.CursorPos();
    cursorX = p.x;
    cursorY = p.y;
    if (mousePosLockArmed) CheckMousePosLock();
    if (cursorX == prevCursorX && cursorY == prevCursorY) return;
    ++cursorPasses;

    const int32_t found = SceneAtCursor();
    if (found != sceneUnderCursor) rolloverElement = 0;
    if (ZkSceneWindow* w = Window(found)) {
        const std::string name = w->mvarSceneName;
        MausMove(0, 0, cursorX - w->GetMyLeft(), cursorY - w->GetMyTop(), name, w->mvarSceneIndex);
    } else {
        Quicktip_Hide(-1);
    }
    if (found != sceneUnderCursor && quicktipShown) Quicktip_Hide(-1);
    sceneUnderCursor = found;

    if (dragSceneColl.Empty()) return;
    if ((layer.ButtonState() & window::kButtonLeft) != 0) {
        dragReleaseAwaited = false;
        MoveDraggedWindows();
    } else if (dragReleaseAwaited) {
        EndWindowDrags();
    } else {
        // The button state is read live, ahead of the queued events: the
        // release that is on its way moves the window to where the pointer
        // let go and ends the drag. Only a drag whose release never comes
        // ends here, on a later pass.
        dragReleaseAwaited = true;
    }
}

// The scene the pointer sees: of the shown scenes whose rectangle holds the
// cursor, the one whose window is nearest above the window under it (a
// scene laid into another is on top of it, and an element's own window or
// a view inside a scene belongs to that scene); else the last shown one
// whose rectangle holds it.
int32_t ZkAppMaster2::SceneAtCursor() const {
    const window::WindowLayer& layer = *platform_.layer;
    int32_t last = 0;
    for (int32_t s : VisibleScenes)
        if (ZkSceneWindow* w = Window(s); w != nullptr && w->CheckRect(cursorX, cursorY)) last = s;
    for (WindowId at = layer.WindowAt(window::Point{cursorX, cursorY}); at != kNoWindow; at = layer.Parent(at))
        for (int32_t s : VisibleScenes)
            if (ZkSceneWindow* w = Window(s); w != nullptr && w->hwnd() == at && w->CheckRect(cursorX, cursorY))
                return s;
    return last;
}

// The box is inclusive: a cursor on its border is still inside.
void ZkAppMaster2::CheckMousePosLock() {
    if (cursorX > mousePosLockX + mousePosLockRangeX || cursorX < mousePosLockX - mousePosLockRangeX ||
        cursorY > mousePosLockY + mousePosLockRangeY || cursorY < mousePosLockY - mousePosLockRangeY) {
        mousePosLockArmed = false;
        SendBefehl("UB_MausPosLockOff", "", "", 0);
    }
}

// A window drag whose release never reached the engine ends on the second
// pass that sees the cursor move with the left button up.
void ZkAppMaster2::EndWindowDrags() {
    while (!dragSceneColl.Empty()) {
        const int32_t s = dragSceneColl.Front();
        if (ZkSceneWindow* w = Window(s); w != nullptr && !w->Free) AttachSceneWindows(MainSceneIndex);
        UpdateSceneRect(-1);
        if (ZkSceneWindow* w = Window(s)) platform_.layer->SetFocus(w->hwnd());
        dragSceneColl.Remove(s);
        mouseIsDown = false;
    }
    dragReleaseAwaited = false;
}

void ZkAppMaster2::MoveDraggedWindows() {
    window::WindowLayer& layer = *platform_.layer;
    for (int32_t s : std::vector<int32_t>(dragSceneColl.Items())) {
        ZkSceneWindow* w = Window(s);
        if (w == nullptr) {
            // The scene's window went away; its drag cannot go on.
            dragSceneColl.Remove(s);
            continue;
        }
        const window::Rect r = layer.GetRect(w->hwnd());
        const int32_t width = r.Width(), height = r.Height();
        if (w->Free) {
            layer.SetRect(w->hwnd(), window::Rect::FromSize(cursorX - dragGrabX, cursorY - dragGrabY, width, height));
            UpdateSceneRect(s);
        } else if (w->freeMoveable) {
            int32_t x = cursorX - dragGrabX - GetCenterX();
            int32_t y = cursorY - dragGrabY - GetCenterY();
            const WindowId parent = w->parent_Hwnd != kNoWindow ? w->parent_Hwnd : layer.Parent(w->hwnd());
            const window::Rect pr = parent != kNoWindow ? layer.GetRect(parent) : window::Rect{};
            if (x < 0) x = 0;
            if (y < 0) y = 0;
            if (x + width > pr.Width()) x = pr.Width() - width;
            if (y + height > pr.Height()) y = pr.Height() - height;
            layer.SetRect(w->hwnd(), window::Rect::FromSize(x, y, width, height));
            UpdateSceneRect(s);
        } else if (background_) {
            const WindowId bg = background_->hWnd();
            const window::Rect br = layer.GetRect(bg);
            layer.SetRect(bg,
                          window::Rect::FromSize(cursorX - dragGrabX, cursorY - dragGrabY, br.Width(), br.Height()));
            UpdateSceneRect(-1);
        }
    }
}

void ZkAppMaster2::RunWorkSteps() {
    window::WindowLayer& layer = *platform_.layer;
    auto sceneOf = [&](ZkElement* e) { return Window(interface_ ? interface_->GetSceneIndex(e->scene) : 0); };

    // 1. Pop-up scrollers follow the mouse while a button is held. The
    // button state is read live, ahead of the queued events: the first pass
    // that finds it up leaves the drag to the release on its way, which sets
    // the scroller where the pointer let go. Only a drag whose release never
    // comes ends here, on a later pass.
    const bool scrolling = !surfaceLocked && !scrollControlColl.Empty();
    const bool scrollDown = scrolling && (layer.ButtonState() & kAnyButton) != 0;
    if (scrolling && !scrollDown && !scrollReleaseAwaited) {
        scrollReleaseAwaited = true;
    } else if (scrolling) {
        scrollReleaseAwaited = false;
        const bool down = scrollDown;
        for (int32_t i : Reversed(scrollControlColl.Items())) {
            if (!scrollControlColl.Has(i)) continue;
            ZkElement* e = Element(i);
            if (down) {
                if (e == nullptr) continue;
                if (ZkSceneWindow* w = sceneOf(e))
                    e->DoScrollControl(cursorX - w->GetMyLeft(), cursorY - w->GetMyTop());
                continue;
            }
            if (e != nullptr && e->PopUpScroller && !e->letVisible) PopdownScroller(i);
            if (ZkElement* still = Element(i)) {
                int32_t zeroX = 0, zeroY = 0;
                still->MausUpCheck(zeroX, zeroY);
            }
            scrollControlColl.Remove(i);
        }
    }
    // 2. Cross-fades.
    if (!animationsOff && !FadingElements.Empty()) {
        for (int32_t i : Reversed(FadingElements.Values())) {
            if (!FadingElements.Has(IndexKey(i))) continue;
            ZkElement* e = Element(i);
            if (e != nullptr && e->DoFadeControl(lastMouseX, lastMouseY)) continue;
            if (ZkElement* still = Element(i)) still->AnimationActive = false;
            FadingElements.Remove(IndexKey(i));
        }
    }
    // 3. Rollover animations; one that ends while still active fades back.
    if (!animationsOff && !animColl.Empty()) {
        for (int32_t i : Reversed(animColl.Items())) {
            if (!animColl.Has(i)) continue;
            ZkElement* e = Element(i);
            if (e != nullptr && e->DoAnimControl(lastMouseX, lastMouseY)) continue;
            if (ZkElement* still = Element(i)) {
                if (still->AnimationActive) {
                    FadingElements.Add(IndexKey(i), i);
                    still->BFadestarttime = static_cast<int32_t>(Now());
                }
                still->AnimationActive = false;
            }
            animColl.Remove(i);
        }
    }
    // 4. Playing drum matrices and bar rulers.
    if (!playingColl.Empty())
        for (int32_t i : std::vector<int32_t>(playingColl.Items()))
            if (playingColl.Has(i))
                if (ZkElement* e = Element(i)) e->PlayMe();
    // 5. Only the newest open list stays open.
    if (openListColl.Size() > 1) CloseOpenLists(true);
    // 6. Held buttons repeat their command.
    if (!holdColl.Empty())
        for (int32_t i : std::vector<int32_t>(holdColl.Items())) {
            if (!holdColl.Has(i)) continue;
            ZkElement* e = Element(i);
            if (e == nullptr) continue;
            // Copies: the host's handler may unload the element.
            const std::string name = e->BFunctionName, value = e->BFunctionValue, element = e->BName;
            SendBefehl(name, value, element, i);
        }
    // 7. A drum matrix painted with the mouse.
    if (!matrixColl.Empty()) {
        const bool down = (layer.ButtonState() & kAnyButton) != 0;
        for (int32_t i : Reversed(matrixColl.Items())) {
            if (!matrixColl.Has(i)) continue;
            if (!down) {
                matrixColl.Remove(i);
                continue;
            }
            if (ZkElement* e = Element(i))
                if (ZkSceneWindow* w = sceneOf(e))
                    e->DoMatrixControl(cursorX - w->GetMyLeft(), cursorY - w->GetMyTop());
        }
    }
    // 8. The resize grip's frame follows the cursor.
    MoveResizerFrame();
    // 9, 10. Switch-on and switch-off animations.
    auto runPhase = [&](NameIndex<int32_t>& coll, bool (ZkElement::*step)(), bool ZkElement::*active) {
        if (coll.Empty()) return;
        for (int32_t i : Reversed(coll.Values())) {
            if (!coll.Has(IndexKey(i))) continue;
            ZkElement* e = Element(i);
            if (e != nullptr && (e->*step)()) continue;
            if (ZkElement* still = Element(i)) still->*active = false;
            coll.Remove(IndexKey(i));
        }
    };
    runPhase(AnimationOnElements, &ZkElement::DoAnimationOnControl, &ZkElement::animationOnActive);
    runPhase(AnimationOffElements, &ZkElement::DoAnimationOffControl, &ZkElement::animationOffActive);
    // 11. Pushed buttons fall back once 250 ms have passed and the left button is up.
    if (!pushColl.Empty()) {
        const bool leftDown = (layer.ButtonState() & window::kButtonLeft) != 0;
        for (int32_t i : Reversed(pushColl.Items())) {
            if (!pushColl.Has(i)) continue;
            ZkElement* e = Element(i);
            if (e == nullptr) {
                pushColl.Remove(i);
                continue;
            }
            if (Now() - static_cast<uint32_t>(e->PushStartTime) > kPushReleaseMs && !leftDown) {
                ReleaseButtonSilently(i);
                pushColl.Remove(i);
            }
        }
    }
    // 12. Turntables turning on their own.
    if (!playControlColl.Empty())
        for (int32_t i : Reversed(playControlColl.Items())) {
            if (!playControlColl.Has(i)) continue;
            ZkElement* e = Element(i);
            if (e == nullptr || !e->DoPlayControl()) playControlColl.Remove(i);
        }
}

void ZkAppMaster2::CloseOpenLists(bool keepNewest) {
    const std::vector<int32_t> open = openListColl.Items();
    const size_t n = keepNewest && !open.empty() ? open.size() - 1 : open.size();
    std::vector<ZkValue> none;
    for (size_t k = 0; k < n; ++k) {
        const int32_t i = open[k];
        if (!openListColl.Has(i)) continue;
        if (ZkElement* e = Element(i)) e->UniversalObjectBefehl("CloseList", none);
        // A list that did not take itself out is not asked again.
        openListColl.Remove(i);
    }
}

void ZkAppMaster2::PopdownScroller(int32_t i) {
    ZkElement* e = Element(i);
    if (e == nullptr) return;
    e->PopdownScroller();
    if (ZkElement* still = Element(i); still != nullptr && still->MouseInVisible)
        platform_.layer->SetCursor(window::CursorKind::Arrow);
}

void ZkAppMaster2::ReleaseButtonSilently(int32_t i) {
    if (ZkElement* e = Element(i)) {
        int32_t state = kPassive;
        e->SetElementState(state, true);
    }
}

// ---- quick tips: a 500 ms rest on an element shows its tip in the tip box
// of its scene's host (a free scene's own window, else the background window).

void ZkAppMaster2::Quicktip_Control() {
    if (quicktipsSuppressed || quicktipLock) {
        HideVisibleQuicktips(true);
        quicktipText.clear();
        quicktipScene = -1;
        quicktipShown = false;
        return;
    }
    if (quicktipScene <= 0) return;
    ZkSceneWindow* scene = Window(quicktipScene);
    const bool free = scene != nullptr && scene->Free;
    if (Now() - lastInputTime <= kQuicktipDelayMs) {
        // Within the rest the tip goes, and its text stays for later.
        if (free ? scene->QuicktipVisible() : (background_ && background_->QuicktipVisible())) {
            if (free)
                scene->HideQuickTip();
            else
                background_->HideQuickTip();
            RefocusOpenList();
        }
        quicktipShown = false;
        return;
    }
    if (quicktipText.empty() || scene == nullptr) return;
    if (free ? scene->QuicktipVisible() : (!background_ || background_->QuicktipVisible())) return;
    // The tip of an element of a scene that another scene covers at the
    // pointer is not this place's tip.
    if (quicktipScene != sceneUnderCursor) return;
    // Only where the scene is what the pointer sees: a covered scene shows none.
    window::WindowLayer& layer = *platform_.layer;
    bool onScene = false;
    for (WindowId w = layer.WindowAt(window::Point{cursorX, cursorY}); w != kNoWindow && !onScene; w = layer.Parent(w))
        onScene = w == scene->hwnd();
    if (!onScene) return;
    if (free)
        scene->ShowQuicktip(quicktipText, cursorX, cursorY);
    else
        background_->ShowQuicktip(quicktipText, cursorX, cursorY, -1, -1);
    quicktipShown = true;
}

void ZkAppMaster2::Quicktip_Hide(int32_t sceneIndex) {
    if (sceneIndex == -1) {
        HideVisibleQuicktips(true);
    } else if (ZkSceneWindow* w = Window(sceneIndex); w != nullptr && w->Free) {
        w->HideQuickTip();
    } else if (background_) {
        background_->HideQuickTip();
    }
    RefocusOpenList();
    quicktipText.clear();
    quicktipScene = -1;
    lastInputTime = Now();
    quicktipShown = false;
}

void ZkAppMaster2::Quicktip_Reset() {
    // The pointer moved: a tip waiting for it belonged to where it was, and
    // the element it is over now (if any) starts a wait of its own. A text
    // kept here would be shown later wherever the pointer comes to rest.
    const bool nothingShown = Now() - lastInputTime > kQuicktipDelayMs && !quicktipShown;
    quicktipText.clear();
    quicktipScene = -1;
    if (nothingShown) return;
    HideVisibleQuicktips(true);
    quicktipShown = false;
    quicktipText.clear();
    quicktipScene = -1;
    lastInputTime = Now();
}

void ZkAppMaster2::Quicktip_GetElementText(int32_t i, int32_t x, int32_t y) {
    lastInputTime = Now();
    ZkElement* e = Element(i);
    if (e == nullptr) return;
    quicktipText = Spy ? e->BName : e->QuickTip;
    quicktipScene = GetSceneIndex(e->scene);
    quicktipX = x;
    quicktipY = y;
}

int32_t ZkAppMaster2::ResetQuickTipStartTime(int32_t) {
    lastInputTime = Now();
    return 0;
}

}  // namespace kv::skin
