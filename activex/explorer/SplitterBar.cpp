/*
 * Turns left-button mouse events on the bar into the splitter's drag calls, rounding each pointer
 * x to a whole pixel.
 */
#include "activex/explorer/SplitterBar.h"

#include <cmath>

namespace kv::explorer {

void SplitterBar::OnMouseDown(const window::MouseEvent& e) {
    if (e.button == window::kButtonLeft) splitter_.BeginSplit(static_cast<int32_t>(std::lround(e.x)));
}

void SplitterBar::OnMouseMove(const window::MouseEvent& e) {
    layer_.SetCursor(window::CursorKind::SizeWE);
    // Here button is tested as a mask, so other held buttons do not stop the drag.
    if ((e.button & window::kButtonLeft) != 0 && splitter_.Splitting())
        splitter_.MoveSplitter(static_cast<int32_t>(std::lround(e.x)));
}

void SplitterBar::OnMouseUp(const window::MouseEvent& e) {
    if (e.button == window::kButtonLeft && splitter_.Splitting())
        splitter_.EndSplit(static_cast<int32_t>(std::lround(e.x)));
}

}  // namespace kv::explorer
