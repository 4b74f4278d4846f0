#pragma once
// Numbers the whole engine agrees on.

#include <cstdint>

namespace kv::audio {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;
// The samples of the archive are cut at 140 BPM; that tempo plays them at
// their own pitch, and song time is kept in frames of that tempo.
inline constexpr double kNativeTempo = 7.0 / 3.0;        // beats per second
inline constexpr double kNativeFramesPerBeat = 18900.0;  // 44100 / (7/3)
// Tempos outside this range (beats per second) are ignored: below it an
// export of a few bars would run for days.
inline constexpr double kMinTempo = 0.05;
inline constexpr double kMaxTempo = 100.0;
// Objects placed at or beyond this beat are storage (the groove holder
// clips), never sound and never count in the song length.
inline constexpr double kHolderBeat = 4000.0;
// Blocks are rendered in pieces of at most this many frames.
inline constexpr int kMaxBlockFrames = 1024;
// One step of a pattern is a quarter beat.
inline constexpr double kBeatsPerStep = 0.25;

inline double BeatsToNative(double beats) { return beats * kNativeFramesPerBeat; }
inline double NativeToBeats(double native) { return native / kNativeFramesPerBeat; }

}  // namespace kv::audio
