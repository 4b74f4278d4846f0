#pragma once
// Plays one sound file at a time through a sound output of its own: a WAV or
// MPEG audio file, started, replaced by another or stopped. Each player owns
// its output, so stopping one never touches what another plays.
//
// Threads: Play, Stop and the queries belong to the owner's thread; the
// player's feeder thread reads the file and fills the output's blocks.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/player/AudioFileSource.h"

namespace kv::sound {
class SoundDevice;
class SoundOutput;
}  // namespace kv::sound

namespace kv::player {

enum class PlayStatus { Ok, CannotOpen, NotDecodable, NoDevice };

class FilePlayer {
public:
    // Frames in each of the output's two blocks (about 46 ms).
    static constexpr int kBlockFrames = 2048;

    // Plays through the given device, or the program's default device.
    explicit FilePlayer(sound::SoundDevice* device = nullptr);
    FilePlayer(const FilePlayer&) = delete;
    FilePlayer& operator=(const FilePlayer&) = delete;
    ~FilePlayer();

    // Opens the file and plays it from its start in place of what was
    // playing. A file that cannot be opened or decoded changes nothing: what
    // was playing goes on, and the answer (with why, when given) says what
    // was wrong.
    PlayStatus Play(const std::string& path, std::string* why = nullptr);
    // Stops the sound and releases the file; nothing when nothing plays.
    void Stop();

    // True from a successful Play until Stop, or until the device has played
    // the end of the sound.
    bool IsPlaying() const;
    // Frames of the sound playing (44100 a second); 0 when nothing plays.
    std::int64_t LengthFrames() const { return length_.load(std::memory_order_acquire); }
    // Frames the device has played of it so far: the length once the end
    // has been played, 0 when nothing plays.
    std::int64_t PositionFrames() const { return played_.load(std::memory_order_acquire); }
    // The file playing or played last ("" after Stop).
    const std::string& File() const { return file_; }

private:
    void Feed(AudioFileSource* source, sound::SoundOutput* output);

    sound::SoundDevice* device_;
    std::unique_ptr<sound::SoundOutput> output_;
    std::unique_ptr<AudioFileSource> source_;
    std::thread feeder_;
    std::atomic<bool> ended_{true};
    std::atomic<std::int64_t> length_{0};
    std::atomic<std::int64_t> played_{0};
    std::string file_;
};

}  // namespace kv::player
