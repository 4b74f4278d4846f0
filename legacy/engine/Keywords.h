#pragma once
// The host's keyword commands for the wave player's effects and modes and
// for the groove machine: the keyword tables, the settings they write, and
// the value mappings at the boundary (every value held to its range, so no
// keyword can index past a table or divide by zero).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::legacy {

enum class EffectKeyword {
    GetPlayStatus,
    GetPlayFertig,
    DrumMute,
    PlayStart,
    PlaySimmulation,
    GetPlayTime,
    SetPlayTime,
    GetPlayBuffer,
    GetPlayBufferBreite,
    Taste,
    CutOff,
    Resonance,
    OverDrive,
    FilterVolume,
    EchoTime,
    FeedBack,
    EchoVolume,
    RobotColor,
    RobotVolume,
    Distortion1,
    Distortion2,
    SampleVolume,
    FilterLed,
    EchoLed,
    DistortionLed,
    VolLed,
    RoboLed,
    LoopMode,
    PlayMatrix,
    MatrixMode,
    MetroStart,
    MetroStop,
    StretchMode,
    KonvertMode,
    RecordAn,
    RecordAus,
    StretchRegler,
    RecMode,
    GetVersatz,
    // Names the record file (the value is the file name's address); its own
    // keyword, so that a misspelt one can't truncate a file.
    RecordFile,
    Unknown,
};

enum class DrumKeyword {
    ADrum,
    LDrum,
    Loop,
    AnfangsTakt,
    LoopLinks,
    StartTakt,
    GetAnzeige,
    LautSprecher,
    DrumVolume,
    Reverse,
    DrumPitch,
    DCutOff,
    DResonance,
    DEchoTime,
    DFeedback,
    DDistortion,
    DSwing,
    DVolume,
    DFilterLed,
    DEchoLed,
    DDistortionLed,
    GetTakt,
    DrumDoppel,
    DrumPlayStart,
    DrumPreload,
    DrumPlayStop,
    Metronom,
    MetroStart,
    MetroStop,
    DrumPan,
    Unknown,
};

EffectKeyword FindEffectKeyword(std::string_view text);
DrumKeyword FindDrumKeyword(std::string_view text);
// The parameter-table entry an effect keyword writes, or -1.
int EffectParamIndex(EffectKeyword k);

inline constexpr int kInstruments = 16;
inline constexpr std::int32_t kFullScale = 32767;

// Entries 1..25 of the semitone table, factors in 1/32768 (13: an octave
// below 32768, the unchanged pitch of the pitch values).
std::int32_t SemitoneEntry(int entry);
// "Taste" 0..24 (12 unchanged) as a pitch value, 16384 = unchanged.
std::int32_t PitchFromTaste(std::int32_t value);
// A pitch value from "StretchRegler", held where the grain spacing stays
// positive.
std::int32_t PitchFromRegler(std::int32_t value);
// "DrumVolume" 0..32767 as a 16.16 level (cubic above 1.0).
std::int32_t DrumVolumeLevel(std::int32_t value);
// "DVolume" 0..32767 as a voice volume in hundredths of a decibel.
std::int32_t GrooveVolumeCentibel(std::int32_t value);
// An instrument's pitch in semitones, held to -12..12.
std::int32_t ClampDrumPitch(std::int32_t value);

struct GrooveInstrument {
    std::int32_t panCode = 128;
    std::int32_t volume = 65536;
    std::int32_t reverse = 0;
    std::int32_t pitch = 0;
};

struct GrooveSettings {
    std::intptr_t patterns = 0;  // the host's pattern memory
    std::intptr_t sections = 0;  // the host's section list
    std::int32_t loop = 0;
    std::int32_t firstRow = 0;
    std::int32_t loopLeft = 0;
    std::int32_t startRow = 0;
    bool restartWithFade = false;
    std::array<GrooveInstrument, kInstruments> instruments{};
    // DCutOff, DResonance, DEchoTime, DFeedback, DDistortion (0..32767).
    std::array<std::int32_t, 5> effects{};
    std::int32_t filterLed = 0;
    std::int32_t echoLed = 0;
    std::int32_t distortionLed = 0;
    std::int32_t swing = 0;
    std::int32_t volume = 0;  // hundredths of a decibel
    std::string metronome;
    bool doubleMode = false;
    bool preload = false;
    bool playing = false;
    std::int32_t drumPan = 0;
};

struct WaveSettings {
    std::int32_t pitch = 16384;
    std::int32_t loopMode = 0;
    bool matrixMode = false;
    std::int32_t stretchMode = 0;
    std::int32_t konvertMode = 0;
    std::int32_t recordVoice = 0;
    std::int32_t recMode = 0;
    std::int32_t drumMute = 0;
    std::int32_t externalTime = 0;
    std::string recordFile;
};

}  // namespace kv::legacy
