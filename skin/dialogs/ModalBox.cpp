/*
 * Keeps the settings of a box between shows and hands a session to the pump for each show. The
 * callback and the font settings outlast a show, while the timer interval and skin path go back to
 * their defaults when EnsureWindow next makes the window.
 */
#include "skin/dialogs/ModalBox.h"

#include "skin/engine/ZkCommunicationObject.h"

namespace kv::skin {

long ModalBox::Set_ModalTimer_CallBackObject(ZkCommunicationObject* o, int32_t timeConst_ms) {
    // Must come before the interval is stored, because making the window resets it to 25 ms.
    EnsureWindow();
    callBackSet_ = true;
    // The timer holds 0 to 65535 ms; anything else leaves its interval.
    if (timeConst_ms >= 0 && timeConst_ms <= 65535) timerInterval_ = timeConst_ms;
    callBackObject_ = o;
    return 0;
}

void ModalBox::EnsureWindow() {
    if (windowLoaded_) return;
    windowLoaded_ = true;
    timerInterval_ = kDesignInterval;
    skinPath_.clear();
}

void ModalBox::LoadWindow(const std::string& skinpath) {
    EnsureWindow();
    labelFontName_ = "ARIAL";
    skinPath_ = skinpath;
}

void ModalBox::Tick() const {
    if (callBackSet_ && callBackObject_) callBackObject_->TimerCallbackEvent();
}

bool ModalBox::RunModal(ModalSession& session) {
    if (showing_) return false;
    showing_ = true;
    session.timerIntervalMs = callBackSet_ ? timerInterval_ : 0;
    session.tick = [this] { Tick(); };
    session.pictureFolder = skinPath_;
    if (pump_) pump_->Run(session);
    // The tick function holds a pointer to this box, so it does not stay behind in the caller's
    // session.
    session.tick = nullptr;
    windowLoaded_ = false;
    showing_ = false;
    return true;
}

TextBoxAnswer AnswerOfTextBox(const BoxAction& action, int32_t buttonsShown) {
    constexpr int32_t kEnter = 13, kEscape = 27;
    switch (action.kind) {
        case BoxAction::Kind::Key:
            if (action.number == kEnter) return {true, true, buttonsShown >= 2 ? 2 : 1};
            if (action.number == kEscape) return {true, false, 1};
            return {};
        case BoxAction::Kind::Button:
            // A number beyond the shown buttons, such as 3 with two shown, leaves the box open.
            if (action.number < 1 || action.number > buttonsShown) return {};
            return {true, true, action.number};
        case BoxAction::Kind::CloseBox:
            return {true, false, 0};
        default:
            return {};
    }
}

}  // namespace kv::skin
