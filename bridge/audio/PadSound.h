#pragma once
// A pad of the chord player: a wave sample with volume, panorama, pitch and an
// effect switch. Once panned it plays a private stereo copy of its samples
// with the panorama applied.
//
// Thread rules: Pan rewrites the stereo copy that the player's feeder reads,
// so panorama changes and the first Data() after a sample change are made
// under the player's render lock, like path and reverse changes.

#include <cstdint>
#include <vector>

#include "bridge/audio/WaveSample.h"

class PadSound : public WaveSample {
public:
    static constexpr int kParamCount = PackedSampleData::kParamCount + 4;

    PadSound();

    void GetGUID(KVGUID& out) override;

    // Decodes a packed sound at once; once panned, the stereo copy (remade
    // first when the samples changed).
    kv::Pcm16Ptr Data() const override;
    std::int32_t Channels() const override;

    // Called by the panorama parameter (-1 left ... 1 right). A volume change
    // alone takes effect at the next pan.
    void Pan(double panorama);
    bool IsPanned() const { return panned_ != 0; }

private:
    void MakeStereoCopy(double panorama) const;
    double DoubleParam(const KVGUID& id) const;

    DoubleParamListener<PadSound> panListener_{this, &PadSound::Pan};
    // Mutable: reading the data of a changed sound remakes the copy.
    mutable std::uint8_t panned_ = 0;
    mutable std::vector<std::int16_t> stereo_;
    mutable std::int32_t capacity_ = 0;
};
