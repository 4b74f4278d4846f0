#include "skin/dialogs/ModalBox.h"

#include "skin/engine/ZkCommunicationObject.h"

namespace kv::skin {

long ModalBox::Set_ModalTimer_CallBackObject(ZkCommunicationObject* o, int32_t timeConst_ms) {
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
    if (pump_) pump_->Run(session);
    session.tick = nullptr;
    windowLoaded_ = false;
    showing_ = false;
    return true;
}

}  // namespace kv::skin
