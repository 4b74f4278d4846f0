/*
 * Runs a popup menu in a window layer and hands the chosen row, or -1 for none, to a handler. Open
 * places and draws the window and takes the mouse capture and the focus; mouse and key events then
 * move the highlight or end in Report, which closes the menu before it calls the handler. The two
 * free functions supply the look from the skin's interface and a way to measure text.
 */
#include "skin/elements/ContextMenuWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"
#include "skin/elements/ZkImage.h"
#include "skin/engine/ZkInterface.h"

namespace kv::skin {

// Each setting falls back on its own: an empty font name, a size outside 1 to 199 or a colour that
// does not parse keeps the default.
ContextMenuLook ContextMenuLookOf(const ZkInterface* i) {
    ContextMenuLook look;
    if (i == nullptr) return look;
    if (!i->contextFontName.empty()) look.font.family = i->contextFontName;
    if (i->contextFontSize > 0 && i->contextFontSize < 200) look.font.pointSize = i->contextFontSize;
    look.font.bold = i->contextFontBold;
    look.font.italic = i->contextFontItalic;
    if (auto c = ParseColourText(i->contextBgColor)) look.background = *c;
    if (auto c = ParseColourText(i->contextForeColor)) look.foreground = *c;
    return look;
}

TextMeasure FontMeasure(window::FontLibrary* fonts, const window::FontSpec& font) {
    // The returned function keeps the raw fonts pointer, so the library must outlive it.
    return [fonts, font](const std::string& text) {
        if (fonts == nullptr) {
            // Without fonts the size is estimated at half the height per byte: a pixel size of 12
            // gives height 16, and five characters are 40 wide.
            const int32_t h = window::FontLibrary::PixelSize(font.pointSize) + 4;
            return window::TextExtent{int32_t(text.size()) * h / 2, h};
        }
        return fonts->Measure(font, window::FontLibrary::Cp1252ToUtf8(text));
    };
}

ContextMenuWindow::ContextMenuWindow(window::WindowLayer& layer, window::FontLibrary* fonts,
                                     const ContextMenuLook& look)
    : layer_(layer), fonts_(fonts), look_(look) {
    id_ = layer_.Create(window::kNoWindow, gfx2d::Rect::FromSize(0, 0, 1, 1), "ContextMenu",
                        gfx2d::OpaqueFromBgr(look_.background));
    layer_.SetKind(id_, window::WindowKind::Popup);
    layer_.SetAlwaysOnTop(id_, true);
    layer_.SetHandler(id_, this);
}

ContextMenuWindow::~ContextMenuWindow() {
    Close();
    if (layer_.Exists(id_)) {
        // Detached first, so that destroying the window cannot call back into this object.
        layer_.SetHandler(id_, nullptr);
        layer_.Destroy(id_);
    }
}

void ContextMenuWindow::Open(const gfx2d::Rect& screenRect) {
    if (!layer_.Exists(id_)) return;
    const window::Size screen = layer_.ScreenSize();
    const int32_t w = std::max(screenRect.Width(), 1), h = std::max(screenRect.Height(), 1);
    // Kept on the screen: moved left and up as far as needed, never past 0.
    const int32_t x = std::max(0, std::min(screenRect.left, screen.width - w));
    // On a screen 600 high, a menu of 200 asked for at 500 moves up to 400; one of 700 starts at 0
    // and runs off the bottom.
    const int32_t y = std::max(0, std::min(screenRect.top, screen.height - h));
    layer_.SetRect(id_, gfx2d::Rect::FromSize(x, y, w, h));
    highlighted_ = -1;
    Draw();
    // Read before SetFocus below, or Close would have no earlier window to return to.
    focusBefore_ = layer_.Focus();
    layer_.Show(id_, true);
    layer_.Raise(id_);
    layer_.SetCapture(id_);
    layer_.SetFocus(id_);
    open_ = true;
}

void ContextMenuWindow::Close() {
    if (!open_) return;
    // Cleared before the calls below, so that an event they set off finds the menu closed.
    open_ = false;
    if (!layer_.Exists(id_)) return;
    layer_.Show(id_, false);
    if (layer_.Capture() == id_) layer_.ReleaseCapture();
    if (layer_.Focus() == id_) layer_.SetFocus(layer_.Exists(focusBefore_) ? focusBefore_ : window::kNoWindow);
}

// Heights 20 and 10 put y 19 in row 0, y 20 in row 1 and y 30 in none.
int32_t ContextMenuWindow::RowAt(int32_t y) const {
    int32_t top = 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (y >= top && y < top + rows_[r].height) return int32_t(r);
        top += rows_[r].height;
    }
    return -1;
}

bool ContextMenuWindow::Inside(float x, float y) const {
    const gfx2d::Rect r = layer_.GetRect(id_);
    return x >= 0 && y >= 0 && x < float(r.Width()) && y < float(r.Height());
}

void ContextMenuWindow::Draw() {
    const gfx2d::SurfaceView s = layer_.GetSurface(id_);
    const gfx2d::Rect r = layer_.GetRect(id_);
    gfx2d::Fill(s, gfx2d::Rect::FromSize(0, 0, r.Width(), r.Height()), gfx2d::OpaqueFromBgr(look_.background));
    int32_t top = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const bool lit = int32_t(i) == highlighted_;
        // The row under the pointer shows in the menu's colours swapped.
        if (lit)
            gfx2d::Fill(s, gfx2d::Rect::FromSize(0, top, r.Width(), row.height),
                        gfx2d::OpaqueFromBgr(look_.foreground));
        if (fonts_ != nullptr && !row.text.empty())
            fonts_->Draw(s, 0, top, look_.font, window::FontLibrary::Cp1252ToUtf8(row.text),
                         gfx2d::OpaqueFromBgr(lit ? look_.background : look_.foreground));
        top += row.height;
    }
    layer_.Invalidate(id_);
}

// Only the first answer goes out.
void ContextMenuWindow::Report(int32_t row) {
    if (reported_) return;
    reported_ = true;
    Close();
    // The handler may destroy this window: nothing of it is touched after.
    if (onChoose_) {
        // Moved to a local, so the function being run survives if it destroys this window.
        ChooseHandler handler = std::move(onChoose_);
        handler(row);
    }
}

void ContextMenuWindow::OnMouseDown(const window::MouseEvent& e) {
    if (!open_) return;
    if (!Inside(e.x, e.y)) {
        Report(-1);
        return;
    }
    const int32_t row = RowAt(int32_t(std::floor(e.y)));
    // A press inside the window but below the last row leaves the menu open.
    if (row >= 0) Report(row);
}

void ContextMenuWindow::OnMouseMove(const window::MouseEvent& e) {
    if (!open_) return;
    const int32_t row = Inside(e.x, e.y) ? RowAt(int32_t(std::floor(e.y))) : -1;
    if (row == highlighted_) return;
    highlighted_ = row;
    Draw();
}

void ContextMenuWindow::OnKeyDown(const window::KeyEvent& e) {
    if (!open_) return;
    const int32_t count = int32_t(rows_.size());
    switch (e.keyCode) {
        case window::vk::kEscape:
            Report(-1);
            return;
        case window::vk::kReturn:
            if (highlighted_ >= 0) Report(highlighted_);
            return;
        case window::vk::kDown:
            // The highlight wraps: with three rows, down from 2 goes to 0, and up from 0 or from
            // no row goes to 2.
            if (count > 0) highlighted_ = highlighted_ < 0 ? 0 : (highlighted_ + 1) % count;
            Draw();
            return;
        case window::vk::kUp:
            if (count > 0) highlighted_ = highlighted_ <= 0 ? count - 1 : highlighted_ - 1;
            Draw();
            return;
        default:
            return;
    }
}

void ContextMenuWindow::OnPopupClosed() {
    // Answers -1 unless a choice has already been reported.
    if (open_ || !reported_) Report(-1);
}

}  // namespace kv::skin
