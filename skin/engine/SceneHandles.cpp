// The host's handles of scene windows' drawing surfaces, and the animator
// element by name.
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

int32_t ZkAppMaster2::GetsceneWindowHdc(int32_t Index) const {
    // The background window has no scene surface of its own to draw on.
    if (Index == 0) return 0;
    const ZkSceneWindow* w = Window(Index);
    if (w == nullptr || w->hwnd() == window::kNoWindow || w->hwnd() > window::WindowId(INT32_MAX)) return 0;
    return int32_t(w->hwnd());
}

ZkElement* ZkAppMaster2::GetAnimatorElement(const std::string& name) const {
    ZkElement* e = GetElement(name);
    return e != nullptr && ElementClassName(name) == "ZkAnimator2" ? e : nullptr;
}

}  // namespace kv::skin
