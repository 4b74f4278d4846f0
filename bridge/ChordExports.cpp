// Chord generator exports. Without the chord generator (its output could not
// be opened at start-up) every one of them answers -1.

#include "bridge/Bridge.h"
#include "bridge/ChordPattern.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

namespace {
// Runs the call on the chord generator; `refused` without one.
template <class Result, class Body>
Result OnChord(Result refused, Body body, const char* where = __builtin_FUNCTION()) {
    // As a default argument, `__builtin_FUNCTION()` is evaluated where OnChord is called, so
    // `where` names the export.
    return Guarded(
        refused,
        [&]() -> Result {
            auto* chord = ChordGenerator();
            return chord != nullptr ? body(*chord) : refused;
        },
        where);
}
}  // namespace

int ChordSetSound(const char* source, int fromFile, int leftOffset, int leftSize, int rightOffset, int rightSize,
                  int lengthInBars) {
    return OnChord(-1, [&](ChordPattern& chord) {
        // Checked before the pointer becomes a std::string, which must not be built from null.
        // This refusal keeps the current sound; a failure inside SetSound has already dropped it.
        if (source == nullptr || *source == '\0') return -1;
        return chord.SetSound(source, fromFile != 0, leftOffset, leftSize, rightOffset, rightSize, lengthInBars);
    });
}

int ChordCreateNewClip() {
    return OnChord(-1, [&](ChordPattern& chord) {
        chord.NewClip();
        return 0;
    });
}

int ChordCreateStroke(int key, int position, int length) {
    // Position 6 with length 4 starts at beat 1.5 and lasts one beat.
    return OnChord(-1, [&](ChordPattern& chord) { return chord.CreateStroke(key, position, length); });
}

int ChordSetEffect(int effect) {
    return OnChord(-1, [&](ChordPattern& chord) { return chord.SetEffect(effect); });
}

int ChordPlay(int play) {
    return OnChord(-1, [&](ChordPattern& chord) {
        // Answers 0 even when no sound exists and nothing starts. Strokes added during playback
        // extend the loop only after another call with nonzero `play`.
        chord.PlayPreview(play != 0);
        return 0;
    });
}

int ChordLoop(int on) {
    return OnChord(-1, [&](ChordPattern& chord) {
        chord.SetLooping(on != 0);
        return 0;
    });
}

int ChordSave(const char* path) {
    // Even a failed write leaves the preview stopped.
    return OnChord(-1, [&](ChordPattern& chord) { return chord.Save(path); });
}

double GetChordPlayPos() {
    // The refusal must be a double: with -1, Result would be int and the position would lose its
    // fraction.
    return OnChord(-1.0, [&](ChordPattern& chord) { return chord.PlayPosition(); });
}

int ChordGetMatrixState(std::int32_t* destination, int rows, int columns) {
    return OnChord(-1, [&](ChordPattern& chord) { return chord.GetMatrixState(destination, rows, columns); });
}
