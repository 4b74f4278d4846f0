#pragma once
// A list in report view inside a view host: columns under an optional header
// (the list's own look once a custom column comes), rows each with their own
// font, text colour and icon, a tiled background, no scroll bars of its own
// (the caller scrolls it), and its mouse and key input passed on to the
// caller's window before the list handles it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/treelist/CallerWindow.h"
#include "gfx/treelist/ColorValue.h"
#include "gfx/treelist/FontDescription.h"
#include "gfx/treelist/HeaderControl.h"
#include "gfx/treelist/ImageList.h"
#include "gfx/treelist/PostedPaint.h"
#include "platform/window/WindowLayer.h"

namespace kv::treelist {

struct ListItemData {
    ColorValue color = 0;
    FontDescription font;
};

// What a host that owns the list hears of its input, after the list itself
// has handled it (so the selection already shows the click).
struct ListNotify {
    std::function<void(int32_t row)> clicked;        // a left press, row -1 on empty space
    std::function<void(int32_t row)> doubleClicked;  // a left double press, or Return on the focused row
    std::function<void(int32_t keyCode, int32_t shift)> keyDown;
    // The pointer left the pressed row with the left button held.
    std::function<void(int32_t row)> beginDrag;
    std::function<void(int32_t x, int32_t y)> released;  // the left button, in list pixels
};

class ListControl : public window::WindowHandler {
public:
    // Heights of the header and the default row, in pixels.
    static constexpr int32_t kHeaderHeight = 20;

    // The list draws into window (a window of layer it owns from now on).
    ListControl(window::WindowLayer& layer, window::WindowId window, int32_t style, const CallerWindow* caller);
    ~ListControl() override;
    ListControl(const ListControl&) = delete;
    ListControl& operator=(const ListControl&) = delete;

    window::WindowId Window() const { return window_; }
    bool HasHeader() const { return (style_ & kKuvoListNoHeader) == 0; }

    // ---- columns (positions from 0)
    // The position the column went to, or -1.
    int32_t InsertColumn(int32_t column, std::string title, int32_t width);
    bool DeleteColumn(int32_t column);
    int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    // The list's own header, made on first use; null for a list without header.
    HeaderControl* TakeOverHeader();
    HeaderControl* OwnHeader() const { return header_.get(); }

    // ---- rows
    // The index the row went to (past the end: appended), or -1.
    int32_t InsertRow(int32_t index, std::string text, int32_t icon, ListItemData record);
    bool DeleteRow(int32_t index);
    int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
    bool SetCellText(int32_t row, int32_t column, std::string text);
    // Empty for a cell without text or one that does not exist.
    std::string CellText(int32_t row, int32_t column) const;
    ListItemData* Record(int32_t row);

    // ---- selection, focus and clicks
    // Multiple selection: a press selects its row alone, Ctrl+press toggles
    // one, Shift+press selects the run from the mark. Selected() is then the
    // focused row.
    void SetMultipleSelection(bool on) { multiple_ = on; }
    bool IsRowSelected(int32_t row) const;
    void SetRowSelected(int32_t row, bool on);
    void SelectAllRows();
    // The selected rows in index order.
    std::vector<int32_t> SelectedRows() const;
    // Focuses and selects row alone.
    void SelectOnly(int32_t row);
    bool DeleteAllRows();
    void SetNotify(ListNotify notify) { notify_ = std::move(notify); }
    void SetBackgroundColor(ColorValue color);

    int32_t SelectionMark() const { return selectionMark_; }
    void SetSelectionMark(int32_t row) { selectionMark_ = row; }
    int32_t Selected() const { return selected_; }
    int32_t LastClicked() const { return lastClicked_; }
    bool HasFocus() const;

    // ---- rows on the screen and scrolling (by whole rows vertically)
    void SetRowHeight(int32_t height);
    int32_t RowHeight() const;
    int32_t TopRow() const { return topRow_; }
    int32_t ItemsPerPage() const;
    bool Scroll(int32_t dx, int32_t dy);
    void ScrollLine(bool vertical, bool up);
    void ScrollToTop();
    void ScrollToBottom();
    bool EnsureVisible(int32_t row);
    // Moves only the position a scroll bar would show.
    void SetScrollBoxPosition(int32_t bar, int32_t position);
    std::pair<int32_t, int32_t> VerticalRange() const;

    // ---- pictures
    ImageList* Images() const { return images_.get(); }
    void SetImages(std::unique_ptr<ImageList> images);
    bool SetBackgroundPicture(const std::string& path);
    bool HasBackgroundPicture() const { return background_.has_value(); }

    // ---- painting
    // Repaints at the next pump of the layer (once however often asked).
    void Invalidate();
    // The whole list into dst (its own window surface, or a test's).
    void PaintInto(const gfx2d::SurfaceView& dst) const;
    void PaintNow();

    // ---- hit tests (list pixels)
    int32_t RowAt(int32_t x, int32_t y) const;
    int32_t HeaderItemAt(int32_t x, int32_t y) const;

    // ---- input
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;
    void OnFocusChange(bool gained) override;

    // The key-down code a click on column header n is reported with: the
    // decimal text "91999191" followed by n, read with 32-bit wrap.
    static int32_t ColumnClickCode(int32_t n);

private:
    struct Column {
        std::string title;
        int32_t width = 0;
    };
    struct Row {
        std::vector<std::string> cells;  // cell 0 is the label
        int32_t icon = -1;
        ListItemData record;
        bool marked = false;  // selected, with multiple selection
    };

    int32_t ClientHeight() const;
    int32_t HeaderBottom() const { return HasHeader() ? kHeaderHeight : 0; }
    int32_t ContentWidth() const;
    int32_t MaxTopRow() const;
    void SetTopRow(int32_t row);
    void PaintRow(const gfx2d::SurfaceView& dst, int32_t index, int32_t y) const;
    void PaintHeader(const gfx2d::SurfaceView& dst) const;
    std::vector<HeaderItem> HeaderItems() const;
    void Select(int32_t row);
    void PressSelect(int32_t row, int32_t shift);

    window::WindowLayer& layer_;
    window::WindowId window_;
    int32_t style_;
    const CallerWindow* caller_;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::unique_ptr<HeaderControl> header_;
    std::unique_ptr<ImageList> images_;
    std::optional<gfx2d::Surface> background_;
    int32_t rowHeight_ = 0;
    int32_t lastClicked_ = -1;
    int32_t selectionMark_ = -1;
    int32_t selected_ = -1;
    int32_t topRow_ = 0;
    int32_t scrollX_ = 0;
    int32_t scrollBox_[2] = {0, 0};
    KeyFlags keys_;
    bool multiple_ = false;
    ListNotify notify_;
    int32_t pressedRow_ = -1;   // the row under a held left press, for a drag
    int32_t pendingOnly_ = -1;  // selected alone at the release unless dragged
    gfx2d::Point pressedAt_{};
    std::optional<ColorValue> backgroundColor_;
    std::shared_ptr<bool> alive_;
    PostedPaint paint_;
};

}  // namespace kv::treelist
