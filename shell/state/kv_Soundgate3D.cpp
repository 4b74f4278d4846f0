// The 3D animator's wrappers.
#include <utility>

#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

// Returns 0 when the audio side is off, kNotBound when the export cannot be bound, and otherwise
// the export's own result.
int32_t kv_Soundgate::R_Do3DInit(int32_t x, int32_t y, int32_t width, int32_t height, uint64_t parent) {
    // The place is kept whether or not the audio side runs.
    x3D = x;
    y3D = y;
    w3D = width;
    h3D = height;
    f3D = 25;
    parent3D = parent;
    if (!audioPI) return 0;
    // The handle names the window layer's reference of the scene window.
    if (const auto fn = Bound<decltype(&::Do3DInit)>("Do3DInit"))
        return fn("3DResources", "textures.erf", x, y, width, height, reinterpret_cast<void*>(parent), 3);
    return kNotBound;
}

// Since parent is a reference, replacing kAnimatorScene with the handle kept by R_Do3DInit changes
// the caller's variable as well.
int32_t kv_Soundgate::R_Set3DParent(uint64_t& parent, int32_t mode) {
    if (parent == kAnimatorScene) parent = parent3D;
    return Plain<decltype(&::Set3DParent)>("Set3DParent", reinterpret_cast<void*>(parent), mode);
}

int32_t kv_Soundgate::R_Move3DWindow(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    // Each argument is paired with its stored counterpart, so the four are replaced independently.
    // With x equal to kKeptPlace and y at 40, x becomes x3D and y stays 40. The caller sees the
    // filled-in values, because the pairs hold the addresses of its own variables. The stored
    // place is not updated here, so a later kKeptPlace does not pick up this move.
    const std::pair<int32_t*, int32_t> kept[] = {{&x, x3D}, {&y, y3D}, {&width, w3D}, {&height, h3D}};
    for (const auto& [value, stored] : kept)
        if (*value == kKeptPlace) *value = stored;
    return Plain<decltype(&::Move3DWindow)>("Move3DWindow", x, y, width, height);
}

// The requested size is ignored: the export gets 640 by 480 whatever the caller passes, and only
// the receiver handle goes through.
int32_t kv_Soundgate::R_AnimatorFullScreen(int32_t /*width*/, int32_t /*height*/, uint64_t receiver) {
    return Plain<decltype(&::AnimatorFullScreen)>("AnimatorFullScreen", 640, 480, reinterpret_cast<void*>(receiver));
}

int32_t kv_Soundgate::R_SetAmbientColors(int32_t red, int32_t green, int32_t blue) {
    return Plain<decltype(&::SetAmbientColors)>("SetAmbientColors", red, green, blue);
}

int32_t kv_Soundgate::R_SetDiffuseColors(int32_t red, int32_t green, int32_t blue) {
    return Plain<decltype(&::SetDiffuseColors)>("SetDiffuseColors", red, green, blue);
}

int32_t kv_Soundgate::R_Clear3D() { return Plain<decltype(&::Clear3D)>("Clear3D"); }

}  // namespace kv::shell
