/*
 * Keeps its own copy of the console's log lines and paints them upwards from the foot of the view.
 * Update fetches what is new by generation and line count. The wheel sets how many lines before
 * the end Paint starts, and new lines set that back to 0.
 */
#include "console/windows/LogView.h"

#include <algorithm>

#include "console/windows/ViewLook.h"
#include "platform/forms/Frames.h"
#include "platform/gfx2d/Blit.h"

namespace kv::console {
namespace {

constexpr int32_t kMargin = 2;
constexpr int32_t kWheelLines = 3;

}  // namespace

LogView::LogView(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts)
    : Form(layer, fonts), console_(console) {
    look_.back = LayerColour(kViewBackground);
    look_.font = ConsoleFont();
    SetFocusOnClick(false);
}

void LogView::Update() {
    Console::LogSlice slice = console_.LogSince(generation_, lines_.size());
    // replace has to be tested too: an emptied log may bring no lines, yet the old ones must go.
    if (!slice.replace && slice.lines.empty() && !lines_.empty()) return;
    if (slice.replace) lines_.clear();
    generation_ = slice.generation;
    lines_.insert(lines_.end(), std::make_move_iterator(slice.lines.begin()),
                  std::make_move_iterator(slice.lines.end()));
    back_ = 0;
    Repaint();
}

int32_t LogView::LineHeight() { return std::max(fonts_.Measure(look_.font, "Ag").height, 1); }

void LogView::OnWheel(const window::WheelEvent& e) {
    // The division comes first, so whole notches count: a delta of 240 is 2 notches and moves 6
    // lines.
    back_ = std::clamp(back_ + e.delta / kWheelNotch * kWheelLines, 0, static_cast<int32_t>(lines_.size()));
    Repaint();
}

void LogView::Paint(const gfx2d::SurfaceView& s) {
    gfx2d::Fill(s, s.GetBounds(), look_.back);
    forms::Outline(s, s.GetBounds(), 0xFF808080);
    const int32_t h = LineHeight();
    // From the bottom up, so the newest line sits at the foot of the view.
    int32_t y = s.height - kMargin - h;
    // The index is signed so that an empty list starts at -1 and draws nothing.
    for (auto i = static_cast<int64_t>(lines_.size()) - 1 - back_; i >= 0 && y + h > 0; --i, y -= h) {
        const LogLine& line = lines_[static_cast<std::size_t>(i)];
        fonts_.Draw(s, kMargin + 2, y, look_.font, window::FontLibrary::Cp1252ToUtf8(line.text),
                    LayerColour(line.colour));
    }
}

}  // namespace kv::console
