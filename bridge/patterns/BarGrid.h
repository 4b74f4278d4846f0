#pragma once
// The grid the bridge's tracks, patterns and transport share: four beats a
// bar, and the bytes of 16-bit stereo a beat and a bar take at the sample
// blocks' tempo of 140 BPM.

inline constexpr double kBeatsPerBar = 4.0;
inline constexpr int kBytesPerBeat = 75600;
inline constexpr int kBytesPerBar = 4 * kBytesPerBeat;
