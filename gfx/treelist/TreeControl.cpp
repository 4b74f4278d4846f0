/*
 * Keeps a tree of labelled items, draws it into a window and works it by mouse and keys. Items
 * live in a map by handle, linked by parent handles and child lists, with 0 standing for no item
 * or the root level. VisibleItems flattens the open branches into rows, and painting, hit tests,
 * scrolling and key movement all count in those rows, with top_ as the first one shown. Input is
 * sent to the caller's window before the tree acts on it, except keys typed into an open label.
 * Changes only request a repaint, which paint_ runs later.
 */
#include "gfx/treelist/TreeControl.h"

#include <algorithm>

#include "gfx/treelist/TextLine.h"
#include "gfx/treelist/ViewPicture.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/FontLibrary.h"
#include "platform/window/KeyCodes.h"

namespace kv::treelist {

namespace {
// Items a tree holds at most: far beyond any folder tree a person reads.
constexpr int32_t kMaxItems = 1 << 22;
// Odd, so that the button has a middle pixel (9 / 2 = 4) for the strokes of its plus sign to cross
// on.
constexpr int32_t kButtonSize = 9;
constexpr int32_t kLeftMargin = 4;
constexpr int32_t kTextGap = 3;
}  // namespace

TreeControl::TreeControl(window::WindowLayer& layer, window::WindowId window, int32_t style, const CallerWindow* caller)
    : layer_(layer),
      window_(window),
      style_(style),
      caller_(caller),
      alive_(std::make_shared<bool>(true)),
      paint_(layer, window, [this](const gfx2d::SurfaceView& dst) { PaintInto(dst); }) {
    // The handler is set in the body, once all members exist, because the layer may then call into
    // the object.
    layer_.SetHandler(window_, this);
    Invalidate();
}

TreeControl::~TreeControl() {
    *alive_ = false;
    // Input handlers keep their own copy of alive_ and read it after calling out, so they notice a
    // destruction that happened during the call. The window may already be gone here; if not, the
    // handler is taken off before the window is destroyed.
    if (layer_.Exists(window_)) {
        layer_.SetHandler(window_, nullptr);
        layer_.Destroy(window_);
    }
}

// ---- items

std::vector<int32_t>& TreeControl::ChildList(int32_t parent) {
    // at() throws for an unknown handle, so callers check the parent first or take it from an
    // existing item.
    return parent == 0 ? roots_ : items_.at(parent).children;
}

int32_t TreeControl::Insert(int32_t parent, std::string text, int32_t image, int32_t selectedImage, bool hasChildren) {
    if (parent == kKuvoTreeRoot) parent = 0;
    // A refused insert returns 0, which is therefore no item's handle. Handles only count up, and
    // DeleteAll leaves the counter alone, so an old handle does not come to name a newer item.
    if ((parent != 0 && !Has(parent)) || Count() >= kMaxItems || nextHandle_ == INT32_MAX) return 0;
    const int32_t handle = nextHandle_++;
    Item item;
    item.parent = parent;
    item.text = std::move(text);
    item.image = image;
    item.selectedImage = selectedImage;
    item.hasChildren = hasChildren;
    items_.emplace(handle, std::move(item));
    ChildList(parent).push_back(handle);
    Invalidate();
    return handle;
}

// Erases the item and everything below it, children first, and clears the selection and the open
// label if they were in the branch. It does not touch the parent's child list, so Delete unlinks
// the item beforehand; a handle left there would make VisibleItems throw.
void TreeControl::RemoveSubtree(int32_t item) {
    const auto it = items_.find(item);
    if (it == items_.end()) return;
    for (int32_t child : std::vector<int32_t>(it->second.children)) RemoveSubtree(child);
    styles_.erase(item);
    if (selected_ == item) selected_ = 0;
    if (editItem_ == item) editItem_ = 0;
    items_.erase(item);
}

bool TreeControl::Delete(int32_t item) {
    if (!Has(item)) return false;
    std::vector<int32_t>& siblings = ChildList(items_.at(item).parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    RemoveSubtree(item);
    // Fewer rows may leave top_ too far down, so it is clamped again: with 30 rows, a page of 10
    // and top_ at 20, losing 5 rows moves it to 15.
    SetTop(top_);
    Invalidate();
    return true;
}

bool TreeControl::DeleteAll() {
    items_.clear();
    roots_.clear();
    styles_.clear();
    // The selection is dropped without asking selectingHook_.
    selected_ = 0;
    editItem_ = 0;
    top_ = 0;
    Invalidate();
    return true;
}

bool TreeControl::SetText(int32_t item, std::string text) {
    const auto it = items_.find(item);
    if (it == items_.end()) return false;
    it->second.text = std::move(text);
    Invalidate();
    return true;
}

std::string TreeControl::Text(int32_t item) const {
    const auto it = items_.find(item);
    return it == items_.end() ? std::string{} : it->second.text;
}

int32_t TreeControl::ParentOf(int32_t item) const {
    const auto it = items_.find(item);
    return it == items_.end() ? 0 : it->second.parent;
}

std::vector<int32_t> TreeControl::Children(int32_t item) const {
    if (item == 0 || item == kKuvoTreeRoot) return roots_;
    const auto it = items_.find(item);
    return it == items_.end() ? std::vector<int32_t>{} : it->second.children;
}

int32_t TreeControl::FirstRoot() const { return roots_.empty() ? 0 : roots_.front(); }

// Gives the branch a chance to fill just before it opens: a folder tree loads children only when
// there are none yet, then the hook runs. The hook may insert or delete items, so the reference is
// not used after it.
void TreeControl::Expanding(int32_t item) {
    Item& it = items_.at(item);
    if (it.children.empty() && folderMode_) FillChildren(item);
    if (expandingHook_) expandingHook_(item);
}

// The flag is a promise of children rather than a count. An item can carry it before any child
// exists, and Expand clears it when none turn up.
bool TreeControl::HasButton(int32_t item) const {
    const auto it = items_.find(item);
    return it != items_.end() && it->second.hasChildren;
}

void TreeControl::SetButton(int32_t item, bool hasChildren) {
    const auto it = items_.find(item);
    if (it == items_.end()) return;
    it->second.hasChildren = hasChildren;
    Invalidate();
}

bool TreeControl::Expand(int32_t item) {
    if (!Has(item)) return false;
    Expanding(item);
    // Expanding runs the host's hook, which may have deleted the item, so it is looked up afresh.
    if (!Has(item)) return false;
    Item& it = items_.at(item);
    if (it.children.empty()) {
        // Nothing below it after all: the button goes.
        it.hasChildren = false;
        Invalidate();
        return false;
    }
    it.expanded = true;
    if (folderMode_) SortChildren(FirstRoot());
    Invalidate();
    return true;
}

bool TreeControl::Collapse(int32_t item) {
    const auto it = items_.find(item);
    // False for a branch that is already closed; KeyDown relies on this to let Left move on to the
    // parent.
    if (it == items_.end() || !it->second.expanded) return false;
    // Only this item's flag changes. Branches below keep theirs, so opening it again shows them as
    // they were.
    it->second.expanded = false;
    // The selection does not stay hidden in a closed branch.
    bool hidden = false;
    // Walks up from the selected item to see whether it lies under the closing one. With nothing
    // selected ParentOf(0) gives 0 and the loop does not start.
    for (int32_t p = ParentOf(selected_); p != 0; p = ParentOf(p))
        if (p == item) hidden = true;
    // The host hears of the move but cannot keep a hidden selection.
    if (hidden && selectingHook_) selectingHook_(item);
    if (hidden) selected_ = item;
    SetTop(top_);
    Invalidate();
    return true;
}

bool TreeControl::IsExpanded(int32_t item) const {
    const auto it = items_.find(item);
    return it != items_.end() && it->second.expanded;
}

void TreeControl::SortChildren(int32_t parent) {
    if (parent != 0 && !Has(parent)) return;
    // Sorts one level, not the branches below. Only A to Z are folded, so "b", "A", "a" become
    // "A", "a", "b", the last two equal names keeping their earlier order; bytes of other letters
    // compare as unsigned values and come after ASCII.
    std::vector<int32_t>& list = ChildList(parent);
    std::stable_sort(list.begin(), list.end(), [this](int32_t a, int32_t b) {
        const std::string& x = items_.at(a).text;
        const std::string& y = items_.at(b).text;
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [&](char l, char r) {
            return lower(static_cast<unsigned char>(l)) < lower(static_cast<unsigned char>(r));
        });
    });
    Invalidate();
}

// ---- styles

void TreeControl::SetItemFont(int32_t item, const FontDescription& font) {
    if (!Has(item)) return;
    styles_[item].font = font;
    Invalidate();
}

void TreeControl::SetItemColor(int32_t item, ColorValue color) {
    if (!Has(item)) return;
    TreeItemStyle& s = styles_[item];
    s.color = color;
    // SetItemFont can create the same entry without a colour, so this flag tells painting whether
    // the colour counts.
    s.colorSet = true;
    Invalidate();
}

const TreeItemStyle* TreeControl::Style(int32_t item) const {
    const auto it = styles_.find(item);
    return it == styles_.end() ? nullptr : &it->second;
}

// ---- selection

bool TreeControl::Select(int32_t item) {
    if (!Has(item)) return false;
    // The hook is asked only when the selection would change, and its false refuses the move. It
    // may also delete the item, hence the second check.
    if (item != selected_ && selectingHook_ && !selectingHook_(item)) return false;
    if (!Has(item)) return false;
    // Opens the ancestors, as a selected item needs a row of its own to be scrolled to.
    for (int32_t p = ParentOf(item); p != 0; p = ParentOf(p)) Expand(p);
    selected_ = item;
    EnsureVisible(item);
    Invalidate();
    return true;
}

bool TreeControl::HasFocus() const { return layer_.Focus() == window_; }

// ---- rows and scrolling

std::vector<int32_t> TreeControl::VisibleItems() const {
    std::vector<int32_t> out;
    // Depth first with an explicit stack, filled in reverse so the first sibling comes off first.
    // With roots A and B and A open over a1 and a2, the stack holds B, A; taking A pushes a2, a1,
    // and the result is A, a1, a2, B.
    std::vector<int32_t> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const int32_t id = stack.back();
        stack.pop_back();
        out.push_back(id);
        const Item& it = items_.at(id);
        if (it.expanded) stack.insert(stack.end(), it.children.rbegin(), it.children.rend());
    }
    return out;
}

int32_t TreeControl::Level(int32_t item) const {
    int32_t level = 0;
    for (int32_t p = ParentOf(item); p != 0; p = ParentOf(p)) ++level;
    return level;
}

int32_t TreeControl::VisibleIndex(int32_t item) const {
    const std::vector<int32_t> rows = VisibleItems();
    const auto it = std::find(rows.begin(), rows.end(), item);
    return it == rows.end() ? -1 : static_cast<int32_t>(it - rows.begin());
}

int32_t TreeControl::PageItems() const {
    const int32_t h = layer_.Exists(window_) ? layer_.GetRect(window_).Height() : 0;
    // Counts whole rows only, and at least one even for a tiny or missing window.
    return std::max(1, h / kItemHeight);
}

void TreeControl::SetTop(int32_t top) {
    const int32_t rows = static_cast<int32_t>(VisibleItems().size());
    // The last page stays full: 30 rows and a page of 10 allow tops 0 to 20. The inner max keeps
    // the upper bound from falling below 0, which std::clamp does not permit.
    const int32_t clipped = std::clamp(top, 0, std::max(0, rows - PageItems()));
    if (clipped != top_) {
        top_ = clipped;
        Invalidate();
    }
}

bool TreeControl::EnsureVisible(int32_t item) {
    if (!Has(item)) return false;
    for (int32_t p = ParentOf(item); p != 0; p = ParentOf(p))
        if (!IsExpanded(p)) Expand(p);
    const int32_t index = VisibleIndex(item);
    const int32_t before = top_;
    // Scrolls no further than needed: a row above the page becomes its first, a row below its
    // last. With top_ 0 and a page of 10, row 15 gives top 6. The result tells whether the view
    // moved, not whether the item exists.
    if (index < top_) SetTop(index);
    if (index >= top_ + PageItems()) SetTop(index - PageItems() + 1);
    return top_ != before;
}

bool TreeControl::OnScreen(int32_t item) const {
    const int32_t index = VisibleIndex(item);
    // A row hidden in a closed branch has index -1, which is below top_ and so counts as off
    // screen.
    return index >= top_ && index < top_ + PageItems();
}

void TreeControl::ScrollLine(bool vertical, bool up) {
    if (vertical) {
        SetTop(top_ + (up ? -1 : 1));
        return;
    }
    constexpr int32_t kLinePixels = 8;
    scrollX_ = std::max(0, scrollX_ + (up ? -kLinePixels : kLinePixels));
    Invalidate();
}

void TreeControl::ScrollToTop() { SetTop(0); }
// Passes a top past the end on purpose; SetTop cuts it back to the last full page.
void TreeControl::ScrollToBottom() { SetTop(static_cast<int32_t>(VisibleItems().size())); }
// Only stores the number; top_ and scrollX_ do not follow it.
void TreeControl::SetScrollBoxPosition(int32_t bar, int32_t position) { scrollBox_[bar == 0 ? 0 : 1] = position; }

std::pair<int32_t, int32_t> TreeControl::Range(int32_t bar) const {
    if (bar == 0) return {0, 0};
    return {0, std::max(0, static_cast<int32_t>(VisibleItems().size()) - 1)};
}

// ---- pictures

void TreeControl::SetImages(std::unique_ptr<ImageList> images) {
    images_ = std::move(images);
    Invalidate();
}

bool TreeControl::SetBackgroundPicture(const std::string& path) {
    // A failed load also drops the picture shown before, and painting falls back to
    // plainBackground_.
    background_ = LoadViewPicture(path);
    Invalidate();
    return background_.has_value();
}

void TreeControl::SetPlainBackground(ColorValue color) {
    plainBackground_ = color;
    Invalidate();
}

void TreeControl::SetBackgroundColor(ColorValue color) {
    // Used only while there is a picture: it fills behind the items and marks the pixels the tile
    // may replace. Without a picture plainBackground_ is used.
    backgroundColor_ = color;
    Invalidate();
}

// ---- label editing

bool TreeControl::BeginLabelEdit(int32_t item) {
    // A plain tree never edits a label; a folder tree only those of the
    // folders it made itself.
    if (!Has(item) || !folderMode_ || !FolderEditAllowed(item)) return false;
    editItem_ = item;
    // Keys change this copy, so a cancelled edit leaves the item's own text as it was.
    editText_ = Text(item);
    Invalidate();
    return true;
}

bool TreeControl::EndLabelEdit(std::optional<std::string> text) {
    if (editItem_ == 0) return true;
    const int32_t item = editItem_;
    // No text (Escape) or an empty one closes the label without a rename. The result is false only
    // when a rename was refused, and also true when no label was open.
    if (folderMode_ && text && !text->empty() && FolderEditAllowed(item)) {
        if (!RenameFolder(item, *text)) {
            // Refused: the label stays open for another name.
            editText_ = *text;
            Invalidate();
            return false;
        }
        editItem_ = 0;
        Invalidate();
        return true;
    }
    editItem_ = 0;
    Invalidate();
    return true;
}

void TreeControl::EditKey(int32_t keyCode, int32_t character) {
    namespace vk = window::vk;
    if (keyCode == vk::kReturn) {
        EndLabelEdit(editText_);
    } else if (keyCode == vk::kEscape) {
        EndLabelEdit(std::nullopt);
    } else if (keyCode == vk::kBack) {
        // The text is UTF-8, so one Backspace removes the continuation bytes and then the lead
        // byte: both C3 and A9 go for a two-byte letter.
        while (!editText_.empty() && (static_cast<unsigned char>(editText_.back()) & 0xC0u) == 0x80u)
            editText_.pop_back();
        if (!editText_.empty()) editText_.pop_back();
        Invalidate();
    } else if (character >= 0x20 && character <= 0xFF && character != 0x7F) {
        // The character arrives as a single code page 1252 byte and is converted before it joins
        // the UTF-8 text. Control codes and 0x7F are ignored.
        const char c = static_cast<char>(character);
        editText_ += window::FontLibrary::Cp1252ToUtf8(std::string_view(&c, 1));
        Invalidate();
    }
}

// ---- painting

void TreeControl::Invalidate() { paint_.Request(); }

void TreeControl::PaintNow() { paint_.Now(); }

void TreeControl::PaintItems(const gfx2d::SurfaceView& dst, ColorValue background) const {
    gfx2d::Fill(dst, dst.GetBounds(), ToSurfaceColor(background));
    const std::vector<int32_t> rows = VisibleItems();
    for (std::size_t i = static_cast<std::size_t>(top_); i < rows.size(); ++i) {
        const int32_t y = static_cast<int32_t>(i - static_cast<std::size_t>(top_)) * kItemHeight;
        // Stops at the first row wholly below the surface, so a row cut by the lower edge is still
        // painted.
        if (y >= dst.height) break;
        const int32_t id = rows[i];
        const Item& it = items_.at(id);
        // OnMouseDown works out the button's place with the same sum; change both together or
        // presses miss the button.
        int32_t x = kLeftMargin + Level(id) * kIndent - scrollX_;
        if ((style_ & 1) != 0 && (it.hasChildren || !it.children.empty())) {
            const gfx2d::Rect box =
                gfx2d::Rect::FromSize(x, y + (kItemHeight - kButtonSize) / 2, kButtonSize, kButtonSize);
            const gfx2d::Color line = ToSurfaceColor(kButtonShadowColor);
            // A filled square with a second one inset by a pixel leaves a one-pixel frame. The bar
            // inside makes a minus, and the upright added for a closed item makes it a plus.
            gfx2d::Fill(dst, box, line);
            gfx2d::Fill(dst, gfx2d::Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                        ToSurfaceColor(kWindowColor));
            const int32_t mid = box.top + kButtonSize / 2;
            gfx2d::Fill(dst, gfx2d::Rect{box.left + 2, mid, box.right - 2, mid + 1}, ToSurfaceColor(kWindowTextColor));
            if (!it.expanded) {
                const int32_t c = box.left + kButtonSize / 2;
                gfx2d::Fill(dst, gfx2d::Rect{c, box.top + 2, c + 1, box.bottom - 2}, ToSurfaceColor(kWindowTextColor));
            }
        }
        // Added with or without a button, so the labels of one level line up.
        x += kIndent;
        if (images_) {
            images_->Draw(dst, gfx2d::Point{x, y + (kItemHeight - images_->Height()) / 2},
                          id == selected_ ? it.selectedImage : it.image);
            x += images_->Width() + kTextGap;
        }
        const TreeItemStyle* style = Style(id);
        const FontDescription font = style != nullptr ? style->font : FontDescription{};
        const std::string& text = id == editItem_ ? editText_ : it.text;
        // Leaves 3 pixels on each side: a text 40 wide gets a label of 46. An emptied label under
        // edit still keeps a 6-pixel box.
        const int32_t w = TextWidth(font, text) + 2 * kTextGap;
        const gfx2d::Rect label{x, y, x + std::max(w, 2 * kTextGap), y + kItemHeight};
        ColorValue color = kWindowTextColor;
        if (id == editItem_) {
            gfx2d::Fill(dst, label, ToSurfaceColor(kWindowTextColor));
            gfx2d::Fill(dst, gfx2d::Rect{label.left + 1, label.top + 1, label.right - 1, label.bottom - 1},
                        ToSurfaceColor(kWindowColor));
        } else if (id == selected_) {
            // The selection keeps the desktop's selection colours over any item colour.
            gfx2d::Fill(dst, label, ToSurfaceColor(kHighlightColor));
            color = kHighlightTextColor;
        } else if (style != nullptr && style->colorSet) {
            color = style->color;
        }
        // The box was measured from this very text, so no shortening is asked for.
        DrawTextLine(dst, gfx2d::Rect{label.left + kTextGap, label.top, label.right, label.bottom}, font, text, color,
                     TextAlign::Left, false);
    }
}

// Paints in one of three ways: plain without a picture, the picture alone for an empty tree, or
// items over a tiled picture. The last composes two surfaces of the same size and picks from them
// pixel by pixel.
void TreeControl::PaintInto(const gfx2d::SurfaceView& dst) const {
    if (!dst.Valid()) return;
    if (!background_) {
        PaintItems(dst, plainBackground_);
        return;
    }
    if (items_.empty()) {
        // No items: the picture as it is, from the corner.
        gfx2d::Fill(dst, dst.GetBounds(), ToSurfaceColor(backgroundColor_));
        gfx2d::Blit(dst, gfx2d::Point{}, background_->View(), background_->View().GetBounds());
        return;
    }
    gfx2d::Surface items(dst.width, dst.height, gfx2d::PixelFormat::Bgra32);
    PaintItems(items, backgroundColor_);
    // The tile, anchored at the first item's top, shows wherever the items
    // left the background colour.
    gfx2d::Surface tile(dst.width, dst.height, gfx2d::PixelFormat::Bgra32);
    // The origin moves with both scroll offsets, so the tile travels with the rows.
    TileInto(tile, tile.View().GetBounds(), background_->View(), gfx2d::Point{-scrollX_, -top_ * kItemHeight});
    // The top byte is masked off on both sides, so the match is by colour alone.
    const gfx2d::Color key = ToSurfaceColor(backgroundColor_) & 0xFFFFFFu;
    for (int32_t y = 0; y < dst.height; ++y)
        for (int32_t x = 0; x < dst.width; ++x) {
            const gfx2d::Color c = items.View().GetPixel(x, y);
            dst.SetPixel(x, y, (c & 0xFFFFFFu) == key ? tile.View().GetPixel(x, y) : c);
        }
}

int32_t TreeControl::ItemAt(int32_t /*x*/, int32_t y) const {
    // Needed because division rounds toward zero: a small negative y would otherwise land on the
    // top row. x plays no part, so a row is hit across its whole width.
    if (y < 0) return 0;
    const std::vector<int32_t> rows = VisibleItems();
    const int64_t index = top_ + y / kItemHeight;
    return index < static_cast<int64_t>(rows.size()) ? rows[static_cast<std::size_t>(index)] : 0;
}

// ---- input

void TreeControl::OnMouseDown(const window::MouseEvent& e) {
    const auto x = static_cast<int32_t>(e.x);
    const auto y = static_cast<int32_t>(e.y);
    const int32_t hit = ItemAt(x, y);
    lastClicked_ = hit;
    const bool twice = e.clicks >= 2;
    uint32_t message = 0;
    if (e.button == window::kButtonLeft) message = twice ? kKuvoLButtonDblClk : kKuvoLButtonDown;
    if (e.button == window::kButtonRight) message = twice ? kKuvoRButtonDblClk : kKuvoRButtonDown;
    // The caller may destroy this control while handling the message. The local copy outlives it,
    // so the check after Send reads no member of a deleted object.
    const std::shared_ptr<bool> alive = alive_;
    if (message != 0 && caller_ != nullptr) caller_->Send(message, MouseFlags(e.button, e.shift), PackPoint(x, y));
    if (!*alive || !layer_.Exists(window_)) return;
    // A press ends an open label with the text typed so far, as Return does.
    if (Editing()) EndLabelEdit(editText_);
    layer_.SetFocus(window_);
    // Any other button still sets the focus and lastClicked_, but leaves the selection and
    // branches alone.
    if (hit == 0 || e.button != window::kButtonLeft) return;
    const Item& it = items_.at(hit);
    const int32_t buttonLeft = kLeftMargin + Level(hit) * kIndent - scrollX_;
    // The press area is the whole indent step, wider than the drawn button. A double press opens
    // or closes the branch from anywhere on the row.
    if (twice || (x >= buttonLeft && x < buttonLeft + kIndent)) {
        if (it.expanded)
            Collapse(hit);
        else
            Expand(hit);
        return;
    }
    // A press on the selected item's label opens it for editing.
    if (hit == selected_ && (style_ & 8) != 0)
        BeginLabelEdit(hit);
    else
        Select(hit);
}

void TreeControl::OnMouseUp(const window::MouseEvent& e) {
    uint32_t message = 0;
    if (e.button == window::kButtonLeft) message = kKuvoLButtonUp;
    if (e.button == window::kButtonRight) message = kKuvoRButtonUp;
    // Sending is the last step, so no check is needed afterwards for a control destroyed by the
    // caller.
    if (message != 0 && caller_ != nullptr)
        caller_->Send(message, MouseFlags(0, e.shift), PackPoint(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)));
}

// keys_ is told of each press even while a label is open, when the flags go unused.
void TreeControl::OnKeyDown(const window::KeyEvent& e) { KeyDown(e.keyCode, keys_.Down(e.keyCode), e.character); }

void TreeControl::KeyDown(int32_t keyCode, uint32_t flags, int32_t character) {
    // While a label is open the keys are the editor's.
    if (Editing()) {
        EditKey(keyCode, character);
        return;
    }
    const std::shared_ptr<bool> alive = alive_;
    if (caller_ != nullptr) caller_->Send(kKuvoKeyDown, static_cast<uint32_t>(keyCode), flags);
    if (!*alive || !layer_.Exists(window_)) return;
    namespace vk = window::vk;
    // F5 rebuilds a folder tree on a fresh press only: the scan code alone,
    // no repeat or other bit.
    constexpr uint32_t kF5FreshPress = 0x3F;
    if (folderMode_ && keyCode == vk::kF1 + 4 && flags == kF5FreshPress) Rebuild();
    if (folderMode_ && keyCode == vk::kDelete && selected_ != 0) DeleteFolder(selected_);
    // Read only now, as the folder commands above may have changed the items.
    const std::vector<int32_t> rows = VisibleItems();
    // This is -1 with nothing selected: Down then picks row 0, and Up is sent there explicitly. At
    // either end pick clamps, so the selection stays on the last or first row.
    const int32_t at = VisibleIndex(selected_);
    const auto pick = [&](int32_t index) {
        if (!rows.empty())
            Select(rows[static_cast<std::size_t>(std::clamp<int32_t>(index, 0, int32_t(rows.size()) - 1))]);
    };
    switch (keyCode) {
        case vk::kDown:
            pick(at + 1);
            break;
        case vk::kUp:
            pick(at < 0 ? 0 : at - 1);
            break;
        case vk::kHome:
            pick(0);
            break;
        case vk::kEnd:
            pick(static_cast<int32_t>(rows.size()) - 1);
            break;
        case vk::kRight:
            if (selected_ != 0) Expand(selected_);
            break;
        case vk::kLeft:
            // Closes an open branch first; on a closed item or a leaf it goes to the parent, and a
            // root stays selected.
            if (selected_ != 0 && !Collapse(selected_) && ParentOf(selected_) != 0) Select(ParentOf(selected_));
            break;
        default:
            break;
    }
}

void TreeControl::OnKeyUp(const window::KeyEvent& e) {
    // Recorded before the editing check, so the key state stays right even when the caller is not
    // told of the release.
    const uint32_t flags = keys_.Up(e.keyCode);
    if (!Editing() && caller_ != nullptr) caller_->Send(kKuvoKeyUp, static_cast<uint32_t>(e.keyCode), flags);
}

void TreeControl::OnFocusChange(bool /*gained*/) { Invalidate(); }

}  // namespace kv::treelist
