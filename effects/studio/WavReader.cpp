/*
 * Hands out a WAV file's samples by counting down the frames that remain. The constructor fixes
 * the total, each read takes its offset from total minus remaining, and reading everything rewinds
 * first. A file that opens but is refused leaves all counts at zero, so reads yield nothing.
 */
#include "effects/studio/WavReader.h"

#include <algorithm>
#include <stdexcept>

namespace kv::studio {
namespace {
// The studio keeps a file's samples in arrays of 32-bit counts.
constexpr std::uint64_t kLongestData = 0x7FFFFFFEull;
}  // namespace

WavReader::WavReader(const std::string& path) {
    WavLimits limits;
    limits.maxDataBytes = kLongestData;
    const WavStatus status = wav_.Open(path, limits);
    if (status == WavStatus::CannotOpen) throw std::runtime_error(kWavReaderCannotOpen);
    if (status != WavStatus::Ok || wav_.Format().channels == 0) {
        wav_.Close();
        return;
    }
    channels_ = wav_.Format().channels;
    sampleRate_ = wav_.Format().sampleRate;
    frames_ = static_cast<std::uint32_t>(wav_.Frames());
    remaining_ = frames_;
}

std::uint32_t WavReader::Read(std::int16_t* buffer, std::uint32_t maxFrames) {
    if (!wav_.IsOpen() || buffer == nullptr) return 0;
    const std::uint32_t n = std::min(remaining_, maxFrames);
    // With 5 stereo frames and 2 remaining, first is (5 - 2) * 2 = 6. The cast comes before the
    // multiplication so that the product cannot wrap at 32 bits.
    const std::uint64_t first = static_cast<std::uint64_t>(frames_ - remaining_) * channels_;
    (wav_.Samples() + static_cast<std::ptrdiff_t>(first)).CopyTo(buffer, static_cast<std::size_t>(n) * channels_);
    remaining_ -= n;
    return n;
}

bool WavReader::ReadAll(std::int16_t* buffer) {
    Rewind();
    if (frames_ == 0) return true;
    return Read(buffer, frames_) == frames_;
}

}  // namespace kv::studio
