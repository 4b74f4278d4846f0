/*
 * Converts between MP3 and 16-bit WAV, either whole files at once or a stream cut into pieces. The
 * whole-file functions work in chunks of frames and hold all their state locally. Mp3Blocks keeps
 * its reader between calls: Open sets the channel count and position, and each Read continues
 * where the last one stopped. Byte counts from callers are turned into whole frames of 2 bytes per
 * channel.
 */
#include "tools/Mp3Files.h"

#include <lame/lame.h>

#include <algorithm>
#include <vector>

#include "common/AtomicFile.h"
#include "common/WavFile.h"
#include "platform/player/Mp3Reader.h"
#include "tools/Recorder.h"

namespace kv::tools {

namespace {
constexpr long kChunkFrames = 4096;
constexpr std::uint64_t kMostWavBytes = WavWriter::kMaxDeclaredData;
}  // namespace

int32_t Mp3ToWav(const std::string& mp3, const std::string& wav) {
    kv::player::Mp3Reader reader;
    if (reader.Open(mp3) != kv::player::OpenStatus::Ok) return 0;
    WavWriter out(wav, kv::player::kOutputChannels, kv::player::kOutputRate);
    if (!out.Open()) return 0;
    std::vector<std::int16_t> chunk(std::size_t(kChunkFrames) * kv::player::kOutputChannels);
    for (;;) {
        const long got = reader.Read(chunk.data(), kChunkFrames);
        // Below 0 is a decoding error, unlike 0, which is the regular end; the part written so far
        // is given up.
        if (got < 0) {
            out.Abandon();
            return 0;
        }
        if (got == 0) break;
        if (!out.Write(std::span(chunk).first(std::size_t(got) * kv::player::kOutputChannels))) break;
    }
    return out.Close() ? 1 : 0;
}

int32_t WavToMp3(const std::string& wav, const std::string& mp3, int32_t kbps) {
    MappedWav in;
    WavLimits limits;
    limits.maxDataBytes = kMostWavBytes;
    if (in.Open(wav, limits) != WavStatus::Ok) return 0;
    const int channels = in.Format().channels;
    lame_global_flags* gf = lame_init();
    if (gf == nullptr) return 0;
    // Frees the encoder on every return below.
    struct Closer {
        lame_global_flags* gf;
        ~Closer() { lame_close(gf); }
    } closer{gf};
    lame_set_in_samplerate(gf, int(in.Format().sampleRate));
    lame_set_num_channels(gf, channels);
    lame_set_mode(gf, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(gf, kbps > 0 ? kbps : 192);
    // The information frame tells a gapless decoder the delay and padding.
    lame_set_bWriteVbrTag(gf, 1);
    // The encoder's own default, the one its command line uses too.
    lame_set_quality(gf, 3);
    if (lame_init_params(gf) < 0) return 0;
    kv::AtomicFile out(mp3, kv::SavePolicy::UserWork);
    if (!out.Open()) return 0;
    std::vector<std::int16_t> frames(std::size_t(kChunkFrames) * std::size_t(channels));
    // LAME's documented worst case for one call, 1.25 times the samples plus 7200: 12320 bytes for
    // 4096 frames.
    std::vector<unsigned char> buffer(std::size_t(kChunkFrames) * 5 / 4 + 7200);
    const std::uint64_t total = in.Frames();
    bool ok = true;
    // A file of 10000 frames goes through as 4096, 4096 and 1808. The sample offset is at times
    // channels, so the second stereo chunk starts at sample 8192.
    for (std::uint64_t at = 0; ok && at < total; at += kChunkFrames) {
        const int n = int(std::min<std::uint64_t>(kChunkFrames, total - at));
        in.Samples()
            .
            operator+(std::ptrdiff_t(at * std::uint64_t(channels)))
            .CopyTo(frames.data(), std::size_t(n) * channels);
        const int bytes = channels == 2
                              ? lame_encode_buffer_interleaved(gf, frames.data(), n, buffer.data(), int(buffer.size()))
                              : lame_encode_buffer(gf, frames.data(), nullptr, n, buffer.data(), int(buffer.size()));
        // A negative count is an encoder error and must be caught before the cast to an unsigned
        // size.
        ok = bytes >= 0 && out.Write(buffer.data(), std::size_t(bytes));
    }
    if (ok) {
        // The encoder holds samples back between calls; without the flush the end of the sound
        // would be missing.
        const int bytes = lame_encode_flush(gf, buffer.data(), int(buffer.size()));
        ok = bytes >= 0 && out.Write(buffer.data(), std::size_t(bytes));
    }
    if (ok) {
        // The information frame, now that the length is known, in the place kept for it.
        std::vector<unsigned char> tag(2880);
        // A result larger than the buffer is the size LAME would need, with nothing copied, hence
        // the upper check before writing.
        const std::size_t n = lame_get_lametag_frame(gf, tag.data(), tag.size());
        if (n > 0 && n <= tag.size())
            ok = out.WriteAt(0, std::string_view(reinterpret_cast<const char*>(tag.data()), n));
    }
    // Commit is reached only when every step before it succeeded.
    return ok && out.Commit() ? 1 : 0;
}

// Defined here because the header only declares Mp3Reader, and unique_ptr needs the complete type
// to delete it.
Mp3Blocks::Mp3Blocks() = default;
Mp3Blocks::~Mp3Blocks() = default;

bool Mp3Blocks::IsOpen() const { return reader_ != nullptr; }

void Mp3Blocks::Close() { reader_.reset(); }

// Needs an open stream. A decoding error is turned into 0 frames, so callers treat it like the end
// of the stream.
long Mp3Blocks::Decode(std::int16_t* out, long frames) {
    if (channels_ == 2) return std::max(0L, reader_->Read(out, frames));
    // The decoder doubles a mono file: its left channel is the file's.
    std::vector<std::int16_t> stereo(std::size_t(frames) * 2);
    const long got = std::max(0L, reader_->Read(stereo.data(), frames));
    for (long i = 0; i < got; ++i) out[i] = stereo[std::size_t(i) * 2];
    return got;
}

int32_t Mp3Blocks::Open(const std::string& mp3, int32_t skip) {
    // A stream still open is released, not left behind.
    Close();
    auto reader = std::make_unique<kv::player::Mp3Reader>();
    // The old stream is already closed, so a failed open leaves none at all.
    if (reader->Open(mp3) != kv::player::OpenStatus::Ok) return 1;
    reader_ = std::move(reader);
    channels_ = reader_->SourceChannels() == 1 ? 1 : 2;
    HeaderChannelFlag() = channels_ == 2 ? 1 : 0;
    // 1000 bytes are 250 stereo or 500 mono frames; a negative skip counts as 0.
    long frames = std::max<int32_t>(skip, 0) / (2 * channels_);
    std::vector<std::int16_t> dropped(std::size_t(kChunkFrames) * std::size_t(channels_));
    while (frames > 0) {
        const long got = Decode(dropped.data(), std::min(frames, kChunkFrames));
        // Skipping past the end is no error: Open still answers 0, and later reads give silence.
        if (got <= 0) break;
        frames -= got;
    }
    return 0;
}

int32_t Mp3Blocks::Read(const std::string& wav, int32_t bytes) {
    if (!IsOpen() || bytes < 0) return 1;
    // Rounded down to whole frames: 1003 bytes of stereo become 250 frames, or 1000 bytes.
    const long frames = bytes / (2 * channels_);
    std::vector<std::int16_t> piece(std::size_t(frames) * std::size_t(channels_), 0);
    long done = 0;
    while (done < frames) {
        const long got = Decode(piece.data() + std::size_t(done) * std::size_t(channels_), frames - done);
        if (got <= 0) break;
        done += got;
    }
    // Fade in, then out, by samples; in a short piece the two overlap.
    const std::size_t n = piece.size();
    // The shift divides by 128, so sample 0 becomes silent and sample 64 is halved: 10000 * 64 >>
    // 7 is 5000.
    for (std::size_t i = 0; i < std::size_t(kFadeSamples) && i < n; ++i)
        piece[i] = std::int16_t((int32_t(piece[i]) * int32_t(i)) >> 7);
    for (std::size_t j = 0; j < std::size_t(kFadeSamples) && j < n; ++j) {
        // In a piece of 100 samples this wraps to a huge value while j is below 28, and the next
        // line skips those; j = 28 lands on sample 0.
        const std::size_t at = n - std::size_t(kFadeSamples) + j;
        if (at >= n) continue;  // before the piece's start
        piece[at] = std::int16_t((int32_t(piece[at]) * int32_t(127 - j)) >> 7);
    }
    WavWriter out(wav, channels_, 44100);
    // The stream has already moved on, so a piece that cannot be written is not delivered again by
    // the next call.
    return out.Open() && out.Write(piece) && out.Close() ? 0 : 1;
}

}  // namespace kv::tools
