#pragma once
// Plays one recording at a time and notices its end by polling: the main
// loop calls OnTimer on every pass while it plays. At the end the owner's
// end handler runs (the recording studio pushes its stop button), or, with
// none, the player stops by itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/player/FilePlayer.h"

namespace kv::sound {
class SoundDevice;
}

namespace kv::shell {

class kv_WavPlayer {
public:
    // Plays through the given device, or the program's default device.
    explicit kv_WavPlayer(kv::sound::SoundDevice* device = nullptr);

    bool isPlaying = false;

    // Plays the file from its start. A file that does not open leaves the
    // player stopped and answers false.
    bool PlayerStart(const std::string& path);
    void PlayerStop();
    // Reads the position; once it has reached the length, runs the end handler.
    void OnTimer();
    void SetEndHandler(std::function<void()> atEnd) { atEnd_ = std::move(atEnd); }

    // The file's length and the position read last, in milliseconds.
    int32_t LengthMs() const { return length_; }
    int32_t PositionMs() const { return position_; }

private:
    kv::player::FilePlayer player_;
    std::function<void()> atEnd_;
    int32_t length_ = 0;
    int32_t position_ = 0;
};

}  // namespace kv::shell
