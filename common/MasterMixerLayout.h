#pragma once
// The layout of the master mixer block, as 32-bit words: the engine hands out
// the block's address through MasterMixerControl, the bridge writes the
// equaliser's bands and switch into it and the engine's audio thread reads
// them. Both sides take the word positions from here.
//
// A band is five coefficients per channel (a1, a2, b0, b1, b2), four words of
// filter state per channel, and its gain in dB. Each band has a sequence word
// (an unsigned count kept in the float's bits), odd while the band is being
// written, so a reader never takes half of one design and half of the next.

namespace kv::mixerblock {

inline constexpr int kWords = 256;
inline constexpr int kBands = 10;
inline constexpr int kSampleRate = 1;
inline constexpr int kFirstBand = 2;
inline constexpr int kBandStride = 19;
// Inside a band, from its first word.
inline constexpr int kLeftCoefficients = 0;
inline constexpr int kLeftState = 5;
inline constexpr int kRightCoefficients = 9;
inline constexpr int kRightState = 14;
inline constexpr int kStateWords = 4;
inline constexpr int kBandGain = 18;
inline constexpr int kBandwidth = 192;
inline constexpr int kSwitch = 196;
inline constexpr int kFirstSequence = 200;  // one word per band

static_assert(kFirstBand + kBandStride * kBands <= kBandwidth, "the bands end before the shared words");
static_assert(kFirstSequence + kBands <= kWords, "every band's sequence word lies in the block");

}  // namespace kv::mixerblock
