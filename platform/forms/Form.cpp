#include "platform/forms/Form.h"

namespace kv::forms {

Form::~Form() {
    if (exists()) {
        layer_.SetHandler(window_, nullptr);
        layer_.destroy(window_);
    }
}

void Form::Create(WindowId parent, const Rect& rect, const std::string& name) {
    if (exists()) {
        layer_.SetParent(window_, parent);
        SetRect(rect);
        return;
    }
    window_ = layer_.create(parent, rect, name, look_.back);
    layer_.SetHandler(window_, this);
    layer_.SetFocusOnClick(window_, true);
    Resized();
    Repaint();
}

void Form::SetParent(WindowId parent) {
    if (exists()) layer_.SetParent(window_, parent);
}

void Form::SetRect(const Rect& rect) {
    if (!exists()) return;
    const Rect old = layer_.rect(window_);
    layer_.SetRect(window_, rect);
    if (old.width() != rect.width() || old.height() != rect.height()) {
        Resized();
        Repaint();
    }
}

Rect Form::GetRect() const { return exists() ? layer_.rect(window_) : Rect{}; }

void Form::Show(bool visible) {
    if (exists()) layer_.show(window_, visible);
}

bool Form::Visible() const { return exists() && layer_.IsVisible(window_); }

void Form::SetLook(const Look& look) {
    look_ = look;
    Resized();
    Repaint();
}

void Form::Repaint() {
    if (!exists()) return;
    const gfx2d::SurfaceView s = layer_.surface(window_);
    if (!s.valid()) return;
    Paint(s);
    layer_.invalidate(window_);
}

}  // namespace kv::forms
