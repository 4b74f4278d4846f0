/*
 * Keeps rows of text, a parallel vector of selection flags, a current row and a top row, and
 * paints them beside an optional scroll bar. Mouse, wheel and key handlers mostly end in
 * SetListIndex, SetSelected or SetTopIndex, which check or clamp the index, repaint and, for a
 * changed selection, raise OnClick. With single selection listIndex_ is the selection itself; with
 * multiple selection it is only the caret, and selected_ holds the answer. rows_ and selected_
 * must always have the same length, so every insert, removal or refill changes both.
 */
#include "platform/forms/ListBox.h"

#include <algorithm>
#include <utility>

#include "common/CaseFolding.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"

namespace kv::forms {

namespace vk = window::vk;

namespace {

// The scroll bar's flat fills.
constexpr gfx2d::Color kTrack = 0xFFE0E0E0;
constexpr gfx2d::Color kHead = 0xFF808080;

}  // namespace

ListBox::ListBox(window::WindowLayer& layer, window::FontLibrary& fonts, bool multiSelect, bool fullHeight)
    : Form(layer, fonts), multiSelect_(multiSelect), fullHeight_(fullHeight) {}

// ---------------------------------------------------------------- rows

int32_t ListBox::AddItem(std::string text, int32_t index) {
    if (index < 0 || index > ListCount()) index = ListCount();
    rows_.insert(rows_.begin() + index, std::move(text));
    selected_.insert(selected_.begin() + index, false);
    // The current row keeps its text, not its number: with listIndex_ 2, an insert at 0, 1 or 2
    // makes it 3. A list with no current row stays at -1, since index is never negative here.
    // OnClick is not raised.
    if (listIndex_ >= index) ++listIndex_;
    // A row below the last one shown changes nothing on screen; filling a
    // long list stays linear.
    if (index <= top_ + VisibleRows()) Repaint();
    return index;
}

void ListBox::RemoveItem(int32_t index) {
    if (index < 0 || index >= ListCount()) return;
    rows_.erase(rows_.begin() + index);
    selected_.erase(selected_.begin() + index);
    // Removing the current row leaves none current and does not raise OnClick; removing one above
    // it shifts the number down so that it still names the same text.
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    // Fewer rows lower the scroll limit: with 10 rows, 4 of them visible and top_ at 6, removing
    // one makes MaxTop() 5 and top_ follows.
    top_ = std::clamp(top_, 0, MaxTop());
    Repaint();
}

void ListBox::Clear() {
    rows_.clear();
    selected_.clear();
    listIndex_ = -1;
    top_ = 0;
    Repaint();
}

void ListBox::SetItems(std::vector<std::string> rows) {
    rows_ = std::move(rows);
    // Fresh flags for the new row count; flags kept from the old rows would select unrelated
    // texts.
    selected_.assign(rows_.size(), false);
    listIndex_ = -1;
    top_ = 0;
    Repaint();
}

std::string ListBox::List(int32_t index) const {
    return index >= 0 && index < ListCount() ? rows_[static_cast<size_t>(index)] : std::string{};
}

void ListBox::SetList(int32_t index, const std::string& text) {
    if (index < 0 || index >= ListCount()) return;
    rows_[static_cast<size_t>(index)] = text;
    Repaint();
}

// ---------------------------------------------------------------- selection and scrolling

bool ListBox::Selected(int32_t index) const {
    if (index < 0 || index >= ListCount()) return false;
    // The element of a vector<bool> is a proxy object, so it is turned into a plain bool to match
    // the other branch.
    return multiSelect_ ? bool(selected_[static_cast<size_t>(index)]) : index == listIndex_;
}

void ListBox::SetSelected(int32_t index, bool selected) {
    if (index < 0 || index >= ListCount()) return;
    // Single selection has no use for the flags: selecting goes through SetListIndex, and
    // deselecting acts only on the row that is selected now.
    if (!multiSelect_) {
        if (selected)
            SetListIndex(index);
        else if (index == listIndex_)
            SetListIndex(-1);
        return;
    }
    // An unchanged flag causes neither a repaint nor an OnClick. A changed one leaves the caret
    // row where it was.
    if (selected_[static_cast<size_t>(index)] == selected) return;
    selected_[static_cast<size_t>(index)] = selected;
    Repaint();
    Clicked();
}

int32_t ListBox::SelCount() const {
    if (!multiSelect_) return listIndex_ >= 0 ? 1 : 0;
    return static_cast<int32_t>(std::count(selected_.begin(), selected_.end(), true));
}

void ListBox::SetListIndex(int32_t index) {
    // -1 is let through as "none". In a multiple-selection list it drops only the caret and leaves
    // the flags as they are.
    if (index < -1 || index >= ListCount()) return;
    bool changed = index != listIndex_;
    listIndex_ = index;
    if (multiSelect_ && index >= 0 && !selected_[static_cast<size_t>(index)]) {
        selected_[static_cast<size_t>(index)] = true;
        changed = true;
    }
    // Scrolling and repainting happen even when the index is the current one, so a call can bring
    // a scrolled-away row back into view without raising OnClick.
    if (index >= 0) ShowRow(index);
    Repaint();
    if (changed) Clicked();
}

void ListBox::Clicked() {
    if (OnClick) OnClick();
}

int32_t ListBox::RowHeight() {
    // Zero means not measured yet; Resized and SetRowHeightAtLeast reset it to force a new
    // measurement. The floor of 1 matters because VisibleRows and RowAt divide by this height.
    if (rowHeight_ == 0) rowHeight_ = std::max({1, minRowHeight_, fonts_.Measure(look_.font, "Ay").height});
    return rowHeight_;
}

void ListBox::SetTabStop(int32_t pixels) {
    tabStop_ = pixels;
    Repaint();
}

void ListBox::SetRowHeightAtLeast(int32_t pixels) {
    minRowHeight_ = pixels;
    rowHeight_ = 0;
    top_ = std::clamp(top_, 0, MaxTop());
    Repaint();
}

// Integer division drops a cut last row: a height of 100 with rows of 16 gives 6.
int32_t ListBox::VisibleRows() { return std::max(0, Height() / RowHeight()); }

int32_t ListBox::MaxTop() {
    // A list of whole rows ends with its last row at the bottom; one of any
    // height may scroll until the last row is at the top.
    if (fullHeight_) return std::max(0, ListCount() - std::max(1, VisibleRows()));
    return std::max(0, ListCount() - VisibleRows());
}

void ListBox::SetTopIndex(int32_t index) {
    const int32_t t = std::clamp(index, 0, MaxTop());
    if (t == top_) return;
    top_ = t;
    Repaint();
}

// Scrolls by the least amount that shows the row: with top_ 0 and 5 rows visible, index 7 gives
// top_ 3, so rows 3 to 7 show. It does not repaint; the callers do that afterwards.
void ListBox::ShowRow(int32_t index) {
    const int32_t visible = std::max(1, VisibleRows());
    if (index < top_)
        top_ = index;
    else if (index >= top_ + visible)
        top_ = index - visible + 1;
    top_ = std::clamp(top_, 0, MaxTop());
}

int32_t ListBox::RowAt(int32_t y) {
    if (y < 0) return -1;
    // With top_ 3 and rows of 16, y = 40 gives 3 + 2 = row 5. Negative y is refused above because
    // division would round it towards zero and hit the top row.
    const int32_t row = top_ + y / RowHeight();
    return row < ListCount() ? row : -1;
}

// ---------------------------------------------------------------- scroll bar

void ListBox::SetScrollBar(int32_t width) {
    barWidth_ = std::max(0, width);
    Repaint();
}

// A shown bar implies MaxTop() above zero, which ScrollHeadRect relies on when it divides by it.
bool ListBox::ScrollBarShown() { return barWidth_ > 0 && MaxTop() > 0; }

Rect ListBox::ScrollHeadRect() {
    if (!ScrollBarShown()) return {};
    const int32_t h = Height(), total = ListCount();
    // The head takes the visible share of the height: 200 pixels with 10 of 40 rows visible gives
    // 50. It is never shorter than the bar is wide, and the inner min keeps the lower bound from
    // passing h in a very low window.
    const int32_t length = std::clamp(h * std::max(1, VisibleRows()) / std::max(1, total), std::min(barWidth_, h), h);
    // The free travel is shared out by top_: with height 200, length 50, top_ 15 and MaxTop() 30,
    // the head starts at 75 and reaches 150 at the end.
    const int32_t top = (h - length) * top_ / MaxTop();
    return Rect{Width() - barWidth_, top, Width(), top + length};
}

void ListBox::Resized() {
    rowHeight_ = 0;
    // A taller window shows more rows and so lowers MaxTop(), which may leave the old top_ too
    // large.
    top_ = std::clamp(top_, 0, MaxTop());
}

// ---------------------------------------------------------------- drawing

void ListBox::Paint(const gfx2d::SurfaceView& s) {
    if (!PaintBack || !PaintBack(s, s.GetBounds())) gfx2d::Fill(s, s.GetBounds(), look_.back);
    const int32_t rh = RowHeight();
    const bool bar = ScrollBarShown();
    const int32_t rowWidth = bar ? s.width - barWidth_ : s.width;
    // The loop runs while a row starts inside the surface, so a last row cut by the bottom edge is
    // drawn too.
    for (int32_t row = top_, y = 0; row < ListCount() && y < s.height; ++row, y += rh) {
        const bool sel = Selected(row);
        const Rect rowRect = Rect::FromSize(0, y, rowWidth, rh);
        if (sel) gfx2d::Fill(s, rowRect, look_.selectionBack);
        const int32_t indent = PaintRowIcon ? PaintRowIcon(s, row, rowRect) : 0;
        const std::string& text = rows_[static_cast<size_t>(row)];
        const gfx2d::Color ink = sel ? look_.selectionFore : look_.fore;
        if (tabStop_ <= 0) {
            fonts_.Draw(s.Sub(rowRect), 2 + indent, y - rowRect.top, look_.font, text, ink);
            continue;
        }
        int32_t x = 0;
        for (std::size_t from = 0;;) {
            const std::size_t tab = text.find('\t', from);
            const std::string_view piece =
                std::string_view(text).substr(from, tab == std::string::npos ? tab : tab - from);
            fonts_.Draw(s.Sub(rowRect), 2 + indent + x, y - rowRect.top, look_.font, piece, ink);
            if (tab == std::string::npos) break;
            // Moves to the next stop strictly after the text: with tabStop_ 50, a piece ending at
            // 60 continues at 100, and one ending exactly at 50 also continues at 100. x excludes
            // the margin and the icon's indent, so columns line up between rows with equal
            // indents.
            x = (x + fonts_.Measure(look_.font, piece).width) / tabStop_ * tabStop_ + tabStop_;
            from = tab + 1;
        }
    }
    if (!bar) return;
    const Rect track{rowWidth, 0, s.width, s.height};
    if (!PaintScrollTrack || !PaintScrollTrack(s, track)) gfx2d::Fill(s, track, kTrack);
    const Rect head = ScrollHeadRect();
    if (!PaintScrollHead || !PaintScrollHead(s, head)) gfx2d::Fill(s, head, kHead);
}

// ---------------------------------------------------------------- input

void ListBox::OnMouseDown(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft) return;
    // The bar is tested before the rows, so a press on it scrolls or starts a drag without
    // selecting the row at that height.
    if (ScrollBarShown() && static_cast<int32_t>(e.x) >= Width() - barWidth_) {
        const Rect head = ScrollHeadRect();
        const int32_t y = static_cast<int32_t>(e.y);
        const int32_t page = std::max(1, VisibleRows());
        if (y < head.top) {
            SetTopIndex(top_ - page);
        } else if (y >= head.bottom) {
            SetTopIndex(top_ + page);
        } else {
            dragging_ = true;
            dragOffset_ = y - head.top;
        }
        return;
    }
    const int32_t row = RowAt(static_cast<int32_t>(e.y));
    if (row < 0) return;
    // Later presses of a multiple click only report OnDblClick; otherwise they would toggle the
    // row again in a multiple-selection list.
    if (e.clicks >= 2) {
        if (OnDblClick) OnDblClick();
        return;
    }
    if (multiSelect_) {
        // The caret is set directly because SetListIndex can only select, while a click here must
        // toggle. SetSelected then repaints and raises OnClick.
        listIndex_ = row;
        SetSelected(row, !selected_[static_cast<size_t>(row)]);
        return;
    }
    SetListIndex(row);
}

void ListBox::OnMouseMove(const window::MouseEvent& e) {
    if (!dragging_ || !ScrollBarShown()) return;
    const Rect head = ScrollHeadRect();
    const int32_t travel = Height() - head.Height();
    // A head that fills the whole bar has nowhere to go, and travel is the divisor below.
    if (travel <= 0) return;
    // Adding half the travel before dividing rounds to the nearest row: with travel 150 and
    // MaxTop() 30, headTop 78 gives (2340 + 75) / 150 = 16.
    const int32_t headTop = std::clamp(static_cast<int32_t>(e.y) - dragOffset_, 0, travel);
    // The nearest top row for where the head is now.
    SetTopIndex((headTop * MaxTop() + travel / 2) / travel);
}

void ListBox::OnMouseUp(const window::MouseEvent& e) {
    if (e.button == window::kButtonLeft) dragging_ = false;
}

// A positive delta scrolls up: 240 is two notches and takes 6 from top_. A delta smaller than 120
// either way divides to zero and moves nothing.
void ListBox::OnWheel(const window::WheelEvent& e) {
    // Whole notches; a fine wheel's parts add up in the window system.
    SetTopIndex(top_ - e.delta / 120 * kWheelRows);
}

bool ListBox::MoveTo(int32_t index) {
    if (ListCount() == 0) return false;
    // Overshooting keys stop at the ends, and the false below tells OnKeyDown that nothing moved,
    // as for Up on the first row.
    index = std::clamp(index, 0, ListCount() - 1);
    if (index == listIndex_) return false;
    // Moving the caret leaves the flags alone and raises no OnClick; SetListIndex would select
    // every row passed.
    if (multiSelect_) {
        listIndex_ = index;
        ShowRow(index);
        Repaint();
        return true;
    }
    SetListIndex(index);
    return true;
}

void ListBox::OnKeyDown(const window::KeyEvent& e) {
    if (OnKeyPreview) OnKeyPreview(e);
    // The preview callback may have closed the window, in which case the key goes no further and
    // OnKeyHandled is not called.
    if (!Exists()) return;
    // One row less than a full page, so a row of the old page stays in view: 10 visible rows move
    // by 9.
    const int32_t page = std::max(1, VisibleRows() - 1);
    const int32_t at = listIndex_;
    bool moved = false;
    switch (e.keyCode) {
        case vk::kUp:
        case vk::kLeft:
            moved = MoveTo(at < 0 ? 0 : at - 1);
            break;
        case vk::kDown:
        case vk::kRight:
            moved = MoveTo(at + 1);
            break;
        case vk::kPrior:
            moved = MoveTo(at < 0 ? 0 : at - page);
            break;
        case vk::kNext:
            moved = MoveTo(at < 0 ? 0 : at + page);
            break;
        case vk::kHome:
            moved = MoveTo(0);
            break;
        case vk::kEnd:
            moved = MoveTo(ListCount() - 1);
            break;
        case vk::kSpace:
            // Space toggles the caret row and counts as handled although the caret stays.
            // Otherwise it falls through to type-ahead, which ignores the space character.
            if (multiSelect_ && at >= 0) {
                SetSelected(at, !selected_[static_cast<size_t>(at)]);
                moved = true;
                break;
            }
            [[fallthrough]];
        default:
            // Type-ahead: the next row after the current that starts with
            // the typed character, without regard to case.
            if (e.character > 0x20 && (e.shift & (window::kModCtrl | window::kModAlt)) == 0 && ListCount() > 0) {
                const auto lower = [](int32_t c) { return c < 0x80 ? int32_t{ascii::Lower(static_cast<char>(c))} : c; };
                for (int32_t k = 1; k <= ListCount(); ++k) {
                    // The search wraps and tries the current row last: with 5 rows and at = 3 the
                    // order is 4, 0, 1, 2, 3. With no current row it starts at row 0.
                    const int32_t row = (std::max(at, -1) + k) % ListCount();
                    const std::string& t = rows_[static_cast<size_t>(row)];
                    if (!t.empty() && lower(static_cast<unsigned char>(t[0])) == lower(e.character)) {
                        moved = MoveTo(row);
                        break;
                    }
                }
            }
            break;
    }
    if (OnKeyHandled) OnKeyHandled(e, moved);
}

void ListBox::OnKeyUp(const window::KeyEvent& e) {
    if (OnUnusedKeyUp) OnUnusedKeyUp(e);
}

}  // namespace kv::forms
