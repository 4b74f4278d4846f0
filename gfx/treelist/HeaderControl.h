#pragma once
// The column header a list takes over for its own look: one record per
// column number, found by the decimal text of the number, with a picture, a
// fill colour (0 for none, so black is never a fill), a font and a text
// colour. Items are painted by their position: a caller whose column numbers
// do not start at 0 leaves the items without a record unpainted.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/treelist/ColorValue.h"
#include "gfx/treelist/FontDescription.h"
#include "platform/gfx2d/Surface.h"

namespace kv::treelist {

struct HeaderItemData {
    std::optional<gfx2d::Surface> picture;
    int32_t pictureHeight = 0;  // the height the picture is drawn at
    int32_t pictureWidth = 0;   // kept, not used in painting
    int32_t column = 0;
    FontDescription font;
    ColorValue textColor = 0;
    ColorValue background = 0;
};

// A header item as the list lays it out: its caption and its rectangle in
// header pixels.
struct HeaderItem {
    std::string text;
    gfx2d::Rect rect;
};

class HeaderControl {
public:
    // Stores under the decimal text of its column number, replacing a record
    // stored there before.
    void Store(HeaderItemData record);
    // Removes the record of a column number; false when there was none.
    bool Remove(int32_t column);
    const HeaderItemData* Find(int32_t column) const;
    std::size_t RecordCount() const { return records_.size(); }
    // Paints the items onto dst (the header's pixels).
    void Paint(const gfx2d::SurfaceView& dst, const std::vector<HeaderItem>& items) const;

private:
    std::map<std::string, HeaderItemData> records_;
};

}  // namespace kv::treelist
