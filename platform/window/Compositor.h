#pragma once
// What a top-level window shows: its own backing surface and those of its
// visible descendants, in paint order (a parent before its children, siblings
// bottom to top), each placed in the top-level's client pixels, clipped to
// its ancestors' rectangles and cut by its own and its ancestors' shapes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/Surface.h"
#include "platform/window/Types.h"

namespace kv::window {

struct CompositionItem {
    WindowId id = kNoWindow;
    Rect dest;  // in the top-level's client pixels
    Rect clip;  // dest cut by the ancestors' rectangles
    const gfx2d::Surface* surface = nullptr;
    // The window's own shape cut by its ancestors' shapes (window-local); null:
    // the whole rectangle.
    const gfx2d::Mask1* shape = nullptr;
    Rect dirty;               // window-local area changed since the last frame
    bool fullUpload = false;  // size, shape or surface replaced since the last frame
    GlView* gl = nullptr;     // drawn by its owner instead of the surface
};

struct Composition {
    WindowId topLevel = kNoWindow;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<CompositionItem> items;
    // A window of the layer moves by itself, or has a move due, after this
    // frame (WindowLayer::Animating when it was composed).
    bool animating = false;
    // Shapes made for this frame (a child's shape cut by its parents'), which
    // items point into.
    std::vector<std::shared_ptr<const gfx2d::Mask1>> madeShapes;
};

// Composes in memory: the reference the GL compositor is tested against, and
// the headless backend's frames. GL views show as their placeholder colour.
class SoftwareCompositor {
public:
    static constexpr gfx2d::Color kGlPlaceholder = 0xFF202020;
    // out is resized to the composition's size when it differs.
    static void Compose(const Composition& c, gfx2d::Surface& out);
};

}  // namespace kv::window
