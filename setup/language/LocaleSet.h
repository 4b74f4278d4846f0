#pragma once
// The chooser's data file localeset: the window's size, title and pictures,
// the folder rule of the program to start, and the grid of flags with the
// language behind each.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

struct FlagCell {
    std::string language;
    // Relative to the chooser folder; empty: no flag, the cell takes part
    // in nothing.
    std::string flag;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct LocaleSet {
    int32_t formWidth = 0, formHeight = 0;
    std::string background, picture;
    int32_t pictureX = 0, pictureY = 0;
    std::string windowTitle;
    std::string upPath, downPath;
    std::array<std::string, 3> windowsToWaitFor;
    int32_t startX = 0, startY = 0, distanceX = 0, distanceY = 0, flagWidth = 0, flagHeight = 0;
    int16_t columns = 0, rows = 0;
    // Column c, row r at c * rows + r.
    std::vector<FlagCell> cells;

    FlagCell* Cell(int c, int r);
    const FlagCell* Cell(int c, int r) const;
    // Works out every cell's rectangle from the grid settings.
    void PlaceCells();
    // The flag cell at a point of the window, strictly inside its rectangle;
    // of overlapping cells the last (columns outer, rows inner) counts.
    const FlagCell* HitCell(int32_t x, int32_t y) const;
};

// Reads localeset's text; none when the file is corrupt (a value line that
// begins with "#", or a key at the end of the file).
std::optional<LocaleSet> ParseLocaleSet(std::string_view text);

}  // namespace kv::setup
