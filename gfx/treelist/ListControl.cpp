/*
 * Shows rows of text cells under an optional column header and turns mouse and key input into
 * selection, scrolling and messages to the caller. Methods that change what is shown update the
 * fields and call Invalidate; PaintInto draws background, rows and header from those fields. Input
 * handlers message the caller first, then change the selection, then run the notify_ callbacks,
 * testing alive_ where the caller may have destroyed the list. With multiple_ set the selection is
 * the marked flag of the rows, otherwise it is selected_ alone; selectionMark_ is where a Shift
 * range starts.
 */
#include "gfx/treelist/ListControl.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "gfx/treelist/TextLine.h"
#include "gfx/treelist/ViewPicture.h"
#include "platform/gfx2d/Blit.h"
#include "platform/window/KeyCodes.h"

namespace kv::treelist {

namespace {
// Rows, columns and cells a list holds at most: beyond any list a person
// reads, and far from the 32-bit limits the indexes travel in.
constexpr int32_t kMaxRows = 1 << 24;
constexpr int32_t kMaxColumns = 1024;
// 1024 columns of 65536 pixels add up to 67,108,864, so sums of column widths stay well inside 32
// bits.
constexpr int32_t kMaxColumnWidth = 1 << 16;
// 2^24 rows of 1024 pixels make 2^34 pixels of content, more than 32 bits hold; a pixel offset
// counted from the first row needs 64 bits.
constexpr int32_t kMaxRowHeight = 1024;
constexpr int32_t kIconMargin = 2;

void DrawFocusRect(const gfx2d::SurfaceView& dst, const gfx2d::Rect& r) {
    const gfx2d::Color c = ToSurfaceColor(kWindowTextColor);
    // Steps of two leave every other pixel untouched, which gives the dotted line.
    for (int32_t x = r.left; x < r.right; x += 2) {
        dst.SetPixel(x, r.top, c);
        dst.SetPixel(x, r.bottom - 1, c);
    }
    for (int32_t y = r.top; y < r.bottom; y += 2) {
        dst.SetPixel(r.left, y, c);
        dst.SetPixel(r.right - 1, y, c);
    }
}
}  // namespace

ListControl::ListControl(window::WindowLayer& layer, window::WindowId window, int32_t style, const CallerWindow* caller)
    : layer_(layer),
      window_(window),
      style_(style),
      caller_(caller),
      alive_(std::make_shared<bool>(true)),
      paint_(layer, window, [this](const gfx2d::SurfaceView& dst) { PaintInto(dst); }) {
    // The layer now holds a plain pointer to this object, which the destructor must take back.
    layer_.SetHandler(window_, this);
    Invalidate();
}

ListControl::~ListControl() {
    *alive_ = false;
    // The window may be gone before the list. If it still exists, the handler is cleared first so
    // that destroying the window cannot call into a half-destroyed list.
    if (layer_.Exists(window_)) {
        layer_.SetHandler(window_, nullptr);
        layer_.Destroy(window_);
    }
}

// ---- columns

int32_t ListControl::InsertColumn(int32_t column, std::string title, int32_t width) {
    // A column number past the end appends: with 3 columns, column 10 is inserted as, and returned
    // as, 3. Callers must use the returned position.
    if (column < 0 || ColumnCount() >= kMaxColumns) return -1;
    const int32_t at = std::min(column, ColumnCount());
    columns_.insert(columns_.begin() + at, Column{std::move(title), std::clamp(width, 0, kMaxColumnWidth)});
    // Cells keep their columns: a column put in front shifts the texts right.
    if (at < ColumnCount() - 1)
        for (Row& r : rows_)
            if (static_cast<int32_t>(r.cells.size()) > at) r.cells.insert(r.cells.begin() + at, std::string{});
    Invalidate();
    return at;
}

bool ListControl::DeleteColumn(int32_t column) {
    if (column < 0 || column >= ColumnCount()) return false;
    columns_.erase(columns_.begin() + column);
    // Rows store cells only up to the last one ever set, so a short row has nothing to erase.
    // Erasing here keeps the later texts under their own columns.
    for (Row& r : rows_)
        if (static_cast<int32_t>(r.cells.size()) > column) r.cells.erase(r.cells.begin() + column);
    Invalidate();
    return true;
}

// The first call creates the header and later calls return the same one. The list keeps ownership;
// from then on PaintHeader leaves all header drawing to it.
HeaderControl* ListControl::TakeOverHeader() {
    if (!HasHeader()) return nullptr;
    if (!header_) header_ = std::make_unique<HeaderControl>();
    return header_.get();
}

// ---- rows

int32_t ListControl::InsertRow(int32_t index, std::string text, int32_t icon, ListItemData record) {
    if (index < 0 || RowCount() >= kMaxRows) return -1;
    const int32_t at = std::min(index, RowCount());
    Row row;
    row.cells.push_back(std::move(text));
    row.icon = icon;
    row.record = record;
    // Only rows from the insertion point on move. With row 2 selected, inserting at 2 makes the
    // selection 3, while inserting at 3 leaves it. An unset mark of -1 is below every position and
    // stays -1.
    rows_.insert(rows_.begin() + at, std::move(row));
    // Rows below an insertion move down; the marks follow their rows.
    if (selected_ >= at) ++selected_;
    if (selectionMark_ >= at) ++selectionMark_;
    Invalidate();
    return at;
}

bool ListControl::DeleteRow(int32_t index) {
    if (index < 0 || index >= RowCount()) return false;
    rows_.erase(rows_.begin() + index);
    // The equal case is tested first: it sets -1, which the next test cannot lower again. With row
    // 5 selected, deleting row 3 leaves 4 selected, still the same row.
    if (selected_ == index) selected_ = -1;
    if (selected_ > index) --selected_;
    if (selectionMark_ == index) selectionMark_ = -1;
    if (selectionMark_ > index) --selectionMark_;
    // The last clicked row is what the pointer hit then; a deletion does not
    // take it back.
    SetTopRow(topRow_);
    Invalidate();
    return true;
}

bool ListControl::SetCellText(int32_t row, int32_t column, std::string text) {
    // Column 0 can be written even in a list without columns, because PaintRow then shows cell 0
    // across the whole width.
    if (row < 0 || row >= RowCount() || column < 0 || column >= std::max(1, ColumnCount())) return false;
    auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    // Cells are stored on demand; setting column 3 of a row with one cell adds empty cells 1 and 2
    // on the way.
    if (static_cast<int32_t>(cells.size()) <= column) cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = std::move(text);
    Invalidate();
    return true;
}

std::string ListControl::CellText(int32_t row, int32_t column) const {
    if (row < 0 || row >= RowCount() || column < 0) return {};
    const auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    return column < static_cast<int32_t>(cells.size()) ? cells[static_cast<std::size_t>(column)] : std::string{};
}

// The pointer goes into the row vector, so inserting or deleting rows can leave it dangling; fetch
// it again after such a change.
ListItemData* ListControl::Record(int32_t row) {
    if (row < 0 || row >= RowCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(row)].record;
}

bool ListControl::HasFocus() const { return layer_.Focus() == window_; }

// ---- geometry and scrolling

void ListControl::SetRowHeight(int32_t height) {
    // Zero or a negative height is stored as 0, which RowHeight reads as "use the default font's
    // height". Taller rows may lower the last allowed top row, so the scroll position is clipped
    // again.
    rowHeight_ = std::clamp(height, 0, kMaxRowHeight);
    SetTopRow(topRow_);
    Invalidate();
}

int32_t ListControl::RowHeight() const { return rowHeight_ > 0 ? rowHeight_ : kDefaultFontHeight; }

int32_t ListControl::ClientHeight() const { return layer_.Exists(window_) ? layer_.GetRect(window_).Height() : 0; }

int32_t ListControl::ContentWidth() const {
    int32_t w = 0;
    for (const Column& c : columns_) w += c.width;
    return w;
}

// Counts whole rows only: 80 pixels below the header with rows of 18 give 4, although part of a
// fifth is painted.
int32_t ListControl::ItemsPerPage() const { return std::max(0, (ClientHeight() - HeaderBottom()) / RowHeight()); }

// A page counts as at least one row, so even a window too low for a whole row can bring the last
// one to the top; 10 rows then allow top rows 0 to 9.
int32_t ListControl::MaxTopRow() const { return std::max(0, RowCount() - std::max(1, ItemsPerPage())); }

// Scrolling ends here, whatever its source, so callers may pass any row, and topRow_ stays within
// 0 and MaxTopRow(). Calling it with the present topRow_ clips it again after rows or heights have
// changed.
void ListControl::SetTopRow(int32_t row) {
    const int32_t clipped = std::clamp(row, 0, MaxTopRow());
    if (clipped != topRow_) {
        topRow_ = clipped;
        Invalidate();
    }
}

bool ListControl::Scroll(int32_t dx, int32_t dy) {
    // Vertical amounts go by whole rows, at least one for any movement.
    int32_t lines = dy / RowHeight();
    if (lines == 0 && dy != 0) lines = dy > 0 ? 1 : -1;
    // The sum is taken in 64 bits because dy may be any 32-bit value. Clamping to kMaxRows makes
    // the narrowing lossless; SetTopRow then applies the real limit.
    SetTopRow(static_cast<int32_t>(std::clamp<int64_t>(int64_t{topRow_} + lines, 0, kMaxRows)));
    // When the columns fit the window the limit is 0, and any horizontal scroll goes back to the
    // left edge.
    const int32_t maxX = std::max(0, ContentWidth() - (layer_.Exists(window_) ? layer_.GetRect(window_).Width() : 0));
    const int32_t x = static_cast<int32_t>(std::clamp<int64_t>(int64_t{scrollX_} + dx, 0, maxX));
    if (x != scrollX_) {
        scrollX_ = x;
        Invalidate();
    }
    return true;
}

// For the horizontal axis, up means left, by 8 pixels a step.
void ListControl::ScrollLine(bool vertical, bool up) {
    if (vertical) {
        SetTopRow(topRow_ + (up ? -1 : 1));
        return;
    }
    constexpr int32_t kLinePixels = 8;
    Scroll(up ? -kLinePixels : kLinePixels, 0);
}

void ListControl::ScrollToTop() { SetTopRow(0); }
void ListControl::ScrollToBottom() { SetTopRow(MaxTopRow()); }

bool ListControl::EnsureVisible(int32_t row) {
    if (row < 0 || row >= RowCount()) return false;
    const int32_t page = std::max(1, ItemsPerPage());
    // Scrolls as little as possible: a row above becomes the top row, a row below becomes the last
    // whole one. With 5 rows a page and top row 0, row 7 gives 7 - 5 + 1 = 3, showing rows 3 to 7.
    if (row < topRow_) SetTopRow(row);
    if (row >= topRow_ + page) SetTopRow(row - page + 1);
    return true;
}

// Only records the number for the bar, 0 for one and anything else for the other; the rows do not
// move.
void ListControl::SetScrollBoxPosition(int32_t bar, int32_t position) { scrollBox_[bar == 0 ? 0 : 1] = position; }

std::pair<int32_t, int32_t> ListControl::VerticalRange() const { return {0, std::max(0, RowCount() - 1)}; }

// ---- pictures

void ListControl::SetImages(std::unique_ptr<ImageList> images) {
    images_ = std::move(images);
    Invalidate();
}

bool ListControl::SetBackgroundPicture(const std::string& path) {
    // A failed load also drops the picture shown before, so the list falls back to its background
    // colour.
    background_ = LoadViewPicture(path);
    Invalidate();
    return background_.has_value();
}

// ---- painting

void ListControl::Invalidate() { paint_.Request(); }

void ListControl::PaintNow() { paint_.Now(); }

std::vector<HeaderItem> ListControl::HeaderItems() const {
    std::vector<HeaderItem> items;
    // Starting at minus the scroll offset puts the items where they appear in the window. Painting
    // and HeaderItemAt both use these rectangles, so a click hits the column that is seen there.
    int32_t x = -scrollX_;
    for (const Column& c : columns_) {
        items.push_back(HeaderItem{c.title, gfx2d::Rect{x, 0, x + c.width, kHeaderHeight}});
        x += c.width;
    }
    return items;
}

void ListControl::PaintHeader(const gfx2d::SurfaceView& dst) const {
    const gfx2d::Rect area{0, 0, dst.width, kHeaderHeight};
    gfx2d::Fill(dst, area, ToSurfaceColor(kButtonFaceColor));
    const gfx2d::SurfaceView header = dst.Sub(area);
    const std::vector<HeaderItem> items = HeaderItems();
    if (header_) {
        header_->Paint(header, items);
        return;
    }
    // The plain header: captions in the default font between separators.
    constexpr int32_t kCaptionInset = 6;
    for (const HeaderItem& item : items) {
        gfx2d::Fill(header, gfx2d::Rect{item.rect.right - 1, 2, item.rect.right, kHeaderHeight - 2},
                    ToSurfaceColor(kButtonShadowColor));
        gfx2d::Rect caption = item.rect;
        // The inset keeps the caption clear of the separator on the item's last pixel column and
        // of its neighbour's on the left.
        caption.left += kCaptionInset;
        caption.right -= kCaptionInset;
        DrawTextLine(header, caption, FontDescription{}, item.text, kWindowTextColor);
    }
    gfx2d::Fill(header, gfx2d::Rect{0, kHeaderHeight - 1, dst.width, kHeaderHeight},
                ToSurfaceColor(kButtonShadowColor));
}

void ListControl::PaintInto(const gfx2d::SurfaceView& dst) const {
    if (!dst.Valid()) return;
    const int32_t top = HeaderBottom();
    const gfx2d::Rect body{0, top, dst.width, dst.height};
    if (background_) {
        // The tile moves with the rows.
        const int64_t originY = int64_t{top} - int64_t{topRow_} * RowHeight();
        const int32_t tileH = background_->Height();
        // The tile starts at or above the top of the body, by the scrolled height modulo the tile
        // height. With top row 3, rows of 16 and a tile of 20, 48 % 20 = 8, so it starts 8 pixels
        // higher.
        TileInto(dst, body, background_->View(),
                 gfx2d::Point{-scrollX_, static_cast<int32_t>(top - ((top - originY) % tileH))});
    } else {
        gfx2d::Fill(dst, body, ToSurfaceColor(backgroundColor_.value_or(kWindowColor)));
    }
    const gfx2d::SurfaceView rowsArea = dst.Sub(body);
    // Runs until y leaves the area, so a row only partly in view at the bottom is painted too.
    for (int32_t i = topRow_, y = 0; i < RowCount() && y < rowsArea.height; ++i, y += RowHeight())
        PaintRow(rowsArea, i, y);
    if (HasHeader()) PaintHeader(dst);
}

void ListControl::PaintRow(const gfx2d::SurfaceView& dst, int32_t index, int32_t y) const {
    const Row& row = rows_[static_cast<std::size_t>(index)];
    const int32_t h = RowHeight();
    const int32_t left = -scrollX_;
    // Without columns, column 0 takes the whole width, so a list filled before its first column
    // still shows its texts.
    const int32_t width0 = columns_.empty() ? dst.width : columns_[0].width;
    const gfx2d::Rect column0{left, y, left + width0, y + h};
    gfx2d::Rect iconRect{left, y, left, y + h};
    // The icon's space is kept for every row once the list has images, so labels line up even
    // where a row has no icon.
    if (images_) iconRect = gfx2d::Rect{left + kIconMargin, y, left + kIconMargin + images_->Width(), y + h};
    gfx2d::Rect label{iconRect.right, y, column0.right, y + h};

    const bool focused = HasFocus();
    const bool highlighted = IsRowSelected(index) && (focused || (style_ & kKuvoListShowSelAlways) != 0);
    // A highlighted row is drawn in the list's own font and the selection colours.
    const FontDescription& font = highlighted ? FontDescription{} : row.record.font;
    const int32_t offset = 2 * TextWidth(font, " ");
    const std::string& text = row.cells.empty() ? std::string{} : row.cells[0];
    gfx2d::Rect highlight = label;
    // The bar is the text plus two spaces' width, cut at the column's edge. With a 4 pixel space,
    // offset is 8 and a 40 pixel text gets a 48 pixel bar; the text starts offset / 2 = 4 pixels
    // in, which centres it.
    highlight.right = std::min(label.right, label.left + TextWidth(font, text) + offset);
    if (highlighted) gfx2d::Fill(dst, highlight.Intersect(column0), ToSurfaceColor(kHighlightColor));

    // Icon and label are drawn into a view of column 0 alone, so a long text cannot run into the
    // next column.
    const gfx2d::SurfaceView col0 = dst.Sub(column0.Intersect(dst.GetBounds()));
    // The view begins at the clipped corner, not at the column's own. For a column scrolled to x =
    // -30 the origin is 0, so the label keeps its negative x and its left part is cut off.
    const gfx2d::Point col0Origin{std::max(column0.left, 0), std::max(column0.top, 0)};
    const auto inCol0 = [&](gfx2d::Rect r) {
        return gfx2d::Rect{r.left - col0Origin.x, r.top - col0Origin.y, r.right - col0Origin.x,
                           r.bottom - col0Origin.y};
    };
    if (images_) {
        // Centres the icon in the row: 24 pixel rows and 16 pixel icons leave 4 above. An icon
        // taller than the row starts at the row's top.
        const int32_t iconTop = y + std::max(0, (h - images_->Height()) / 2);
        const gfx2d::Rect ir = inCol0(gfx2d::Rect{iconRect.left, iconTop, iconRect.right, iconTop});
        images_->Draw(col0, gfx2d::Point{ir.left, ir.top}, row.icon, highlighted);
    }
    gfx2d::Rect textBox = label;
    textBox.left += offset / 2;
    textBox.right -= offset;
    DrawTextLine(col0, inCol0(textBox), font, text, highlighted ? kHighlightTextColor : row.record.color);

    int32_t x = column0.right;
    for (std::size_t c = 1; c < columns_.size(); ++c) {
        const gfx2d::Rect cell{x, y, x + columns_[c].width, y + h};
        // x moves on before the test for an empty cell, otherwise the texts after it would slide
        // left.
        x = cell.right;
        if (c >= row.cells.size() || row.cells[c].empty()) continue;
        const gfx2d::Rect box{cell.left + offset, cell.top, cell.right - offset, cell.bottom};
        const gfx2d::Rect clipped = cell.Intersect(dst.GetBounds());
        if (clipped.empty()) continue;
        const gfx2d::Rect local{box.left - clipped.left, box.top - clipped.top, box.right - clipped.left,
                                box.bottom - clipped.top};
        // The highlight covers only the first column, so the other cells keep the row's own text
        // colour even in a selected row.
        DrawTextLine(dst.Sub(clipped), local, font, row.cells[c], row.record.color);
    }
    // The focus frame marks the selection mark's row, which can be unselected after a Ctrl press.
    if (index == selectionMark_ && focused) DrawFocusRect(dst, highlight.Intersect(column0));
}

// ---- hit tests

int32_t ListControl::RowAt(int32_t x, int32_t y) const {
    // Points above the rows are refused before the division, which rounds toward zero and would
    // place a point just above them in the top row. The right side has no limit: a point past the
    // last column still hits its row.
    if (x < 0 || y < HeaderBottom()) return -1;
    const int64_t row = topRow_ + (int64_t{y} - HeaderBottom()) / RowHeight();
    return row < RowCount() ? static_cast<int32_t>(row) : -1;
}

int32_t ListControl::HeaderItemAt(int32_t x, int32_t y) const {
    if (!HasHeader() || y < 0 || y >= kHeaderHeight) return -1;
    const std::vector<HeaderItem> items = HeaderItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (x >= items[i].rect.left && x < items[i].rect.right) return static_cast<int32_t>(i);
    return -1;
}

int32_t ListControl::ColumnClickCode(int32_t n) {
    // Column 0 gives 919991910 and column 9 gives 919991919. Two digits exceed 32 bits: column 10
    // makes 9199919110, which wraps to 609984518.
    const std::string text = "91999191" + std::to_string(n);
    // Read as the classic runtime reads it: digits until the first other
    // character, wrapping at 32 bits (unsigned, so the wrap is defined).
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(value);
}

// ---- input

void ListControl::Select(int32_t row) {
    // Key handling relies on this test: in an empty list Down and End ask for row -1 and Up for
    // row 0, and all are ignored.
    if (row < 0 || row >= RowCount()) return;
    // With multiple selection the keys and plain presses select one row alone.
    if (multiple_) {
        for (Row& r : rows_) r.marked = false;
        rows_[static_cast<std::size_t>(row)].marked = true;
    }
    selected_ = row;
    // Moving the mark along makes this row the start of the next Shift range.
    selectionMark_ = row;
    EnsureVisible(row);
    Invalidate();
}

void ListControl::OnMouseDown(const window::MouseEvent& e) {
    const auto x = static_cast<int32_t>(e.x);
    const auto y = static_cast<int32_t>(e.y);
    const int32_t headerItem = HeaderItemAt(x, y);
    if (headerItem >= 0) {
        // A header press sends its code and ends here: focus, selection and the last clicked row
        // stay as they were.
        if (e.button == window::kButtonLeft && caller_ != nullptr)
            caller_->Send(kKuvoKeyDown, static_cast<uint32_t>(ColumnClickCode(headerItem)), 0);
        return;
    }
    if (y < HeaderBottom()) return;
    // Set before the message goes out, so a caller that asks for the last clicked row while
    // handling it gets this one, while the selection is still the old one.
    lastClicked_ = RowAt(x, y);
    pendingOnly_ = -1;
    const bool twice = e.clicks >= 2;
    uint32_t message = 0;
    if (e.button == window::kButtonLeft) message = twice ? kKuvoLButtonDblClk : kKuvoLButtonDown;
    if (e.button == window::kButtonRight) message = twice ? kKuvoRButtonDblClk : kKuvoRButtonDown;
    // The caller's handler may unload every list, this one with it.
    const std::shared_ptr<bool> alive = alive_;
    if (message != 0 && caller_ != nullptr) caller_->Send(message, MouseFlags(e.button, e.shift), PackPoint(x, y));
    // alive comes first: once the list is destroyed, layer_ and window_ must not be read.
    if (!*alive || !layer_.Exists(window_)) return;
    layer_.SetFocus(window_);
    // Only the left button honours Ctrl and Shift. A press of another button on a row selects that
    // row alone, and a press below the last row leaves the selection as it is.
    if (lastClicked_ >= 0 && e.button == window::kButtonLeft && multiple_)
        PressSelect(lastClicked_, e.shift);
    else if (lastClicked_ >= 0)
        Select(lastClicked_);
    if (e.button != window::kButtonLeft) return;
    // Remembered for OnMouseMove, which may turn the press into a drag. It is -1 for a press below
    // the rows, from which no drag can start.
    pressedRow_ = lastClicked_;
    pressedAt_ = gfx2d::Point{x, y};
    if (twice && notify_.doubleClicked) {
        notify_.doubleClicked(lastClicked_);
    } else if (!twice && notify_.clicked) {
        notify_.clicked(lastClicked_);
    }
}

void ListControl::PressSelect(int32_t row, int32_t shift) {
    // Ctrl is tested before Shift, so a press with both toggles the one row.
    if ((shift & window::kModCtrl) != 0) {
        SetRowSelected(row, !IsRowSelected(row));
        selected_ = row;
        selectionMark_ = row;
    } else if ((shift & window::kModShift) != 0 && selectionMark_ >= 0) {
        // The mark stays where it is, so the next Shift press spans from the same row: with the
        // mark at 3, pressing 6 marks 3 to 6, and pressing 1 after that marks 1 to 3.
        for (Row& r : rows_) r.marked = false;
        const int32_t lo = std::min(row, selectionMark_);
        const int32_t hi = std::max(row, selectionMark_);
        for (int32_t i = lo; i <= hi && i < RowCount(); ++i) rows_[static_cast<std::size_t>(i)].marked = true;
        selected_ = row;
    } else if (IsRowSelected(row)) {
        // A press on a selected row may start a drag of the whole selection;
        // it selects the row alone only when released without one.
        selected_ = row;
        selectionMark_ = row;
        pendingOnly_ = row;
    } else {
        // Select, reached through SelectOnly, already scrolls to the row and repaints, hence the
        // early return.
        SelectOnly(row);
        return;
    }
    EnsureVisible(row);
    Invalidate();
}

void ListControl::OnMouseMove(const window::MouseEvent& e) {
    // Here button is tested as a set of held buttons. A move without the left one means the press
    // is over, and it is forgotten.
    if (pressedRow_ < 0 || (e.button & window::kButtonLeft) == 0) {
        pressedRow_ = -1;
        return;
    }
    // A few pixels of slack so that a shaky click stays a click.
    constexpr int32_t kDragSlack = 4;
    const auto x = static_cast<int32_t>(e.x);
    const auto y = static_cast<int32_t>(e.y);
    // A move of 4 pixels on either axis is still a click; the fifth starts the drag.
    if (std::abs(x - pressedAt_.x) <= kDragSlack && std::abs(y - pressedAt_.y) <= kDragSlack) return;
    const int32_t row = pressedRow_;
    // Clearing the press first makes beginDrag fire once a press. Clearing pendingOnly_ keeps the
    // whole selection, which the release would otherwise reduce to one row.
    pressedRow_ = -1;
    pendingOnly_ = -1;
    if (notify_.beginDrag) notify_.beginDrag(row);
}

bool ListControl::IsRowSelected(int32_t row) const {
    if (row < 0 || row >= RowCount()) return false;
    return multiple_ ? rows_[static_cast<std::size_t>(row)].marked : row == selected_;
}

void ListControl::SetRowSelected(int32_t row, bool on) {
    if (row < 0 || row >= RowCount()) return;
    if (multiple_) {
        rows_[static_cast<std::size_t>(row)].marked = on;
    } else if (on) {
        selected_ = row;
    } else if (selected_ == row) {
        selected_ = -1;
    }
    Invalidate();
}

void ListControl::SelectAllRows() {
    if (!multiple_) return;
    for (Row& r : rows_) r.marked = true;
    Invalidate();
}

std::vector<int32_t> ListControl::SelectedRows() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < RowCount(); ++i)
        if (IsRowSelected(i)) out.push_back(i);
    return out;
}

void ListControl::SelectOnly(int32_t row) {
    if (row < 0 || row >= RowCount()) return;
    for (Row& r : rows_) r.marked = false;
    if (!multiple_) selected_ = -1;
    Select(row);
}

bool ListControl::DeleteAllRows() {
    // The last clicked row is left alone, as in DeleteRow; the other row marks go, since their
    // rows no longer exist.
    if (rows_.empty()) return false;
    rows_.clear();
    selected_ = -1;
    selectionMark_ = -1;
    pressedRow_ = -1;
    pendingOnly_ = -1;
    SetTopRow(0);
    Invalidate();
    return true;
}

void ListControl::SetBackgroundColor(ColorValue color) {
    // Shows only while no background picture is set, because PaintInto prefers the picture.
    backgroundColor_ = color;
    Invalidate();
}

void ListControl::OnMouseUp(const window::MouseEvent& e) {
    uint32_t message = 0;
    if (e.button == window::kButtonLeft) message = kKuvoLButtonUp;
    if (e.button == window::kButtonRight) message = kKuvoRButtonUp;
    const std::shared_ptr<bool> alive = alive_;
    if (message != 0 && caller_ != nullptr)
        caller_->Send(message, MouseFlags(0, e.shift), PackPoint(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)));
    if (!*alive || e.button != window::kButtonLeft) return;
    pressedRow_ = -1;
    // No drag began since the press on an already selected row, so the click now takes effect and
    // that row alone stays selected.
    if (pendingOnly_ >= 0) SelectOnly(pendingOnly_);
    pendingOnly_ = -1;
    if (notify_.released) notify_.released(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y));
}

void ListControl::OnKeyDown(const window::KeyEvent& e) {
    // Key state is updated before the message because the flag word sent with it comes from there.
    const uint32_t flags = keys_.Down(e.keyCode);
    const std::shared_ptr<bool> alive = alive_;
    if (caller_ != nullptr) caller_->Send(kKuvoKeyDown, static_cast<uint32_t>(e.keyCode), flags);
    if (!*alive || !layer_.Exists(window_)) return;
    namespace vk = window::vk;
    // Read after the message, so a selection the caller changed while handling it is the starting
    // point. With none, -1 makes Down select row 0 and a page of 5 select row 4.
    const int32_t from = selected_ < 0 ? -1 : selected_;
    const int32_t page = std::max(1, ItemsPerPage());
    switch (e.keyCode) {
        case vk::kDown:
            Select(std::min(from + 1, RowCount() - 1));
            break;
        case vk::kUp:
            Select(std::max(from - 1, 0));
            break;
        case vk::kNext:
            Select(std::min(from + page, RowCount() - 1));
            break;
        case vk::kPrior:
            Select(std::max(from - page, 0));
            break;
        case vk::kHome:
            Select(0);
            break;
        case vk::kEnd:
            Select(RowCount() - 1);
            break;
        default:
            break;
    }
    if (!*alive || !layer_.Exists(window_)) return;
    if (notify_.keyDown) notify_.keyDown(e.keyCode, e.shift);
    if (!*alive || !layer_.Exists(window_)) return;
    // Return counts as a double click on the selected row. selected_ is read again here because
    // the keyDown callback may have moved it.
    if (e.keyCode == vk::kReturn && selected_ >= 0 && notify_.doubleClicked) notify_.doubleClicked(selected_);
}

void ListControl::OnKeyUp(const window::KeyEvent& e) {
    const uint32_t flags = keys_.Up(e.keyCode);
    // Nothing of the list is used after the message, so no alive_ test is needed here.
    if (caller_ != nullptr) caller_->Send(kKuvoKeyUp, static_cast<uint32_t>(e.keyCode), flags);
}

// The highlight and the focus frame depend on HasFocus, so gaining and losing focus both need a
// repaint.
void ListControl::OnFocusChange(bool /*gained*/) { Invalidate(); }

}  // namespace kv::treelist
