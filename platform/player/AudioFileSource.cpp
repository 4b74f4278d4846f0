/*
 * Opens a sound file and delivers it as 44100 Hz 16-bit stereo. Open looks at the first 12 bytes
 * and picks one of two sources: a mapped WAV file that is resampled here, or an MPEG reader whose
 * decoder does the conversion. A source keeps its place between Read calls, so successive reads
 * continue the sound.
 */
#include "platform/player/AudioFileSource.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "common/WavFile.h"

namespace kv::player {

namespace {

// The longest WAV data a preview takes: what a RIFF size field can declare.
constexpr std::uint64_t kMaxWavBytes = 0xFFFFFFFFu;

// A mapped WAV file, its frames doubled to stereo and, at other rates,
// converted to 44100 Hz by linear interpolation (a preview, not an export).
class WavSource final : public AudioFileSource {
public:
    // wav_ has to stay the first member, since the others are initialized from it. At 22050 Hz the
    // step is 2^31, half an input frame for each output frame.
    explicit WavSource(MappedWav wav)
        : wav_(std::move(wav)),
          samples_(wav_.Samples()),
          channels_(wav_.Format().channels),
          frames_(wav_.Frames()),
          // 32.32 fixed point: input frames per output frame.
          step_((std::uint64_t(wav_.Format().sampleRate) << 32) / kOutputRate) {}

    long Read(std::int16_t* out, long frames) override {
        long written = 0;
        while (written < frames) {
            const std::uint64_t index = position_ >> 32;
            if (index >= frames_) break;
            // The upper 16 bits of the fractional part, 0 to 65535, are precise enough for 16-bit
            // samples.
            const auto fraction = static_cast<std::int64_t>((position_ >> 16) & 0xFFFF);
            // The last frame has no successor and is interpolated with itself, which avoids
            // reading past the data.
            const std::uint64_t next = std::min(index + 1, frames_ - 1);
            for (int c = 0; c < kOutputChannels; ++c) {
                // For mono both output sides take channel 0.
                const int source = std::min(c, channels_ - 1);
                const std::int64_t a = samples_[std::ptrdiff_t(index * channels_ + source)];
                const std::int64_t b = samples_[std::ptrdiff_t(next * channels_ + source)];
                // The product can exceed 32 bits, hence the 64-bit operands. With a = 10, b = 20
                // and fraction 32768 the result is 15.
                out[written * kOutputChannels + c] = static_cast<std::int16_t>(a + ((b - a) * fraction >> 16));
            }
            ++written;
            position_ += step_;
        }
        return written;
    }
    std::int64_t LengthFrames() const override {
        // The output frames whose position lies before the last input frame's end.
        const unsigned __int128 span = static_cast<unsigned __int128>(frames_) << 32;
        // Rounded up to agree with Read: 3 frames at 88200 Hz give 2 output frames, at positions 0
        // and 2.
        return static_cast<std::int64_t>((span + step_ - 1) / step_);
    }

private:
    MappedWav wav_;
    Pcm16Ptr samples_;
    int channels_;
    std::uint64_t frames_;
    std::uint64_t step_;
    std::uint64_t position_ = 0;
};

class MpegSource final : public AudioFileSource {
public:
    explicit MpegSource(std::unique_ptr<Mp3Reader> reader) : reader_(std::move(reader)) {}
    // The reader's -1 for a failure becomes 0, so to the caller a broken file simply ends.
    long Read(std::int16_t* out, long frames) override { return std::max(0L, reader_->Read(out, frames)); }
    std::int64_t LengthFrames() const override { return reader_->LengthFrames(); }

private:
    std::unique_ptr<Mp3Reader> reader_;
};

// Bytes 4 to 7 hold the size and are not compared. An unreadable or shorter file answers false and
// is left to the MPEG reader to report.
bool LooksLikeWav(const std::string& path) {
    std::array<char, 12> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(head.data(), head.size())) return false;
    return std::equal(head.begin(), head.begin() + 4, "RIFF") && std::equal(head.begin() + 8, head.end(), "WAVE");
}

}  // namespace

std::unique_ptr<AudioFileSource> AudioFileSource::Open(const std::string& path, OpenStatus& status, std::string* why) {
    if (LooksLikeWav(path)) {
        MappedWav wav;
        const WavStatus s = wav.Open(path, WavLimits{kMaxWavBytes, false, false});
        // A rate of 0 would make the step 0: Read would never advance and LengthFrames would
        // divide by zero.
        if (s == WavStatus::Ok && wav.Format().sampleRate == 0) {
            status = OpenStatus::NotDecodable;
            if (why != nullptr) *why = "no sample rate in " + path;
            return nullptr;
        }
        if (s != WavStatus::Ok) {
            status = s == WavStatus::CannotOpen ? OpenStatus::CannotOpen : OpenStatus::NotDecodable;
            if (why != nullptr) *why = wav.Error();
            return nullptr;
        }
        status = OpenStatus::Ok;
        return std::make_unique<WavSource>(std::move(wav));
    }
    auto reader = std::make_unique<Mp3Reader>();
    status = reader->Open(path, why);
    if (status != OpenStatus::Ok) return nullptr;
    return std::make_unique<MpegSource>(std::move(reader));
}

}  // namespace kv::player
