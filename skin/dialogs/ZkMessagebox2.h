#pragma once
// The skinned message box: a message, one to three buttons and an optional
// "ask again" check box. Answers the closing button (1 also for Space and
// Enter, 0 for Escape and the close box) and gives back the check state.
#include <array>
#include <optional>

#include "skin/dialogs/BoxLayouts.h"
#include "skin/dialogs/ModalBox.h"

namespace kv::skin {

class ZkMessagebox2 : public ModalBox {
public:
    ZkMessagebox2(std::shared_ptr<ModalPump> pump, FontMeasure measure)
        : ModalBox(std::move(pump)), measure_(std::move(measure)) {}

    long UnloadAll() {
        *this = ZkMessagebox2(Pump(), measure_);
        return 0;
    }
    long SetFontNameMessagebox(const std::string& name) { return SetFontName(name); }
    long SetLabelFontSize(int32_t fontsize);
    long InitSkinMessagebox(const std::string& skinpath);
    // checkStatus: in, the box starts crossed; out, its final state. Null:
    // starts uncrossed and the state is dropped.
    long ShowSkinMessagebox(const std::string& Meldungstitel, const std::string& MeldungsText,
                            const std::string& Butt01, const std::string& Butt02 = {}, const std::string& Butt03 = {},
                            const std::string& CheckText = {}, bool* CheckStatusVar = nullptr);

    double ScaledFontSize() const { return scaledFontSize_; }
    // The layout of the last show, for the window and the tests.
    const MessageBoxLayout& Layout() const { return layout_; }
    bool CheckStatus() const { return checkStatus_; }

private:
    static constexpr double kDefaultScaled = 8.8 * 15 / kBoxTwipsPerPixel;
    bool Deliver(const BoxAction& action);

    FontMeasure measure_;
    double scaledFontSize_ = kDefaultScaled;
    bool checkStatus_ = false;
    MessageBoxLayout layout_;
};

}  // namespace kv::skin
