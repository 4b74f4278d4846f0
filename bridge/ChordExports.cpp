// Chord generator exports. Without the chord generator (its output could not
// be opened at start-up) every one of them answers -1.
#include <stdexcept>

#include "bridge/Bridge.h"
#include "bridge/ChordPattern.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

namespace {
ChordPattern& Chord() {
    auto* chord = static_cast<ChordPattern*>(Bridge().table[kChordPatternEntry]);
    if (chord == nullptr) throw std::runtime_error("no chord generator");
    return *chord;
}
}  // namespace

int ChordSetSound(const char* source, int fromFile, int leftOffset, int leftSize, int rightOffset, int rightSize,
                  int lengthInBars) {
    return Guarded(-1, [&] {
        ChordPattern& chord = Chord();
        if (source == nullptr || *source == '\0') return -1;
        return chord.SetSound(source, fromFile != 0, leftOffset, leftSize, rightOffset, rightSize, lengthInBars);
    });
}

int ChordCreateNewClip() {
    return Guarded(-1, [] {
        Chord().NewClip();
        return 0;
    });
}

int ChordCreateStroke(int key, int position, int length) {
    return Guarded(-1, [&] { return Chord().CreateStroke(key, position, length); });
}

int ChordSetEffect(int effect) {
    return Guarded(-1, [&] { return Chord().SetEffect(effect); });
}

int ChordPlay(int play) {
    return Guarded(-1, [&] {
        Chord().PlayPreview(play != 0);
        return 0;
    });
}

int ChordLoop(int on) {
    return Guarded(-1, [&] {
        Chord().SetLooping(on != 0);
        return 0;
    });
}

int ChordSave(const char* path) {
    return Guarded(-1, [&] { return Chord().Save(path); });
}

double GetChordPlayPos() {
    return Guarded(-1.0, [] { return Chord().PlayPosition(); });
}

int ChordGetMatrixState(std::int32_t* destination, int rows, int columns) {
    return Guarded(-1, [&] { return Chord().GetMatrixState(destination, rows, columns); });
}
