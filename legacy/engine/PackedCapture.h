#pragma once
// The capture of a stereo voice as a stream of packed deltas: the rate is
// halved to 22050 Hz and each channel coded as one delta index a sample
// against its own running value, left and right bytes alternating. The
// stream has no header.

#include <cstdint>
#include <span>
#include <vector>

namespace kv::legacy {

class PackedCapture {
public:
    // Both running values back to 0, as when the tables are built.
    void Reset();
    // Codes the interleaved stereo frames (an even count of them; a last odd
    // frame is left out) and appends the bytes to out.
    void Encode(std::span<const std::int16_t> frames, std::vector<std::uint8_t>& out);

private:
    std::int16_t left_ = 0;
    std::int16_t right_ = 0;
};

}  // namespace kv::legacy
