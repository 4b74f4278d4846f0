#pragma once
// The window a list or a tree sits in: a child of the caller's window, at the
// caller's rectangle, holding the view's own window at its corner. It owns
// the view and passes the keyboard focus on to it.
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/treelist/CallerWindow.h"
#include "gfx/treelist/ListControl.h"
#include "gfx/treelist/TreeControl.h"
#include "platform/window/WindowLayer.h"

namespace kv::treelist {

class ViewHost : public window::WindowHandler {
public:
    enum class Kind { List, Tree };
    ViewHost(Kind kind, const KuvoParentWindow* parent, uint64_t serial);
    ~ViewHost() override;
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    // Makes the host window and the view's window; false when the caller's
    // window is missing (the host then has no view).
    bool Create(const gfx2d::Rect& rect, int32_t viewStyle, int32_t hostStyle);

    Kind GetKind() const { return kind_; }
    uint64_t Serial() const { return serial_; }
    ListControl* List() const { return list_.get(); }
    TreeControl* Tree() const { return tree_.get(); }
    window::WindowLayer* Layer() const { return layer_; }
    window::WindowId Window() const { return window_; }
    window::WindowId ViewWindow() const;
    // A host whose window was made and has since been destroyed by the
    // window layer (with its parent, say): the registry forgets it.
    bool WindowGone() const;
    void Show(bool visible);
    // Gives the view the keyboard focus; the window that had it before.
    window::WindowId FocusView();

    void OnFocusChange(bool gained) override;

private:
    Kind kind_;
    uint64_t serial_;
    CallerWindow caller_;
    window::WindowLayer* layer_ = nullptr;
    window::WindowId window_ = window::kNoWindow;
    std::unique_ptr<ListControl> list_;
    std::unique_ptr<TreeControl> tree_;
};

}  // namespace kv::treelist
