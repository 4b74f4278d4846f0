#pragma once
// The chord pattern: two arrays of 17 steps x 26 key rows x 5 bars, the step
// varying fastest, then the row, then the bar. Steps 1..16, rows 1..25 and
// bars 1..4 are used; index 0 of any dimension is kept for the file's layout
// and never read. chordCells holds what the grid shows (0 empty, 1 a stroke,
// 5 a stroke tied to the next step); chordStrokes what is played (0 none, 1 a
// stroke of one step, 3333 + n a stroke of n steps).
#include <array>
#include <cstddef>
#include <cstdint>

namespace kv::shell {

struct ChordArrays {
    static constexpr int32_t kSteps = 16, kRows = 25, kBars = 4;
    static constexpr size_t kElements = size_t(kSteps + 1) * size_t(kRows + 1) * size_t(kBars + 1);  // 2210
    // Cell values.
    static constexpr int32_t kEmpty = 0, kStroke = 1, kTied = 5;
    // A stroke of n steps is kLengthBase + n in chordStrokes.
    static constexpr int32_t kLengthBase = 3333;

    static constexpr size_t Index(int32_t x, int32_t y, int32_t b) {
        return size_t(x) + size_t(kSteps + 1) * size_t(y) + size_t((kSteps + 1) * (kRows + 1)) * size_t(b);
    }
    // The stroke's place in sixteenth steps from the start of bar 1 (0..63).
    static constexpr int32_t Position(int32_t x, int32_t b) { return x + kSteps * b - (kSteps + 1); }

    int32_t& Cell(int32_t x, int32_t y, int32_t b) { return chordCells[Index(x, y, b)]; }
    int32_t& Stroke(int32_t x, int32_t y, int32_t b) { return chordStrokes[Index(x, y, b)]; }
    int32_t CellAt(int32_t x, int32_t y, int32_t b) const { return chordCells[Index(x, y, b)]; }
    int32_t StrokeAt(int32_t x, int32_t y, int32_t b) const { return chordStrokes[Index(x, y, b)]; }

    std::array<int32_t, kElements> chordCells{};
    std::array<int32_t, kElements> chordStrokes{};

    friend bool operator==(const ChordArrays&, const ChordArrays&) = default;
};

}  // namespace kv::shell
