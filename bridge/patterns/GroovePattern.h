#pragma once
// The groove generator: a drum machine of sixteen pads, each a pad object of
// the song with its own sound, and a grid of pad rows by sixteenth steps in
// which a set cell is a drum stroke holding that row's pad object. The pads
// are kept in the mix file through a holder clip far behind the song's end.

#include <memory>
#include <string>
#include <vector>

#include "bridge/patterns/MatrixPattern.h"

class GroovePattern : public MatrixPattern {
public:
    static constexpr int kPads = 16;
    // Clips beyond this position hold the pads, not a groove.
    static constexpr double kHolderThreshold = 4000.0;

    GroovePattern();
    // Takes the clip models out without touching the document, then releases the pads.
    ~GroovePattern() override;

    struct PadSlot {
        std::unique_ptr<ClipRecord> model;
        void* sound = nullptr;
        void* pad = nullptr;
        bool effect = false;
        bool reverse = false;
        double volume = -1.0;
        double panorama = -2.0;
        double pitch = -1.0;
    };

    // New pads (load false) or the pads of the song's holder clip. 0 or -1.
    int InitPads(bool load);
    // Writes the pads into the song as one holder clip behind its end (the
    // holder of an earlier save is replaced, so saves never grow the song). 0 or -1.
    int SavePads();
    // Holder clips are no grooves: they get no record.
    void AddClipFromDocument(void* clipEntry) override;
    // Unbinds the pad sounds, frees those nothing else uses, forgets the slots. 0 or -1.
    int ReleasePads();
    // Forgets the slots without touching the document (the song is gone already).
    void ForgetPads() { pads_.clear(); }
    // 0, or -1 for a cell outside the grid or a failure.
    int PadToggle(int row, int column, bool on);
    // Pad settings, remembered in the slot so that a new sound gets them again.
    // Each answers 0, or -1 for a pad that does not exist or a failure.
    int SetPadVolume(int index, double volume);
    // x from -1 (an octave down) to 1 (an octave up).
    int SetPadPitch(int index, double x);
    // x from 0 (left) to 1 (right).
    int SetPadPanorama(int index, double x);
    int SetPadEffect(int index, bool on);
    int SetPadReverse(int index, bool on);
    // The values the song holds; -1.0 (or -1) for a pad that does not exist.
    double PadSoundDouble(int index, const KVGUID& id);
    int PadSoundInt(int index, const KVGUID& id);
    int PadReverse(int index);
    // Binds a new sound to the pad: a WAV file (isFile) or an archive sample
    // (its channels' offsets and lengths, length in beats). The same file or
    // sample again changes nothing; a new sound gets the pad's settings again.
    // 0, or -1 for a pad that does not exist or a failure.
    int SetPadSound(int index, const std::string& name, const std::string& path, bool isFile, int lengthBeats,
                    int leftOffset, int leftLength, int rightOffset, int rightLength, int blockId);
    // The engine plays the pad at once.
    int PlayPad(int index);
    bool recording = false;

    // The row whose pad object that is, or -1.
    int PadIndexOf(void* pad) const;
    const PadSlot* Pad(int index) const;
    int PadCount() const { return static_cast<int>(pads_.size()); }

private:
    void CreatePad(int index);
    void LoadPads();
    void ApplyPadParams(PadSlot& slot);

    std::vector<PadSlot> pads_;
};
