/*
 * Turns cell numbers into rectangles and points into cell numbers, all from one cell size.
 * HasCells guards the divisions in the hit test, and margins and the edge strip are turned away
 * there.
 */
#include "skin/widgets/DrumMatrixGeometry.h"

#include <cmath>

#include "skin/engine/EngineTypes.h"

namespace kv::skin {

// Width 100 with 16 columns gives 6, leaving 4 pixels over, or 6.25 with the integral look.
double DrumMatrixGeometry::CellWidth() const {
    if (cols <= 0 || width <= 0) return 0.0;
    return integral ? double(width) / cols : double(width / cols);
}

double DrumMatrixGeometry::CellHeight() const {
    if (rows <= 0 || height <= 0) return 0.0;
    return integral ? double(height) / rows : double(height / rows);
}

bool DrumMatrixGeometry::HasCells() const {
    // The hit test works in thousandths of a pixel; a cell must span at least one.
    return RoundHalfEven(CellWidth() * 1000.0) > 0 && RoundHalfEven(CellHeight() * 1000.0) > 0;
}

gfx2d::Rect DrumMatrixGeometry::CellRect(int32_t x, int32_t y) const {
    if (!HasCells() || x < 1 || x > cols || y < 1 || y > rows) return {};
    const double w = CellWidth(), h = CellHeight();
    return gfx2d::Rect::FromSize(RoundHalfEven(left + (x - 1) * w), RoundHalfEven(top + (y - 1) * h), RoundHalfEven(w),
                                 RoundHalfEven(h));
}

gfx2d::Point DrumMatrixGeometry::CellSource(int32_t x, int32_t y) const {
    return {RoundHalfEven((x - 1) * CellWidth()), RoundHalfEven((y - 1) * CellHeight())};
}

std::optional<DrumMatrixGeometry::Cell> DrumMatrixGeometry::HitCell(int32_t px, int32_t py) const {
    if (!HasCells()) return std::nullopt;
    // 64 bits keep the subtraction and the later * 1000 from overflowing.
    const int64_t dx = int64_t(px) - left, dy = int64_t(py) - top;
    if (dx < 0 || dy < 0 || dx >= width || dy >= height) return std::nullopt;
    const double w = CellWidth(), h = CellHeight();
    // The offset inside the cell, from an integer remainder in thousandths.
    const int64_t wm = RoundHalfEven(w * 1000.0), hm = RoundHalfEven(h * 1000.0);
    const int32_t ox = RoundHalfEven(double((dx * 1000) % wm) / 1000.0);
    const int32_t oy = RoundHalfEven(double((dy * 1000) % hm) / 1000.0);
    if (ox < borderLeft || ox > w - borderRight || oy < borderTop || oy > h - borderBottom) return std::nullopt;
    // Taking off the offset first lands on the cell's left edge. With w 6.25 and dx 20, ox is 1
    // and 19 / 6.25 + 1 = 4.04 gives column 4.
    const int32_t cx = RoundHalfEven(double(dx - ox) / w + 1.0);
    const int32_t cy = RoundHalfEven(double(dy - oy) / h + 1.0);
    // Catches the edge strip: w 6, dx 97 gives column 17 of 16.
    if (cx < 1 || cx > cols || cy < 1 || cy > rows) return std::nullopt;
    return Cell{cx, cy};
}

}  // namespace kv::skin
