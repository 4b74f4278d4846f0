#pragma once
// The bridge's reader of packed sample chunks ("tZrK"): one or two channel
// chunks into interleaved 16-bit frames. Besides the writer's codes it plays
// the wider code set of the archive's blocks: code tables of up to eleven
// steps (escapes 244..254) and single steps (255).
//
// Every byte read is checked against its chunk, and nothing is written at or
// beyond the output's end, so any input is safe. The decoder keeps no state
// between calls and may run on several threads at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The format's step table with every value doubled (entry 255 = 25266).
const std::array<std::int16_t, 256>& PackedDeltaTable();

inline constexpr int kPackedDecodeFailed = -1;

// Decodes left (and right, when not empty) into out: left samples at even
// positions and right ones at odd positions for stereo, consecutive for mono.
// Output the codes do not reach stays as it was (the callers zero it).
// Returns the left chunk's sample count times 2, or kPackedDecodeFailed when a
// chunk's header is not usable (wrong magic on the left, a name length or a
// sample count that the chunk cannot hold); then out is untouched.
int DecodePackedSample(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right,
                       std::span<std::int16_t> out);
