#pragma once
// The engine's fixed tables and small mappings: tempo classes and the sizes
// they choose, pan codes, the main fader, track levels from parameters, the
// record limit and the software output level.

#include <cstdint>

namespace kv::legacy {

// Output positions count bytes of 44100 Hz 16-bit stereo.
inline constexpr int kBytesPerSecond = 176400;
inline constexpr int kTracksDefault = 32;
inline constexpr int kTracksWide = 48;
inline constexpr int kTrackRecords = 49;
inline constexpr std::int32_t kNoEnd = 0x6921CFF0;

struct NoteLengths {
    int sixteenthFrames = 4725;
    int sixteenthValues = 9450;
    int sixteenthBytes = 18900;
    int beatBytes = 75600;
    int twoBeatBytes = 151200;
    int barBytes = 302400;
};

// 140 BPM unless the class names 90 (10 and 80) or 125 BPM (40).
NoteLengths NoteLengthsFor(int tempoClass);
// Three bars at 140 BPM, two bars at 90, three bars at 125: always a whole
// number of sixteenths, so a groove block never straddles the ring's end.
int OutputRingBytesFor(int tempoClass);
int TrackCountFor(int tempoClass);

// Pan codes of a track: 0 centre, 1 left only, 2 right only, others panned.
std::int16_t PanCodeFromHost(int code);
// A pan code as a voice pan in hundredths of a decibel.
int PanCodeToVoicePan(int code);
struct PassLevels {
    int left = 256;  // out of 256
    int right = 256;
};
// The levels of the two passes a panned track is mixed in.
PassLevels PanPassLevels(int code);

// The main fader (0..30000 and above) as a volume in hundredths of a decibel.
int FaderToCentibel(int fader);
// A track level parameter (0..32767) as a 16.16 level; above about three
// quarters of the range the curve turns cubic.
std::int32_t TrackLevelFromParam(std::int32_t value);
// Bytes a take may grow to with freeMb megabytes free on the record drive.
std::int64_t RecordLimitBytes(std::int64_t freeMb);
// Steps in 16.16 through a source that turn audio between the time line of
// voice 1 playing at a frequency and real time. A take recorded while voice
// 1 played at 50400 Hz is laid on the arrangement's time line with a step of
// 56174, at 37800 Hz with 74898; an export of what plays takes the mirror
// step, so it sounds as it played (74898 at 50400 Hz). 44100 Hz copies.
inline constexpr std::uint32_t kPitchStepUnity = 0x10000;
// The lowest frequency of voice 1; a pitch of 0 plays it there.
inline constexpr int kPitchBase = 37800;
std::uint32_t TakeStep(int frequency);
std::uint32_t ExportStep(int frequency);
// The software output volume for an output level of 0..32768, as 0..65535.
int OutputVolumeFromLevel(int level);

}  // namespace kv::legacy
