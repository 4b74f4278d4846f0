#pragma once
// A list control: rows of text (UTF-8), one row or (simple multiple
// selection) any rows selected, a top row, whole rows only or a last row cut
// by the bottom edge. The wheel scrolls three rows a notch; the arrows, Page
// Up/Down, Home, End and a typed letter (the next row starting with it) move
// the selection. Every change of the selection, by the user or by
// SetListIndex, raises OnClick; indexes are 32-bit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Form.h"

namespace kv::forms {

class ListBox : public Form {
public:
    static constexpr int32_t kWheelRows = 3;

    ListBox(window::WindowLayer& layer, window::FontLibrary& fonts, bool multiSelect, bool fullHeight);

    // ---- what the owner hears
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    // Every key press before the list acts on it, then whether it moved the
    // selection (or the caret row of a multiple-selection list).
    std::function<void(const window::KeyEvent&)> OnKeyPreview;
    std::function<void(const window::KeyEvent&, bool moved)> OnKeyHandled;
    // Keys the list does not use itself also reach the owner's key-up.
    std::function<void(const window::KeyEvent&)> OnUnusedKeyUp;

    // ---- the owner's drawing
    // The background (a skin picture); unset or false: the look's back colour.
    std::function<bool(const gfx2d::SurfaceView&, const Rect&)> PaintBack;
    // A row's icon at the row's left; answers how far the text moves right.
    std::function<int32_t(const gfx2d::SurfaceView&, int32_t row, const Rect& rowRect)> PaintRowIcon;

    // The scroll bar's track and head; unset or false: flat fills.
    std::function<bool(const gfx2d::SurfaceView&, const Rect&)> PaintScrollTrack;
    std::function<bool(const gfx2d::SurfaceView&, const Rect&)> PaintScrollHead;

    // ---- rows
    // At index (-1 or past the end: at the end); answers the row's index.
    int32_t AddItem(std::string text, int32_t index = -1);
    void RemoveItem(int32_t index);
    void Clear();
    int32_t ListCount() const { return static_cast<int32_t>(rows_.size()); }
    std::string List(int32_t index) const;
    void SetList(int32_t index, const std::string& text);

    // ---- selection and scrolling
    bool MultiSelect() const { return multiSelect_; }
    bool FullHeight() const { return fullHeight_; }
    // The selected row (single) or the caret row (multiple); -1 none.
    int32_t ListIndex() const { return listIndex_; }
    // Selects the row (-1: none) and raises OnClick when that changed the
    // selection; a multiple-selection list moves its caret row and selects it.
    void SetListIndex(int32_t index);
    bool Selected(int32_t index) const;
    void SetSelected(int32_t index, bool selected);
    int32_t SelCount() const;
    int32_t TopIndex() const { return top_; }
    void SetTopIndex(int32_t index);
    int32_t RowHeight();
    // Rows at least this high (room for the owner's icons).
    void SetRowHeightAtLeast(int32_t pixels);
    // A tab in a row's text moves what follows to the next multiple of this
    // many pixels from the text's start (0, the default: tabs are drawn as
    // they come).
    void SetTabStop(int32_t pixels);
    // Rows the window shows whole.
    int32_t VisibleRows();
    // The row under a point of the window (-1 below the last).
    int32_t RowAt(int32_t y);

    // ---- scroll bar
    // A vertical bar this wide at the right edge while the rows do not all
    // fit (0: none, the default): a click above or below its head scrolls a
    // page, the head drags.
    void SetScrollBar(int32_t width);
    bool ScrollBarShown();
    // The bar's head in the window's pixels (empty without a bar).
    Rect ScrollHeadRect();

    // ---- input
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnWheel(const window::WheelEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;
    void Resized() override;

private:
    int32_t MaxTop();
    void ShowRow(int32_t index);
    bool MoveTo(int32_t index);  // keyboard move: selects (single) or moves the caret (multi)
    void Clicked();

    bool multiSelect_;
    bool fullHeight_;
    std::vector<std::string> rows_;
    std::vector<bool> selected_;
    int32_t listIndex_ = -1;
    int32_t top_ = 0;
    int32_t rowHeight_ = 0;
    int32_t minRowHeight_ = 0;
    int32_t tabStop_ = 0;
    int32_t barWidth_ = 0;
    bool dragging_ = false;
    int32_t dragOffset_ = 0;  // the pointer below the head's top when the drag began

    // ---- whole fills: every row replaced at once, none selected, the first
    // at the top, drawn once (a folder of thousands of names)
public:
    void SetItems(std::vector<std::string> rows);
};

}  // namespace kv::forms
