/*
 * Loads a 16-bit wave from a mapped file, a stream or a caller's memory, and hands out its frames
 * with a gain applied. The loaders drop the previous wave, check the format and set samples_,
 * which points into the mapping, buffer_ or the caller's image, so that memory must stay in place
 * until Release. The copy methods share one scheme: Available cuts the request to the frames held,
 * GainFactor turns the gain into 1/256 steps, and the scaled samples are written or added in the
 * channel layout asked for.
 */
#include "activex/waveeditor/wave/WaveFile.h"

#include <algorithm>
#include <new>

#include "activex/waveeditor/wave/Stream.h"

namespace kv::waveeditor {

namespace {

WavLimits EditorLimits() {
    WavLimits limits;
    // Four bytes make one 16-bit stereo frame. A mono file within this limit can still hold twice
    // kMaxFrames, so the loaders check the frame count as well.
    limits.maxDataBytes = static_cast<std::uint64_t>(CWaveFile::kMaxFrames) * 4;
    return limits;
}

// Gains beyond what any 16-bit sample can use are held there.
int GainFactor(float gain) {
    if (gain != gain) return 0;  // NaN
    // Clamped before the cast, as a float beyond the range of int has no defined conversion. 1.0
    // gives 256, 0.5 gives 128, and the largest gain gives 16777216.
    return static_cast<int>(std::clamp(gain, -65536.0f, 65536.0f) * 256.0f);
}

// Saturates before narrowing: 40000 becomes 32767 instead of wrapping round to a negative sample.
std::int16_t Clamp16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// Frames of [first, first + count) that the file holds.
std::int64_t Available(std::int64_t frames, std::int64_t first, std::int64_t count) {
    if (first < 0 || count <= 0 || first >= frames) return 0;
    // Subtracting avoids first + count, which could overflow. Of 100 frames, 20 asked for from 90
    // give 10.
    return std::min(count, frames - first);
}

}  // namespace

bool CWaveFile::LoadMapped(const std::string& path) {
    Release();
    if (mapped_.Open(path, EditorLimits()) != WavStatus::Ok) {
        error_ = mapped_.Error();
        mapped_.Close();
        return false;
    }
    channels_ = mapped_.Format().channels;
    rate_ = static_cast<int>(mapped_.Format().sampleRate);
    frames_ = static_cast<std::int64_t>(mapped_.Frames());
    if (frames_ > kMaxFrames || frames_ <= 0) {
        error_ = frames_ <= 0 ? "no samples" : "too long";
        // Release leaves error_ alone, so the reason set above survives it.
        Release();
        return false;
    }
    // Set last, because IsLoaded goes by this pointer.
    samples_ = mapped_.Samples();
    return true;
}

bool CWaveFile::LoadFromStream(CStream& stream) {
    // Refused before anything is released, so a wave loaded earlier stays usable.
    if (stream.Extension() == ".mp3") {
        error_ = "MP3 files are decoded before they are opened";
        return false;
    }
    return LoadWav(stream);
}

bool CWaveFile::LoadWav(CStream& stream) {
    Release();
    const std::int64_t size = stream.Size();
    if (size <= 0) {
        error_ = "empty";
        return false;
    }
    // The size covers the whole stream, so reading has to start at its beginning wherever the
    // caller left it.
    stream.Seek(0);
    try {
        buffer_.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        error_ = "out of memory";
        return false;
    }
    if (stream.Read(buffer_.data(), size) != size) {
        error_ = "short read";
        Release();
        return false;
    }
    if (!Parse(buffer_.data(), buffer_.size())) {
        Release();
        return false;
    }
    return true;
}

bool CWaveFile::LoadImage(const unsigned char* image, std::size_t size) {
    Release();
    if (image == nullptr || !Parse(image, size)) {
        Release();
        return false;
    }
    return true;
}

// Fills the format fields only once the image has passed the checks. Nothing is copied: samples_
// points into image.
bool CWaveFile::Parse(const unsigned char* image, std::size_t size) {
    WavLayout layout;
    if (ParseWav(image, size, EditorLimits(), layout, &error_) != WavStatus::Ok) return false;
    if (layout.frames == 0 || layout.frames > static_cast<std::uint64_t>(kMaxFrames)) {
        error_ = layout.frames == 0 ? "no samples" : "too long";
        return false;
    }
    channels_ = layout.format.channels;
    rate_ = static_cast<int>(layout.format.sampleRate);
    frames_ = static_cast<std::int64_t>(layout.frames);
    samples_ = Pcm16Ptr::FromBytes(image + layout.dataOffset);
    return true;
}

void CWaveFile::Release() {
    mapped_.Close();
    buffer_.clear();
    // clear alone keeps the capacity, and a whole file's worth of memory may be held here.
    buffer_.shrink_to_fit();
    samples_ = nullptr;
    channels_ = 0;
    rate_ = 0;
    frames_ = 0;
}

std::int64_t CWaveFile::CopyFrames(std::int16_t* out, std::int64_t first, std::int64_t count, float gain) const {
    const std::int64_t n = Available(frames_, first, count);
    const int g = GainFactor(gain);
    const Pcm16Ptr in = samples_ + first * channels_;
    const std::int64_t samples = n * channels_;
    // At a gain of exactly one the samples go over unscaled.
    if (g == 256) {
        in.CopyTo(out, static_cast<std::size_t>(samples));
        return n;
    }
    // The product can need 40 bits, hence the 64-bit type. With gain 2, 20000 * 512 >> 8 is 40000,
    // which is held at 32767.
    for (std::int64_t i = 0; i < samples; ++i) out[i] = Clamp16((std::int64_t{in[i]} * g) >> 8);
    return n;
}

std::int64_t CWaveFile::CopyFramesToStereo(std::int16_t* out, std::int64_t first, std::int64_t count,
                                           float gain) const {
    if (channels_ == 2) return CopyFrames(out, first, count, gain);
    const std::int64_t n = Available(frames_, first, count);
    const int g = GainFactor(gain);
    // Only mono gets here, so a frame number is also a sample number.
    const Pcm16Ptr in = samples_ + first;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int16_t s = Clamp16((std::int64_t{in[i]} * g) >> 8);
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
    return n;
}

std::int64_t CWaveFile::CopyFramesToMono(std::int16_t* out, std::int64_t first, std::int64_t count, float gain) const {
    if (channels_ == 1) return CopyFrames(out, first, count, gain);
    const std::int64_t n = Available(frames_, first, count);
    const int g = GainFactor(gain);
    const Pcm16Ptr in = samples_ + first * 2;
    for (std::int64_t i = 0; i < n; ++i) {
        // Averaged before the gain, in a type wide enough for the sum: 30000 and 20000 give 25000.
        // The halving rounds toward zero.
        const std::int64_t mid = (std::int64_t{in[2 * i]} + in[2 * i + 1]) / 2;
        out[i] = Clamp16((mid * g) >> 8);
    }
    return n;
}

std::int64_t CWaveFile::AddFrames(std::int32_t* sums, std::int64_t first, std::int64_t count, float gain) const {
    const std::int64_t n = Available(frames_, first, count);
    const int g = GainFactor(gain);
    const Pcm16Ptr in = samples_ + first * channels_;
    if (channels_ == 2) {
        // Left unclamped so that several waves can be mixed before the total is limited: two
        // samples of 30000 add up to 60000.
        for (std::int64_t i = 0; i < 2 * n; ++i) sums[i] += static_cast<std::int32_t>((std::int64_t{in[i]} * g) >> 8);
    } else {
        for (std::int64_t i = 0; i < n; ++i) {
            const auto s = static_cast<std::int32_t>((std::int64_t{in[i]} * g) >> 8);
            sums[2 * i] += s;
            sums[2 * i + 1] += s;
        }
    }
    return n;
}

void AppendWaveHeader(std::vector<unsigned char>& out, std::uint32_t dataBytes, int channels, int rate) {
    unsigned char header[kWavHeaderBytes];
    PutWavHeader(header, channels, static_cast<std::uint32_t>(rate), dataBytes);
    out.insert(out.end(), header, header + kWavHeaderBytes);
}

}  // namespace kv::waveeditor
