#pragma once
// The metronome click: a short sample handed out block by block; the caller
// rewinds it whenever it runs out.
#include <cstdint>
#include <string>

#include "effects/dsp/Array.h"

namespace kv::studio {

class MetronomeClick {
public:
    // Loads the click from a WAV file. A file that cannot be opened keeps the
    // previous click; one that is not a 16-bit WAV leaves no click.
    void Load(const std::string& path);
    // Copies up to count samples from the current position; returns the count.
    std::int32_t Read(std::int16_t* block, std::int32_t count);
    void Rewind() { position_ = 0; }

    std::int32_t Frames() const { return frames_; }
    std::int32_t SampleRate() const { return sampleRate_; }

private:
    dsp::Array<std::int16_t> click_;
    std::int32_t frames_ = 0;
    std::int32_t sampleRate_ = 0;
    std::uint32_t position_ = 0;
};

}  // namespace kv::studio
