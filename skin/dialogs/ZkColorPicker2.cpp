/*
 * Runs the colour grid dialog from set-up to answer. InitSkinColorpicker lays out the fields and
 * empties their colours, InitColor then fills single fields, and ShowSkinColorpicker hands layout,
 * captions and colours to RunModal. While that runs, Deliver moves the mark or records the answer
 * in members that the show reads afterwards. The colours last for one completed show and have to
 * be given again before the next.
 */
#include "skin/dialogs/ZkColorPicker2.h"

#include <charconv>

#include "platform/window/KeyCodes.h"

namespace kv::skin {

std::optional<uint32_t> ParseColorNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // "&H" counts as the hexadecimal sign only with something after it, and one closing "&" is
    // dropped too, so "&HFF&" and "255" both give 255.
    int base = 10;
    if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        base = 16;
        text.remove_prefix(2);
        if (!text.empty() && text.back() == '&') text.remove_suffix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The number must reach to the end of the text: "12x" stops before the x and is refused, and a
    // value beyond 64 bits comes back as an error.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 0 || value > 0xFFFFFF) return std::nullopt;
    return uint32_t(value);
}

long ZkColorPicker2::InitSkinColorpicker(const std::string& skinpath, const std::string& PickerCaption,
                                         const std::string& Butt01, const std::string& Butt02, int32_t LabelsN,
                                         int32_t LabelsX) {
    buttonResult_ = 0;
    markedField_ = 0;
    LoadWindow(skinpath);
    layout_ = LayOutColorPicker(LabelsN, LabelsX);
    // Sizes the colour list to the grid, which InitColor checks its field against; colours given
    // before this call are lost.
    colors_.assign(layout_.fields.size(), std::nullopt);
    caption_ = PickerCaption;
    butt01_ = Butt01;
    butt02_ = Butt02;
    // Field 1 starts marked; a grid without fields marks nothing, so a
    // confirmation then answers 0.
    if (!layout_.fields.empty()) markedField_ = 1;
    return 0;
}

long ZkColorPicker2::InitColor(int32_t Field, const std::string& BGRColor) {
    if (Field < 1 || size_t(Field) > colors_.size()) return 0;
    // Text that is no colour number leaves the field's earlier colour in place.
    if (auto c = ParseColorNumber(BGRColor)) colors_[size_t(Field - 1)] = *c;
    return 0;
}

std::optional<uint32_t> ZkColorPicker2::FieldColor(int32_t field) const {
    if (field < 1 || size_t(field) > colors_.size()) return std::nullopt;
    return colors_[size_t(field - 1)];
}

bool ZkColorPicker2::Deliver(const BoxAction& action) {
    switch (action.kind) {
        case BoxAction::Kind::Key:
            // The comma assigns the answer first and then returns true, which ends the show.
            if (action.number == window::vk::kReturn) return buttonResult_ = markedField_, true;
            if (action.number == window::vk::kEscape) return buttonResult_ = 0, true;
            return false;
        case BoxAction::Kind::Button:
            if (action.number == 1) return buttonResult_ = 0, true;
            if (action.number == 2) return buttonResult_ = markedField_, true;
            return false;
        case BoxAction::Kind::FieldClick:
            if (action.number >= 1 && size_t(action.number) <= layout_.fields.size()) markedField_ = action.number;
            return false;
        case BoxAction::Kind::CloseBox:
            return true;
        case BoxAction::Kind::CheckPress:
            return false;
    }
    return false;
}

long ZkColorPicker2::ShowSkinColorpicker() {
    if (Showing()) return 0;
    EnsureWindow();
    ModalSession session;
    session.title = caption_;
    BoxPaint& paint = session.paint;
    paint.width = layout_.windowWidth, paint.height = layout_.windowHeight;
    paint.buttons = {BoxButton{layout_.but1, true, butt01_}, BoxButton{layout_.but2, true, butt02_}};
    // A field without a colour is painted white, though FieldColor still answers empty for it.
    for (size_t i = 0; i < layout_.fields.size(); ++i)
        paint.swatches.push_back({layout_.fields[i], colors_[i].value_or(0xFFFFFF)});
    // A callback, since field clicks move the mark while the box is showing.
    paint.marked = [this] { return markedField_; };
    session.deliver = [this](const BoxAction& a) { return Deliver(a); };
    if (!RunModal(session)) return 0;
    // The fields belong to the window, which the show destroyed.
    colors_.assign(colors_.size(), std::nullopt);
    return buttonResult_;
}

}  // namespace kv::skin
