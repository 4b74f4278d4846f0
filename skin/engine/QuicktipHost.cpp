/*
 * Keeps one tip box per host and makes it only when a look has been loaded and a tip is asked for;
 * until then hiding does nothing and no tip counts as visible.
 */
#include "skin/engine/QuicktipHost.h"

#include "skin/engine/QuicktipForm.h"

namespace kv::skin {

void QuicktipHost::LoadQuicktip(const std::string& font, int32_t size, const std::string& back,
                                const std::string& fore) {
    QT = QuicktipLook{font, size, back, fore};
}

int32_t QuicktipHost::HideQuickTip() {
    if (tipBox_) tipBox_->Hide();
    return 0;
}

bool QuicktipHost::QuicktipVisible() const { return tipBox_ && tipBox_->Visible(); }

int32_t QuicktipHost::ShowTip(window::WindowLayer& layer, window::WindowId host, window::FontLibrary* fonts,
                              const std::string& text, int32_t x, int32_t y) {
    if (!QT) return 0;
    // The look is read here only, when the box is made; later tips reuse that box.
    if (!tipBox_) tipBox_ = std::make_shared<QuicktipForm>(layer, host, *QT, fonts);
    tipBox_->Show(text, x, y);
    return 0;
}

}  // namespace kv::skin
