// The library's one entry point.
#include "activex/explorer/ExplorerControl.h"
#include "kv/explorer/explorer.h"

// A null layer gives null before any window is made. The size is turned into edges: left 10 and
// width 300 give right 310.
extern "C" KV_Explorer* KV_Explorer_Create(kv::window::WindowLayer* layer, uint32_t parentWindow, int32_t left,
                                           int32_t top, int32_t width, int32_t height) {
    if (layer == nullptr) return nullptr;
    return new kv::explorer::ExplorerControl(*layer, parentWindow,
                                             kv::gfx2d::Rect{left, top, left + width, top + height});
}
