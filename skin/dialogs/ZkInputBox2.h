#pragma once
// The skinned input box: two heading lines and two captioned text fields.
// Answers 1 for button 1 or Escape, 2 for button 2 or Enter (1 when there is
// no button 2), 0 for the close box; a button or Enter hands both texts back,
// Escape and the close box leave the caller's texts as they were passed.
#include "skin/dialogs/BoxLayouts.h"
#include "skin/dialogs/ModalBox.h"

namespace kv::skin {

class ZkInputBox2 : public ModalBox {
public:
    ZkInputBox2(std::shared_ptr<ModalPump> pump, FontMeasure measure)
        : ModalBox(std::move(pump)), measure_(std::move(measure)) {}

    long UnloadAll() {
        *this = ZkInputBox2(Pump(), measure_);
        return 0;
    }
    long SetFontNameInputbox(const std::string& name) { return SetFontName(name); }
    long InitSkinInputbox(const std::string& skinpath);
    long ShowSkinInputbox(const std::string& Meldungstitel, const std::string& Label1Text,
                          const std::string& Label2Text, const std::string& Label3Text, const std::string& Label4Text,
                          std::string& EditText1, std::string& EditText2, const std::string& Butt01,
                          const std::string& Butt02);

    const InputBoxLayout& Layout() const { return layout_; }

private:
    bool Deliver(const BoxAction& action, const ModalSession& session);

    FontMeasure measure_;
    std::string editResult1_, editResult2_;
    bool read_ = false;
    InputBoxLayout layout_;
};

}  // namespace kv::skin
