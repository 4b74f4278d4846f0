#pragma once
// A control's repaint, posted to the window layer's queue once however many
// changes ask for it before it runs, and never run after the control is
// gone: the control's painter draws into the window's surface, and the layer
// shows it.
#include <functional>
#include <memory>

#include "platform/window/WindowLayer.h"

namespace kv::treelist {

class PostedPaint {
public:
    using Painter = std::function<void(const gfx2d::SurfaceView&)>;
    PostedPaint(window::WindowLayer& layer, window::WindowId window, Painter paint)
        : layer_(layer), window_(window), paint_(std::move(paint)) {}
    ~PostedPaint() { *alive_ = false; }
    PostedPaint(const PostedPaint&) = delete;
    PostedPaint& operator=(const PostedPaint&) = delete;

    void Request() {
        if (posted_) return;
        posted_ = true;
        std::weak_ptr<bool> alive = alive_;
        layer_.Post([this, alive] {
            const auto a = alive.lock();
            if (a && *a) Now();
        });
    }
    void Now() {
        posted_ = false;
        if (!layer_.Exists(window_)) return;
        paint_(layer_.GetSurface(window_));
        layer_.Invalidate(window_);
    }

private:
    window::WindowLayer& layer_;
    window::WindowId window_;
    Painter paint_;
    bool posted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kv::treelist
