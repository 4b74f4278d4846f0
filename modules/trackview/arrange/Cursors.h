#pragma once
// The mouse cursors the arranger window shows, and its display mode switch.
// The window keeps a cursor index (objects ask for one with a "ChangeCursor"
// event); the index names one of fourteen system cursor kinds, each shown
// as the nearest cursor the window layer has, so showing a cursor never
// fails. The display mode is never changed: full screen is offered only at
// the size the desktop already has.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/window/Types.h"

namespace kv::trackview {

enum class SystemCursorKind : int32_t {
    Arrow = 0,
    AppStarting = 1,
    Wait = 2,
    SizeAll = 3,
    SizeNS = 4,
    SizeWE = 5,
    SizeNESW = 6,
    SizeNWSE = 7,
    Cross = 8,
    IBeam = 9,
    Arrow10 = 10,
    Arrow11 = 11,
    Help = 12,
    No = 13,
};
inline constexpr int32_t kSystemCursorCount = 14;

// The window layer's cursor for a kind; any value outside 1..13 is the
// arrow.
kv::window::CursorKind CursorForKind(int32_t kind);

// The kind a window cursor index shows: 0 arrow, 1 no, 2 app starting,
// 3 wait, 4 size all, 5 up-down, 6 left-right, 7..13 the kinds 6..12.
// None for an index outside 0..13 (the window shows no cursor then).
std::optional<SystemCursorKind> KindForCursorIndex(int32_t index);
// The layer's cursor for a window cursor index, or none.
std::optional<kv::window::CursorKind> CursorForIndex(int32_t index);

class CDisplayModeSwitch {
public:
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
    };
    // Where the desktop's size comes from (the window layer's screen size).
    explicit CDisplayModeSwitch(std::function<Size()> desktopSize) : desktop_(std::move(desktopSize)) {}

    // True only when the size is the desktop's: the mode that is already
    // there. Depth and rate are whatever the desktop runs at; nothing is
    // ever changed, test or not.
    bool SetMode(Size size, int32_t bitsPerPixel, uint32_t refreshRate, bool testOnly) const;
    // Nothing to go back from: always true.
    bool Restore() const { return true; }

private:
    std::function<Size()> desktop_;
};

}  // namespace kv::trackview
