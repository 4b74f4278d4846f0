// The rack's entry points over its process-wide chains. Nothing thrown inside
// leaves an entry point: a failing call does nothing and answers 0.
#include <algorithm>
#include <cmath>

#include "effects/effectbay/Rack.h"
#include "effects/effectbay/effectbay.h"

namespace kv::rack {

// The function-local static is built on the first call, so it is ready whichever file's
// initialisers ask for it first.
Rack& TheRack() {
    static Rack rack;
    return rack;
}

}  // namespace kv::rack

namespace {

using namespace kv::rack;

Rack& R() { return TheRack(); }

// Built at load, as if statically constructed, before any export runs.
[[maybe_unused]] const bool g_loaded = (TheRack(), true);

// Only the low 16 bits count, and they are read as signed before any range test: 65536 becomes 0
// and 40000 becomes -25536, which both helpers below turn into 0.
inline std::int16_t Low16(std::int32_t v) { return static_cast<std::int16_t>(v); }
inline std::int32_t Clamp1000(std::int32_t v) { return std::clamp<std::int32_t>(Low16(v), 0, 1000); }
inline std::int32_t NonNegative(std::int32_t v) { return std::max<std::int32_t>(Low16(v), 0); }

// The type of the fallback comes from f rather than from the argument, so a plain 0 converts to
// whatever f returns.
template <typename F>
auto Guard(F&& f, decltype(f()) failed) noexcept -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        return failed;
    }
}

// For calls without a result: the exception is swallowed, and whatever f had changed before it
// threw stays changed.
template <typename F>
void Guard(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

// A null pointer leaves the switch alone. The value 1 clears the stage on each call, even when it
// is already on, and does so before the switch is written; if clearing throws, the old switch
// value stays. Other values are stored as given, without clearing.
void SetSwitch(std::int32_t& to, const std::int32_t* on, auto&& clear) {
    if (on == nullptr) return;
    if (*on == 1) clear();
    to = *on;
}

// NaN fails the comparison and so takes the 0 branch; testing g < 0 first would let it through.
float EqGain(float g) { return g >= 0.0f ? std::min(g, 1.0f) : 0.0f; }  // NaN to 0

}  // namespace

extern "C" {

// --------------------------------------------------------------- mono chain

int32_t FX_SetBufferLen(const int32_t* length) {
    return Guard([&] { return static_cast<int32_t>(R().mono.SetBufferLen(length)); }, 0);
}

// Tells the caller how much output to expect. With pitch on, the length is scaled and rounded down
// to even: 1001 samples at pitch 500 (ratio 1) give 1000, and pitch 0 doubles the length. With
// pitch off it is the set length unchanged.
int32_t FX_GetNewBufferLen(void) {
    return Guard([] { return R().mono.NewBufferLen(); }, 0);
}

int32_t FX_Render(const int16_t* in, int16_t* out) {
    return Guard([&] { return static_cast<int32_t>(R().mono.Render(in, out)); }, 0);
}

void FX_Clear(void) {
    Guard([] { R().mono.Clear(); });
}

// A band outside 0..9 is ignored, not moved to the nearest one.
void Equalizer_SetGain(int32_t band, float gain) {
    Guard([&] {
        const std::int16_t b = Low16(band);
        if (b >= 0 && b <= 9) R().mono.eq.SetGain(b, EqGain(gain));
    });
}

void Equalizer_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().mono.eqOn, on, [] { R().mono.eq.Clear(); }); });
}

// Patterns 1..5 are passed to the echo as 11..15; other numbers leave the current pattern in
// place.
void MultiTap_SetPattern(int32_t pattern) {
    Guard([&] {
        const std::int16_t p = Low16(pattern);
        if (p >= 1 && p <= 5) R().mono.multiTap.SetPattern(static_cast<std::int16_t>(p + 10));
    });
}

// Clamped at full width, without the 16-bit cut: 40000 becomes 21800 here, where Low16 would have
// made it negative.
void MultiTap_SetDelayTime(int32_t samples) {
    Guard([&] { R().mono.multiTap.SetDelayTime(std::clamp<std::int32_t>(samples, 0, 21800)); });
}

// Feedback stops at 999, one short of the full scale that the volume below may reach.
void MultiTap_SetFeedback(int32_t value) {
    Guard([&] { R().mono.multiTap.SetFeedback(std::min(Clamp1000(value), 999)); });
}

void MultiTap_SetFXVolume(int32_t value) {
    Guard([&] { R().mono.multiTap.SetFXVolume(Clamp1000(value)); });
}

void MultiTap_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().mono.multiTapOn, on, [] { R().mono.multiTap.Reset(); }); });
}

int32_t FX_LoadPattern(const char* path) {
    return Guard([&] { return static_cast<int32_t>(R().reverb.LoadPattern(path)); }, 0);
}

// An answer of 1 means the rebuild was started, not that the new colour is already in use.
int32_t MasterVerb_SetColor(int32_t colour) {
    return Guard([&] { return static_cast<int32_t>(R().reverb.SetColor(colour)); }, 0);
}

// The raw value goes through: the reverb setters do their own range limiting.
void MasterVerb_SetTime(int32_t value) {
    Guard([&] { R().reverb.SetTime(value); });
}

void MasterVerb_SetPredelay(int32_t samples) {
    Guard([&] { R().reverb.SetPredelay(samples); });
}

void MasterVerb_SetFXVolume(int32_t value) {
    Guard([&] { R().reverb.SetFXVolume(value); });
}

// SetSwitch is not used here, because the reverb's switch is atomic and its clearing needs the
// stage lock; MasterReverb::Enable handles both, and null as well.
void MasterVerb_Enable(const int32_t* on) {
    Guard([&] { R().reverb.Enable(on); });
}

void Chorus_SetSpeed(int32_t value) {
    Guard([&] { R().mono.chorus.SetSpeed(Clamp1000(value)); });
}

void Chorus_SetVolume(int32_t value) {
    Guard([&] { R().mono.chorus.SetVolume(Clamp1000(value)); });
}

void Chorus_SetVoices(int32_t voices) {
    Guard([&] {
        const std::int16_t v = Low16(voices);
        if (v >= 1 && v <= 8) R().mono.chorus.SetVoices(v);
    });
}

void Chorus_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().mono.chorusOn, on, [] {}); });
}

void Sweep_SetDepth(int32_t value) {
    Guard([&] { R().mono.sweep.SetDepth(Clamp1000(value)); });
}

void Sweep_SetResonance(int32_t value) {
    Guard([&] { R().mono.sweep.SetResonance(Clamp1000(value)); });
}

// Only the lower end is limited here, so values up to 32767 reach the sweep.
void Sweep_SetSpeed(int32_t value) {
    Guard([&] { R().mono.sweep.SetSpeed(NonNegative(value)); });
}

void Sweep_Sync(void) {
    Guard([] { R().mono.sweep.Sync(); });
}

void Sweep_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().mono.sweepOn, on, [] { R().mono.sweep.ClearHistory(); }); });
}

void Exciter_SetFilter(int32_t value) {
    Guard([&] { R().mono.exciter.SetFilter(Clamp1000(value)); });
}

void Exciter_SetDrive(int32_t value) {
    Guard([&] { R().mono.exciter.SetDrive(NonNegative(value)); });
}

void Exciter_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().mono.exciterOn, on, [] { R().mono.exciter.Reset(); }); });
}

void Pitch_SetPitch(int32_t pitch) {
    Guard([&] { R().mono.pitch.SetPitch(pitch); });
}

// Nothing to clear: resampling computes each block from that block alone and keeps no history.
void Pitch_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().mono.pitchOn, on, [] {}); });
}

// Maps 0..1000 onto 0..255, which just fits the byte: 502 gives 128, the level the chain starts
// with, and 1000 gives 255.
void Master_SetVolume(int32_t value) {
    Guard([&] { R().mono.level = static_cast<std::uint8_t>(Clamp1000(value) * 51 / 200); });
}

// ------------------------------------------------------------- stereo chain

int32_t FX_SetStereoBufferLen(const int32_t* length) {
    return Guard([&] { return static_cast<int32_t>(R().stereo.SetBufferLen(length)); }, 0);
}

// Here the length counts interleaved samples, so the rounding to even also keeps left and right
// pairs whole when pitch is on.
int32_t FX_GetNewStereoBufferLen(void) {
    return Guard([] { return R().stereo.NewBufferLen(); }, 0);
}

int32_t FX_RenderStereo(int16_t* source, int16_t* destination) {
    return Guard([&] { return static_cast<int32_t>(R().stereo.Render(source, destination)); }, 0);
}

void FX_ClearStereo(void) {
    Guard([] { R().stereo.Clear(); });
}

void StereoEqualizer_SetGain(int32_t band, float gain) {
    Guard([&] {
        const std::int16_t b = Low16(band);
        if (b >= 0 && b <= 9) R().stereo.eq.SetGain(b, EqGain(gain));
    });
}

void StereoEqualizer_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().stereo.eqOn, on, [] { R().stereo.eq.Clear(); }); });
}

// The compressor caps this again at kMaxDrive and adds 64, so a drive of 0 still leaves a target
// of 64.
void StereoCompressor_SetDrive(int32_t value) {
    Guard([&] { R().stereo.compressor.SetDrive(NonNegative(value)); });
}

// Higher is faster: 0 sets the release factor to 16383 and 1000 sets it to 16352, which is also
// the starting value.
void StereoCompressor_SetSpeed(int32_t value) {
    Guard([&] { R().stereo.compressor.SetSpeed(Clamp1000(value)); });
}

// Scaled by 512/1000, so 125 gives 64, the compressor's starting gain.
void StereoCompressor_SetGain(int32_t value) {
    Guard([&] { R().stereo.compressor.SetGain(NonNegative(value)); });
}

// Clearing covers the detector filter's memory only; the envelope and the smoothed drive and gain
// carry on from where they were.
void StereoCompressor_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().stereo.compressorOn, on, [] { R().stereo.compressor.Clear(); }); });
}

void StereoWide_SetSpread(int32_t value) {
    Guard([&] { R().stereo.width.SetSpread(NonNegative(value)); });
}

void StereoWide_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().stereo.widthOn, on, [] { R().stereo.width.Clear(); }); });
}

void StereoPitch_SetPitch(int32_t pitch) {
    Guard([&] { R().stereo.pitch.SetPitch(pitch); });
}

void StereoPitch_Enable(const int32_t* on) {
    Guard([&] { SetSwitch(R().stereo.pitchOn, on, [] {}); });
}

// Half the mono scale: 1000 gives 127 and 1004 gives 128, which is unity. The product is formed in
// 64 bits so that a large value cannot overflow it.
void StereoMaster_SetVolume(int32_t value) {
    Guard([&] { R().stereo.masterLevel = static_cast<std::int16_t>(static_cast<std::int64_t>(value) * 51 / 400); });
}

}  // extern "C"
