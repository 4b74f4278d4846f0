/*
 * Shows one text with an "OK" button in a small window. The button, Return, Escape and a close
 * request all end in Close, which hides the window and posts the closed call. The window stays
 * hidden until the destructor removes it.
 */
#include "console/windows/NoticeBox.h"

#include "console/windows/DialogWindow.h"
#include "console/windows/ViewLook.h"
#include "platform/window/KeyCodes.h"

namespace kv::console {
namespace {

constexpr int32_t kNoticeWidth = 260;
constexpr int32_t kNoticeHeight = 90;

}  // namespace

NoticeBox::NoticeBox(window::WindowLayer& layer, window::FontLibrary& fonts, window::WindowId owner,
                     const std::string& title, const std::string& text, std::function<void()> closed)
    : layer_(layer), closed_(std::move(closed)), text_(layer, fonts), ok_(layer, fonts) {
    window_ = OpenDialogWindow(layer, owner, kNoticeWidth, kNoticeHeight, title, this);
    forms::Look look;
    look.font = ConsoleFont();
    look.back = kDialogBack;
    text_.SetLook(look);
    text_.SetText(text);
    text_.Create(window_, Rect::FromSize(12, 14, kNoticeWidth - 24, 20), "Notice.Text");
    ok_.SetLook(look);
    ok_.SetText("OK");
    // Centred: (260 - 80) / 2 puts the button at 90, with 90 pixels left on its right.
    ok_.Create(window_, Rect::FromSize((kNoticeWidth - 80) / 2, 50, 80, 26), "Notice.OK");
    text_.Show(true);
    ok_.Show(true);
    ok_.OnClick = [this] { Close(); };
    // The button has the focus, so its keys are passed to the same handler the window uses.
    ok_.OnKeyPreview = [this](const window::KeyEvent& k) { OnKeyDown(k); };
    layer.Show(window_, true);
    layer.Raise(window_, true);
    layer.SetFocus(ok_.Window());
}

NoticeBox::~NoticeBox() {
    if (layer_.Exists(window_)) {
        // No event may reach this object once its members start to go.
        layer_.SetHandler(window_, nullptr);
        layer_.Destroy(window_);
    }
}

void NoticeBox::OnKeyDown(const window::KeyEvent& e) {
    if (e.keyCode == window::vk::kEscape || e.keyCode == window::vk::kReturn) Close();
}

void NoticeBox::Close() {
    // One key press may arrive both as a key and as a click; closed_ is still posted only once.
    if (closing_) return;
    closing_ = true;
    layer_.Show(window_, false);
    if (closed_) layer_.Post(closed_);
}

}  // namespace kv::console
