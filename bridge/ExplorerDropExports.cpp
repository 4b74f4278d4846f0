// Files dropped on the arranger window from outside. The controller keeps the
// file's name (GetExplorerFile); this keeps where it was let go and raises the
// caller's flag, so the main program imports it as a clip there.
#include "bridge/Bridge.h"
#include "bridge/ExplorerDrop.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

namespace {
struct ExplorerDropState {
    std::int32_t* flag = nullptr;
    std::int32_t x = 0, y = 0;
};
ExplorerDropState g_drop;
}  // namespace

void NoteExplorerDrop(std::int32_t x, std::int32_t y) {
    g_drop.x = x;
    g_drop.y = y;
    RaiseFlag(g_drop.flag);
}

int SetExplorerDropFlag(std::int32_t* droppedFlag) {
    g_drop.flag = droppedFlag;
    return 0;
}

int GetExplorerDropPos(std::int32_t* x, std::int32_t* y) {
    return Guarded(-1, [&] {
        if (x == nullptr || y == nullptr) return -1;
        *x = g_drop.x;
        *y = g_drop.y;
        return 0;
    });
}
