#pragma once
// What the engine records from and the system mixer lines it sets: two narrow
// seams, so that the engine runs against the sound card's capture and mixer
// in the program and against scripted stand-ins in tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv::legacy {

// Recorded audio, 44100 Hz 16-bit mono.
class CaptureFeed {
public:
    virtual ~CaptureFeed() = default;
    // False when there is no input to open.
    virtual bool Open() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    // Moves up to out.size() bytes of what was captured since the last call
    // into out; answers how many.
    virtual std::size_t Read(std::span<std::uint8_t> out) = 0;
    // Bytes captured since Start.
    virtual std::uint64_t Position() const = 0;
};

// The system mixer's volume controls.
class MixerLines {
public:
    enum class Line { Microphone, WaveOutput };
    struct Control {
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 65535;
        std::vector<std::uint32_t> channels;  // at least one value
    };
    virtual ~MixerLines() = default;
    // Nothing when the mixer has no such line.
    virtual std::optional<Control> Read(Line line) = 0;
    virtual bool Write(Line line, std::span<const std::uint32_t> channels) = 0;
};

}  // namespace kv::legacy
