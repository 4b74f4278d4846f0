/*
 * Turns a window cursor index into a system kind and that into a layer cursor through two fixed
 * tables, and answers display mode requests by comparing sizes alone.
 */
#include "modules/trackview/arrange/Cursors.h"

namespace kv::trackview {

using kv::window::CursorKind;

CursorKind CursorForKind(int32_t kind) {
    // The layer has no start-up, diagonal-resize or help cursors; each gets
    // the nearest one it has.
    static const CursorKind kTable[kSystemCursorCount] = {
        CursorKind::Arrow,  CursorKind::Wait,    CursorKind::Wait,    CursorKind::SizeAll,   CursorKind::SizeNS,
        CursorKind::SizeWE, CursorKind::SizeAll, CursorKind::SizeAll, CursorKind::Crosshair, CursorKind::IBeam,
        CursorKind::Arrow,  CursorKind::Arrow,   CursorKind::Arrow,   CursorKind::No,
    };
    if (kind < 1 || kind >= kSystemCursorCount) return CursorKind::Arrow;
    return kTable[kind];
}

std::optional<SystemCursorKind> KindForCursorIndex(int32_t index) {
    // Kind 13 sits at index 1, which shifts kinds 1 to 12 up by one: index 7 gives kind 6, shown
    // as SizeAll.
    static const int32_t kKinds[kSystemCursorCount] = {0, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    if (index < 0 || index >= kSystemCursorCount) return std::nullopt;
    return SystemCursorKind(kKinds[index]);
}

std::optional<CursorKind> CursorForIndex(int32_t index) {
    const auto kind = KindForCursorIndex(index);
    // Stays none here; CursorForKind would turn a bad value into the arrow.
    if (!kind) return std::nullopt;
    return CursorForKind(int32_t(*kind));
}

bool CDisplayModeSwitch::SetMode(Size size, int32_t, uint32_t, bool) const {
    // Calling an empty std::function throws.
    if (!desktop_) return false;
    const Size desk = desktop_();
    // Without the positive checks, a desktop reported as 0 by 0 would match a 0 by 0 request.
    return size.width > 0 && size.height > 0 && size.width == desk.width && size.height == desk.height;
}

}  // namespace kv::trackview
