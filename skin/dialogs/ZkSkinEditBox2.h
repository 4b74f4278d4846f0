#pragma once
// The skinned edit box: one or two centred lines and one text field. Answers
// the clicked button 1-3, 1 for Escape, 2 for Enter (1 when button 1 is the
// only one), 0 for the close box; a button or Enter hands the text back,
// Escape and the close box leave the caller's text as it was passed.
#include "skin/dialogs/BoxLayouts.h"
#include "skin/dialogs/ModalBox.h"

namespace kv::skin {

class ZkSkinEditBox2 : public ModalBox {
public:
    ZkSkinEditBox2(std::shared_ptr<ModalPump> pump, FontMeasure measure)
        : ModalBox(std::move(pump)), measure_(std::move(measure)) {}

    long UnloadAll() {
        *this = ZkSkinEditBox2(Pump(), measure_);
        return 0;
    }
    long SetFontNameEditbox(const std::string& name) { return SetFontName(name); }
    long InitSkinEditBox(const std::string& skinpath);
    long ShowSkinEditBox(const std::string& Meldungstitel, const std::string& Label2Text, std::string& EditText1,
                         const std::string& Butt01, const std::string& Label1Text = {}, const std::string& Butt02 = {},
                         const std::string& Butt03 = {});

    const EditBoxLayout& Layout() const { return layout_; }

private:
    bool Deliver(const BoxAction& action, const ModalSession& session);

    FontMeasure measure_;
    std::string editResult1_;
    bool read_ = false;
    EditBoxLayout layout_;
};

}  // namespace kv::skin
