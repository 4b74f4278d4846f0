/*
 * Holds one short sample in memory and hands it out in blocks from a running position, which stays
 * at the end until it is set back to zero.
 */
#include "effects/studio/MetronomeClick.h"

#include <algorithm>
#include <exception>

#include "effects/studio/WavReader.h"

namespace kv::studio {

void MetronomeClick::Load(const std::string& path) {
    position_ = 0;
    try {
        WavReader reader(path);
        const std::int64_t samples = static_cast<std::int64_t>(reader.Channels()) * reader.Frames();
        if (samples > INT32_MAX) return;
        click_.Resize(static_cast<std::int32_t>(samples));
        // The buffer has already been resized for the new file, so a failed read empties it and
        // Read then yields 0 samples.
        if (!reader.ReadAll(click_.Data())) {
            click_.Resize(0);
            frames_ = 0;
            return;
        }
        frames_ = static_cast<std::int32_t>(reader.Frames());
        sampleRate_ = static_cast<std::int32_t>(reader.SampleRate());
    } catch (const std::exception&) {
        // A click that cannot be read is no reason to stop: the studio plays
        // on with the click it had.
    }
}

std::int32_t MetronomeClick::Read(std::int16_t* block, std::int32_t count) {
    const std::int64_t left = static_cast<std::int64_t>(frames_) - position_;
    // With 100 frames, position 90 and count 32, left is 10, so 10 samples are copied and the next
    // call returns 0.
    const std::int32_t n =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min<std::int64_t>(count, left), 0, count));
    if (n > 0) std::copy_n(click_.Data() + position_, n, block);
    position_ += static_cast<std::uint32_t>(n);
    return n;
}

}  // namespace kv::studio
