// Where the modal boxes put their buttons, labels, fields and colour fields,
// with a measurer of fixed metrics (6 pixels a character, 13 a line).
#include "skin/dialogs/BoxLayouts.h"

#include <gtest/gtest.h>

#include "skin/dialogs/tests/BoxTestSupport.h"

namespace kv::skin {
namespace {

using test::FixedMeasure;

// A half goes to its even neighbour, so 1.5 and 2.5 both give 2 and 60.5 gives 60; other values go
// to the nearest whole number. 117.4 and 250.6 are the unrounded lefts of the two-button row in a
// window 444 wide, tested next.
TEST(BoxLayouts, RoundsHalvesToEven) {
    const struct {
        double in;
        int32_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {60.5, 60}, {117.4, 117}, {250.6, 251}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

// The widest text sets one width for the whole row: 48 + 28 = 76 for short texts, and 18
// characters x 6 + 28 = 136 for the long one. Two buttons are centred at 35% and 65% of the
// window: 444 x 0.35 - 38 = 117.4 gives 117, and 444 x 0.65 - 38 = 250.6 gives 251. Three are
// centred at 27%, 50% and 73%. The count reaches to the last text that is not empty, which is why
// an empty middle one still takes its place.
TEST(BoxLayouts, ButtonRowPlacesOneTwoOrThreeButtons) {
    // " Normal " measures 48, so every short button is 76 wide.
    const struct {
        std::array<std::string, 3> texts;
        bool narrowThird;
        int32_t shown, width;
        std::array<int32_t, 3> lefts;
        const char* what;
    } cases[] = {
        {{"OK", "", ""}, true, 1, 76, {184, 0, 0}, "one button, centred"},
        {{"Yes", "No", ""}, true, 2, 76, {117, 251, 0}, "two buttons"},
        {{"Yes", "No", "Maybe"}, false, 3, 76, {82, 184, 286}, "three, symmetric"},
        {{"Yes", "No", "Maybe"}, true, 3, 76, {82, 184, 288}, "the message box's third 2 pixels right"},
        {{"Yes", "", "Maybe"}, true, 3, 76, {82, 184, 288}, "an empty middle text still shows"},
        {{"A much longer text", "No", ""}, true, 2, 136, {87, 221, 0}, "a long text widens all"},
    };
    for (const auto& c : cases) {
        const ButtonRowLayout row = LayOutButtonRow(FixedMeasure, c.texts, 444, 130, true, c.narrowThird);
        EXPECT_EQ(row.shown, c.shown) << c.what;
        for (size_t i = 0; i < 3; ++i) {
            // Buttons that do not show are checked too: they get the common width, height and top
            // and keep their text, but their left stays 0.
            EXPECT_EQ(row.buttons[i].place.width, c.width) << c.what;
            EXPECT_EQ(row.buttons[i].place.height, 26) << c.what;
            EXPECT_EQ(row.buttons[i].place.top, 130) << c.what;
            EXPECT_EQ(row.buttons[i].place.left, c.lefts[i]) << c.what << " button " << i + 1;
            EXPECT_EQ(row.buttons[i].visible, int32_t(i) < c.shown) << c.what;
            EXPECT_EQ(row.buttons[i].text, c.texts[i]) << c.what;
        }
    }
}

// A measured text is centred by its width: "Hello" is 5 x 6 = 30 wide, so its left is (444 - 30) /
// 2 = 207. A check text moves the message up from 83 to 60; an empty one hides the check box and
// leaves the message lower.
TEST(BoxLayouts, MessageBoxCentresTheTextAboveTheCheckBox) {
    const MessageBoxLayout with = LayOutMessageBox(FixedMeasure, 444, 205, "Hello", {"OK", "", ""}, "Ask again");
    EXPECT_EQ(with.checkBox, (BoxRect{22, 134, 20, 20}));
    EXPECT_EQ(with.checkLabel, (BoxRect{52, 131, 54, 13}));
    EXPECT_EQ(with.messageLabel, (BoxRect{207, 60, 30, 13}));
    EXPECT_TRUE(with.checkShown);
    EXPECT_EQ(with.row.buttons[0].place.top, 130);

    const MessageBoxLayout without = LayOutMessageBox(FixedMeasure, 444, 205, "Hello", {"OK", "", ""}, "");
    EXPECT_EQ(without.messageLabel, (BoxRect{207, 83, 30, 13}));
    EXPECT_FALSE(without.checkShown);

    // Wider than the window: starts at the left edge, never wrapped.
    const MessageBoxLayout wide =
        LayOutMessageBox(FixedMeasure, 444, 205, std::string(100, 'x') + "\nsecond", {"OK", "", ""}, "");
    // Centring alone would give (444 - 600) / 2 = -78, so the left is held at 0. The width comes
    // from the longest line, 100 x 6, and the height from two lines of 13.
    EXPECT_EQ(wide.messageLabel.left, 0);
    EXPECT_EQ(wide.messageLabel.width, 600);
    EXPECT_EQ(wide.messageLabel.height, 26);
}

// The first two labels are centred with a shift of 3 pixels to the left: 201 - 15 - 3 = 183 for
// "Title", and 201 - 0 - 3 = 198 for the empty one. The last two start at 10% of the width, each
// about 20 pixels above its field.
TEST(BoxLayouts, InputBoxBaseSizesLabelsAndFields) {
    const InputBoxLayout l = LayOutInputBox(FixedMeasure, {"Title", "", "Name", "Place"}, "OK", "Cancel");
    EXPECT_EQ(l.baseWidth, 402);
    EXPECT_EQ(l.baseHeight, 134);
    EXPECT_EQ(l.buttonTop, 130);
    EXPECT_EQ(l.row.shown, 2);
    EXPECT_EQ(l.row.buttons[0].place.left, 103);
    EXPECT_EQ(l.row.buttons[1].place.left, 223);
    EXPECT_EQ(l.labels[0], (BoxRect{183, 7, 30, 13}));
    EXPECT_EQ(l.labels[1], (BoxRect{198, 27, 0, 13})) << "an empty label keeps its place";
    EXPECT_EQ(l.labels[2], (BoxRect{40, 47, 24, 13}));
    EXPECT_EQ(l.labels[3], (BoxRect{40, 87, 30, 13}));
    // Fields keep fractions where labels are rounded: 10% of 402 is 40.2 here but 40 in the label
    // above it. The tops centre a height of 13 on 55% and 85% of the base height.
    EXPECT_DOUBLE_EQ(l.fields[0].left, 40.2);
    EXPECT_DOUBLE_EQ(l.fields[0].top, 134 * 0.55 - 6.5);
    EXPECT_DOUBLE_EQ(l.fields[1].top, 134 * 0.85 - 6.5);
    EXPECT_DOUBLE_EQ(l.fields[1].width, 402 * 0.8);

    const InputBoxLayout one = LayOutInputBox(FixedMeasure, {"", "", "", ""}, "OK", "");
    EXPECT_EQ(one.row.shown, 1);
    EXPECT_EQ(one.row.buttons[0].place.left, 163);
    EXPECT_FALSE(one.row.buttons[1].visible);
}

TEST(BoxLayouts, EditBoxBaseSizesAndField) {
    const EditBoxLayout l = LayOutEditBox(FixedMeasure, "", "Your name", {"OK", "", "Later"});
    EXPECT_EQ(l.baseWidth, 422);
    EXPECT_EQ(l.baseHeight, 130);
    EXPECT_EQ(l.buttonTop, 125);
    EXPECT_EQ(l.row.shown, 3) << "a third text shows the empty second button too";
    EXPECT_EQ(l.row.buttons[2].place.left, RoundHalfEven(422 * 0.73 - 38));
    EXPECT_DOUBLE_EQ(l.field.left, 31.65);
    // The field runs from 7.5% to 87.5% of the width of 422, so it is not centred in the window.
    EXPECT_DOUBLE_EQ(l.field.left + l.field.width, 369.25);
    EXPECT_EQ(l.labels[1].left, RoundHalfEven(211 - 27 - 3));
}

// Fields are 30 wide at a step of 50. The row count is count / perRow + 1 in whole numbers, so 16
// by 8 gives an empty third row, and the height is 80 + 50 x rows. The width is 45 + 50 x perRow
// but at least 283: for 4 per row, 245 grows by 38 and the grid moves right by half of that, from
// 30 to 49. With 0 per row there are no rows, and no fields whatever the count.
TEST(BoxLayouts, ColorPickerGrid) {
    const struct {
        int32_t count, perRow;
        int32_t width, height, rows, gridLeft;
        size_t fields;
        const char* what;
    } cases[] = {
        {16, 8, 445, 230, 3, 30, 16, "two full rows and an empty third"},
        {20, 8, 445, 230, 3, 30, 20, "rows of 8, 8 and 4"},
        {4, 4, 283, 180, 2, 49, 4, "widened for the buttons, grid 19 to the right"},
        {5, 0, 283, 80, 0, 149, 0, "no fields per row: buttons only"},
        {0, 8, 445, 130, 1, 30, 0, "no fields"},
    };
    for (const auto& c : cases) {
        const ColorPickerLayout p = LayOutColorPicker(c.count, c.perRow);
        EXPECT_EQ(p.windowWidth, c.width) << c.what;
        EXPECT_EQ(p.windowHeight, c.height) << c.what;
        EXPECT_EQ(p.rows, c.rows) << c.what;
        EXPECT_EQ(p.gridLeft, c.gridLeft) << c.what;
        EXPECT_EQ(p.fields.size(), c.fields) << c.what;
    }
    const ColorPickerLayout p = LayOutColorPicker(20, 8);
    EXPECT_EQ(p.fields[0], (BoxRect{30, 20, 30, 30}));
    EXPECT_EQ(p.fields[7], (BoxRect{380, 20, 30, 30}));
    EXPECT_EQ(p.fields[8], (BoxRect{30, 70, 30, 30}));
    EXPECT_EQ(p.fields[16], (BoxRect{30, 120, 30, 30})) << "field 17 starts row 3";
    EXPECT_EQ(p.but1, (BoxRect{62, 147, 129, 33}));
    EXPECT_EQ(p.but2, (BoxRect{253, 147, 129, 33}));
}

}  // namespace
}  // namespace kv::skin
