#pragma once
// The wave player: one mono sound played through the grain pitch shifter
// and the live effect chain, block by block, looping or once; or rendered
// whole into a WAV file at twice the played level.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "legacy/engine/EffectChain.h"
#include "legacy/engine/GrainShifter.h"
#include "legacy/engine/Keywords.h"

namespace kv::legacy {

class WavePlayer {
public:
    explicit WavePlayer(int beatBytes) : beatBytes_(beatBytes), effects_(beatBytes) {}

    // Takes the sound and clears the effect memories.
    void Load(std::vector<std::int16_t> wave);
    void Unload();
    bool Loaded() const { return loaded_; }
    // The sound's length in bytes (in matrix mode the caller may set it).
    std::size_t LengthBytes() const { return lengthBytes_; }
    void SetLengthBytes(std::size_t bytes) { lengthBytes_ = bytes; }

    // Sets the shifter on the sound from its start.
    void Start(const WaveSettings& s);
    // The next out.size() samples. position: the stream position in bytes,
    // which places the delay lines.
    void Render(std::span<std::int16_t> out, std::int64_t position, const WaveSettings& s, const EffectCoefficients& c);
    // Renders the whole sound from its start into a mono WAV file: whole
    // beats, doubled, with a 32-sample fade at the end. False when the file
    // can't be written.
    bool RenderToFile(const std::string& path, const WaveSettings& s, const EffectCoefficients& c);

    // Lays the pitch matrix's melody over the sound from its start.
    void WriteMatrix(std::span<const std::int16_t> melody);

    EffectChain& Effects() { return effects_; }
    std::size_t ReadBytes() const { return readBytes_; }

private:
    int beatBytes_;
    EffectChain effects_;
    GrainShifter shifter_;
    std::vector<std::int16_t> wave_;
    std::vector<std::int16_t> dry_;
    bool loaded_ = false;
    std::size_t lengthBytes_ = 0;
    std::size_t readBytes_ = 0;
};

}  // namespace kv::legacy
