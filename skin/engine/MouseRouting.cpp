// Mouse input over the scene windows and over the windows of single elements:
// which element takes a press, what the press leaves in the work collections
// for the main loop, the rollover while the mouse moves, and the end of it
// all on release. A hit element has already reacted (pushed itself, sent its
// command) inside its own MausDownCheck; nothing here talks to the host.
#include <string>
#include <vector>

#include "common/CaseFolding.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

namespace {

bool Is(const std::string& subtype, const char* word) { return cp1252::EqualNoCase(subtype, word); }
bool Has(const std::string& subtype, const char* word) { return cp1252::ContainsNoCase(subtype, word); }

// The elements a scene press may ask; the rest (lists, images, equalisers,
// ...) take their mouse input themselves.
bool PressCandidate(const std::string& s) {
    return Has(s, "BUTTON") || Has(s, "scroller") || Is(s, "TURNER") || Is(s, "TURNTABLE") || Is(s, "STRIP") ||
           Is(s, "WINDOWMOVER") || Is(s, "COMBOBOX") || Is(s, "DRUMMATRIX");
}

bool ElementWindowCandidate(const std::string& s) {
    return Has(s, "BUTTON") || Has(s, "scroller") || Is(s, "TURNER") || Is(s, "TURNTABLE") || Is(s, "STRIP") ||
           Is(s, "WINDOWMOVER") || Is(s, "DRUMMATRIX");
}

}  // namespace

void ZkAppMaster2::UnhookMouseWheel() {
    if (!interface_ || interface_->WheelHookWindow == window::kNoWindow) return;
    interface_->WheelHookWindow = window::kNoWindow;
    interface_->MouseWheelElement = 0;
}

void ZkAppMaster2::MausDown(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string&,
                            int32_t sceneIndex) {
    // A press where no pass has yet seen the pointer arrive (it jumped and
    // clicked at once): the tip shown or waiting belongs to the element the
    // pointer left, and goes. The next move finds the pressed one's.
    if (!mouseIsDown && (x != lastMouseX || y != lastMouseY)) Quicktip_Reset();
    lastInputTime = Now();
    Quicktip_Control();
    quicktipLock = true;
    UnhookMouseWheel();
    if (surfaceLocked) return;
    lastMouseX = x;
    lastMouseY = y;
    mouseIsDown = true;
    if (sceneIndex < 1 || size_t(sceneIndex) >= LastLists.size()) return;

    // LAST before SECOND before FIRST; within a list the member added first.
    // Copies: an element's click may unload the skin and clear the lists.
    const std::vector<int32_t> lists[] = {LastLists[sceneIndex], SecondLists[sceneIndex], FirstLists[sceneIndex]};
    int32_t hit = 0;
    for (const auto& list : lists) {
        for (int32_t i : list) {
            ZkElement* e = Element(i);
            if (e == nullptr || !PressCandidate(e->BSubTyp)) continue;
            if (e->MausDownCheck(x, y, Button, Shift)) {
                hit = i;
                break;
            }
        }
        if (hit != 0) break;
    }
    ZkElement* e = Element(hit);
    if (e == nullptr) return;
    if (Has(e->BSubTyp, "scroller") && e->MousewheelEvents) {
        e->ActivateMouseWheel();
        if (interface_) interface_->MouseWheelElement = hit;
    }
    ApplyPressRows(hit, x, y, sceneIndex);
}

// The first row that matches the element's subtype says what the press
// starts.
void ZkAppMaster2::ApplyPressRows(int32_t i, int32_t x, int32_t y, int32_t sceneIndex) {
    ZkElement* e = Element(i);
    if (e == nullptr) return;
    const std::string s = e->BSubTyp;
    if (Has(s, "scroller") || Is(s, "TURNER") || Is(s, "TURNTABLE")) {
        EndScrollerDrag();
        scrollReleaseAwaited = false;
        scrollControlColl.Add(i);
    } else if (Is(s, "DRUMMATRIX")) {
        matrixColl.Clear();
        matrixColl.Add(i);
    } else if (Is(s, "WINDOWMOVER")) {
        dragSceneColl.Clear();
        dragReleaseAwaited = false;
        dragGrabX = x;
        dragGrabY = y;
        dragSceneColl.Add(sceneIndex);
    } else if (Has(s, "HOLD")) {
        holdColl.Clear();
        holdColl.Add(i);
    } else if (Has(s, "PRESS")) {
        pressColl.Clear();
        pressColl.Add(i);
    } else if (Has(s, "animated")) {
        if (e->BStatus == kPassiveRollover) {
            FadingElements.Add(IndexKey(i), i);
            e->BFadestarttime = static_cast<int32_t>(Now());
        }
    } else if (Is(s, "STRIP")) {
        e->OrganiseAnimation();
    } else if (Has(s, "button") && e->Resizer) {
        StartResizerFrame(i);
    }
}

// Releases the slider, knob or turntable dragged before.
void ZkAppMaster2::EndScrollerDrag() {
    while (!scrollControlColl.Empty()) {
        const int32_t m = scrollControlColl.Front();
        if (ZkElement* e = Element(m); e != nullptr && e->PopUpScroller) PopdownScroller(m);
        if (ZkElement* e = Element(m)) {
            int32_t zeroX = 0, zeroY = 0;
            e->MausUpCheck(zeroX, zeroY);
        }
        scrollControlColl.Remove(m);
    }
}

void ZkAppMaster2::MausMove(int32_t, int32_t, int32_t x, int32_t y, const std::string&, int32_t sceneIndex) {
    if (x == lastMouseX && y == lastMouseY) return;
    lastMouseX = x;
    lastMouseY = y;
    Quicktip_Reset();
    if (mouseIsDown) return;
    bool stillOver = false;
    if (rolloverElement != 0) {
        ZkElement* e = Element(rolloverElement);
        int32_t mx = x, my = y;
        stillOver = e != nullptr && e->MausMoveCheck(mx, my);
        if (!stillOver) rolloverElement = 0;
    }
    if (rolloverElement == 0) {
        if (sceneIndex < 1 || size_t(sceneIndex) >= ActiveElementLists.size()) return;
        const std::vector<int32_t>& list = ActiveElementLists[size_t(sceneIndex)];
        int32_t over = 0;
        for (size_t k = 0; k < list.size(); ++k) {
            ZkElement* e = Element(list[k]);
            int32_t mx = x, my = y;
            if (e != nullptr && e->MausMoveCheck(mx, my)) {
                over = list[k];
                break;
            }
        }
        if (over == 0) return;
        if (!animationsOff) {
            RolloverControl(over);
            Quicktip_GetElementText(over, x, y);
        }
        rolloverElement = over;
        return;
    }
    if (stillOver && !animationsOff) {
        const int32_t over = rolloverElement;
        RolloverControl(over);
        Quicktip_GetElementText(over, x, y);
    }
}

void ZkAppMaster2::RolloverControl(int32_t i) {
    ZkElement* e = Element(i);
    if (e == nullptr || !Has(e->BSubTyp, "rollover")) return;
    if (Has(e->BSubTyp, "animated")) {
        if (animColl.Has(i)) return;
        if (e->BStatus == kPassive) {
            animColl.Add(i);
            e->StartAnim();
        }
        return;
    }
    const bool fading = FadingElements.Has(IndexKey(i));
    if (!fading && e->BStatus == kPassive) {
        FadingElements.Add(IndexKey(i), i);
        e->StartFade();
    } else if (fading && e->BStatus == kPassiveRollover) {
        e->StartFade();
    }
}

void ZkAppMaster2::MausUp(int32_t, int32_t, int32_t x, int32_t y, const std::string&, int32_t /*sceneIndex*/) {
    // A window drag ends where the pointer let go, also when no pass has
    // followed the last moves before the release. The pointer is read on the
    // screen: the release's own point is relative to where the window stood
    // when the display server queued it, and a move made after that would be
    // counted twice.
    if (!dragSceneColl.Empty() && platform_.layer != nullptr) {
        const gfx2d::Point at = platform_.layer->CursorPos();
        cursorX = at.x;
        cursorY = at.y;
        MoveDraggedWindows();
    }
    quicktipLock = false;
    lastInputTime = Now();
    Quicktip_Control();
    lastMouseX = x;
    lastMouseY = y;
    // A slider ends where the pointer let go, also when no pass has followed
    // the last moves before the release (read on the screen, as above).
    scrollReleaseAwaited = false;
    if (!scrollControlColl.Empty() && platform_.layer != nullptr) {
        const gfx2d::Point at = platform_.layer->CursorPos();
        for (int32_t m : std::vector<int32_t>(scrollControlColl.Items())) {
            ZkElement* e = scrollControlColl.Has(m) ? Element(m) : nullptr;
            if (e == nullptr || Is(e->BSubTyp, "TURNTABLE")) continue;
            if (ZkSceneWindow* w = Window(interface_ ? interface_->GetSceneIndex(e->scene) : 0))
                e->DoScrollControl(at.x - w->GetMyLeft(), at.y - w->GetMyTop());
        }
    }
    // A turntable hears the release point first, then every slider (0, 0).
    while (!scrollControlColl.Empty()) {
        const int32_t m = scrollControlColl.Front();
        if (ZkElement* e = Element(m); e != nullptr && Is(e->BSubTyp, "TURNTABLE")) {
            int32_t ux = x, uy = y;
            e->MausUpCheck(ux, uy);
        }
        if (ZkElement* e = Element(m); e != nullptr && e->PopUpScroller && !e->letVisible) PopdownScroller(m);
        if (ZkElement* e = Element(m)) {
            int32_t zeroX = 0, zeroY = 0;
            e->MausUpCheck(zeroX, zeroY);
        }
        scrollControlColl.Remove(m);
    }
    matrixColl.Clear();
    while (!dragSceneColl.Empty()) {
        const int32_t s = dragSceneColl.Front();
        if (ZkSceneWindow* w = Window(s); w != nullptr && !w->Free) AttachSceneWindows(MainSceneIndex);
        UpdateSceneRect(-1);
        dragSceneColl.Remove(s);
    }
    dragReleaseAwaited = false;
    for (WorkCollection* held : {&holdColl, &pressColl})
        while (!held->Empty()) {
            const int32_t m = held->Front();
            ReleaseButtonSilently(m);
            held->Remove(m);
        }
    // Buttons pushed 250 ms ago or less stay down; the main loop lets them go.
    const std::vector<int32_t> pushed = pushColl.Items();
    for (auto it = pushed.rbegin(); it != pushed.rend(); ++it) {
        const int32_t m = *it;
        ZkElement* e = Element(m);
        if (!pushColl.Has(m) || e == nullptr || Now() - static_cast<uint32_t>(e->PushStartTime) <= kPushReleaseMs)
            continue;
        ReleaseButtonSilently(m);
        pushColl.Remove(m);
    }
    ApplyResizerFrame();
    resizerColl.Clear();
    if (!openListColl.Empty())
        if (ZkElement* e = Element(openListColl.Back())) e->List_SetListFocus();
    mouseIsDown = false;
}

void ZkAppMaster2::ElementMausDown(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string&,
                                   int32_t sceneIndex, int32_t elementindex) {
    // Pressed before any pass saw the pointer arrive on this element: the
    // tip to show after the click is this element's, not the one the pointer
    // left.
    if (!mouseIsDown && elementindex != rolloverElement && !animationsOff) Quicktip_GetElementText(elementindex, x, y);
    lastInputTime = Now();
    Quicktip_Control();
    quicktipLock = true;
    if (surfaceLocked) return;
    lastMouseX = x;
    lastMouseY = y;
    mouseIsDown = true;
    ZkElement* e = Element(elementindex);
    if (e == nullptr || !ElementWindowCandidate(e->BSubTyp)) return;
    // A pop-up slider's own window is its hit test; every other element is
    // asked, through its own window, and only a True answer starts anything:
    // a locked or untouchable button held down must not repeat its command.
    const bool popup = Has(e->BSubTyp, "scrollerpopup") || Has(e->BSubTyp, "popupscroller");
    if (!popup) {
        const bool hit = e->TakesItsme() && e->MausDownCheck(x, y, Button, Shift, true);
        if (!hit) return;
    }
    ApplyPressRows(elementindex, x, y, sceneIndex);
}

void ZkAppMaster2::ElementMausMove(int32_t, int32_t, int32_t x, int32_t y, const std::string&, int32_t,
                                   int32_t elementindex) {
    if (x == lastMouseX && y == lastMouseY) return;
    lastMouseX = x;
    lastMouseY = y;
    Quicktip_Reset();
    if (mouseIsDown) return;
    if (rolloverElement != 0 && rolloverElement != elementindex)
        if (ZkElement* e = Element(rolloverElement)) {
            int32_t mx = x, my = y;
            e->MausMoveCheck(mx, my);
        }
    rolloverElement = elementindex;
    if (!animationsOff) {
        RolloverControl(elementindex);
        Quicktip_GetElementText(elementindex, x, y);
    }
}

}  // namespace kv::skin
