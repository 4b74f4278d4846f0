// The 3D animator's wrappers.
#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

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

}  // namespace kv::shell
