#pragma once
// One playback's work on its own thread: it asks the client for halves of the
// double buffer, runs what it reads through the rack's stereo chain into the
// staging ring (at most the ring less the start-up fill ahead of the play
// position), mirrors it into the animator audio and starts the output port
// once more than the start-up fill is waiting.

#include <cstdint>
#include <functional>
#include <mutex>

#include "activex/masteroutput/OutputPort.h"

namespace kv::masteroutput {

struct PlaybackBuffers {
    const std::uint8_t* doubleBuffer = nullptr;
    std::uint32_t halfSize = 0;
    std::uint8_t* ring = nullptr;
    std::int32_t* animator = nullptr;  // header words, then kRingSize bytes of audio
    std::mutex* animatorMutex = nullptr;
    std::mutex* chainMutex = nullptr;
};

class PlaybackLoop {
public:
    // Asks the client for the half just read; false when the playback stops
    // (the loop then ends without waiting for the client).
    using AskFn = std::function<bool()>;

    PlaybackLoop(const PlaybackBuffers& buffers, OutputPort& port, AskFn ask);

    // Opens the port, sets its pitch, asks for both halves (the first read is
    // the half writeHalf names) and clears the chains. False when stopped.
    bool Begin(std::uint32_t writeHalf, std::int16_t pitch);
    // One step: takes the play position, updates the audible position and
    // refills the ring. False ends the playback.
    bool Step();
    void End();

    std::uint64_t PlayPosition() const { return playPosition_; }
    std::uint64_t Written() const { return written_; }
    bool Started() const { return started_; }

private:
    bool FillStagingRing(std::uint32_t count, std::uint32_t offset);

    PlaybackBuffers buffers_;
    OutputPort& port_;
    AskFn ask_;
    std::uint32_t readPosition_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t playPosition_ = 0;
    bool started_ = false;
};

// The animator header's audible position for a play position.
std::int32_t AudiblePosition(std::uint64_t playPosition);

}  // namespace kv::masteroutput
