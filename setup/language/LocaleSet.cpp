/*
 * Reads the chooser's settings from a text of key lines, each followed by its value, and does the
 * geometry of the flag grid. ParseLocaleSet fills the fields and cells but not the rectangles;
 * PlaceCells must run before HitCell can find anything by position. Cells are stored column by
 * column although the text lists them row by row, and Cell hides that difference. Numbers from the
 * text are not checked for sense, so the arithmetic on positions clamps instead of overflowing.
 */
#include "setup/language/LocaleSet.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "common/CaseFolding.h"
#include "setup/uninstall/UninstallScript.h"

namespace kv::setup {

namespace {

// Grids larger than this are no chooser's: the counts are refused.
constexpr int kMaxCells = 4096;

// The whole value must be a number that fits T. For "", "12px", " 12" or a number too large, the
// field keeps the value it had.
template <typename T>
void ReadNumber(const std::string& value, T& into) {
    T n{};
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec == std::errc() && end == value.data() + value.size()) into = n;
}

// a * c + b, kept within 32 bits (the settings are the file's, unchecked).
int32_t Along(int32_t a, int c, int32_t b) {
    // A product of two 32-bit numbers plus a third always fits in 64 bits, so only the result
    // needs clamping.
    const int64_t v = int64_t(a) * c + b;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// With 3 rows, column 1 and row 2 are at index 1 * 3 + 2 = 5. Null comes back outside the grid,
// and also when the cells have not been sized to match the counts.
FlagCell* LocaleSet::Cell(int c, int r) {
    if (c < 0 || r < 0 || c >= columns || r >= rows) return nullptr;
    const std::size_t i = std::size_t(c) * std::size_t(rows) + std::size_t(r);
    return i < cells.size() ? &cells[i] : nullptr;
}

// The cast is harmless because the other overload only computes a pointer and changes nothing.
const FlagCell* LocaleSet::Cell(int c, int r) const { return const_cast<LocaleSet*>(this)->Cell(c, r); }

// The step from flag to flag is the flag size plus the gap. With start 10, flag width 40 and gap
// 5, column 2 has x1 = 45 * 2 + 10 = 100 and x2 = 140.
void LocaleSet::PlaceCells() {
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            FlagCell* cell = Cell(c, r);
            if (!cell) continue;
            cell->x1 = Along(Along(flagWidth, 1, distanceX), c, startX);
            cell->x2 = Along(flagWidth, 1, cell->x1);
            cell->y1 = Along(Along(flagHeight, 1, distanceY), r, startY);
            cell->y2 = Along(flagHeight, 1, cell->y1);
        }
    }
}

// The edges do not count: a cell from 100 to 140 is hit from 101 to 139. Cells without a flag
// picture are passed over.
const FlagCell* LocaleSet::HitCell(int32_t x, int32_t y) const {
    const FlagCell* hit = nullptr;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const FlagCell* cell = Cell(c, r);
            if (cell && !cell->flag.empty() && cell->x1 < x && x < cell->x2 && cell->y1 < y && y < cell->y2) {
                // The search goes on after a hit, so of overlapping cells the last one wins.
                hit = cell;
            }
        }
    }
    return hit;
}

// Keys match without regard to case, and lines that are no known key are skipped. If a key occurs
// twice, the later readable value stays. The result is empty only when a key lacks its value or
// the grid size is refused.
std::optional<LocaleSet> ParseLocaleSet(std::string_view text) {
    LocaleSet set;
    const std::vector<std::string> lines = SplitLines(text);
    struct TextKey {
        const char* key;
        std::string* value;
    };
    // The tables point straight into the local set, so storing a value below fills the result
    // directly.
    const TextKey texts[] = {{"#BACKGROUND#", &set.background},
                             {"#PICTURE#", &set.picture},
                             {"#WINDOWTITLE#", &set.windowTitle},
                             {"#EXETOCALLUPPFAD#", &set.upPath},
                             {"#EXETOCALLDOWNPFAD#", &set.downPath},
                             {"#WINDOWTOWAITFOR1#", &set.windowsToWaitFor[0]},
                             {"#WINDOWTOWAITFOR2#", &set.windowsToWaitFor[1]},
                             {"#WINDOWTOWAITFOR3#", &set.windowsToWaitFor[2]}};
    struct NumberKey {
        const char* key;
        int32_t* value;
    };
    const NumberKey numbers[] = {{"#FORMWIDTH#", &set.formWidth},      {"#FORMHEIGHT#", &set.formHeight},
                                 {"#PICTURE_START_X#", &set.pictureX}, {"#PICTURE_START_Y#", &set.pictureY},
                                 {"#STARTPOSITION_X#", &set.startX},   {"#STARTPOSITION_Y#", &set.startY},
                                 {"#DISTANCE_X#", &set.distanceX},     {"#DISTANCE_Y#", &set.distanceY},
                                 {"#FLAGSIZE_X#", &set.flagWidth},     {"#FLAGSIZE_Y#", &set.flagHeight}};
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (kv::ascii::EqualNoCase(line, "#FLAGS&LANGUAGES#")) {
            // Uses the counts read so far, so the column and row keys must come before the flags.
            // A grid of 64 by 64 is just accepted; 65 by 64 is 4160 cells and refused.
            if (set.columns < 0 || set.rows < 0 || int(set.columns) * int(set.rows) > kMaxCells) return std::nullopt;
            set.cells.assign(std::size_t(set.columns) * std::size_t(set.rows), FlagCell{});
            // Row by row from the top, column by column within a row.
            for (int r = 0; r < set.rows && i < lines.size(); ++r) {
                for (int c = 0; c < set.columns && i < lines.size(); ++c) {
                    FlagCell* cell = set.Cell(c, r);
                    // Each cell takes two lines, the language and then the flag's file. No line is
                    // skipped here, so one line too many shifts all later cells. If the text ends
                    // early, the remaining cells stay empty.
                    cell->language = lines[i++];
                    if (i < lines.size()) cell->flag = lines[i++];
                }
            }
            continue;
        }
        const bool colums = kv::ascii::EqualNoCase(line, "#COLOUMS#");
        const bool rows = kv::ascii::EqualNoCase(line, "#ROWS#");
        const TextKey* textKey = nullptr;
        const NumberKey* numberKey = nullptr;
        for (const TextKey& k : texts) {
            if (kv::ascii::EqualNoCase(line, k.key)) textKey = &k;
        }
        for (const NumberKey& k : numbers) {
            if (kv::ascii::EqualNoCase(line, k.key)) numberKey = &k;
        }
        if (!colums && !rows && !textKey && !numberKey) continue;
        // A line starting with "#" is taken for the next key, so a value cannot begin with one. An
        // empty line is a valid value: it clears a text and leaves a number unchanged.
        if (i >= lines.size() || (!lines[i].empty() && lines[i][0] == '#')) return std::nullopt;
        const std::string& value = lines[i++];
        if (textKey) *textKey->value = value;
        if (numberKey) ReadNumber(value, *numberKey->value);
        if (colums) ReadNumber(value, set.columns);
        if (rows) ReadNumber(value, set.rows);
    }
    return set;
}

}  // namespace kv::setup
