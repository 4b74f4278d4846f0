/*
 * Shows a message with up to three buttons and an optional check box. ShowSkinMessagebox lays out
 * the texts, runs the session and returns what Deliver left in buttonResult_; the check state is
 * kept in checkStatus_ and goes back through the caller's pointer. The font size is held scaled in
 * scaledFontSize_, which serves measuring and painting alike, so the layout matches the text
 * drawn.
 */
#include "skin/dialogs/ZkMessagebox2.h"

#include "platform/window/KeyCodes.h"

namespace kv::skin {

long ZkMessagebox2::SetLabelFontSize(int32_t fontsize) {
    ModalBox::SetLabelFontSize(fontsize);
    // The double keeps the fraction: at 12 twips per pixel a size of 10 would become 12.5.
    scaledFontSize_ = double(fontsize) * 15 / kBoxTwipsPerPixel;
    return 0;
}

long ZkMessagebox2::InitSkinMessagebox(const std::string& skinpath) {
    LoadWindow(skinpath);
    // Puts the default size back, so a size from SetLabelFontSize lasts only when it is set after
    // this call.
    scaledFontSize_ = kDefaultScaled;
    return 0;
}

bool ZkMessagebox2::Deliver(const BoxAction& action) {
    switch (action.kind) {
        case BoxAction::Kind::Key:
            if (action.number == window::vk::kSpace || action.number == window::vk::kReturn)
                return buttonResult_ = 1, true;
            // Escape closes without touching buttonResult_, which the show set to 0.
            return action.number == window::vk::kEscape;
        case BoxAction::Kind::Button:
            if (action.number < 1 || action.number > layout_.row.shown) return false;
            return buttonResult_ = action.number, true;
        case BoxAction::Kind::CheckPress:
            if (layout_.checkShown) checkStatus_ = !checkStatus_;
            return false;
        case BoxAction::Kind::CloseBox:
            return true;
        case BoxAction::Kind::FieldClick:
            return false;
    }
    return false;
}

long ZkMessagebox2::ShowSkinMessagebox(const std::string& Meldungstitel, const std::string& MeldungsText,
                                       const std::string& Butt01, const std::string& Butt02, const std::string& Butt03,
                                       const std::string& CheckText, bool* CheckStatusVar) {
    if (Showing()) return 0;
    EnsureWindow();
    buttonResult_ = 0;
    const bool startCrossed = CheckStatusVar && *CheckStatusVar;
    // The window's frame is the window manager's, outside the design size.
    layout_ = LayOutMessageBox(Bind(measure_, LabelFontName(), scaledFontSize_), kMessageBoxWidth, kMessageBoxHeight,
                               MeldungsText, {Butt01, Butt02, Butt03}, CheckText);
    checkStatus_ = false;
    // Without a check box the state stays false even if the caller passed true, and that false is
    // what goes back.
    if (layout_.checkShown && startCrossed) checkStatus_ = true;
    ModalSession session;
    session.title = Meldungstitel;
    BoxPaint& paint = session.paint;
    paint.width = kMessageBoxWidth, paint.height = kMessageBoxHeight;
    paint.labelColor = uint32_t(LabelFontColor());
    paint.fontName = LabelFontName(), paint.fontSize = scaledFontSize_;
    paint.labels.push_back({layout_.messageLabel, MeldungsText});
    if (layout_.checkShown) {
        paint.labels.push_back({layout_.checkLabel, CheckText});
        paint.checkBox = layout_.checkBox;
        // Read through a callback, as a press flips the state while the box is open.
        paint.checked = [this] { return checkStatus_; };
    }
    paint.buttons.assign(layout_.row.buttons.begin(), layout_.row.buttons.end());
    session.deliver = [this](const BoxAction& a) { return Deliver(a); };
    if (!RunModal(session)) return 0;
    if (CheckStatusVar) *CheckStatusVar = checkStatus_;
    return buttonResult_;
}

}  // namespace kv::skin
