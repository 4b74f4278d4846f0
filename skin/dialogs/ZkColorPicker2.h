#pragma once
// The skinned colour picker: a grid of colour fields, one marked with a red
// frame. Answers the marked field's index for the second button or Enter, 0
// for the first button, Escape or the close box.
#include <optional>
#include <vector>

#include "skin/dialogs/BoxLayouts.h"
#include "skin/dialogs/ModalBox.h"

namespace kv::skin {

class ZkColorPicker2 : public ModalBox {
public:
    explicit ZkColorPicker2(std::shared_ptr<ModalPump> pump) : ModalBox(std::move(pump)) {}

    long UnloadAll() {
        *this = ZkColorPicker2(Pump());
        return 0;
    }
    long InitSkinColorpicker(const std::string& skinpath, const std::string& PickerCaption, const std::string& Butt01,
                             const std::string& Butt02, int32_t LabelsN, int32_t LabelsX);
    // BGRColor: a number, decimal or hexadecimal after "&H".
    long InitColor(int32_t Field, const std::string& BGRColor);
    long ShowSkinColorpicker();

    int32_t MarkedField() const { return markedField_; }
    const ColorPickerLayout& Layout() const { return layout_; }
    // The back colour of field 1..N; empty for a field without a colour.
    std::optional<uint32_t> FieldColor(int32_t field) const;
    const std::string& Caption() const { return caption_; }

private:
    bool Deliver(const BoxAction& action);

    int32_t markedField_ = 0;
    ColorPickerLayout layout_;
    std::vector<std::optional<uint32_t>> colors_;
    std::string caption_;
    std::string butt01_, butt02_;
};

// "&H" hexadecimal or decimal, as a colour number; empty when it is none.
std::optional<uint32_t> ParseColorNumber(std::string_view text);

}  // namespace kv::skin
