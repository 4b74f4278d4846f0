#pragma once
// From the chord grid to what the chord player plays: ties drawn on the grid
// become stroke lengths (MakeANiceArray), and the strokes of chordStrokes are
// listed for the player (the order the scene sends them in: bar, then key
// row, then step).
#include <cstdint>
#include <vector>

#include "shell/state/ChordArrays.h"

namespace kv::shell {

// One stroke for the player: key 0..24 (12 at the sound's own pitch), place
// and length in sixteenth steps from the start of bar 1.
struct ChordStroke {
    int32_t key = 0, position = 0, length = 0;
    friend bool operator==(const ChordStroke&, const ChordStroke&) = default;
};

// chordStrokes = chordCells over the steps, rows and bars in use.
void CopyCellsToStrokes(ChordArrays& arrays);
// Rebuilds chordStrokes from chordCells: each chain of ties becomes one
// stroke at its first cell, as long as the chain; the chain's other cells
// hold 0. A tie into an empty step plays nothing, and a chain ends at step
// 16 of bar 4 at the latest, so no stroke reaches past the pattern's end.
void MakeANiceArray(ChordArrays& arrays);
// The strokes of bars 1..bars (at most 4) of chordStrokes.
std::vector<ChordStroke> StrokesOf(const ChordArrays& arrays, int32_t bars = ChordArrays::kBars);

}  // namespace kv::shell
