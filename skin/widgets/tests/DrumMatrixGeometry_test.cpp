/*
 * Checks the pixel arithmetic of a step grid in both directions: from a point to the cell under
 * it, and from a cell to its rectangle and its place in the source picture. Each test starts from
 * the same small grid and changes only the fields it is about. Rows and columns count from 1, and
 * a point outside every cell gives no value. Degenerate sizes have to be refused by all the
 * queries alike.
 */
#include "skin/widgets/DrumMatrixGeometry.h"

#include <gtest/gtest.h>

using kv::skin::DrumMatrixGeometry;
using Cell = DrumMatrixGeometry::Cell;

namespace {
// 4 x 2 cells at (100, 50): 43 x 20 pixels, cells of 10 x 10 with a strip of 3.
DrumMatrixGeometry Grid() {
    DrumMatrixGeometry g;
    g.left = 100;
    g.top = 50;
    g.width = 43;
    g.height = 20;
    g.cols = 4;
    g.rows = 2;
    return g;
}
}  // namespace

TEST(DrumMatrixGeometry, CellsAreHitInsideTheirMargins) {
    DrumMatrixGeometry g = Grid();
    g.borderLeft = 2;
    g.borderRight = 3;
    g.borderTop = 1;
    g.borderBottom = 1;
    struct Case {
        int32_t x, y;
        std::optional<Cell> cell;
    };
    // Margins are measured inside the 10 x 10 cell. With 2 on the left and 3 on the right, offsets
    // 2 to 7 hit, both ends included, so 102 to 107 belong to column 1.
    const Case cases[] = {
        {100, 50, std::nullopt},  // the left margin of cell 1
        {102, 51, Cell{1, 1}},    // the first pixel past the margins
        {107, 59, Cell{1, 1}},    // the right margin starts after width - right
        {108, 55, std::nullopt}, {112, 55, Cell{2, 1}},
        {135, 69, Cell{4, 2}},   {141, 55, std::nullopt},  // the strip beyond the last whole cell
        {99, 55, std::nullopt},  {143, 55, std::nullopt},
        {120, 70, std::nullopt}, {112, 60, std::nullopt},  // row 2's top margin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(g.HitCell(c.x, c.y), c.cell);
    }
}

TEST(DrumMatrixGeometry, TheIntegralLookSpreadsRealCellsOverTheWholeElement) {
    DrumMatrixGeometry g = Grid();
    g.integral = true;
    // The whole width is shared out, 43 / 4, where the other look cuts it to 10 and leaves the
    // strip.
    EXPECT_DOUBLE_EQ(g.CellWidth(), 10.75);
    EXPECT_EQ(g.CellRect(1, 1), kv::gfx2d::Rect::FromSize(100, 50, 11, 10));
    EXPECT_EQ(g.CellRect(2, 1), kv::gfx2d::Rect::FromSize(111, 50, 11, 10));  // 110.75 rounds up
    EXPECT_EQ(g.CellRect(3, 2), kv::gfx2d::Rect::FromSize(122, 60, 11, 10));  // 121.5 rounds to even
    // The source position is relative to the element: three widths of 10.75 are 32.25, rounded to
    // 32.
    EXPECT_EQ(g.CellSource(4, 2), (kv::gfx2d::Point{32, 10}));
    // Offset 42 / 10.75 is 3.9, so the fourth column reaches to the element's last pixel.
    EXPECT_EQ(g.HitCell(142, 55), (Cell{4, 1}));  // no strip
    EXPECT_EQ(g.HitCell(111, 55), (Cell{2, 1}));
}

TEST(DrumMatrixGeometry, GridsWithoutCellsAreNeverHit) {
    struct Case {
        const char* name;
        int32_t width, height, cols, rows;
        bool integral;
    };
    // Three pixels over four columns give whole cells of width 0. In the integral look 3 / 40000
    // stays above zero but rounds to nothing, so it must count as no cell too.
    const Case cases[] = {
        {"no columns", 43, 20, 0, 2, false},
        {"no rows", 43, 20, 4, 0, false},
        {"negative", 43, 20, -4, 2, false},
        {"narrower than its columns", 3, 20, 4, 2, false},
        {"narrow and integral", 3, 20, 40000, 2, true},
        {"no size", 0, 0, 4, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrumMatrixGeometry g = Grid();
        g.width = c.width;
        g.height = c.height;
        g.cols = c.cols;
        g.rows = c.rows;
        g.integral = c.integral;
        EXPECT_FALSE(g.HasCells());
        EXPECT_EQ(g.HitCell(101, 51), std::nullopt);
        EXPECT_TRUE(g.CellRect(1, 1).empty());
    }
}
