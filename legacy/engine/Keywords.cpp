/*
 * Translates the host's keyword text into enum values and its raw numbers into the ranges the
 * engine works with. A lookup gives a keyword or Unknown; for effect keywords EffectParamIndex
 * then names the table entry to write. The value mappings hold no state and clamp their input
 * first, so out-of-range numbers from the host give the result of the nearest limit.
 */
#include "legacy/engine/Keywords.h"

#include <algorithm>
#include <cmath>

#include "common/CaseFolding.h"

namespace kv::legacy {

namespace {

// The position in this list is the enum value, so both must be kept in the same order. The
// assertion below checks only the count: two swapped names would compile and trigger each other's
// command.
constexpr std::string_view kEffectNames[] = {
    "GetPlayStatus",       "GetPlayFertig", "DrumMute",    "PlayStart",
    "PlaySimmulation",     "GetPlayTime",   "SetPlayTime", "GetPlayBuffer",
    "GetPlayBufferBreite", "Taste",         "CutOff",      "Resonance",
    "OverDrive",           "FilterVolume",  "EchoTime",    "FeedBack",
    "EchoVolume",          "RobotColor",    "RobotVolume", "Distortion1",
    "Distortion2",         "SampleVolume",  "FilterLed",   "EchoLed",
    "DistortionLed",       "VolLed",        "RoboLed",     "LoopMode",
    "PlayMatrix",          "MatrixMode",    "MetroStart",  "MetroStop",
    "StretchMode",         "KonvertMode",   "RecordAn",    "RecordAus",
    "StretchRegler",       "RecMode",       "GetVersatz",  "RecordFile",
};
static_assert(std::size(kEffectNames) == static_cast<std::size_t>(EffectKeyword::Unknown));

constexpr std::string_view kDrumNames[] = {
    "ADrum",       "LDrum",        "Loop",           "AnfangsTakt", "LoopLinks",  "StartTakt",
    "GetAnzeige",  "LautSprecher", "DrumVolume",     "Reverse",     "DrumPitch",  "DCutOff",
    "DResonance",  "DEchoTime",    "DFeedback",      "DDistortion", "DSwing",     "DVolume",
    "DFilterLed",  "DEchoLed",     "DDistortionLed", "GetTakt",     "DrumDoppel", "DrumPlayStart",
    "DrumPreload", "DrumPlayStop", "Metronom",       "MetroStart",  "MetroStop",  "DrumPan",
};
static_assert(std::size(kDrumNames) == static_cast<std::size_t>(DrumKeyword::Unknown));

// Two octaves in falling semitone steps, from 32768 through 16384 at entry 13 down to 8192.
constexpr std::int32_t kSemitones[25] = {32768, 31097, 29188, 27553, 26020, 24540, 23162, 21862, 20640,
                                         19479, 18393, 17357, 16384, 15548, 14594, 13777, 13010, 12270,
                                         11581, 10931, 10320, 9739,  9196,  8678,  8192};

// Compares without regard to case and takes the first match. The effect and drum tables are
// searched separately, since MetroStart and MetroStop stand in both.
template <class E, std::size_t N>
E Find(const std::string_view (&names)[N], std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (kv::ascii::EqualNoCase(names[i], text)) return static_cast<E>(i);
    return E::Unknown;
}

}  // namespace

EffectKeyword FindEffectKeyword(std::string_view text) { return Find<EffectKeyword>(kEffectNames, text); }
DrumKeyword FindDrumKeyword(std::string_view text) { return Find<DrumKeyword>(kDrumNames, text); }

// The indices don't follow the enum order: RobotColor and RobotVolume come after the Led entries.
// They can't be computed from the enum value, so a new parameter needs its own case.
int EffectParamIndex(EffectKeyword k) {
    switch (k) {
        case EffectKeyword::CutOff:
            return 20;
        case EffectKeyword::Resonance:
            return 21;
        case EffectKeyword::OverDrive:
            return 22;
        case EffectKeyword::FilterVolume:
            return 23;
        case EffectKeyword::EchoTime:
            return 24;
        case EffectKeyword::FeedBack:
            return 25;
        case EffectKeyword::EchoVolume:
            return 26;
        case EffectKeyword::Distortion1:
            return 27;
        case EffectKeyword::Distortion2:
            return 28;
        case EffectKeyword::SampleVolume:
            return 29;
        case EffectKeyword::FilterLed:
            return 30;
        case EffectKeyword::EchoLed:
            return 31;
        case EffectKeyword::DistortionLed:
            return 32;
        case EffectKeyword::VolLed:
            return 33;
        case EffectKeyword::RoboLed:
            return 34;
        case EffectKeyword::RobotColor:
            return 35;
        case EffectKeyword::RobotVolume:
            return 36;
        default:
            return -1;
    }
}

std::int32_t SemitoneEntry(int entry) { return kSemitones[std::clamp(entry, 1, 25) - 1]; }

// The table falls while the value rises, so the index is mirrored: 0 gives entry 25 (8192), 12
// gives entry 13 (16384) and 24 gives entry 1 (32768).
std::int32_t PitchFromTaste(std::int32_t value) { return SemitoneEntry(25 - std::clamp(value, 0, 24)); }

std::int32_t PitchFromRegler(std::int32_t value) { return std::clamp(value, 1, 4 * 16384); }

std::int32_t DrumVolumeLevel(std::int32_t value) {
    // Full scale gives 1.25, and cubed 1.953125, which is a level of 128000. Up to 1.0 the level
    // stays linear, and the two parts meet there because 1.0 cubed is 1.0.
    double c = static_cast<double>(std::clamp(value, 0, kFullScale)) / kFullScale * 1.25;
    if (c > 1.0) c = c * c * c;
    return static_cast<std::int32_t>(c * 65536.0);
}

// Three ranges: below 500 the voice is put at the floor of -10000; up to 16384 a quadratic curve
// rises from about -2400 to -600; above that a straight line leads to 0. For example, 8192 gives r
// = 2, so 450 + 7600 - 10000 = -1950, and 24576 gives q = 300, so -300.
std::int32_t GrooveVolumeCentibel(std::int32_t value) {
    const std::int64_t v = std::clamp(value, 0, kFullScale);
    std::int64_t cb;
    if (v < 500) {
        cb = -10000;
    } else if (v < 16384) {
        const double r = 4.0 * static_cast<double>(v) / 16384.0;
        cb = static_cast<std::int64_t>(r * r / 16.0 * 1800.0 + 7600.0) - 10000;
    } else {
        const std::int64_t q = (600 * v - 9830400) / 16384;
        // The division rounds down, so even 32767 reaches only q = 599; the top few steps are
        // therefore raised to full volume.
        cb = q < 593 ? q - 600 : 0;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(cb, -10000, 0));
}

std::int32_t ClampDrumPitch(std::int32_t value) { return std::clamp(value, -12, 12); }

}  // namespace kv::legacy
