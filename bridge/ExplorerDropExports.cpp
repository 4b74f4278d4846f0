// Files dropped on the arranger window from outside. The controller keeps the
// last file's name (GetExplorerFile); here every drop waits, with the point
// where it was let go, until the caller takes it: several files dropped at
// once arrive one by one before the caller's next look.
#include <algorithm>
#include <cstring>
#include <deque>

#include "bridge/Bridge.h"
#include "bridge/ExplorerDrop.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

namespace {
struct ExplorerDrop {
    std::string file;
    std::int32_t x = 0, y = 0;
};
// A caller that never looks cannot make the list grow without end.
constexpr std::size_t kMostWaiting = 256;

struct ExplorerDropState {
    std::int32_t* flag = nullptr;
    std::deque<ExplorerDrop> waiting;
};
ExplorerDropState g_drops;
}  // namespace

void NoteExplorerDrop(const std::string& file, std::int32_t x, std::int32_t y) {
    if (g_drops.waiting.size() >= kMostWaiting) g_drops.waiting.pop_front();
    g_drops.waiting.push_back({file, x, y});
    RaiseFlag(g_drops.flag);
}

int SetExplorerDropFlag(std::int32_t* droppedFlag) {
    return Guarded(-1, [&] {
        g_drops.flag = droppedFlag;
        g_drops.waiting.clear();
        return 0;
    });
}

int TakeExplorerDrop(char* file, std::int32_t* x, std::int32_t* y) {
    return Guarded(-1, [&] {
        if (file == nullptr || x == nullptr || y == nullptr) return -1;
        if (g_drops.waiting.empty()) return 0;
        const ExplorerDrop d = g_drops.waiting.front();
        g_drops.waiting.pop_front();
        const std::size_t n = std::min(d.file.size(), static_cast<std::size_t>(kSoundgateTextSize - 1));
        std::memcpy(file, d.file.data(), n);
        file[n] = '\0';
        *x = d.x;
        *y = d.y;
        return 1;
    });
}
