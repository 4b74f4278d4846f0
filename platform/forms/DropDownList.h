#pragma once
// A drop-down list: closed, it shows the chosen entry and an arrow; a click,
// Alt+Down or F4 opens the entries in a list below it (above it when its
// parent has no room below). While open, the arrows, Page Up/Down, Home, End
// and a typed letter move the highlight, Enter or a click on a row chooses,
// Escape, a click on the closed part or the keys going elsewhere cancel.
// Closed, Up and Down choose the previous or next entry at once. Only the
// user's choices raise OnChange, and only when they change the entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/ListBox.h"

namespace kv::forms {

class DropDownList : public Form {
public:
    static constexpr int32_t kDefaultRows = 8;
    static constexpr int32_t kArrowWidth = 16;

    DropDownList(window::WindowLayer& layer, window::FontLibrary& fonts);
    ~DropDownList() override;

    // ---- what the owner hears
    std::function<void()> OnChange;
    // Every key press while closed, before the control acts on it (Tab,
    // Enter and Escape are the owner's).
    std::function<void(const window::KeyEvent&)> OnKeyPreview;
    std::function<void(bool gained)> OnFocus;
    // The owner's background of the closed part (a skin picture); unset or
    // false: a flat fill in the look's back colour with an outline.
    std::function<bool(const gfx2d::SurfaceView&, const Rect&)> PaintBack;

    // ---- entries
    void SetItems(std::vector<std::string> items);
    int32_t ListCount() const { return static_cast<int32_t>(items_.size()); }
    std::string List(int32_t index) const;
    const std::vector<std::string>& Items() const { return items_; }
    // The chosen entry (-1: none); setting it raises nothing.
    int32_t ListIndex() const { return listIndex_; }
    void SetListIndex(int32_t index);
    // The open list's height in pixels; 0: as many rows as fit, at most
    // kDefaultRows.
    void SetDropHeight(int32_t pixels) { dropHeight_ = pixels; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // ---- the open list
    void Open();
    // Closes the list; with choose, its highlighted entry becomes the chosen one.
    void Close(bool choose);
    bool IsOpen() const;
    // The open list's window and place (parent's client pixels).
    WindowId ListWindow() const;
    // The open list itself (made at the first opening).
    ListBox& DropList();

    // ---- input
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnFocusChange(bool gained) override;

protected:
    void Paint(const gfx2d::SurfaceView& surface) override;

private:
    class Popup;
    void Choose(int32_t index);
    // The user left the control for a window other than its open list.
    void KeysLeft();

    std::vector<std::string> items_;
    int32_t listIndex_ = -1;
    int32_t dropHeight_ = 0;
    bool enabled_ = true;
    std::unique_ptr<Popup> list_;
    // Rows moved by keys or filled in highlight; only a click chooses.
    bool highlighting_ = false;
};

}  // namespace kv::forms
