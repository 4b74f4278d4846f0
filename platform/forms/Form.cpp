/*
 * Ties a control object to one window of the layer, which sends the window's events to it. Before
 * Create runs, the look and focus setting are just stored, and Create then applies them. Repaint
 * draws through the derived class's Paint at once, then invalidates the window.
 */
#include "platform/forms/Form.h"

namespace kv::forms {

Form::~Form() {
    if (Exists()) {
        // The handler is detached first, so destroying the window can't call into an object whose
        // derived part is already gone.
        layer_.SetHandler(window_, nullptr);
        layer_.Destroy(window_);
    }
}

void Form::Create(WindowId parent, const Rect& rect, const std::string& name) {
    if (Exists()) {
        layer_.SetParent(window_, parent);
        SetRect(rect);
        return;
    }
    window_ = layer_.Create(parent, rect, name, look_.back);
    layer_.SetHandler(window_, this);
    layer_.SetFocusOnClick(window_, takesFocus_);
    Resized();
    Repaint();
}

void Form::SetParent(WindowId parent) {
    if (Exists()) layer_.SetParent(window_, parent);
}

void Form::SetRect(const Rect& rect) {
    if (!Exists()) return;
    const Rect old = layer_.GetRect(window_);
    layer_.SetRect(window_, rect);
    // A move alone keeps the drawn surface; only a new size needs layout and painting again.
    if (old.Width() != rect.Width() || old.Height() != rect.Height()) {
        Resized();
        Repaint();
    }
}

Rect Form::GetRect() const { return Exists() ? layer_.GetRect(window_) : Rect{}; }

void Form::Show(bool visible) {
    if (Exists()) layer_.Show(window_, visible);
}

bool Form::Visible() const { return Exists() && layer_.IsVisible(window_); }

void Form::SetFocusOnClick(bool takes) {
    takesFocus_ = takes;
    if (Exists()) layer_.SetFocusOnClick(window_, takes);
}

void Form::SetLook(const Look& look) {
    look_ = look;
    Resized();
    Repaint();
}

void Form::Repaint() {
    if (!Exists()) return;
    const gfx2d::SurfaceView s = layer_.GetSurface(window_);
    if (!s.Valid()) return;
    Paint(s);
    layer_.Invalidate(window_);
}

}  // namespace kv::forms
