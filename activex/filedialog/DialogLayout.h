#pragma once
// Placing the extra controls around the chooser's standard area, and the
// standard area itself: fixed rectangles carrying the standard control ids.

#include <vector>

#include "activex/filedialog/ControlList.h"

namespace kv::filedialog {

// Ids of the standard area's parts.
namespace StdId {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kTypeLabel = 1089;
inline constexpr int kNameLabel = 1090;
inline constexpr int kLookInLabel = 1091;
inline constexpr int kListPlaceholder = 1120;
inline constexpr int kFileView = 1121;
inline constexpr int kTypeCombo = 1136;
inline constexpr int kLookInCombo = 1137;
inline constexpr int kNameField = 1152;
inline constexpr int kParentFolder = 1160;  // the directory navigation button
inline constexpr int kPlacesBar = 1161;
}  // namespace StdId

// The six switches of the standard area, in their fixed order.
enum class StdSwitch { FileName = 0, FileType, Ok, SearchPath, DirNavigate, Cancel };

struct StdPart {
    int id = 0;
    Rect rect;
};

// The standard area in client coordinates, with or without the places bar,
// and its size.
struct StandardArea {
    std::vector<StdPart> parts;
    int width = 0;
    int height = 0;
    Rect Of(int id) const;
};
// The labels' text widths in pixels, as the chooser's font draws them; a
// label wider than its standard place pushes its field to the right (the
// field keeps its right edge). Zero keeps the standard place.
struct LabelWidths {
    int lookIn = 0;
    int name = 0;
    int type = 0;
};
StandardArea MakeStandardArea(bool placesBar, const LabelWidths& labels = {});

// The rectangles the layout reads: T file type field (its left edge already
// one pixel further left), L its label, C Cancel, F the file list, and the
// frame's size.
struct LayoutAnchors {
    Rect typeField;
    Rect typeLabel;
    Rect cancel;
    Rect fileList;
    int frameWidth = 0;
    int frameHeight = 0;
};
LayoutAnchors AnchorsOf(const StandardArea& area);

struct LayoutResult {
    std::vector<Rect> placed;  // per entry, absolute client coordinates
    int extraWidth = 0;
    int extraHeight = 0;
};

// Pure: where each entry goes and how much the frame grows. Right-column
// controls go beside the standard area in client coordinates.
LayoutResult LayOutExtraControls(const LayoutAnchors& anchors, const std::vector<CntlDesc>& entries, bool placesBar);

}  // namespace kv::filedialog
