#pragma once
// The chorus's vector bodies, which Chorus runs where the processor has them:
// the sixteen-lane ones (Widest) by HasWidestIntegerVectors(), the eight-lane
// ones (Wide) by HasWideIntegerVectors(). Each does the same arithmetic as
// the plain loops, lane by lane, so the samples are the same.
#include <cstdint>

namespace kv::dsp {

// Moves eight modulators m samples on, modulator i by[i] a sample, as the
// chorus's glide does: phase[i] += by[i] (wrapping in 32 bits), position[i]
// steps toward phase[i] * 4096 by the floored 1/4096 of the distance, and
// out[i][k] takes position[i] / 4096 (floored, its low 32 bits) for k < m.
void MoveModulatorsWidest(std::uint32_t* phase, std::int64_t* position, const std::uint32_t* by,
                          std::uint32_t* const* out, std::int32_t m);
void MoveModulatorsWide(std::uint32_t* phase, std::int64_t* position, const std::uint32_t* by,
                        std::uint32_t* const* out, std::int32_t m);

// Every tap of the 32-bit chunk, sixteen samples at a time, into sums (set,
// not added to): for each of voices delay rows (stride apart) a tap at the
// row's delay and one at its mirror (mirror minus the delay). now is the
// chunk's first sample with the ring's samples before it. Returns the first
// sample it left to the caller (len rounded down to sixteen).
std::int32_t AddAllTapsWidest(const std::int32_t* now, const std::uint32_t* delays, std::int32_t stride,
                              std::int32_t voices, std::uint32_t mirror, std::int32_t len, std::int32_t* sums);
// The same eight samples at a time (len rounded down to eight).
std::int32_t AddAllTapsWide(const std::int32_t* now, const std::uint32_t* delays, std::int32_t stride,
                            std::int32_t voices, std::uint32_t mirror, std::int32_t len, std::int32_t* sums);

}  // namespace kv::dsp
