/*
 * Renders the melody into one buffer by walking the source with a fixed-point read position. The
 * position carries over from step to step until a new note restarts it or the source runs out;
 * what is not reached stays zero.
 */
#include "legacy/engine/PitchMatrix.h"

#include <algorithm>

#include "legacy/engine/Keywords.h"

namespace kv::legacy {

std::vector<std::int16_t> RenderPitchMatrix(std::span<const std::int16_t> source, const PitchMatrix& m, int stepFrames,
                                            int firstStep) {
    const int bars = std::clamp(m.bars, 1, 4);
    const int count = 16 * bars;
    std::vector<std::int16_t> out(static_cast<std::size_t>(count) * static_cast<std::size_t>(std::max(stepFrames, 0)),
                                  0);
    if (stepFrames <= 0) return out;
    auto entry = [&](int i) -> std::int32_t {
        if (i < count) return i < static_cast<int>(m.steps.size()) ? m.steps[static_cast<std::size_t>(i)] : 0;
        return m.after;
    };
    auto isNote = [](std::int32_t v) { return v >= 1 && v <= 25; };
    const auto n = static_cast<std::int64_t>(source.size());
    std::int64_t at = n;  // nothing sounds before the first note
    std::int64_t rate = 16384;
    std::int64_t f = 0;
    for (int step = 0; step < count; ++step) {
        // With firstStep 5, steps 0 to 3 stay silent, step 4 plays, and a note at step 5 or later
        // ends the render.
        if (firstStep > 0 && step < firstStep - 1) continue;
        const std::int32_t v = entry(step);
        if (firstStep > 0 && step >= firstStep && isNote(v)) break;
        if (isNote(v)) {
            at = 0;
            f = 0;
            rate = SemitoneEntry(v);
        } else if (m.singleStep) {
            at = n;  // a note lasts one step only
        }
        if (at >= n) continue;  // silence, no fade
        const int fade = (isNote(entry(step + 1)) || m.singleStep) ? 64 : 0;
        std::int16_t* dst = out.data() + static_cast<std::size_t>(step) * static_cast<std::size_t>(stepFrames);
        for (int i = 0; i < stepFrames; ++i) {
            if (at >= n) break;
            const std::int64_t current = source[static_cast<std::size_t>(at)];
            const std::int64_t next = at + 1 < n ? source[static_cast<std::size_t>(at + 1)] : 0;
            // Linear interpolation between two samples. The weights add up to 16383, so 1000 at f
            // = 0 gives 16383000 >> 14 = 999.
            dst[i] = static_cast<std::int16_t>((next * f + current * (16383 - f)) >> 14);
            f += rate;
            at += f >> 14;
            f &= 16383;
        }
        // j counts back from the step's end: the last sample is scaled by 1/64, the 63rd from the
        // end by 63/64.
        for (int j = 1; j < fade && j <= stepFrames; ++j) {
            std::int16_t& s = dst[stepFrames - j];
            s = static_cast<std::int16_t>(s * j / 64);
        }
    }
    return out;
}

}  // namespace kv::legacy
