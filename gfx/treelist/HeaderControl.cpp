/*
 * Paints header captions from a font, colours and an optional picture kept for each column. Store
 * files a record under its column number written as text, and Paint and Remove look it up the same
 * way, Paint by the item's position. Items without a record are left undrawn.
 */
#include "gfx/treelist/HeaderControl.h"

#include <algorithm>

#include "gfx/treelist/TextLine.h"
#include "platform/gfx2d/Blit.h"

namespace kv::treelist {

void HeaderControl::Store(HeaderItemData record) {
    std::string key = std::to_string(record.column);
    records_.insert_or_assign(std::move(key), std::move(record));
}

bool HeaderControl::Remove(int32_t column) { return records_.erase(std::to_string(column)) != 0; }

const HeaderItemData* HeaderControl::Find(int32_t column) const {
    const auto it = records_.find(std::to_string(column));
    return it == records_.end() ? nullptr : &it->second;
}

void HeaderControl::Paint(const gfx2d::SurfaceView& dst, const std::vector<HeaderItem>& items) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const HeaderItemData* record = Find(static_cast<int32_t>(i));
        if (record == nullptr) continue;
        const HeaderItem& item = items[i];
        if (record->picture) {
            // From the header's corner to the item's right edge, so a later
            // column's picture covers what the columns to its left drew.
            const int32_t width = std::max(0, item.rect.right);
            const int32_t height = std::max(0, record->pictureHeight);
            // Cut to what the picture holds: a right edge of 300 and a height of 20 over a 200 by
            // 30 picture copy 200 by 20.
            const gfx2d::Rect from = gfx2d::Rect{0, 0, width, height}.Intersect(record->picture->View().GetBounds());
            gfx2d::Blit(dst, gfx2d::Point{0, 0}, record->picture->View(), from);
        } else if (record->background != 0) {
            // A background of 0, which is also black, gets no fill.
            gfx2d::Fill(dst, item.rect, ToSurfaceColor(record->background));
        }
        DrawTextLine(dst, item.rect, record->font, item.text, record->textColor);
    }
}

}  // namespace kv::treelist
