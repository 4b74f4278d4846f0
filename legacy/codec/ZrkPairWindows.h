// The archive decoder's fast expansion of packed codes, 64 code bytes at a
// time, for processors with 64-byte byte vectors (AVX-512 with its byte
// permutes and compression) or, told apart by two 32-byte halves, with AVX2:
// the stretches of a chunk made only of what the encoder writes almost
// everywhere, played pairs and pair definitions.
//
// A window of 64 code bytes goes this way up to its first code that is an
// escape other than the pair definition or plays or defines an entry that does
// not hold two steps, or up to a definition byte inside a definition (until
// then every definition byte starts a code). The code boundaries, the entries
// and the defined steps come out of a few vector operations (with AVX2 the
// boundaries only, the rest a few loads a code), and what remains per code is
// one store of a defined pair and one copy of a played one (with AVX2 one
// copy, the defined pairs put in the steps first). A code that does not go
// this way is left to the caller's code-by-code path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::legacy {

inline constexpr std::size_t kZrkPairWindow = 64;
// Code bytes a window reads: a definition starting at its last byte ends
// three bytes behind it.
inline constexpr std::size_t kZrkPairWindowReach = kZrkPairWindow + 3;
// Steps a window adds at most: a pair for every byte.
inline constexpr std::size_t kZrkPairWindowMostSteps = 2 * kZrkPairWindow;

// One channel's expansion state as the fast windows read and advance it.
struct ZrkPairWindows {
    const std::uint8_t* codes = nullptr;  // the chunk
    std::size_t end = 0;                  // its size
    std::size_t at = 0;                   // the next code byte, the start of a code
    std::int16_t* steps = nullptr;        // expanded steps, within 64 KiB behind the entries
    std::size_t pending = 0;              // steps held in steps
    std::size_t want = 0;                 // windows start while fewer steps are pending
    // The entries, 16 bytes each with their steps from the first byte: 0..255
    // and, at `scratch`, one that takes the pair a played code writes in the
    // 64-byte windows.
    std::uint8_t* entries = nullptr;
    unsigned scratch = 0;
    const std::uint8_t* counts = nullptr;  // the steps each entry 0..255 holds
};

// Whether this processor runs the fast windows.
bool ZrkHasPairWindows();

// Expands windows until want steps are pending, fewer than a window's reach
// of code bytes are left, or the next code does not go the fast way. Answers
// true in the last case: the caller then takes that code its own way.
bool ZrkExpandPairWindows(ZrkPairWindows& w);

// The same for two channels at once, taking their windows in turn; refusedA
// and refusedB answer for each as the call above does.
void ZrkExpandPairWindows(ZrkPairWindows& a, ZrkPairWindows& b, bool& refusedA, bool& refusedB);

// Frames a call of ZrkSumFramesWide takes at a time where the 64-byte windows
// run; where only the 32-byte ones run, half as many.
inline constexpr std::size_t kZrkWideFrames = 32;

// Stereo frames from two channels' steps where the fast windows run: the
// steps summed onto va and vb (left into even slots, right into odd ones), as
// the codec plays its running value. Takes the largest multiple of the frames
// it takes at a time of the n frames and answers how many it took; va and vb
// end as the last values summed.
std::size_t ZrkSumFramesWide(const std::int16_t* a, const std::int16_t* b, std::int16_t* frames, std::size_t n,
                             std::int16_t& va, std::int16_t& vb);

}  // namespace kv::legacy
