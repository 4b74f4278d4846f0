// Drags of a clip from the sample archive view into the arranger: the state
// the caller polls while it shows the drag picture, and the drop.
#include <algorithm>
#include <cstring>
#include <string>

#include "bridge/Bridge.h"
#include "bridge/EditController.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

int IsArchiveDragging() {
    return Guarded(-1, [] { return ArchiveDrag().dragging ? 1 : 0; });
}

int DidArchiveDrop() {
    return Guarded(-1, [] { return ArchiveDrag().dropped ? 1 : 0; });
}

int GetDragInfo(std::int32_t* x, std::int32_t* y, std::int32_t* width, std::int32_t* height, char* name) {
    return Guarded(-1, [&] {
        if (x == nullptr || y == nullptr || width == nullptr || height == nullptr || name == nullptr) return -1;
        const ArchiveDragState& drag = ArchiveDrag();
        *x = drag.x;
        *y = drag.y;
        *width = drag.width;
        *height = drag.height;
        const std::string& text = drag.record.name;
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kSoundgateTextSize - 1));
        std::memcpy(name, text.data(), n);
        name[n] = '\0';
        return 0;
    });
}

int GetDropPos(std::int32_t* first, std::int32_t* second) {
    return Guarded(-1, [&] {
        if (first == nullptr || second == nullptr) return -1;
        *first = ArchiveDrag().dropFirst;
        *second = ArchiveDrag().dropSecond;
        return 0;
    });
}

int DoDrag(int x, int y) {
    return Guarded(-1, [&] {
        if (!Initialised()) return -1;
        const int placed = PlaceArchiveDrag(x, y);
        // The arranger draws only when asked; without this the dropped clip
        // stays unseen until something else makes it draw.
        if (ArrangerWindow() != nullptr) ArrangerWindow()->Update();
        return placed;
    });
}
