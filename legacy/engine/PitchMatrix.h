#pragma once
// The pitch matrix: a one-sample melody of up to four bars, a 16th note a
// step, each new note the sample restarted at a semitone's rate.

#include <cstdint>
#include <span>
#include <vector>

namespace kv::legacy {

struct PitchMatrix {
    std::span<const std::int32_t> steps;  // 64 entries: 0 continue, 1..25 a new note (13 unchanged)
    std::int32_t after = 0;               // the entry after the matrix, read for the last step's fade
    int bars = 1;                         // held to 1..4
    bool singleStep = false;
};

// 16 x bars steps of stepFrames mono samples. firstStep > 0 renders the one
// note that begins at step firstStep - 1 and stops at the next new note.
std::vector<std::int16_t> RenderPitchMatrix(std::span<const std::int16_t> source, const PitchMatrix& m, int stepFrames,
                                            int firstStep);

}  // namespace kv::legacy
