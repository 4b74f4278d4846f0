// The archive's reader of packed sample chunks: one or two channel chunks of
// the codec's format into interleaved 16-bit frames. Besides the codec's
// codes it plays the wider code set of the archive's blocks: code tables of up
// to eleven steps (escapes 244..254) and single steps (255). The bridge and the
// song engine both read archive chunks with it; ZrkDecode stays the reader of
// the codec's own format.
//
// Every byte read is checked against its chunk, and nothing is written at or
// beyond the output's end, so any input is safe. The decoder keeps no state
// between calls and may run on several threads at once.
#pragma once

#include <cstdint>
#include <span>

#include "legacy/codec/ZrkCodec.h"

namespace kv::legacy {

inline constexpr int kZrkArchiveFailed = -1;

// The samples of one channel that a chunk decodes to (its header's count), or
// kZrkArchiveFailed when its header is not usable. The left chunk must carry
// the magic; a right chunk's magic is not required (requireMagic false).
std::int32_t ZrkArchiveSamples(std::span<const std::uint8_t> chunk, bool requireMagic = true);

// Decodes left (and right, when not empty) into out: left samples at even
// positions and right ones at odd positions for stereo, consecutive for mono.
// Output the codes do not reach stays as it was (the callers zero it).
// Returns the left chunk's sample count times 2, or kZrkArchiveFailed when a
// chunk's header is not usable (wrong magic on the left, a name length or a
// sample count that the chunk cannot hold); then out is untouched.
int ZrkDecodeArchive(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right,
                     std::span<std::int16_t> out);

}  // namespace kv::legacy
