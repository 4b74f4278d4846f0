#pragma once
// The chord generator: a pattern of up to four bars of strokes on 25 keys that
// the caller sends stroke by stroke, heard at once through the bridge's own
// output, looped, coloured with one effect and saved as a WAV sample. It keeps
// the pattern in its own track and clip, never in the song; the song engine is
// not involved. Its grid (of the step-matrix base) stays empty: the caller
// keeps the pattern's picture itself.
//
// Thread rule: every operation on the user-interface thread (the first that
// calls). While the preview plays, the output's feeder thread renders the same
// track, clip, strokes and sound; each change of them is made under the
// track's render lock, which a call from the feeder would wait for itself.

#include <memory>
#include <string>
#include <vector>

#include "bridge/audio/HyperStrokeObject.h"
#include "bridge/audio/LocalArrangeObj.h"
#include "bridge/audio/PadSound.h"
#include "bridge/audio/RenderPlayer.h"
#include "bridge/patterns/MatrixPattern.h"
#include "common/ThreadCheck.h"

namespace kv::sound {
class SoundDevice;
}

class ChordPattern : public MatrixPattern {
public:
    static constexpr int kKeys = 25;
    static constexpr int kPatternSteps = 64;
    enum Effect { kNoEffect = 0, kStaccato = 1, kReverse = 2, kSoftAttack = 3, kVibrato = 4 };

    // Opens the output on that device; without one, on a device of its own
    // (chosen as the program's default device is), which it closes again:
    // no thread of the generator outlives it, so the library can be unloaded.
    explicit ChordPattern(kv::sound::SoundDevice* device = nullptr);
    ~ChordPattern() override;

    // A WAV file (fromFile), or a sample of a block file decoded at once
    // (lengthInBars bars of frames). The selected reverse applies to it. 0, or
    // -1 when the sound could not be made (it is then none).
    int SetSound(const std::string& source, bool fromFile, int leftOffset, int leftSize, int rightOffset, int rightSize,
                 int lengthInBars);
    // No sound and no strokes.
    void NewClip();
    // A stroke at key (0 one octave up, 12 the sound's pitch, 24 an octave
    // down; 25 is taken too) from step position for length steps. -1 for a key
    // or position outside the pattern or a negative length.
    int CreateStroke(int key, int position, int length);
    // Switches the selected effect off; another one (1-4) is then switched on,
    // the same one again or 0 leaves none. -1 for an unknown number.
    int SetEffect(int effect);
    // On: the loop covers the strokes in whole bars; the preview starts from
    // beat 0 when it is not playing and a sound exists. Off: it stops.
    void PlayPreview(bool on);
    void SetLooping(bool on);
    // Renders four bars from beat 0 into the file; the preview is stopped.
    // 0, or -1 for no path or a failed write.
    int Save(const char* path);
    // The position at the start of the block last rendered, in beats.
    double PlayPosition();

    int SelectedEffect() const { return effect_; }
    bool IsPlaying() const { return playing_; }

private:
    void SwitchEffect(int effect, bool on);

    // Declared before the player: the device, the chain and what it plays
    // outlive the playing, which the player's destruction ends.
    std::unique_ptr<kv::sound::SoundDevice> ownDevice_;
    CLocalChordTrack track_;
    std::unique_ptr<PadSound> sound_;
    std::vector<std::unique_ptr<HyperStrokeObject>> strokes_;
    RenderPlayer player_;
    bool playing_ = false;
    bool looping_ = false;
    int effect_ = kNoEffect;
    kv::ThreadRole ui_;
};
