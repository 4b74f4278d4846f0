/*
 * Paints the console's watch rows in four columns with a scroll bar at the right. layout_ holds
 * the scroll position, the row height and the column borders; Measure feeds it the row count and
 * the size, and Paint and the mouse handlers read it. RepaintNow measures before it repaints, so
 * that the range fits the present rows. Dragged borders are written to the console's settings,
 * from which the constructor takes them.
 */
#include "console/windows/WatchView.h"

#include <algorithm>

#include "console/windows/ViewLook.h"
#include "platform/forms/Frames.h"
#include "platform/gfx2d/Blit.h"

namespace kv::console {
namespace {

constexpr gfx2d::Color kBarTrack = 0xFFD4D0C8;
constexpr gfx2d::Color kBarHead = 0xFF808080;

}  // namespace

WatchView::WatchView(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts)
    : Form(layer, fonts), console_(console) {
    look_.back = LayerColour(kViewBackground);
    look_.font = ConsoleFont();
    SetFocusOnClick(false);
    const ConsoleSettings s = console_.Settings();
    layout_.SetTabs(s.tab1, s.tab2, s.tab3);
}

void WatchView::Measure() {
    // A line is the font's height and two pixels.
    const int32_t lineHeight = fonts_.Measure(look_.font, "Ag").height + 2;
    layout_.SetContent(console_.CountedWatchRows(), lineHeight);
    // The bar's 14 pixels are not part of the columns' width.
    layout_.SetClient(Width() - kScrollBarWidth, Height());
}

void WatchView::Resized() { Measure(); }

void WatchView::RepaintNow() {
    Measure();
    Repaint();
}

void WatchView::Paint(const gfx2d::SurfaceView& s) {
    gfx2d::Fill(s, s.GetBounds(), look_.back);
    forms::Outline(s, s.GetBounds(), 0xFF808080);
    drawn_.clear();
    const int32_t lh = layout_.LineHeight();
    const auto& tabs = layout_.Tabs();
    int32_t y = layout_.FirstRowY();
    for (WatchRow& row : console_.WatchRowsNow()) {
        // Rows wholly above the view are stepped over but still advance y, so the later rows land
        // in their places.
        if (y + lh < 0) {
            y += lh;
            continue;
        }
        const gfx2d::Color ink = LayerColour(row.colour);
        fonts_.Draw(s, tabs[0], y, look_.font, window::FontLibrary::Cp1252ToUtf8(row.kind), ink);
        fonts_.Draw(s, tabs[1], y, look_.font, window::FontLibrary::Cp1252ToUtf8(row.module), ink);
        fonts_.Draw(s, tabs[2], y, look_.font, window::FontLibrary::Cp1252ToUtf8(row.name), ink);
        fonts_.Draw(s, tabs[3], y, look_.font, window::FontLibrary::Cp1252ToUtf8(row.value),
                    LayerColour(row.valueColour));
        // The row is moved away here, so this has to follow the four draws that read it.
        drawn_.push_back({y, std::move(row)});
        y += lh;
        if (y > layout_.Page()) break;
    }
    // The scroll bar: its head shows the page within the content.
    const Rect track{s.width - kScrollBarWidth, 0, s.width, s.height};
    gfx2d::Fill(s, track, kBarTrack);
    if (layout_.ContentHeight() > layout_.Page() && layout_.ContentHeight() > 0) {
        const int64_t content = layout_.ContentHeight();
        // Position and page are scaled from content to bar height, in 64 bits since the product
        // can pass 32. With content 1000, page 250, position 500 and height 250 the head starts at
        // 125 and is 62 high.
        const auto top = static_cast<int32_t>(layout_.Position() * int64_t{s.height} / content);
        const auto size = static_cast<int32_t>(layout_.Page() * int64_t{s.height} / content);
        // In a long content the scaled size nears 0; 8 pixels keep the head visible.
        gfx2d::Fill(s, Rect{track.left + 2, top, track.right - 2, top + std::max(size, 8)}, kBarHead);
    }
}

void WatchView::OnMouseDown(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft) return;
    const auto x = static_cast<int32_t>(e.x);
    if (x >= Width() - kScrollBarWidth) {
        // Above or below the head: a page.
        const int64_t content = std::max(layout_.ContentHeight(), 1);
        const auto headTop = static_cast<int32_t>(layout_.Position() * int64_t{Height()} / content);
        layout_.Scroll(e.y < static_cast<float>(headTop) ? ScrollAction::PageUp : ScrollAction::PageDown);
        Repaint();
        return;
    }
    // With the capture held, a border drag goes on when the pointer leaves the view; OnMouseUp
    // gives it back.
    layer_.SetCapture(window_);
    layout_.PressAt(x);
}

void WatchView::OnMouseMove(const window::MouseEvent& e) {
    if (layout_.Dragging() && layout_.DragTo(static_cast<int32_t>(e.x))) {
        const auto& t = layout_.Tabs();
        console_.ChangeSettings([&t](ConsoleSettings& s) {
            // tab1 to tab3 are the borders 1 to 3, as SetTabs takes them in the constructor;
            // border 0 is not stored.
            s.tab1 = t[1];
            s.tab2 = t[2];
            s.tab3 = t[3];
        });
        Repaint();
    }
}

void WatchView::OnMouseUp(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft) return;
    layout_.Release();
    layer_.ReleaseCapture();
}

void WatchView::OnWheel(const window::WheelEvent& e) {
    const int32_t notches = e.delta / kWheelNotch;
    // The sign gives the direction and the size the count: a delta of -240 is two steps of
    // LineDown, followed by one repaint.
    for (int32_t i = 0; i < std::abs(notches); ++i)
        layout_.Scroll(notches > 0 ? ScrollAction::LineUp : ScrollAction::LineDown);
    Repaint();
}

}  // namespace kv::console
