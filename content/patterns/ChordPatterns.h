#pragma once
// The default chord patterns: chord progressions of the major and minor keys
// (triads and sevenths, voiced within the 25 keys of the chord grid) played
// in four rhythms (held, off-beat, arpeggiated, strummed) over 1, 2 or 4
// bars, written as the chord grid would hold them with the strokes the player
// gets from them.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/scenes/generators/ChordStrokes.h"
#include "shell/state/ChordArrays.h"

namespace kv::content {

struct ChordPattern {
    std::string name;  // the file name's part before "_"
    int32_t bars = 0;
    shell::ChordArrays arrays;
    // The strokes the rhythm meant, in the player's order; the strokes made
    // from the grid's ties come out the same.
    std::vector<shell::ChordStroke> strokes;
    // <name>_<bars>.pat
    std::string FileName() const { return name + "_" + std::to_string(bars) + ".pat"; }
};

// Semitones above the sound's own pitch of the notes of a chord on a scale
// degree, folded into the grid's two octaves (-12..12).
struct Chord {
    int32_t root = 0;                // semitones from the key's tonic
    std::vector<int32_t> intervals;  // from the root
};
std::vector<int32_t> VoiceChord(const Chord& chord);
// The grid's key row of a note n semitones from the sound's pitch: key 12
// (row 13) is the sound itself, higher notes lie above it.
int32_t RowOfSemitone(int32_t n);

std::vector<ChordPattern> DefaultChordPatterns();

}  // namespace kv::content
