#pragma once
// What the toolkit tells a widget: the kinds of events, their arguments, the
// one replaceable hook through which a widget that is not subclassed hears
// them, and the records that tooltips and drag and drop pass around.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/picturekit/KitGeometry.h"
#include "gfx/picturekit/Picture.h"

namespace kv::toolkit {

using gfx::Point;
using gfx::Rect;

class Widget;

// The modifier word passed with input events.
inline constexpr int32_t kModShift = 0x1;
inline constexpr int32_t kModCapsLock = 0x2;  // toggled on
inline constexpr int32_t kModCtrl = 0x4;
inline constexpr int32_t kModAlt = 0x8;

// Style flags of a widget.
inline constexpr uint32_t kStretchX = 0x1;
inline constexpr uint32_t kStretchY = 0x2;
inline constexpr uint32_t kProportional = 0x7;  // all three low bits
inline constexpr uint32_t kMoveHalfX = 0x8;
inline constexpr uint32_t kMoveX = 0x10;
inline constexpr uint32_t kMoveHalfY = 0x20;
inline constexpr uint32_t kMoveY = 0x40;
inline constexpr uint32_t kSavedBackground = 0x200;
inline constexpr uint32_t kOwnSurface = 0x400;
inline constexpr uint32_t kMaskedSurface = 0x800;
inline constexpr uint32_t kChildWindow = 0x10000;
inline constexpr uint32_t kClipChildren = 0x20000;

// One notch of the wheel, as an unsigned 16-bit step: away from the user
// 120, toward the user 65416.
inline constexpr uint32_t kWheelAway = 120;
inline constexpr uint32_t kWheelToward = 65416;

// What a widget's tooltip says and where its box goes.
struct TooltipRecord {
    std::string text;  // Windows-1252; empty: no tooltip
    Point offset;      // added to the cursor position
    // Bit 1: the box extends to the left (above) of the point; bit 0: it is
    // centred on it.
    int32_t horizontalAnchor = 1;
    int32_t verticalAnchor = 0;
};

// The items of a running drag (owned, deleted when the drag ends) and a point
// for the source's own use. A drag runs while it holds an item.
struct DragData {
    struct Item {
        virtual ~Item() = default;
    };
    std::vector<std::unique_ptr<Item>> items;
    Point point;
    bool Running() const { return !items.empty(); }
    void Clear() {
        items.clear();
        point = Point{};
    }
};

// A draw context handed out by a widget: the picture kit's context plus the
// drag data when the widget is the current drop target.
struct WidgetDrawContext : gfx::DrawContext {
    const DragData* dragData = nullptr;
};

enum class EventKind {
    Tick,
    Create,
    Created,
    Destroy,
    CanClose,
    Activate,
    Char,
    Enable,
    Paint,
    PaintOver,
    KeyDown,
    KeyUp,
    FocusLost,
    AcceptFocus,
    LButtonDown,
    LButtonUp,
    LButtonDblClk,
    MButtonDown,
    MButtonUp,
    MButtonDblClk,
    RButtonDown,
    RButtonUp,
    RButtonDblClk,
    MouseMove,
    MouseWheel,
    MouseEnter,
    MouseLeave,
    Moved,
    ReleaseOutside,
    CaptureStart,
    CaptureEnd,
    DragQuery,
    DragOver,
    Drop,
    GetTooltip,
    Size,
    Show,
    HitTest,
    Command,
};

// The arguments of one event; each kind reads the fields it names.
struct WidgetEvent {
    EventKind kind = EventKind::Tick;
    int32_t modifiers = 0;
    int32_t key = 0;   // virtual-key code, or the character of Char
    int32_t scan = 0;  // scan code of a key
    Point point;       // content coordinates of the receiver (own for HitTest)
    uint32_t delta = 0;
    int32_t value = 0;      // creation value, active, enable, visible, move flag, command code
    intptr_t argument = 0;  // command value
    const WidgetDrawContext* context = nullptr;
    DragData* drag = nullptr;
    TooltipRecord* tooltip = nullptr;
    Widget* other = nullptr;  // the new focus of FocusLost, the asker of AcceptFocus
};

// Hears every event of a widget that has no override for it; an answer is
// the event's result, no answer (or no hook) gives the event's default (a
// HitTest without answer is the geometric test).
using WidgetHook = std::function<std::optional<int32_t>(Widget&, WidgetEvent&)>;

}  // namespace kv::toolkit
