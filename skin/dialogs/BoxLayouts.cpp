/*
 * Computes where labels, buttons and fields go in the message, input and edit boxes and in the
 * colour picker, without touching a window. Text sizes come from the caller's TextMeasure, and the
 * results are plain layout structs. The three boxes share LayOutButtonRow for their buttons and
 * MeasuredLabel for text sizes; the picker gets its button widths as arguments and places them
 * itself.
 */
#include "skin/dialogs/BoxLayouts.h"

#include <algorithm>
#include <cmath>

namespace kv::skin {

namespace {

constexpr int32_t kButtonHeight = 26;
constexpr int32_t kButtonPad = 28;

// Buttons sit 75 pixels above the bottom of the window's outer frame.
int32_t ButtonTop(int32_t windowHeight) { return windowHeight - 68 - 7; }

// Only the size is final here; left and top stay 0 until the caller places the label.
BoxRect MeasuredLabel(const TextMeasure& measure, std::string_view text) {
    const TextExtent e = measure(text);
    return BoxRect{0, 0, RoundHalfEven(e.width), RoundHalfEven(e.height)};
}

}  // namespace

ButtonRowLayout LayOutButtonRow(const TextMeasure& measure, const std::array<std::string, 3>& texts, double baseWidth,
                                int32_t top, bool allowThree, bool thirdNarrow) {
    ButtonRowLayout row;
    // All buttons of a row share one width: that of the widest text, but at least that of this
    // sample word.
    int32_t w = RoundHalfEven(measure(" Normal ").width);
    for (const std::string& t : texts) {
        const double tw = measure(t).width;
        if (tw > w) w = RoundHalfEven(tw);
    }
    row.textWidth = w;
    // A third text shows three buttons even if the second is empty, and the first button shows
    // even without text.
    row.shown = allowThree && !texts[2].empty() ? 3 : !texts[1].empty() ? 2 : 1;
    // Button centres as fractions of the base width; the row is picked by the number shown, less
    // one.
    static constexpr std::array<std::array<double, 3>, 3> kFactors = {
        {{0.5, 0, 0}, {0.35, 0.65, 0}, {0.27, 0.5, 0.73}}};
    for (int32_t i = 0; i < 3; ++i) {
        BoxButton& b = row.buttons[size_t(i)];
        b.text = texts[size_t(i)];
        b.place.width = w + kButtonPad;
        b.place.height = kButtonHeight;
        b.place.top = top;
        b.visible = i < row.shown;
        // Hidden buttons still get text, size and top, but no left position.
        if (!b.visible) continue;
        // The narrow pad moves only the position, not the width. With base width 500 and text
        // width 60, the third button starts at 365 - 42 = 323 instead of 321, and stays 88 wide.
        const int32_t pad = thirdNarrow && i == 2 ? 24 : kButtonPad;
        b.place.left = RoundHalfEven(baseWidth * kFactors[size_t(row.shown - 1)][size_t(i)] - (w + pad) / 2.0);
    }
    return row;
}

MessageBoxLayout LayOutMessageBox(const TextMeasure& measure, int32_t innerWidth, int32_t innerHeight,
                                  std::string_view message, const std::array<std::string, 3>& buttons,
                                  std::string_view checkText) {
    MessageBoxLayout m;
    const double sw = innerWidth, sh = innerHeight;
    // The top is 20 above three quarters of the height, so the 20-pixel box ends on that line.
    m.checkBox = BoxRect{RoundHalfEven(sw * 0.05), RoundHalfEven(sh * 0.75 - 20), 20, 20};
    m.checkLabel = MeasuredLabel(measure, checkText);
    m.checkLabel.left = m.checkBox.left + m.checkBox.width + 10;
    // Whole-number division that drops the remainder toward zero.
    const int32_t lift = RoundHalfEven(20 - double(m.checkLabel.height)) / 2;
    m.checkLabel.top = m.checkBox.top - lift;
    m.row = LayOutButtonRow(measure, buttons, sw, ButtonTop(kMessageBoxHeight), true, true);
    m.messageLabel = MeasuredLabel(measure, message);
    // A message wider than the box starts at the left edge, so that its beginning stays visible.
    m.messageLabel.left = std::max(0, RoundHalfEven((sw - m.messageLabel.width) * 0.5));
    // With a check box the message is centred in the space above it, otherwise in the inner height
    // less 26.
    m.messageLabel.top = !checkText.empty() ? RoundHalfEven((m.checkBox.top - m.messageLabel.height) * 0.5)
                                            : RoundHalfEven((sh - 26 - m.messageLabel.height) * 0.5);
    m.checkShown = !checkText.empty();
    return m;
}

namespace {

// W and H of the input and edit boxes, from the outer design size.
int32_t BaseWidth(int32_t windowWidth) { return windowWidth - 22; }
int32_t BaseHeight(int32_t windowHeight) {
    // The twips factor cancels out, leaving 80 percent of the height less 30: 300 gives 210.
    return RoundHalfEven(windowHeight * kBoxTwipsPerPixel * 0.8 / kBoxTwipsPerPixel - 6 - 24);
}

// topAt is the label's vertical centre, not its top edge. Horizontally the label sits 3 pixels
// left of the middle.
BoxRect CentredLabel(const TextMeasure& measure, std::string_view text, double w, double topAt) {
    BoxRect r = MeasuredLabel(measure, text);
    r.left = RoundHalfEven(w * 0.5 - r.width / 2.0 - 3);
    r.top = RoundHalfEven(topAt - r.height / 2.0);
    return r;
}

BoxRect CaptionLabel(const TextMeasure& measure, std::string_view text, double w, double topAt) {
    BoxRect r = MeasuredLabel(measure, text);
    r.left = RoundHalfEven(w * 0.1);
    r.top = RoundHalfEven(topAt - r.height / 2.0);
    return r;
}

}  // namespace

InputBoxLayout LayOutInputBox(const TextMeasure& measure, const std::array<std::string, 4>& labelTexts,
                              const std::string& butt01, const std::string& butt02) {
    InputBoxLayout l;
    l.baseWidth = BaseWidth(kInputBoxWidth);
    l.baseHeight = BaseHeight(kInputBoxHeight);
    l.buttonTop = ButtonTop(kInputBoxHeight);
    // The empty third text and allowThree being false limit this row to two buttons.
    l.row = LayOutButtonRow(measure, {butt01, butt02, std::string()}, l.baseWidth, l.buttonTop, false, false);
    const double w = l.baseWidth, h = l.baseHeight;
    l.labels[0] = CentredLabel(measure, labelTexts[0], w, h * 0.1);
    l.labels[1] = CentredLabel(measure, labelTexts[1], w, h * 0.25);
    l.labels[2] = CaptionLabel(measure, labelTexts[2], w, h * 0.4);
    l.labels[3] = CaptionLabel(measure, labelTexts[3], w, h * 0.7);
    // Each field is centred at its own height below its caption: 55 percent under the one at 40,
    // 85 under the one at 70. Unlike the labels, fields are not rounded here.
    l.fields[0] = FieldPlace{w * 0.1, h * 0.55 - kInputFieldHeight / 2, w * 0.8};
    l.fields[1] = FieldPlace{w * 0.1, h * 0.85 - kInputFieldHeight / 2, w * 0.8};
    return l;
}

EditBoxLayout LayOutEditBox(const TextMeasure& measure, const std::string& label1, const std::string& label2,
                            const std::array<std::string, 3>& buttons) {
    EditBoxLayout l;
    l.baseWidth = BaseWidth(kEditBoxWidth);
    l.baseHeight = BaseHeight(kEditBoxHeight);
    l.buttonTop = ButtonTop(kEditBoxHeight);
    l.row = LayOutButtonRow(measure, buttons, l.baseWidth, l.buttonTop, true, false);
    const double w = l.baseWidth, h = l.baseHeight;
    l.labels[0] = CentredLabel(measure, label1, w, h * 0.1);
    l.labels[1] = CentredLabel(measure, label2, w, h * 0.25);
    l.field = FieldPlace{w * 0.075, h * 0.55 - kEditFieldHeight / 2, w * 0.8};
    return l;
}

ColorPickerLayout LayOutColorPicker(int32_t count, int32_t perRow, int32_t but1Width, int32_t but2Width) {
    constexpr int32_t kField = 30, kGap = 20;
    ColorPickerLayout p;
    // Without a row width there are no rows: the window holds the buttons only.
    const bool grid = perRow > 0 && count > 0;
    // A negative count is treated as zero, so the row and height sums below cannot shrink the
    // window.
    const int32_t n = std::max(count, 0);
    // Seven colours at five per row give (7 - 2) / 5 + 1 = 2 rows.
    p.rows = perRow > 0 ? (n - n % perRow) / perRow + 1 : 0;
    const int32_t columns = perRow > 0 ? perRow : 0;
    p.windowWidth = columns * kField + (columns + 2) * kGap + 5;
    const int32_t buttons = but1Width + but2Width + 25;
    // Buttons wider than the grid widen the window, and the grid moves right by half the
    // difference to stay in the middle. This has to happen before the button gap is taken from the
    // window width.
    if (buttons > p.windowWidth) {
        const int32_t d = buttons - p.windowWidth;
        p.windowWidth = buttons;
        p.gridLeft = RoundHalfEven(30 + d / 2.0);
    }
    p.windowHeight = p.rows * kField + (p.rows + 4) * kGap;
    // Splits the free width into three equal gaps: left, between and right. A window of 295 with
    // two buttons of 100 gives 95 / 3, rounded to 32, so the second starts at 32 + 32 + 100 = 164.
    const int32_t gap = RoundHalfEven((p.windowWidth - but1Width - but2Width) / 3.0);
    p.but1 = BoxRect{gap, p.windowHeight - kPickerButtonHeight - 50, but1Width, kPickerButtonHeight};
    p.but2 = BoxRect{gap + p.but1.left + but1Width, p.but1.top, but2Width, kPickerButtonHeight};
    if (!grid) return p;
    for (int32_t a = 0; a < count; ++a) {
        // Rows count from one because a gap also lies above the first. At five per row, index 7 is
        // row 2, column 2: its top is 30 + 2 x 20 = 70 and its left is 100 past gridLeft.
        const int32_t row = a / perRow + 1, column = a % perRow;
        p.fields.push_back(
            BoxRect{p.gridLeft + column * (kField + kGap), (row - 1) * kField + row * kGap, kField, kField});
    }
    return p;
}

}  // namespace kv::skin
