/*
 * Runs a closed control and a separate list window that is shown and hidden beside it. The control
 * keeps the keys throughout and passes those it doesn't handle itself to the open list. The list's
 * own index is only a highlight; listIndex_ changes when Close(true) hands that highlight to
 * Choose, the one place that raises OnChange. Closing with false leaves the chosen entry as it
 * was.
 */
#include "platform/forms/DropDownList.h"

#include <algorithm>
#include <utility>

#include "platform/forms/Frames.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"

namespace kv::forms {

namespace vk = window::vk;

namespace {

constexpr int32_t kF4 = vk::kF1 + 3;

}  // namespace

// The open list: a sibling of the control, so it may reach past the
// control's own rectangle. A click on it would give it the keys; they go
// straight back to the control, which keeps them while the list is open.
class DropDownList::Popup final : public ListBox {
public:
    explicit Popup(DropDownList& owner) : ListBox(owner.Layer(), owner.Fonts(), false, true), owner_(owner) {}

    void OnMouseDown(const window::MouseEvent& e) override {
        // A press that hits no row is ignored and leaves the list open.
        if (e.button != window::kButtonLeft || RowAt(static_cast<int32_t>(e.y)) < 0) return;
        owner_.highlighting_ = true;
        // The list box handles the press first, because Close(true) then reads the list's index as
        // the choice.
        ListBox::OnMouseDown(e);
        owner_.highlighting_ = false;
        owner_.Close(true);
    }
    void OnFocusChange(bool gained) override {
        if (gained && owner_.Window() != window::kNoWindow) Layer().SetFocus(owner_.Window());
    }

private:
    DropDownList& owner_;
};

DropDownList::DropDownList(window::WindowLayer& layer, window::FontLibrary& fonts) : Form(layer, fonts) {}

// Defined here because destroying the unique_ptr needs the complete Popup type, which the header
// only declares.
DropDownList::~DropDownList() = default;

void DropDownList::SetItems(std::vector<std::string> items) {
    // Closed without choosing, since the highlight refers to the old entries.
    Close(false);
    items_ = std::move(items);
    // An index still in range is kept, even if it now names a different entry.
    if (listIndex_ >= ListCount()) listIndex_ = -1;
    Repaint();
}

std::string DropDownList::List(int32_t index) const {
    return index >= 0 && index < ListCount() ? items_[static_cast<std::size_t>(index)] : std::string{};
}

void DropDownList::SetListIndex(int32_t index) {
    if (index < -1 || index >= ListCount() || index == listIndex_) return;
    listIndex_ = index;
    Repaint();
}

void DropDownList::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) Close(false);
    Repaint();
}

bool DropDownList::IsOpen() const { return list_ != nullptr && list_->Visible(); }

ListBox& DropDownList::DropList() {
    if (!list_) {
        // Made on first use and kept for later openings; closing only hides it.
        list_ = std::make_unique<Popup>(*this);
        list_->SetLook(look_);
        list_->SetScrollBar(kArrowWidth);
    }
    return *list_;
}

WindowId DropDownList::ListWindow() const { return list_ ? list_->Window() : window::kNoWindow; }

void DropDownList::Open() {
    if (!Exists() || !enabled_ || items_.empty() || IsOpen()) return;
    const WindowId parent = layer_.Parent(window_);
    // DropList() also makes list_ if needed, which the direct uses of list_ below rely on.
    const int32_t rowHeight = DropList().RowHeight();
    const Rect at = GetRect();
    const int32_t room = layer_.GetRect(parent).Height();
    int32_t height = dropHeight_ > 0 ? dropHeight_ : std::min(ListCount(), kDefaultRows) * rowHeight;
    // Below when it fits there, else above when it fits there, else on the
    // roomier side, cut to it.
    const int32_t below = room - at.bottom, above = at.top;
    // With a parent 200 high and the control from 150 to 170, there is 30 below and 150 above. A
    // list of 96 goes above, from 54 to 150; one of 180 fits neither side and is cut to 150 above.
    const bool down = height <= below || (height > above && below >= above);
    // At least one row is kept, even where the chosen side has less room.
    height = std::max(rowHeight, std::min(height, down ? below : above));
    const Rect place = down ? Rect{at.left, at.bottom, at.right, at.bottom + height}
                            : Rect{at.left, at.top - height, at.right, at.top};
    // On later openings the window already exists, and Create only gives it the new parent and
    // place.
    list_->Create(parent, place, "DropDownList.List");
    list_->SetItems(items_);
    highlighting_ = true;
    list_->SetListIndex(listIndex_);
    highlighting_ = false;
    list_->Show(true);
    layer_.Raise(list_->Window());
    Repaint();
}

void DropDownList::Close(bool choose) {
    if (!IsOpen()) return;
    const int32_t highlighted = list_->ListIndex();
    list_->Show(false);
    Repaint();
    // Choosing comes last, so an OnChange handler finds the list already closed.
    if (choose) Choose(highlighted);
}

void DropDownList::Choose(int32_t index) {
    if (index < 0 || index >= ListCount() || index == listIndex_) return;
    listIndex_ = index;
    Repaint();
    if (OnChange) OnChange();
}

// ---------------------------------------------------------------- input

void DropDownList::OnMouseDown(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft || !enabled_) return;
    if (IsOpen())
        Close(false);
    else
        Open();
}

void DropDownList::OnKeyDown(const window::KeyEvent& e) {
    const bool alt = (e.shift & window::kModAlt) != 0;
    const bool toggle = e.keyCode == kF4 || (alt && (e.keyCode == vk::kDown || e.keyCode == vk::kUp));
    if (IsOpen()) {
        if (e.keyCode == vk::kReturn || toggle) {
            Close(true);
        } else if (e.keyCode == vk::kEscape) {
            Close(false);
        } else if (e.keyCode == vk::kTab) {
            // Moving on takes the highlighted entry, as leaving a closed list would.
            Close(true);
            // The list is closed before the owner hears of Tab. If the owner then moves the focus,
            // the cancelling close in OnFocusChange finds nothing open and the choice stands.
            if (OnKeyPreview) OnKeyPreview(e);
        } else {
            highlighting_ = true;
            list_->OnKeyDown(e);
            highlighting_ = false;
        }
        return;
    }
    if (OnKeyPreview) OnKeyPreview(e);
    // Checked after the preview callback, which may have disabled the control or emptied its
    // entries.
    if (!Exists() || !enabled_ || items_.empty()) return;
    if (toggle) return Open();
    switch (e.keyCode) {
        case vk::kUp:
        case vk::kLeft:
            // With nothing chosen (-1), Up and Down both give 0, the first entry. At either end
            // the clamped index equals the current one, so Choose does nothing.
            Choose(std::max(0, listIndex_ - 1));
            break;
        case vk::kDown:
        case vk::kRight:
            Choose(std::min(ListCount() - 1, listIndex_ + 1));
            break;
        case vk::kHome:
            Choose(0);
            break;
        case vk::kEnd:
            Choose(ListCount() - 1);
            break;
        default:
            break;
    }
}

void DropDownList::OnFocusChange(bool gained) {
    // The keys passing to the open list come straight back: nothing left.
    if (!gained && list_ && layer_.Focus() == list_->Window()) return;
    // Cancels before OnFocus runs, so the owner sees the list closed when the keys have left.
    if (!gained) Close(false);
    Repaint();
    if (OnFocus) OnFocus(gained);
}

// ---------------------------------------------------------------- drawing

void DropDownList::Paint(const gfx2d::SurfaceView& s) {
    const Rect all = s.GetBounds();
    if (!PaintBack || !PaintBack(s, all)) {
        gfx2d::Fill(s, all, look_.back);
        Outline(s, all, kShade);
    }
    // The arrow: a box at the right end with a triangle pointing down.
    const Rect arrow{std::max(all.left, all.right - kArrowWidth), all.top, all.right, all.bottom};
    Outline(s, arrow, kShade);
    const int32_t cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2 - 2;
    const gfx2d::Color fore = enabled_ ? look_.fore : kShade;
    // The four rows are 7, 5, 3 and 1 pixels wide, centred on cx.
    for (int32_t row = 0; row < 4; ++row)
        gfx2d::Fill(s, Rect{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, fore);

    const std::string text = List(listIndex_);
    if (text.empty()) return;
    const bool focused = Exists() && layer_.Focus() == window_ && !IsOpen();
    const Rect textRect{all.left + 2, all.top + 2, arrow.left - 1, all.bottom - 2};
    if (focused) gfx2d::Fill(s, textRect, look_.selectionBack);
    // A long entry ends at the arrow.
    const int32_t h = fonts_.Measure(look_.font, text).height;
    // The sub-surface starts at textRect, so its top is taken off the centred position: a height
    // of 21 and text of 13 give 4, less 2.
    fonts_.Draw(s.Sub(textRect), 1, (all.Height() - h) / 2 - textRect.top, look_.font, text,
                focused ? look_.selectionFore : fore);
}

}  // namespace kv::forms
