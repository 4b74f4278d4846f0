#pragma once
// The skin's cursor shapes on the window layer. The engine's cursor object
// (kv/skin/cursor.h: hourglass, arrow, hand, none) sets the application-wide
// shape; the engine shows every change at once on all windows of its layer.
#include "kv/skin/cursor.h"
#include "platform/window/WindowLayer.h"

namespace kv::skin {

// Hourglass: the layer's wait cursor; the default shape: its arrow, which
// hands each window its own cursor back; a custom shape: its picture as a
// colour cursor with the picture's hot spot (the null picture, all
// transparent, hides the cursor).
void ShowCursorOnLayer(window::WindowLayer& layer, const CursorState& state);

}  // namespace kv::skin
