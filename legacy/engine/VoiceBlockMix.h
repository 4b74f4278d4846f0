#pragma once
// Lays a mono 16-bit block into interleaved stereo frames by pan code, with
// an optional fade over its last frames (the groove machine's drum hits).

#include <cstdint>
#include <span>

namespace kv::legacy {

// Adds min(source, count) samples into stereo (2 values a frame). Blocks of
// fewer than 128 frames are left out. Pan codes 121..135 reach both
// channels, up to 120 the left only, from 136 the right only.
void MixVoiceBlock(std::span<const std::int16_t> source, std::span<std::int16_t> stereo, int count, int fade,
                   int panCode);

}  // namespace kv::legacy
