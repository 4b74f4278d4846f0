#pragma once
// Where the cells of a step matrix lie and which cell a point hits. Cells are
// numbered from 1 (column x left to right, row y top to bottom). Without the
// integral look the cell size is the whole-pixel quotient, so a strip at the
// right and bottom edge belongs to no cell; a grid without columns or rows,
// or too small for one pixel a cell, has no cells at all and is never hit.
#include <cstdint>
#include <optional>

#include "platform/gfx2d/Geometry.h"

namespace kv::skin {

struct DrumMatrixGeometry {
    int32_t left = 0, top = 0, width = 0, height = 0;  // the element's rectangle, scene pixels
    int32_t cols = 0, rows = 0;
    bool integral = false;  // real-valued cell size (the state pictures show the whole grid)
    // Margins inside every cell that do not take the mouse, in pixels.
    int32_t borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;

    struct Cell {
        int32_t x = 0, y = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    double CellWidth() const;
    double CellHeight() const;
    bool HasCells() const;
    // The cell's rectangle in scene pixels (empty for a cell outside the grid).
    gfx2d::Rect CellRect(int32_t x, int32_t y) const;
    // Where the cell's picture is read inside a state picture that shows the
    // whole grid, relative to the picture's corner.
    gfx2d::Point CellSource(int32_t x, int32_t y) const;
    // The cell under a scene point; none in a margin, in the edge strip or
    // outside the element.
    std::optional<Cell> HitCell(int32_t px, int32_t py) const;
};

}  // namespace kv::skin
