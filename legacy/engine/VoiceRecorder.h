#pragma once
// What one voice plays, appended to a file as it is written into the voice's
// ring. Voice 1 (the stereo mix) is kept as a packed capture stream without a
// header; any other voice as its own 16-bit samples behind a WAV header that
// is completed when the recording is finished.
//
// The file goes through the safe-save path: it takes its name only when the
// recording is finished, whole.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "legacy/engine/PackedCapture.h"

namespace kv::legacy {

class VoiceRecorder {
public:
    static constexpr int kMixVoice = 1;

    // A new, empty recording of a voice with its channel count; any
    // recording still open is dropped. False when the file can't be made.
    bool Begin(const std::string& path, int voice, int channels);
    // The bytes just copied into the voice's ring (never its silence).
    void Append(std::span<const std::uint8_t> bytes);
    // Ends the recording at the byte count rounded down to whole units:
    // the file holds that many bytes behind its header (voice 1's stream is
    // kept as it is). Answers the length the count gives (rounded count +
    // 44); -1 when nothing was open or the file failed.
    std::int64_t Finish(std::int64_t unitBytes);

    bool IsOpen() const { return file_ != nullptr; }
    int Voice() const { return voice_; }
    // The bytes the voice has played into its ring since Begin.
    std::int64_t Count() const { return count_; }

private:
    std::unique_ptr<AtomicFile> file_;
    int voice_ = 0;
    int channels_ = 1;
    std::int64_t count_ = 0;
    PackedCapture capture_;
    // Voice 1 is coded two frames at a time; a frame left over waits here.
    std::vector<std::int16_t> pending_;
    std::vector<std::uint8_t> packed_;
};

}  // namespace kv::legacy
