// The 3D animator's exports: its start, its tracks, its light colours, its
// window's place, parent and frames, and full screen. Without the animator
// (or before the bridge runs) they do nothing and answer as their comments
// in Soundgate.h say.
#include "bridge/AnimatorPlace.h"
#include "bridge/Bridge.h"
#include "bridge/EditController.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

namespace {

// Runs body with the animator's module when it exists; refused otherwise.
template <class Result, class Body>
Result OnAnimator(Result refused, Body body, const char* where = __builtin_FUNCTION()) {
    return Guarded(
        refused,
        [&]() -> Result {
            IModule* animator = Animator();
            return Initialised() && animator != nullptr ? body(*animator) : refused;
        },
        where);
}

// As OnAnimator with its window; 0 without one.
template <class Body>
int OnAnimatorWindow(Body body, const char* where = __builtin_FUNCTION()) {
    return Guarded(
        -1,
        [&] {
            if (Initialised() && AnimatorWindow() != nullptr) body(*AnimatorWindow());
            return 0;
        },
        where);
}

int SetColour(const KVGUID& red, const KVGUID& green, const KVGUID& blue, int r, int g, int b,
              const char* where = __builtin_FUNCTION()) {
    // Without the animator there is no light to colour: nothing to refuse.
    if (Animator() == nullptr) return 0;
    return OnAnimator(
        -1,
        [&](IModule& m) {
            m.SetParam(red, UniInt(r));
            m.SetParam(green, UniInt(g));
            m.SetParam(blue, UniInt(b));
            return 0;
        },
        where);
}

}  // namespace

int Do3DInit(const char* folder, const char* resource, int x, int y, int width, int height, void* parentWindow,
             int objectTracks) {
    return Guarded(-1, [&] {
        if (!Initialised()) return -1;
        const int result = CreateAnimator(folder, resource, x, y, width, height, parentWindow, objectTracks);
        if (result == 0) LastAnimatorPlace() = AnimatorPlace{x, y, width, height};
        return result;
    });
}

int Clear3D() {
    return OnAnimator(0, [](IModule&) {
        ILoaderTarget& doc = CurrentDoc();
        doc.Play(0);
        if (Arranger() != nullptr) Arranger()->SetParam(KvId::SelectAll, UniInt(0));
        const Animator3DLayout& layout = Animator3D();
        auto empty = [&](int index) {
            if (index < 0) return;
            void* position = doc.GetChildPos(static_cast<void*>(&doc), index);
            if (void* obj = position != nullptr ? doc.GetArrangeObjAt(position) : nullptr) doc.EmptyArrangeObj(obj);
        };
        for (int i = 0; i < layout.objectTrackCount; ++i) empty(layout.firstObjectTrack + i);
        empty(layout.backgroundTrack);
        return 0;
    });
}

int AnimatorFullScreen(int width, int height, void* receiverWindow) {
    return OnAnimatorWindow([&](IDisplayWindow& w) {
        w.SetKeyReceiver(receiverWindow, 27);
        w.EnterFullScreen(width, height);
    });
}

int AnimatorExitedFullScreen() { return 0; }

int SetAmbientColors(int red, int green, int blue) {
    return SetColour(KvId::AmbientRed, KvId::AmbientGreen, KvId::AmbientBlue, red, green, blue);
}

int SetDiffuseColors(int red, int green, int blue) {
    return SetColour(KvId::AmbientDiffuseRed, KvId::AmbientDiffuseGreen, KvId::AmbientDiffuseBlue, red, green, blue);
}

int Set3DParent(void* parentWindow, int asChild) {
    return OnAnimatorWindow([&](IDisplayWindow& w) { w.SetParent(parentWindow, asChild != 0 ? 1 : 0); });
}

int Move3DWindow(int x, int y, int width, int height) {
    return OnAnimatorWindow([&](IDisplayWindow& w) {
        w.Move(x, y, width, height);
        LastAnimatorPlace() = AnimatorPlace{x, y, width, height};
    });
}

AnimatorPlace& LastAnimatorPlace() {
    static AnimatorPlace place;
    return place;
}

int Update3DWindow() {
    return Guarded(-1, [] {
        if (!Initialised()) return -1;
        if (AnimatorWindow() != nullptr) AnimatorWindow()->Update();
        // 1 while a drag from the archive view is under way.
        return ArchiveDrag().dragging ? 1 : 0;
    });
}
