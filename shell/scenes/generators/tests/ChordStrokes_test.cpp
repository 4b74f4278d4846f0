#include "shell/scenes/generators/ChordStrokes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kv::shell;

namespace {
struct Mark {
    int32_t bar, step, value;
};
using Strokes = std::vector<ChordStroke>;

// Row 3 (key 2) of an empty pattern with the marks set in chordCells.
ChordArrays RowOf(const std::vector<Mark>& marks) {
    ChordArrays a;
    for (const Mark& m : marks) a.Cell(m.step, 3, m.bar) = m.value;
    return a;
}
}  // namespace

TEST(MakeANiceArray, TiesBecomeStrokeLengths) {
    struct Case {
        const char* name;
        std::vector<Mark> cells;
        Strokes strokes;  // key 2 throughout
    };
    const std::vector<Case> cases = {
        {"plain strokes stay one step", {{1, 1, 1}, {1, 5, 1}, {4, 16, 1}}, {{2, 0, 1}, {2, 4, 1}, {2, 63, 1}}},
        {"a chain ending on a stroke", {{1, 3, 5}, {1, 4, 5}, {1, 5, 1}}, {{2, 2, 3}}},
        {"a chain ending before an empty step", {{1, 3, 5}, {1, 4, 5}}, {{2, 2, 2}}},
        {"a tie into an empty step plays nothing", {{1, 3, 5}}, {}},
        {"a tie into the next bar", {{1, 16, 5}, {2, 1, 1}}, {{2, 15, 2}}},
        {"a chain up to the bar's end", {{1, 14, 5}, {1, 15, 5}, {1, 16, 5}}, {{2, 13, 3}}},
        {"a lone tie out of a bar plays nothing", {{1, 15, 1}, {1, 16, 5}}, {{2, 14, 1}}},
        {"two chains count apart", {{1, 1, 5}, {1, 2, 1}, {1, 5, 5}, {1, 6, 5}, {1, 7, 1}}, {{2, 0, 2}, {2, 4, 3}}},
        {"an accented cell is no stroke", {{1, 2, 9}, {1, 4, 1}}, {{2, 3, 1}}},
        // The chain ends in bar 2; bar 2's own tie out of step 16 is a chain of its own.
        {"chains out of two bars", {{1, 16, 5}, {2, 1, 5}, {2, 2, 5}, {2, 16, 5}, {3, 1, 1}}, {{2, 15, 3}, {2, 31, 2}}},
        // A chain tied through steps 2..16 of bar 2 walks on; its row in bar 1 is done.
        {"a chain across a whole bar",
         {{1, 16, 5},
          {2, 1, 5},
          {2, 2, 5},
          {2, 3, 5},
          {2, 4, 5},
          {2, 5, 5},
          {2, 6, 5},
          {2, 7, 5},
          {2, 8, 5},
          {2, 9, 5},
          {2, 10, 5},
          {2, 11, 5},
          {2, 12, 5},
          {2, 13, 5},
          {2, 14, 5},
          {2, 15, 5},
          {2, 16, 1}},
         {{2, 15, 17}}},
        // The pattern ends with bar 4: no stroke reaches past it.
        {"a tie out of the last step", {{4, 14, 5}, {4, 15, 5}, {4, 16, 5}}, {{2, 61, 3}}},
        {"a lone tie out of the last step", {{4, 16, 5}}, {}},
        {"a chain from bar 3 into bar 4's end", {{3, 16, 5}, {4, 1, 5}, {4, 16, 5}}, {{2, 47, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChordArrays a = RowOf(c.cells);
        const ChordArrays before = a;
        MakeANiceArray(a);
        EXPECT_EQ(StrokesOf(a), c.strokes);
        EXPECT_EQ(a.chordCells, before.chordCells);
        for (const ChordStroke& s : StrokesOf(a)) EXPECT_LE(s.position + s.length, 64);
    }
}

TEST(MakeANiceArray, ChainCellsHoldNothingButTheHead) {
    ChordArrays a = RowOf({{1, 3, 5}, {1, 4, 5}, {1, 5, 1}, {1, 16, 5}, {2, 1, 5}, {2, 2, 1}});
    MakeANiceArray(a);
    EXPECT_EQ(a.StrokeAt(3, 3, 1), 3336);
    EXPECT_EQ(a.StrokeAt(4, 3, 1), 0);
    EXPECT_EQ(a.StrokeAt(5, 3, 1), 0);
    EXPECT_EQ(a.StrokeAt(16, 3, 1), 3336);
    EXPECT_EQ(a.StrokeAt(1, 3, 2), 0);
    EXPECT_EQ(a.StrokeAt(2, 3, 2), 0);
    // A tie of one cell out of a bar into an empty step keeps its tie value.
    ChordArrays lone = RowOf({{2, 16, 5}});
    MakeANiceArray(lone);
    EXPECT_EQ(lone.StrokeAt(16, 3, 2), 5);
}

TEST(ChordStrokes, AreListedByBarThenKeyThenStepAndOnlyForTheBarsAsked) {
    ChordArrays a;
    a.Stroke(2, 25, 1) = 1;
    a.Stroke(1, 1, 2) = 3333 + 4;
    a.Stroke(5, 1, 1) = 3334;
    a.Stroke(9, 13, 3) = 1;
    a.Stroke(7, 1, 1) = 3333;  // no stroke
    a.Stroke(8, 1, 1) = 2;     // no stroke
    EXPECT_EQ(StrokesOf(a, 2), (Strokes{{0, 4, 1}, {24, 1, 1}, {0, 16, 4}}));
    EXPECT_EQ(StrokesOf(a), (Strokes{{0, 4, 1}, {24, 1, 1}, {0, 16, 4}, {12, 40, 1}}));
    EXPECT_TRUE(StrokesOf(a, 0).empty());
    CopyCellsToStrokes(a);
    EXPECT_TRUE(StrokesOf(a).empty());
}
