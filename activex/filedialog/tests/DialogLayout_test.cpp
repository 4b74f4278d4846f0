/*
 * Checks with plain numbers how the dialog's standard controls are laid out and how extra controls
 * are placed around them. Two routes are covered: hand-made anchors passed to LayOutExtraControls,
 * and a StandardArea whose AnchorsOf result feeds the same function. An entry's rectangle is an
 * offset from its anchor, so expected places are sums of the two.
 */
#include "activex/filedialog/DialogLayout.h"

#include <gtest/gtest.h>

#include <utility>

namespace kv::filedialog {
namespace {

CntlDesc Entry(CntlAlign a, Rect r) {
    CntlDesc d;
    d.alignment = a;
    d.rect = r;
    return d;
}

// The edges differ enough that a wrong anchor shows in the result: 220 is the type field's bottom,
// 218 its label's and 252 that of Cancel.
LayoutAnchors Anchors() {
    LayoutAnchors an;
    an.typeField = {100, 200, 300, 220};
    an.typeLabel = {10, 202, 90, 218};
    an.cancel = {320, 230, 400, 252};
    an.fileList = {10, 40, 400, 180};
    an.frameWidth = 410;
    an.frameHeight = 260;
    return an;
}

TEST(DialogLayout, GrowthFollowsTheEntries) {
    struct Case {
        const char* what;
        std::vector<CntlDesc> entries;
        bool placesBar;
        int width, height;
    };
    // A column entry 100 wide asks for 117, which is 17 more. For the height the lowest bottom
    // edge counts and not a sum: bottoms 20 and 45 give 45 with the places bar, and 17, which is
    // 28 less, without it.
    const std::vector<Case> cases{
        {"none", {}, false, 0, 0},
        {"two B2, no bar", {Entry(CntlAlign::B2, {0, 0, 50, 20}), Entry(CntlAlign::B2, {0, 25, 50, 45})}, false, 0, 17},
        {"two B2, bar", {Entry(CntlAlign::B2, {0, 0, 50, 20}), Entry(CntlAlign::B2, {0, 25, 50, 45})}, true, 0, 45},
        {"right column 100 wide", {Entry(CntlAlign::RightColumn, {0, 0, 100, 20})}, false, 117, 0},
        {"both", {Entry(CntlAlign::RightColumn, {0, 0, 100, 20}), Entry(CntlAlign::B3, {0, 0, 80, 30})}, true, 117, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LayoutResult r = LayOutExtraControls(Anchors(), c.entries, c.placesBar);
        EXPECT_EQ(r.extraWidth, c.width);
        EXPECT_EQ(r.extraHeight, c.height);
        EXPECT_EQ(r.placed.size(), c.entries.size());
    }
}

TEST(DialogLayout, EachAlignmentHasItsAnchor) {
    struct Case {
        CntlAlign align;
        Rect placed;
    };
    // The entry is {5, 5, 35, 15} each time. RightColumn starts at the frame width 410 and the
    // list's top 40, giving 415 and 45. B2 starts at the type field's left 100 and bottom 220, B1
    // at left 10 and the same 220, and B3 at the left 320 and bottom 252 of Cancel, giving 325 and
    // 257.
    const Case cases[] = {
        {CntlAlign::RightColumn, {415, 45, 445, 55}},  // beside the frame, in client coordinates
        {CntlAlign::B2, {105, 225, 135, 235}},
        {CntlAlign::B2S, {105, 225, 300, 235}},  // stretched to the type field's right edge
        {CntlAlign::B1, {15, 225, 45, 235}},
        {CntlAlign::B3, {325, 257, 355, 267}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const auto r = LayOutExtraControls(Anchors(), {Entry(c.align, {5, 5, 35, 15})}, true);
        EXPECT_EQ(r.placed.at(0), c.placed);
    }
}

TEST(DialogLayout, StandardAreaCarriesTheIdsAndRoomForGrowth) {
    for (bool bar : {false, true}) {
        SCOPED_TRACE(bar);
        const StandardArea a = MakeStandardArea(bar);
        for (int id : {StdId::kOk, StdId::kCancel, StdId::kTypeLabel, StdId::kNameLabel, StdId::kLookInLabel,
                       StdId::kListPlaceholder, StdId::kFileView, StdId::kTypeCombo, StdId::kLookInCombo,
                       StdId::kNameField, StdId::kParentFolder}) {
            const Rect r = a.Of(id);
            EXPECT_GT(r.Width(), 0) << id;
            EXPECT_LE(r.right, a.width) << id;
            EXPECT_LE(r.bottom, a.height) << id;
        }
        // Without the bar its rectangle has no width, so its id cannot join the loop above.
        EXPECT_EQ(a.Of(StdId::kPlacesBar).Width() > 0, bar);
        // A control under the type row is inside the grown frame either way.
        const LayoutAnchors an = AnchorsOf(a);
        EXPECT_EQ(an.typeField.left, a.Of(StdId::kTypeCombo).left - 1);
        // The control ends 40 below its anchor; the area's height plus the reported growth has to
        // hold it.
        const auto r = LayOutExtraControls(an, {Entry(CntlAlign::B2, {0, 4, 50, 40})}, bar);
        EXPECT_LE(r.placed[0].bottom, a.height + r.extraHeight);
    }
}

TEST(DialogLayout, FieldsStartAfterTheirLabelsText) {
    struct Case {
        const char* what;
        LabelWidths labels;
        int lookInField, nameField;  // left edges without the places bar
    };
    // A field starts 12 after its label's width once that passes the standard place: a type label
    // of 100 gives 112, a look-in label of 90 gives 102. The name and type fields share one left
    // edge, set by the wider of their two labels. Widths of 900 stop at 300 and 320.
    const Case cases[] = {
        {"narrow labels keep the standard places", {40, 60, 70}, 74, 94},
        {"a wide type label moves both fields of its column", {40, 60, 100}, 74, 112},
        {"a wide name label as well", {40, 110, 70}, 74, 122},
        {"a wide look-in label moves only its own field", {90, 60, 70}, 102, 94},
        {"a field keeps some of its width", {900, 900, 900}, 300, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool bar : {false, true}) {
            const StandardArea standard = MakeStandardArea(bar);
            const StandardArea a = MakeStandardArea(bar, c.labels);
            // How far the bar pushes the controls to the right; the look-in label stands at 8
            // without it, so dx is 0 then.
            const int dx = standard.Of(StdId::kLookInLabel).left - 8;
            EXPECT_EQ(a.Of(StdId::kLookInCombo).left, c.lookInField + dx);
            EXPECT_EQ(a.Of(StdId::kNameField).left, c.nameField + dx);
            EXPECT_EQ(a.Of(StdId::kTypeCombo).left, c.nameField + dx);
            for (auto [label, field] :
                 {std::pair{StdId::kLookInLabel, StdId::kLookInCombo}, std::pair{StdId::kNameLabel, StdId::kNameField},
                  std::pair{StdId::kTypeLabel, StdId::kTypeCombo}}) {
                EXPECT_LT(a.Of(label).right, a.Of(field).left) << label;
                // The right edge stays, so a field that moves gets narrower by as much: from 94 to
                // 112 it loses 18.
                EXPECT_EQ(a.Of(field).right, standard.Of(field).right) << field;
            }
            // The extra controls under the type field follow it.
            EXPECT_EQ(AnchorsOf(a).typeField.left, c.nameField + dx - 1);
            EXPECT_EQ(a.width, standard.width);
            EXPECT_EQ(a.height, standard.height);
        }
    }
}

}  // namespace
}  // namespace kv::filedialog
