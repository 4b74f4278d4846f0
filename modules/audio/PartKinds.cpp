/*
 * Holds the constant tables that say which object types exist and which parameters each one has,
 * and hands them out as spans and pointers into static storage. ParamsOf finds a type's kind in
 * the arrange table and lets the kind choose the parameter table, with tracks split once more by
 * IsGeneratorTrack. The order of a parameter table matters, because ParamSet addresses entries by
 * position as well as by identifier. Each table is a single object, which lets ParamSet recognise
 * two sets of the same specs by address.
 */
#include "modules/audio/PartKinds.h"

#include <array>

#include "common/KvIds.h"

namespace kv::audio {

namespace {

using namespace KvId;

// FindArrangeType returns the first match, so an identifier may appear once here. The kind decides
// the parameters: a new generator track must also be added to IsGeneratorTrack, or it gets the
// audio track's table.
constexpr std::array kArrangeTypes = {
    ArrangeType{AudioTrack, PartKind::Track, "Audio track"},
    ArrangeType{HyperTrack, PartKind::Track, "Hyper track"},
    ArrangeType{BassTrack, PartKind::Track, "Bass track"},
    ArrangeType{DrumTrack, PartKind::Track, "Drum track"},
    ArrangeType{ChordTrack, PartKind::Track, "Chord track"},
    ArrangeType{AudioClip, PartKind::Clip, "Audio clip"},
    ArrangeType{HyperClip, PartKind::Clip, "Hyper clip"},
    ArrangeType{BassClip, PartKind::Clip, "Bass clip"},
    ArrangeType{DrumClip, PartKind::Clip, "Drum clip"},
    ArrangeType{ChordClip, PartKind::Clip, "Chord clip"},
    ArrangeType{HyperStroke, PartKind::Stroke, "Hyper stroke"},
    ArrangeType{BassStroke, PartKind::Stroke, "Bass stroke"},
    ArrangeType{DrumStroke, PartKind::Stroke, "Drum stroke"},
    ArrangeType{ChordStroke, PartKind::Stroke, "Chord stroke"},
    ArrangeType{Pad, PartKind::Pad, "Pad"},
};

// Pad is both an arrange type and a property type, so a lookup in one table says nothing about the
// other.
constexpr std::array kPropertyTypes = {Wave, Pad};

// Positions count from 0 in reading order, left to right: TrackNumber is 0, TrackVolume 1 and
// TrackVU 7. The meter is a pointer, so CopyValuesFrom resets it in the copy.
constexpr std::array kAudioTrackParams = {
    ParamSpec{TrackNumber, PT_INT, "Track number", 0},     ParamSpec{TrackVolume, PT_DOUBLE, "Volume", 1.0},
    ParamSpec{TrackPanorama, PT_DOUBLE, "Panorama", 0.0},  ParamSpec{TrackMute, PT_INT, "Mute", 0},
    ParamSpec{TrackChorus, PT_DOUBLE, "Chorus send", 0.0}, ParamSpec{TrackReverb, PT_DOUBLE, "Reverb send", 0.0},
    ParamSpec{TrackEcho, PT_DOUBLE, "Echo send", 0.0},     ParamSpec{TrackVU, PT_POINTER, "Level meter", 0.0},
};

// The first eight entries repeat the audio track's in the same order, so an index below 8 means
// the same on both kinds of track. Rows and columns follow at 8 and 9; new entries belong after
// them.
constexpr std::array kGeneratorTrackParams = {
    ParamSpec{TrackNumber, PT_INT, "Track number", 0},     ParamSpec{TrackVolume, PT_DOUBLE, "Volume", 1.0},
    ParamSpec{TrackPanorama, PT_DOUBLE, "Panorama", 0.0},  ParamSpec{TrackMute, PT_INT, "Mute", 0},
    ParamSpec{TrackChorus, PT_DOUBLE, "Chorus send", 0.0}, ParamSpec{TrackReverb, PT_DOUBLE, "Reverb send", 0.0},
    ParamSpec{TrackEcho, PT_DOUBLE, "Echo send", 0.0},     ParamSpec{TrackVU, PT_POINTER, "Level meter", 0.0},
    ParamSpec{NoOfRows, PT_DOUBLE, "Rows", 0.0},           ParamSpec{NoOfColumns, PT_DOUBLE, "Columns", 0.0},
};

// A single entry fits the value that ParamSet stores inline. A second one would give every clip's
// set a heap block of its own.
constexpr std::array kClipParams = {
    ParamSpec{ClipVolume, PT_DOUBLE, "Clip volume", 1.0},
};

// An unwritten stroke reads as factors of 1.0 and a slide of 0.0, and a slide of zero is what lets
// the renderer skip its gliding path.
constexpr std::array kStrokeParams = {
    ParamSpec{StrokePitch, PT_DOUBLE, "Pitch factor", 1.0},
    ParamSpec{StrokeAccent, PT_DOUBLE, "Accent", 1.0},
    ParamSpec{StrokeSlide, PT_DOUBLE, "Slide", 0.0},
};

// The number is declared as a double, yet ParamSet keeps an int view too, so a stored 3.0 also
// reads as 3 through Int.
constexpr std::array kPadParams = {
    ParamSpec{PadNumber, PT_DOUBLE, "Pad number", 0.0},
    ParamSpec{PadReverse, PT_INT, "Reverse", 0},
};

// Index 0 is a harmless int: the document writes 0 there before realising.
#define KV_PACKED_SOUND_PARAMS                                                                                     \
    ParamSpec{UsedAsPad, PT_INT, "Used as pad", 0}, ParamSpec{ZRKLeftOffset, PT_INT, "Left offset in file", 0},    \
        ParamSpec{ZRKRightOffset, PT_INT, "Right offset in file", 0},                                              \
        ParamSpec{ZrkLeftLength, PT_INT, "Size of left channel", 0},                                               \
        ParamSpec{ZrkRightLength, PT_INT, "Size of right channel", 0},                                             \
        ParamSpec{ZRKByteLength, PT_DOUBLE, "Length of final data", 0.0},                                          \
        ParamSpec{LoadZRK, PT_DOUBLE, "Load when set", 0.0}, ParamSpec{ZRKFileName, PT_STRING, "Block file", 0.0}, \
        ParamSpec{VimbaBlockId, PT_INT, "Block id", -1},                                                           \
        ParamSpec{VimbaPath, PT_STRING, "Constant part of path", 0.0}, ParamSpec {                                 \
        RelativePath, PT_STRING, "Variable part of path", 0.0                                                      \
    }

// The shared macro puts the same eleven entries at indexes 0 to 10 of both sound tables. The block
// id starts at -1, so an unwritten id can be told from a stored 0.
constexpr std::array kWaveSoundParams = {KV_PACKED_SOUND_PARAMS};
// The pad's own entries come after the shared ones, at 11 to 14. Placing one earlier would shift
// the shared indexes for pads alone.
constexpr std::array kPadSoundParams = {
    KV_PACKED_SOUND_PARAMS,
    ParamSpec{PadVolume, PT_DOUBLE, "Pad volume", 1.0},
    ParamSpec{PadPanorama, PT_DOUBLE, "Pad panorama", 0.0},
    ParamSpec{PadPitch, PT_DOUBLE, "Pad pitch", 1.0},
    ParamSpec{PadUseFX, PT_INT, "Pad effects", 0},
};
#undef KV_PACKED_SOUND_PARAMS

// The switches default to 0 while their amounts do not: with only the echo switch written, the set
// reads time 0.5, feedback 0.4 and volume 0.5. For the pointer entry the 0.0 is a filler, as the
// default reaches the numeric views and not the pointer, which starts null.
constexpr std::array kModuleParams = {
    ParamSpec{MasterVolume, PT_DOUBLE, "Master volume", 1.0},
    ParamSpec{StereoWideUse, PT_INT, "Stereo wide", 0},
    ParamSpec{StereoWideIntensity, PT_DOUBLE, "Stereo wide intensity", 1.0},
    ParamSpec{MasterCompressorUse, PT_INT, "Compressor", 0},
    ParamSpec{MasterCompressorDrive, PT_DOUBLE, "Compressor drive", 0.5},
    ParamSpec{MasterCompressorGain, PT_DOUBLE, "Compressor gain", 1.0},
    ParamSpec{MasterChorusSwitch, PT_INT, "Chorus", 0},
    ParamSpec{MasterChorusSpeed, PT_DOUBLE, "Chorus speed", 0.5},
    ParamSpec{MasterChorusVol, PT_DOUBLE, "Chorus volume", 0.5},
    ParamSpec{MasterEchoSwitch, PT_INT, "Echo", 0},
    ParamSpec{MasterEchoType, PT_INT, "Echo type", 0},
    ParamSpec{MasterEchoTime, PT_DOUBLE, "Echo time", 0.5},
    ParamSpec{MasterEchoFeedback, PT_DOUBLE, "Echo feedback", 0.4},
    ParamSpec{MasterEchoVol, PT_DOUBLE, "Echo volume", 0.5},
    ParamSpec{MasterReverbSwitch, PT_INT, "Reverb", 0},
    ParamSpec{MasterReverbType, PT_INT, "Reverb type", 0},
    ParamSpec{MasterReverbTime, PT_DOUBLE, "Reverb time", 0.5},
    ParamSpec{MasterReverbPredelay, PT_DOUBLE, "Reverb predelay", 0.1},
    ParamSpec{MasterReverbVol, PT_DOUBLE, "Reverb volume", 0.5},
    ParamSpec{MasterMixerControl, PT_POINTER, "Master mixer block", 0.0},
};

constexpr std::array kPlayerParams = {
    ParamSpec{AudioPlayerExportFile, PT_STRING, "Export file", 0.0},
};

}  // namespace

std::span<const ArrangeType> ArrangeTypes() { return kArrangeTypes; }

// The result points into the static table and stays valid; it is null for an unlisted identifier,
// Wave among them.
const ArrangeType* FindArrangeType(const KVGUID& id) {
    for (const auto& t : kArrangeTypes)
        if (t.id == id) return &t;
    return nullptr;
}

std::span<const KVGUID> PropertyTypes() { return kPropertyTypes; }

// Null doubles as the answer that the identifier is no property type.
const char* PropertyTypeDescr(const KVGUID& id) {
    if (id == Wave) return "Wave";
    if (id == Pad) return "Pad sound";
    return nullptr;
}

bool IsGeneratorTrack(const KVGUID& type) {
    return type == HyperTrack || type == BassTrack || type == DrumTrack || type == ChordTrack;
}

// An unknown type yields an empty span, and a ParamSet built on it counts 0 entries and refuses
// each write. AudioTrack gets 8 entries, BassTrack 10.
std::span<const ParamSpec> ParamsOf(const KVGUID& type) {
    const ArrangeType* t = FindArrangeType(type);
    if (t == nullptr) return {};
    switch (t->kind) {
        case PartKind::Track:
            if (IsGeneratorTrack(type)) return kGeneratorTrackParams;
            return kAudioTrackParams;
        case PartKind::Clip:
            return kClipParams;
        case PartKind::Stroke:
            return kStrokeParams;
        case PartKind::Pad:
            return kPadParams;
    }
    // Reached only by a kind the switch does not handle, so a new PartKind without a case would
    // silently have no parameters.
    return {};
}

// Every kind other than Pad falls to the wave table, so a new SoundKind needs its own test here.
std::span<const ParamSpec> SoundParamsOf(SoundKind kind) {
    if (kind == SoundKind::Pad) return kPadSoundParams;
    return kWaveSoundParams;
}

std::span<const ParamSpec> ModuleParams() { return kModuleParams; }
std::span<const ParamSpec> PlayerParams() { return kPlayerParams; }

}  // namespace kv::audio
