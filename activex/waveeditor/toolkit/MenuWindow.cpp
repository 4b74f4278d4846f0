/*
 * Lays out, paints and hit-tests a popup menu from one flat list in which items and separators
 * share the indices. Sizing, painting and hit test each walk that list with the same row step, the
 * line height plus one pixel, so a change to one must be made in all three. Mouse moves set the
 * hot index, painting lights it, and the left-button release turns it into a command for the
 * target. Loss of activation closes the menu through a deferred command, while Escape and the
 * button releases call Destroy directly.
 */
#include "activex/waveeditor/toolkit/MenuWindow.h"

#include <algorithm>

#include "activex/waveeditor/toolkit/Toolkit.h"
#include "gfx/picturekit/Brush.h"
#include "kv/xml/cp1252.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowLayer.h"

namespace kv::toolkit {

void MenuWindow::AppendItem(int32_t id, std::string_view utf8) { items_.push_back(Item{id, xml::Utf8ToCp1252(utf8)}); }

void MenuWindow::SetPaintStyle(int index, const gfx::PaintStyle& style) {
    if (index >= 0 && index < kStyleSlots) styles_[index] = style;
}

int32_t MenuWindow::LineHeight() const {
    // Measured on a copy, so the painter used for drawing keeps its state. The callers treat a
    // height of zero or less as having no usable font.
    gfx::TextPainter probe = painter_;
    return probe.MeasureText("A").y;
}

Point MenuWindow::GetContentSize() const {
    const int32_t l = LineHeight();
    if (l <= 0) return Point{0, 0};
    int32_t widest = 0, height = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == kSeparator) continue;
        widest = std::max(widest, painter_.MeasureLine(items_[i].text));
        // A separator takes no height of its own, since it colours a gap that is there anyway.
        // With L = 12, three items and a separator between two of them give 12 + 1 + 12 + 1 + 12 =
        // 38.
        height += l + (i + 1 < items_.size() ? 1 : 0);
    }
    // One L of margin on each side of the widest text.
    return Point{widest + 2 * l, height};
}

bool MenuWindow::CreateCentred(Point, Widget* parent, int32_t showFlags, uint32_t style, int32_t creationValue) {
    target_ = parent;
    const int32_t l = LineHeight();
    Toolkit* tk = parent != nullptr ? parent->GetToolkit() : GetToolkit();
    if (l <= 0 || tk == nullptr) return false;
    const Point content = GetContentSize();
    const Point size{content.x, content.y};
    const window::Point cursor = tk->GetLayer().CursorPos();
    // The cursor ends about 35 % of the content width right of the left
    // edge and half a line below the top.
    const Point centre{cursor.x - (-(size.x / 2) + int32_t(0.35f * float(content.x))), cursor.y - (l / 2 - size.y / 2)};
    return FrameWindow::CreateCentred(centre, parent, showFlags, style, creationValue);
}

int32_t MenuWindow::ItemAt(Point p) const {
    const int32_t l = LineHeight();
    if (l <= 0) return -1;
    const Rect client = GetClientRect();
    Rect row{client.left, client.top, client.right, client.top + l - 1};
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == kSeparator) continue;
        if (row.Contains(p)) return int32_t(i);
        row = row.Offset(Point{0, l + 1});
    }
    return -1;
}

int32_t MenuWindow::OnActivate(bool active) {
    const int32_t r = FrameWindow::OnActivate(active);
    // Destroyed once the current message is done, not inside it.
    if (!active && GetToolkit() != nullptr) GetToolkit()->PostDeferredCall(kDestroyCommand, 0, this);
    return r;
}

int32_t MenuWindow::OnPaint(const WidgetDrawContext& context) {
    // The background goes first, or it would cover what the frame paints; only the clip rectangle
    // is filled.
    gfx::Brush(styles_[5]).FillRect(context, context.clip);
    return FrameWindow::OnPaint(context);
}

int32_t MenuWindow::OnPaintOver(const WidgetDrawContext& context) {
    const int32_t l = LineHeight();
    if (l > 0) {
        const Rect client = GetClientRect();
        Rect row{client.left, client.top, client.right, client.top + l - 1};
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].id == kSeparator) continue;
            const bool hot = int32_t(i) == hot_;
            gfx::Brush(styles_[hot ? 3 : 2]).FillRect(context, row);
            painter_.SetStyle(gfx::TextPainter::kNormalStyle, styles_[hot ? 1 : 0]);
            painter_.SetAlignment(0, gfx::TextPainter::kCentred);
            painter_.DrawText(items_[i].text, Rect{row.left + l, row.top, row.right, row.bottom}, context);
            row = row.Offset(Point{0, l + 1});
            if (i + 1 < items_.size() && items_[i + 1].id == kSeparator)
                gfx::Brush(styles_[4]).FillRect(context, Rect{row.left, row.top - 1, row.right, row.top - 1});
        }
    }
    return Widget::OnPaintOver(context);
}

int32_t MenuWindow::OnKeyDown(int32_t, int32_t, int32_t) { return 1; }

int32_t MenuWindow::OnKeyUp(int32_t, int32_t key, int32_t) {
    if (key == window::vk::kEscape) Destroy();
    return 1;
}

int32_t MenuWindow::OnLButtonUp(int32_t modifiers, Point p) {
    FrameWindow::OnLButtonUp(modifiers, p);
    // A release over a gap or outside the rows leaves the menu open.
    if (hot_ < 0) return 0;
    // The id and the target are read before Destroy, so the command needs nothing from the menu's
    // state afterwards. The menu is closed by the time the target runs the command, and its
    // address goes along only as a number.
    const int32_t id = items_[size_t(hot_)].id;
    Widget* target = target_;
    Destroy();
    if (target != nullptr) target->Command(id, reinterpret_cast<intptr_t>(this));
    return 0;
}

int32_t MenuWindow::OnRButtonUp(int32_t modifiers, Point p) {
    FrameWindow::OnRButtonUp(modifiers, p);
    Destroy();
    return 0;
}

int32_t MenuWindow::OnMouseMove(int32_t modifiers, Point p) {
    const int32_t r = FrameWindow::OnMouseMove(modifiers, p);
    const int32_t hot = ItemAt(p);
    // Repaints only when the hot item changes, not on every move.
    if (hot != hot_) {
        hot_ = hot;
        Redraw();
        Present();
    }
    return r;
}

int32_t MenuWindow::OnMouseLeave() {
    const int32_t r = FrameWindow::OnMouseLeave();
    if (hot_ >= 0) {
        hot_ = -1;
        Redraw();
        Present();
    }
    return r;
}

}  // namespace kv::toolkit
