#pragma once
// The key-matrix generators (hyper and bass): a one-bar melody on a grid of
// key rows by sixteenth steps, heard with one sample per clip. Row r is the
// key whose pitch factor is 2^((rows / 2 - r) / 12): the middle row plays the
// sample at its own pitch, the top row one octave up. A stroke may be tied
// over several steps and carry an accent and a slide up or down.

#include <optional>
#include <string>

#include "bridge/patterns/MatrixPattern.h"

class KeyMatrixPattern : public MatrixPattern {
public:
    using MatrixPattern::MatrixPattern;

    // Also binds the generator's sound to a clip it makes.
    bool EnsureClip() override;
    // The sound's object went with the song; what it was made of stays, so
    // the first clip the generator makes in the next song sounds as before.
    void DropModels() override;

    // Every edit answers 0, or -1 for a row or column outside the grid, a
    // length that is negative or not finite, or a failure.
    int KeyToggle(int row, int column, bool on, double lengthSteps);
    // 0; 1 when there is no current clip (connect) or no stroke covers the
    // cell (disconnect); -1.
    int KeyConnect(int row, int column, bool connect);
    int KeyDisconnect(int row, int column);
    // 0; 1 when no stroke covers the cell; -1.
    int AccentToggle(int row, int column);
    int SlideToggle(int row, int column, int slide);

    // The current clip (made when the bar has none) takes that sample; it
    // becomes the generator's sound for the clips it makes. 0 or -1.
    int SetSound(const std::string& name, const std::string& path, bool isFile, int leftOffset, int leftLength,
                 int rightOffset, int rightLength, int blockId);
    // The sample the clips the generator makes from now on get; -1 when an
    // archive sample not loaded yet comes without a length.
    int SetDefaultSound(const std::string& name, const std::string& path, bool isFile, int leftOffset, int rightOffset,
                        int leftLength, int rightLength, double lengthBeats, int blockId);

    // The pitch factor of a key row.
    double PitchOfRow(int row) const;

    // Sounds one key of the current clip's sample at once, outside the song
    // and outside undo. HyperPlayKey hands the engine a preview record;
    // BassPlayKey stops the song and previews a stroke it puts into the clip
    // for the call and takes out again. 0, or -1 for a key outside the grid,
    // no current clip or a failure.
    int HyperPlayKey(int key, IModule* engine);
    int BassPlayKey(int key);

    // The sound bound to every clip the generator makes itself (a document
    // property handle, or null).
    void* sound = nullptr;

private:
    // What the generator's sound was made of, by SetSound (as a clip's sound)
    // or by SetDefaultSound.
    struct SoundSource {
        bool ofClip = false;
        std::string name, path;
        bool isFile = false;
        int leftOffset = 0, leftLength = 0, rightOffset = 0, rightLength = 0;
        double lengthBeats = 0.0;
        int blockId = -1;
    };
    // Makes the sound again in the current song, bound to the current clip
    // (a copy: making a default sound writes the source anew).
    void RemakeSound(SoundSource source);

    std::optional<SoundSource> soundSource_;

    StrokeRecord* AddStroke(int row, int column, double lengthSteps);
    void RemoveStrokeAt(int row, int column);
    // The accent and slide of a stroke a tie or split replaces (NO_VALUE for
    // one it did not have).
    struct CarriedValues {
        double accent;
        double slide;
    };
    // Takes the stroke that starts at (row, start) off the grid, keeping what
    // the strokes replacing it must carry on.
    CarriedValues LiftStroke(StrokeRecord* stroke, int row, int start);
    // Puts the accent and slide a tied or split stroke had on the strokes that
    // replace it, with their values (an accented note stays accented).
    void CarryValues(StrokeRecord* stroke, const CarriedValues& values);
};
