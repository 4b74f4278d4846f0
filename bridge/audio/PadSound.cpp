/*
 * Keeps an unpanned pad on its original samples and switches it to a stereo copy once a pan finds
 * samples to work on. The copy is rebuilt from the source at each pan, or when the data are read
 * after a sample change, so gains never accumulate.
 */
#include "bridge/audio/PadSound.h"

#include <algorithm>
#include <cmath>

#include "common/KvIds.h"

PadSound::PadSound() {
    auto& params = Packed().Params();
    params.AddDouble(KvId::PadVolume, 1.0, "Pad volume");
    // Adding the panorama already calls Pan with 0; while there are no samples that returns early
    // and the pad stays unpanned.
    params.AddDouble(KvId::PadPanorama, 0.0, "Pad panorama", &panListener_);
    params.AddDouble(KvId::PadPitch, 1.0, "Pad pitch");
    params.AddInt(KvId::PadUseFX, 0, "Use FX on pad");
}

void PadSound::GetGUID(KVGUID& out) { out = KvId::Pad; }

double PadSound::DoubleParam(const KVGUID& id) const {
    UNIPARAM v = UniDouble(0.0);
    const_cast<PadSound*>(this)->Packed().Params().Get(id, v);
    return v.dVal;
}

kv::Pcm16Ptr PadSound::Data() const {
    const_cast<PadSound*>(this)->Packed().DecodeNow();
    if (!panned_) return WaveSample::Data();
    if (SampleChanged()) MakeStereoCopy(DoubleParam(KvId::PadPanorama));
    return stereo_.data();
}

std::int32_t PadSound::Channels() const { return panned_ ? 2 : WaveSample::Channels(); }

void PadSound::Pan(double panorama) { MakeStereoCopy(panorama); }

void PadSound::MakeStereoCopy(double p) const {
    const kv::Pcm16Ptr source = CurrentSamples();
    const std::int32_t n = CurrentFrames();
    // Leaves the changed flag set, so a panned pad tries again at the next Data().
    if (source == nullptr || n <= 0) return;
    panned_ = 1;
    if (capacity_ < 2 * n) {
        stereo_.assign(static_cast<std::size_t>(2 * n), 0);
        capacity_ = 2 * n;
    }
    // The base class is asked explicitly: the pad's own Channels() already answers 2, since
    // panned_ is set above.
    const bool stereoSource = WaveSample::Channels() == 2;
    for (std::size_t f = 0; f < static_cast<std::size_t>(n); ++f) {
        stereo_[2 * f] = source[stereoSource ? 2 * f : f];
        stereo_[2 * f + 1] = source[stereoSource ? 2 * f + 1 : f];
    }
    const_cast<PadSound*>(this)->ClearSampleChanged();

    const double vol = DoubleParam(KvId::PadVolume);
    // Only the side turned away from is lowered: at volume 1, p = 0.5 gives 0.5 and 1, p = -0.25
    // gives 1 and 0.75.
    const double left = p >= 0 ? vol * (1 - p) : vol;
    const double right = p >= 0 ? vol : vol * (1 + p);
    // Truncated toward zero; a product beyond 16 bits (a volume above 1) is limited.
    auto scale = [](std::int16_t s, double gain) {
        const double v = std::trunc(gain * s);
        if (std::isnan(v)) return std::int16_t{0};
        return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    };
    for (std::size_t f = 0; f < static_cast<std::size_t>(n); ++f) {
        stereo_[2 * f] = scale(stereo_[2 * f], left);
        stereo_[2 * f + 1] = scale(stereo_[2 * f + 1], right);
    }
}
