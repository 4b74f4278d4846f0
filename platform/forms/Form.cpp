#include "platform/forms/Form.h"

namespace kv::forms {

Form::~Form() {
    if (exists()) {
        layer_.SetHandler(window_, nullptr);
        layer_.Destroy(window_);
    }
}

void Form::Create(WindowId parent, const Rect& rect, const std::string& name) {
    if (exists()) {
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
    if (exists()) layer_.SetParent(window_, parent);
}

void Form::SetRect(const Rect& rect) {
    if (!exists()) return;
    const Rect old = layer_.GetRect(window_);
    layer_.SetRect(window_, rect);
    if (old.Width() != rect.Width() || old.Height() != rect.Height()) {
        Resized();
        Repaint();
    }
}

Rect Form::GetRect() const { return exists() ? layer_.GetRect(window_) : Rect{}; }

void Form::Show(bool visible) {
    if (exists()) layer_.Show(window_, visible);
}

bool Form::Visible() const { return exists() && layer_.IsVisible(window_); }

void Form::SetFocusOnClick(bool takes) {
    takesFocus_ = takes;
    if (exists()) layer_.SetFocusOnClick(window_, takes);
}

void Form::SetLook(const Look& look) {
    look_ = look;
    Resized();
    Repaint();
}

void Form::Repaint() {
    if (!exists()) return;
    const gfx2d::SurfaceView s = layer_.GetSurface(window_);
    if (!s.Valid()) return;
    Paint(s);
    layer_.Invalidate(window_);
}

}  // namespace kv::forms
