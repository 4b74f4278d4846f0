#pragma once
// A sound file opened for playing, delivered in the working format (44100 Hz
// 16-bit stereo) whatever it holds: a 16-bit PCM WAV file (mono or stereo,
// any rate) or an MPEG audio file. The kind is told by the file's first
// bytes, not by its name.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/player/Mp3Reader.h"

namespace kv::player {

class AudioFileSource {
public:
    virtual ~AudioFileSource() = default;
    // Writes up to frames frames into out and answers how many; fewer only
    // at the end of the sound, 0 after it (also after a decoding failure).
    virtual long Read(std::int16_t* out, long frames) = 0;
    // Frames the whole sound gives in the working format (for an MPEG audio
    // file the decoder's count, an estimate when the file does not say).
    virtual std::int64_t LengthFrames() const = 0;

    // The file opened for playing, or nullptr with the reason in status and why.
    static std::unique_ptr<AudioFileSource> Open(const std::string& path, OpenStatus& status,
                                                 std::string* why = nullptr);
};

}  // namespace kv::player
