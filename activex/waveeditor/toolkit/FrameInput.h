#pragma once
// The layer window's events of a frame, turned into the frame's operations:
// positions in the frame's own pixels, the modifier word with Caps Lock,
// wheel steps as unsigned 16-bit values, characters to the focus widget, and
// the tooltip removed by keys, buttons and the wheel.

#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "platform/window/WindowLayer.h"

namespace kv::toolkit {

class FrameWindow::Input : public window::WindowHandler {
public:
    explicit Input(FrameWindow& frame) : frame_(frame) {}

    void OnMouseDown(const window::MouseEvent& e) override {
        const int32_t m = Modifiers(e.shift);
        const Point p = At(e.x, e.y);
        Toolkit* tk = frame_.GetToolkit();
        if (tk != nullptr) tk->RemoveTooltipOverlay();
        const bool dbl = e.clicks == 2;
        switch (e.button) {
            case window::kButtonLeft:
                dbl ? frame_.OnLButtonDblClk(m, p) : frame_.OnLButtonDown(m, p);
                break;
            case window::kButtonRight:
                dbl ? frame_.OnRButtonDblClk(m, p) : frame_.OnRButtonDown(m, p);
                break;
            case window::kButtonMiddle:
                dbl ? frame_.OnMButtonDblClk(m, p) : frame_.OnMButtonDown(m, p);
                break;
            default:
                break;
        }
    }
    void OnMouseUp(const window::MouseEvent& e) override {
        const int32_t m = Modifiers(e.shift);
        const Point p = At(e.x, e.y);
        if (Toolkit* tk = frame_.GetToolkit(); tk != nullptr) tk->RemoveTooltipOverlay();
        if (e.button == window::kButtonLeft) frame_.OnLButtonUp(m, p);
        if (e.button == window::kButtonRight) frame_.OnRButtonUp(m, p);
        if (e.button == window::kButtonMiddle) frame_.OnMButtonUp(m, p);
    }
    void OnMouseMove(const window::MouseEvent& e) override {
        const Point p = At(e.x, e.y);
        frame_.UpdateCursor(p);
        frame_.OnMouseMove(Modifiers(e.shift), p);
        if (Toolkit* tk = frame_.GetToolkit(); tk != nullptr) tk->NoteUserActivity();
    }
    void OnPointerLeave() override { frame_.OnMouseLeave(); }
    void OnWheel(const window::WheelEvent& e) override {
        if (Toolkit* tk = frame_.GetToolkit(); tk != nullptr) tk->RemoveTooltipOverlay();
        // Unsigned 16-bit steps: one notch toward the user is 65416.
        frame_.OnMouseWheel(Modifiers(e.shift), At(e.x, e.y), uint32_t(uint16_t(int16_t(e.delta))));
    }
    void OnKeyDown(const window::KeyEvent& e) override {
        Toolkit* tk = frame_.GetToolkit();
        frame_.OnKeyDown(Modifiers(e.shift), e.keyCode, 0);
        if (tk == nullptr) return;
        // The character the key types goes to the focus widget alone.
        if (e.character != 0 && tk->GetFocus() != nullptr) tk->GetFocus()->OnChar(e.character);
        tk->RemoveTooltipOverlay();
    }
    void OnKeyUp(const window::KeyEvent& e) override {
        frame_.OnKeyUp(Modifiers(e.shift), e.keyCode, 0);
        if (Toolkit* tk = frame_.GetToolkit(); tk != nullptr) tk->RemoveTooltipOverlay();
    }
    void OnActivate(bool active) override { frame_.OnActivate(active); }
    void OnFocusChange(bool gained) override {
        Toolkit* tk = frame_.GetToolkit();
        if (tk == nullptr) return;
        if (gained) {
            frame_.SetFocus();
            return;
        }
        // The focus went to another window: its frame's widget, or none.
        Widget* previous = tk->GetFocus();
        Widget* next = tk->FindWindow(tk->GetLayer().Focus());
        tk->SetFocusWidget(next);
        if (previous != nullptr && previous != next) previous->OnFocusLost(next);
    }
    void OnCloseRequest() override { frame_.Destroy(); }
    void OnDrop(const window::DropEvent& e) override {
        if (!e.files.empty()) frame_.FilesDropped(e.files);
    }
    // The layer hid a popup because the program lost the focus.
    void OnPopupClosed() override { frame_.OnActivate(false); }

private:
    // The held keys of the event with the layer's Caps Lock toggle.
    int32_t Modifiers(int32_t held) const {
        Toolkit* tk = frame_.GetToolkit();
        const int32_t caps = tk != nullptr ? tk->GetLayer().Modifiers() & window::kModCapsLock : 0;
        return Toolkit::ModifierWord(held | caps);
    }
    static Point At(float x, float y) { return Point{int32_t(x), int32_t(y)}; }

    FrameWindow& frame_;
};

}  // namespace kv::toolkit
