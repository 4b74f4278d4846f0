#include "activex/filedialog/DialogLayout.h"

#include <algorithm>

namespace kv::filedialog {

namespace {

constexpr int kPlacesBarWidth = 84;  // the bar plus its gap
constexpr int kAreaWidth = 500;
// Without the places bar the area keeps a 28-pixel band under the file type
// row, which the growth rule counts on (it takes 28 back in that case).
constexpr int kAreaHeight = 304;
constexpr int kSpareBand = 18;
constexpr int kLabelLeft = 8;
constexpr int kLabelGap = 4;  // between a label's text and its field
// A field pushed right by its label keeps at least this much of its width.
constexpr int kNarrowestField = 80;

}  // namespace

Rect StandardArea::Of(int id) const {
    for (const auto& p : parts)
        if (p.id == id) return p.rect;
    return {};
}

StandardArea MakeStandardArea(bool placesBar, const LabelWidths& labels) {
    const int dx = placesBar ? kPlacesBarWidth : 0;
    auto at = [dx](int l, int t, int r, int b) { return Rect{l + dx, t, r + dx, b}; };
    // Where a row's field begins: its standard place, or after the label's
    // text where that is wider.
    auto fieldLeft = [](int standard, int textWidth, int fieldRight) {
        return std::min(std::max(standard, kLabelLeft + textWidth + kLabelGap), fieldRight - kNarrowestField);
    };
    // The name and type rows are one column: their fields start together.
    const int lookInField = fieldLeft(74, labels.lookIn, 380);
    const int nameTypeField = fieldLeft(94, std::max(labels.name, labels.type), 400);
    StandardArea a;
    a.parts = {
        {StdId::kLookInLabel, at(kLabelLeft, 10, lookInField - kLabelGap, 26)},
        {StdId::kLookInCombo, at(lookInField, 8, 380, 28)},
        {StdId::kParentFolder, at(386, 8, 410, 28)},
        {StdId::kListPlaceholder, at(8, 36, 492, 236)},
        {StdId::kFileView, at(8, 36, 492, 236)},
        {StdId::kNameLabel, at(kLabelLeft, 248, nameTypeField - kLabelGap, 264)},
        {StdId::kNameField, at(nameTypeField, 246, 400, 266)},
        {StdId::kOk, at(410, 246, 492, 268)},
        {StdId::kTypeLabel, at(kLabelLeft, 276, nameTypeField - kLabelGap, 292)},
        {StdId::kTypeCombo, at(nameTypeField, 274, 400, 294)},
        {StdId::kCancel, at(410, 274, 492, 296)},
    };
    if (placesBar) a.parts.push_back({StdId::kPlacesBar, Rect{8, 8, kPlacesBarWidth - 4, 296}});
    a.width = kAreaWidth + dx;
    a.height = placesBar ? kAreaHeight : kAreaHeight + kSpareBand;
    return a;
}

LayoutAnchors AnchorsOf(const StandardArea& area) {
    LayoutAnchors an;
    an.typeField = area.Of(StdId::kTypeCombo);
    an.typeField.left -= 1;
    an.typeLabel = area.Of(StdId::kTypeLabel);
    an.cancel = area.Of(StdId::kCancel);
    an.fileList = area.Of(StdId::kListPlaceholder);
    an.frameWidth = area.width;
    an.frameHeight = area.height;
    return an;
}

LayoutResult LayOutExtraControls(const LayoutAnchors& an, const std::vector<CntlDesc>& entries, bool placesBar) {
    LayoutResult out;
    out.placed.reserve(entries.size());
    for (const auto& e : entries) {
        const Rect r = e.rect;
        Rect p = r;
        auto shift = [&p](int dx, int dy) {
            p.left += dx;
            p.right += dx;
            p.top += dy;
            p.bottom += dy;
        };
        switch (e.alignment) {
            case CntlAlign::RightColumn:
                shift(an.frameWidth, an.fileList.top);
                out.extraWidth = std::max(out.extraWidth, r.right + 5);
                break;
            case CntlAlign::B2:
                shift(an.typeField.left, an.typeField.bottom);
                out.extraHeight = std::max(out.extraHeight, r.bottom);
                break;
            case CntlAlign::B2S:
                shift(an.typeField.left, an.typeField.bottom);
                p.right = an.typeField.right;
                out.extraHeight = std::max(out.extraHeight, r.bottom);
                break;
            case CntlAlign::B1:
                shift(an.typeLabel.left, an.typeField.bottom);
                out.extraHeight = std::max(out.extraHeight, r.bottom);
                break;
            case CntlAlign::B3:
                shift(an.cancel.left, an.cancel.bottom);
                out.extraHeight = std::max(out.extraHeight, r.bottom);
                break;
        }
        out.placed.push_back(p);
    }
    if (out.extraWidth > 0) out.extraWidth += 12;
    if (!placesBar && out.extraHeight > 0) out.extraHeight -= 28;
    return out;
}

}  // namespace kv::filedialog
