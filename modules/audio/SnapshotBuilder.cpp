/*
 * Flattens tracks, clips, strokes and pads into lists of timed voices that can be rendered without
 * going back to the parts. The Add methods open tracks through NewTrack and mostly pass down
 * through EmitClip, EmitStroke and EmitPad, where beats become native frames and the gains of the
 * levels are multiplied together. Everything lands in the one snapshot given to the constructor,
 * which also shares ownership of the sounds its voices point to. Finish has to come after the last
 * Add call, because voices are appended unsorted and the search span and sound end are still unset
 * until then.
 */
#include "modules/audio/SnapshotBuilder.h"

#include <algorithm>
#include <cmath>

#include "common/KvIds.h"
#include "modules/audio/ArrangePart.h"
#include "modules/audio/EngineConstants.h"
#include "modules/audio/SongModel.h"
#include "modules/audio/SoundProperty.h"

namespace kv::audio {

namespace {

// NaN fails every comparison and would pass through the range test, so it is mapped to the lower
// bound: a NaN volume becomes silence, a NaN pitch 1/16.
double Clamp(double v, double lo, double hi) {
    if (!(v == v)) return lo;  // NaN
    return v < lo ? lo : (v > hi ? hi : v);
}

// Pitch factors outside this range are taken as faults of the caller.
constexpr double kMinPitch = 1.0 / 16.0;
constexpr double kMaxPitch = 16.0;
// A slide glides by a whole tone over the stroke.
constexpr double kSlideOctaves = 2.0 / 12.0;

}  // namespace

// A pan of 0.5 gives left 0.5 and right 1.0; a pan of -0.25 gives left 1.0 and right 0.75.
void PanGains(double pan, float& left, float& right) {
    const double p = Clamp(pan, -1.0, 1.0);
    left = static_cast<float>(p <= 0.0 ? 1.0 : 1.0 - p);
    right = static_cast<float>(p >= 0.0 ? 1.0 : 1.0 + p);
}

// The raw pointer stays good while the snapshot lives, since growing the vector moves the shared
// pointers and not the sounds. A sound used by several voices is simply stored several times.
const Sound* SnapshotBuilder::Keep(std::shared_ptr<const Sound> sound) {
    if (!sound) return nullptr;
    const Sound* raw = sound.get();
    out_.sounds.push_back(std::move(sound));
    return raw;
}

// The reference points into out_.tracks and dangles once another track is added, so callers finish
// with one track before opening the next. Without a track the defaults stay: unity gain, no sends,
// no meter.
TrackSnap& SnapshotBuilder::NewTrack(const ArrangePart* track) {
    TrackSnap& t = out_.tracks.emplace_back();
    if (track != nullptr) {
        const ParamSet& p = track->Params();
        const double volume = Clamp(p.Double(KvId::TrackVolume, 1.0), 0.0, 4.0);
        PanGains(p.Double(KvId::TrackPanorama), t.gainL, t.gainR);
        t.gainL = static_cast<float>(t.gainL * volume);
        t.gainR = static_cast<float>(t.gainR * volume);
        t.mute = p.Int(KvId::TrackMute) != 0;
        t.chorusSend = static_cast<float>(Clamp(p.Double(KvId::TrackChorus), 0.0, 2.0));
        t.reverbSend = static_cast<float>(Clamp(p.Double(KvId::TrackReverb), 0.0, 2.0));
        t.echoSend = static_cast<float>(Clamp(p.Double(KvId::TrackEcho), 0.0, 2.0));
        // Only the address is copied. It must outlive every render of this snapshot, which is why
        // SongModel::DestroyPart passes true to Changed for a track.
        t.meter = static_cast<float*>(p.Pointer(KvId::TrackVU));
    }
    return t;
}

// Pitch, volume, pan and effect use come from the sound's own parameters; the pad itself only
// decides on reversal.
void SnapshotBuilder::EmitPad(TrackSnap& t, const ArrangePart& pad, double start, float accent) {
    SoundProperty* prop = pad.Sound();
    if (prop == nullptr || !prop->GetSound()) return;
    const ParamSet& sp = prop->Params();
    const bool reverse = pad.Params().Int(KvId::PadReverse) != 0;
    const Sound* sound = Keep(reverse ? prop->ReversedSound() : prop->GetSound());
    Voice v;
    v.sound = sound;
    v.start = BeatsToNative(start);
    // At pitch 2, 18900 sound frames last 9450 native frames, half a beat. The lower limit also
    // keeps the division below away from zero.
    v.pitch = Clamp(sp.Double(KvId::PadPitch, 1.0), kMinPitch, kMaxPitch);
    // A pad rings out its whole sound.
    v.end = v.start + static_cast<double>(sound->Frames()) / v.pitch;
    const double volume = Clamp(sp.Double(KvId::PadVolume, 1.0), 0.0, 4.0) * accent;
    PanGains(sp.Double(KvId::PadPanorama), v.gainL, v.gainR);
    v.gainL = static_cast<float>(v.gainL * volume);
    v.gainR = static_cast<float>(v.gainR * volume);
    v.fx = sp.Int(KvId::PadUseFX) != 0;
    t.voices.push_back(v);
}

// A drum stroke triggers a pad and ignores `stop`; any other stroke plays the clip's sound and is
// cut there.
void SnapshotBuilder::EmitStroke(TrackSnap& t, const ArrangePart& clip, const ArrangePart& stroke, double start,
                                 double stop) {
    const ParamSet& p = stroke.Params();
    const float accent = static_cast<float>(Clamp(p.Double(KvId::StrokeAccent, 1.0), 0.0, 4.0));
    const float clipGain = static_cast<float>(Clamp(clip.Params().Double(KvId::ClipVolume, 1.0), 0.0, 4.0));
    if (stroke.Type().id == KvId::DrumStroke) {
        for (const auto& e : stroke.Children()) {
            if (e->child->Kind() != PartKind::Pad) continue;
            EmitPad(t, *e->child, start, accent * clipGain);
            // Only the first pad sounds, even if it turns out to have no sound.
            break;
        }
        return;
    }
    SoundProperty* prop = clip.Sound();
    if (prop == nullptr || !prop->GetSound() || !(stop > start)) return;
    Voice v;
    v.sound = Keep(prop->GetSound());
    v.start = BeatsToNative(start);
    v.end = BeatsToNative(stop);
    v.pitch = Clamp(p.Double(KvId::StrokePitch, 1.0), kMinPitch, kMaxPitch);
    const double slide = p.Double(KvId::StrokeSlide, 0.0);
    // Only the direction counts: 0.6 glides up the full whole tone, 0.4 not at all, and NaN gives
    // no slide.
    v.slide = slide > 0.5 ? kSlideOctaves : (slide < -0.5 ? -kSlideOctaves : 0.0);
    v.gainL = v.gainR = accent * clipGain;
    t.voices.push_back(v);
}

void SnapshotBuilder::EmitClip(TrackSnap& t, const ArrangePart& clip, double pos, double len, double off) {
    // Written so that a placement from a file whose numbers are NaN is skipped.
    if (!(pos < kHolderBeat) || !(len > 0.0)) return;
    const double clipEnd = std::min(pos + len, kHolderBeat);
    bool strokes = false;
    for (const auto& e : clip.Children()) {
        if (e->child->Kind() != PartKind::Stroke) continue;
        // Set before the window test, so a clip whose strokes all lie outside the window stays
        // silent instead of playing its whole sound below.
        strokes = true;
        const double rel = e->position - off;
        // With pos 8, len 4 and off 2, a stroke at 3 sounds at beat 9. One at 1 is dropped even if
        // it is long enough to reach into the window.
        if (!(rel >= 0.0 && rel < len)) continue;
        const double start = pos + rel;
        if (start >= clipEnd) continue;
        EmitStroke(t, clip, *e->child, start, std::min(start + e->length, clipEnd));
    }
    if (strokes || clip.Type().id != KvId::AudioClip) return;
    SoundProperty* prop = clip.Sound();
    if (prop == nullptr || !prop->GetSound()) return;
    Voice v;
    v.sound = Keep(prop->GetSound());
    v.start = BeatsToNative(pos);
    v.end = BeatsToNative(clipEnd);
    // The pitch stays 1 here, so native frames equal sound frames: an offset of 2 beats skips
    // 37800 frames.
    v.soundOffset = std::max(0.0, BeatsToNative(off));
    const float gain = static_cast<float>(Clamp(clip.Params().Double(KvId::ClipVolume, 1.0), 0.0, 4.0));
    v.gainL = v.gainR = gain;
    t.voices.push_back(v);
}

// Muted tracks get their voices too, with the mute flag kept. The length is overwritten, not
// extended, so a length set by an earlier Add call is lost.
void SnapshotBuilder::AddSong(const SongModel& model) {
    for (const auto& top : model.Top()) {
        const ArrangePart& track = *top->part;
        TrackSnap& t = NewTrack(&track);
        for (const auto& e : track.Children())
            if (e->child->Kind() == PartKind::Clip) EmitClip(t, *e->child, e->position, e->length, e->offset);
    }
    out_.length = BeatsToNative(model.Length());
}

void SnapshotBuilder::AddClip(const ArrangePart& clip, double at, double length, double offset,
                              const ArrangePart* track) {
    TrackSnap& t = NewTrack(track);
    // A preview is heard even if its track is muted; the track's volume, pan and sends still
    // apply.
    t.mute = false;
    EmitClip(t, clip, at, length, offset);
    out_.length = std::max(out_.length, BeatsToNative(at + length));
}

void SnapshotBuilder::AddStroke(const ArrangePart& clip, const ArrangePart& stroke, double at, double length,
                                const ArrangePart* track) {
    TrackSnap& t = NewTrack(track);
    t.mute = false;
    EmitStroke(t, clip, stroke, at, at + length);
    out_.length = std::max(out_.length, BeatsToNative(at + length));
}

// Leaves the length alone; the ring-out shows only in soundEnd, after Finish.
void SnapshotBuilder::AddPad(const ArrangePart& pad, double at, const ArrangePart* track) {
    TrackSnap& t = NewTrack(track);
    t.mute = false;
    EmitPad(t, pad, at, 1.0f);
}

void SnapshotBuilder::AddPitchedSound(const ArrangePart& clip, double pitch, double at, double length,
                                      const ArrangePart* track) {
    SoundProperty* prop = clip.Sound();
    // Checked before NewTrack so that no empty track is left behind.
    if (prop == nullptr || !prop->GetSound() || length <= 0.0) return;
    TrackSnap& t = NewTrack(track);
    t.mute = false;
    Voice v;
    v.sound = Keep(prop->GetSound());
    v.start = BeatsToNative(at);
    v.end = BeatsToNative(at + length);
    v.pitch = Clamp(pitch, kMinPitch, kMaxPitch);
    const float gain = static_cast<float>(Clamp(clip.Params().Double(KvId::ClipVolume, 1.0), 0.0, 4.0));
    v.gainL = v.gainR = gain;
    t.voices.push_back(v);
}

void SnapshotBuilder::AddAny(const ArrangePart& obj, const ArrangePart* context) {
    switch (obj.Kind()) {
        case PartKind::Track: {
            TrackSnap& t = NewTrack(&obj);
            t.mute = false;
            double end = 0.0;
            for (const auto& e : obj.Children()) {
                // EmitClip would skip holder placements anyway, but here they must also not
                // stretch `end`.
                if (e->child->Kind() != PartKind::Clip || e->position >= kHolderBeat) continue;
                EmitClip(t, *e->child, e->position, e->length, e->offset);
                end = std::max(end, e->position + e->length);
            }
            out_.length = std::max(out_.length, BeatsToNative(end));
            break;
        }
        case PartKind::Clip: {
            double len = obj.TotalLength();
            AddClip(obj, 0.0, len, 0.0, context != nullptr && context->Kind() == PartKind::Track ? context : nullptr);
            break;
        }
        case PartKind::Stroke:
            if (context != nullptr && context->Kind() == PartKind::Clip) {
                // One beat is used when the stroke is not among the clip's children or has no
                // positive length.
                double len = 1.0;
                for (const auto& e : context->Children())
                    if (e->child == &obj) len = e->length > 0.0 ? e->length : len;
                AddStroke(*context, obj, 0.0, len, nullptr);
            }
            break;
        case PartKind::Pad:
            AddPad(obj, 0.0, context != nullptr && context->Kind() == PartKind::Track ? context : nullptr);
            break;
    }
}

void SnapshotBuilder::SetMaster(const ParamSet& p) {
    using namespace KvId;
    MasterSettings& m = out_.master;
    auto f = [&](const KVGUID& id, double lo, double hi) { return static_cast<float>(Clamp(p.Double(id), lo, hi)); };
    m.volume = f(MasterVolume, 0.0, 1.0);
    m.wideOn = p.Int(StereoWideUse) != 0;
    m.wideIntensity = f(StereoWideIntensity, 0.0, 2.0);
    m.compressorOn = p.Int(MasterCompressorUse) != 0;
    m.compressorDrive = f(MasterCompressorDrive, 0.0, 1.0);
    m.compressorGain = f(MasterCompressorGain, 0.0, 2.0);
    m.chorusOn = p.Int(MasterChorusSwitch) != 0;
    m.chorusSpeed = f(MasterChorusSpeed, 0.0, 1.0);
    m.chorusVolume = f(MasterChorusVol, 0.0, 1.0);
    m.echoOn = p.Int(MasterEchoSwitch) != 0;
    m.echoType = p.Int(MasterEchoType);
    m.echoTime = f(MasterEchoTime, 0.0, 1.0);
    m.echoFeedback = f(MasterEchoFeedback, 0.0, 1.0);
    m.echoVolume = f(MasterEchoVol, 0.0, 1.0);
    m.reverbOn = p.Int(MasterReverbSwitch) != 0;
    m.reverbType = p.Int(MasterReverbType);
    m.reverbTime = f(MasterReverbTime, 0.0, 1.0);
    m.reverbPredelay = f(MasterReverbPredelay, 0.0, 1.0);
    m.reverbVolume = f(MasterReverbVol, 0.0, 1.0);
}

void SnapshotBuilder::SetMetronome(std::shared_ptr<const Sound> click, bool on) {
    out_.metronome = Keep(std::move(click));
    // metronomeOn therefore implies a non-null click.
    out_.metronomeOn = on && out_.metronome != nullptr;
}

void SnapshotBuilder::Finish() {
    double soundEnd = 0.0;
    for (TrackSnap& t : out_.tracks) {
        // Stable, so voices with equal starts keep the order in which they were emitted.
        std::stable_sort(t.voices.begin(), t.voices.end(),
                         [](const Voice& a, const Voice& b) { return a.start < b.start; });
        for (const Voice& v : t.voices) {
            // A voice still sounding at time T cannot have started before T - maxSpan, so one long
            // voice widens the search for its whole track.
            t.maxSpan = std::max(t.maxSpan, v.end - v.start);
            soundEnd = std::max(soundEnd, v.end);
        }
    }
    out_.soundEnd = soundEnd;
}

}  // namespace kv::audio
