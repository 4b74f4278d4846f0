#pragma once
// A generator's step grid on the screen, for the program's desktop tests:
// where a cell lies, which of the grid's state pictures it shows, and cells
// clicked one after the other as a user sets them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {

class StepGrid {
public:
    // A cell: its middle on the screen and in the grid's pictures.
    struct Cell {
        int32_t x, y;
        int32_t px, py;
    };
    // The state pictures a cell shows at its middle: a set cell the active
    // one, a set cell in the running column the passive rollover one, an
    // empty cell the passive one.
    enum class Look { Set, Running, Empty };

    StepGrid(ProgramDesktop& run, std::string scene, std::string grid, int32_t cols, int32_t rows)
        : run_(run), scene_(std::move(scene)), grid_(std::move(grid)), cols_(cols), rows_(rows) {}

    const std::string& Name() const { return grid_; }

    // Columns and rows count from 1.
    Cell CellAt(int32_t col, int32_t row) const {
        const Place g = run_.PlaceOf(grid_, scene_);
        const int32_t px = int32_t((col - 0.5) * g.w / cols_), py = int32_t((row - 0.5) * g.h / rows_);
        return {g.x + px, g.y + py, px, py};
    }
    // The whole cell on the screen: what its marks (a tie, an accent, a
    // slide) change.
    Place Area(int32_t col, int32_t row) const {
        const Place g = run_.PlaceOf(grid_, scene_);
        const int32_t x0 = (col - 1) * g.w / cols_, x1 = col * g.w / cols_;
        const int32_t y0 = (row - 1) * g.h / rows_, y1 = row * g.h / rows_;
        return {g.x + x0, g.y + y0, x1 - x0, y1 - y0};
    }

    bool Shows(const Cell& c, Look look) const {
        const kv::skin::ZkElementRecord* e = run_.Skin().Element(grid_);
        if (e == nullptr) return false;
        const Picture pic = run_.Skin().PictureOf(look == Look::Set       ? e->Active
                                                  : look == Look::Running ? e->PassiveRollover
                                                                          : e->Passive);
        return pic.width > c.px && pic.height > c.py && Near(run_.Desk().GetPixel(c.x, c.y), pic.At(c.px, c.py));
    }

    // Clicks cells one after the other, each waited for set (col, row).
    void Set(const std::vector<std::pair<int, int>>& cells) const {
        for (const auto& [col, row] : cells) {
            const Cell c = CellAt(col, row);
            run_.Desk().MoveTo(c.x, c.y);
            EXPECT_TRUE(run_.WaitTakenIn("the pointer on step " + std::to_string(col) + " of " + grid_));
            run_.Desk().Click(c.x, c.y);
            EXPECT_TRUE(ProgramDesktop::WaitFor(
                "step " + std::to_string(col) + " of row " + std::to_string(row) + " set in " + grid_,
                [&] { return Shows(c, Look::Set); }));
        }
    }

private:
    ProgramDesktop& run_;
    std::string scene_, grid_;
    int32_t cols_, rows_;
};

}  // namespace kv::shell::test
