#pragma once
// Where the controls of the four modal boxes go. Pure arithmetic over a text
// measurer, so the windows and the tables that pin the places share one home.
// Pixels throughout; the designs are in twips at 15 twips per pixel.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/engine/EngineTypes.h"

namespace kv::skin {

inline constexpr int32_t kBoxTwipsPerPixel = 15;

// Width and height in pixels of a text in the label font, one line per line
// break, never wrapped.
struct TextExtent {
    double width = 0;
    double height = 0;
};
using TextMeasure = std::function<TextExtent(std::string_view text)>;

struct BoxRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const BoxRect&) const = default;
};

struct BoxButton {
    BoxRect place;
    bool visible = false;
    std::string text;
};

// The row of one to three buttons under the message, input and edit boxes.
struct ButtonRowLayout {
    std::array<BoxButton, 3> buttons;
    int32_t shown = 1;
    int32_t textWidth = 0;  // w: the widest of " Normal " and the texts
};

// texts: the button texts; a box with two buttons passes an empty third.
// thirdNarrow: the message box's third button sits 2 pixels right of the
// symmetric place.
ButtonRowLayout LayOutButtonRow(const TextMeasure& measure, const std::array<std::string, 3>& texts, double baseWidth,
                                int32_t top, bool allowThree, bool thirdNarrow);

struct MessageBoxLayout {
    ButtonRowLayout row;
    BoxRect checkBox;      // its design width of 20 until the check text is known
    BoxRect checkLabel;    // SkinLabel2
    BoxRect messageLabel;  // SkinLabel1
    bool checkShown = false;
};
inline constexpr int32_t kMessageBoxWidth = 444;
inline constexpr int32_t kMessageBoxHeight = 205;
// innerWidth, innerHeight: the window's inner area (SW, SH).
MessageBoxLayout LayOutMessageBox(const TextMeasure& measure, int32_t innerWidth, int32_t innerHeight,
                                  std::string_view message, const std::array<std::string, 3>& buttons,
                                  std::string_view checkText);

// A one-line field: the box gives it unrounded places.
struct FieldPlace {
    double left = 0;
    double top = 0;
    double width = 0;
};

struct InputBoxLayout {
    int32_t baseWidth = 0;   // W
    int32_t baseHeight = 0;  // H
    int32_t buttonTop = 0;
    ButtonRowLayout row;
    std::array<BoxRect, 4> labels;
    std::array<FieldPlace, 2> fields;
};
inline constexpr int32_t kInputBoxWidth = 424;
inline constexpr int32_t kInputBoxHeight = 205;
inline constexpr double kInputFieldHeight = 13;  // 195 twips
InputBoxLayout LayOutInputBox(const TextMeasure& measure, const std::array<std::string, 4>& labelTexts,
                              const std::string& butt01, const std::string& butt02);

struct EditBoxLayout {
    int32_t baseWidth = 0;
    int32_t baseHeight = 0;
    int32_t buttonTop = 0;
    ButtonRowLayout row;
    std::array<BoxRect, 2> labels;
    FieldPlace field;
};
inline constexpr int32_t kEditBoxWidth = 444;
inline constexpr int32_t kEditBoxHeight = 200;
inline constexpr double kEditFieldHeight = 25;  // 375 twips
EditBoxLayout LayOutEditBox(const TextMeasure& measure, const std::string& label1, const std::string& label2,
                            const std::array<std::string, 3>& buttons);

struct ColorPickerLayout {
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t rows = 0;
    int32_t gridLeft = 30;
    BoxRect but1;
    BoxRect but2;
    std::vector<BoxRect> fields;  // field a at index a - 1
};
inline constexpr int32_t kPickerButtonWidth = 129;
inline constexpr int32_t kPickerButtonHeight = 33;
// count: N fields; perRow: X. The window has no frame of its own (the
// window manager adds it outside), so its client width is its width.
ColorPickerLayout LayOutColorPicker(int32_t count, int32_t perRow, int32_t but1Width = kPickerButtonWidth,
                                    int32_t but2Width = kPickerButtonWidth);

}  // namespace kv::skin
