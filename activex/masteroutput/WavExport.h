#pragma once
// Export of the processed audio: each block runs through the stereo chain
// with its resampler at the pitch and is appended to the file, whose header
// (when it has one) declares the data after every block. The file is opened
// anew for every block, so a host may stop at any block and keep a whole
// file. After a failed write nothing more is appended until the next start;
// a block that would take the data past what the 32-bit sizes declare is
// refused.

#include <cstdint>
#include <mutex>
#include <string>

namespace kv::masteroutput {

class WavExport {
public:
    static constexpr std::uint32_t kMaxData = 0xFFFFFFFFu - 36;

    // chainMutex guards the rack's stereo chain, which playback shares.
    explicit WavExport(std::mutex& chainMutex) : chainMutex_(chainMutex) {}

    // Clears the chain and creates (or empties) the file, with a header of
    // empty data when header is set. False when the file cannot be made.
    bool Start(const std::string& path, bool header);
    // bufferLen 16-bit values; false when nothing was appended.
    bool Next(std::int16_t* buffer, std::int32_t bufferLen, std::int16_t pitch);

    bool Failed() const { return failed_; }

private:
    std::mutex& chainMutex_;
    std::string path_;
    bool header_ = false;
    bool failed_ = false;
};

}  // namespace kv::masteroutput
