/*
 * Builds float stereo sounds out of 16-bit samples, from memory, a WAV file or a packed archive
 * chunk, and converts float frames back to 16 bits. Both loaders check their input first and end
 * in a FromPcm16 overload, where the channel count is tested, the samples are scaled and mono is
 * spread to both sides. A sound is filled while still private to its builder and handed out as a
 * pointer to const. Failure is a null pointer throughout.
 */
#include "modules/audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "legacy/codec/ZrkArchive.h"

namespace kv::audio {

namespace {

// A power of two, so scaling is exact: -32768 becomes -1.0, 32767 becomes just under 1.0, and
// multiplying by 32768 gives the same integer back.
constexpr float kPcmScale = 1.0f / 32768.0f;
// Longest WAV sound the engine plays: an hour (it holds sounds as float
// frames, eight bytes a frame).
constexpr std::uint64_t kMaxWavFrames = std::uint64_t{44100} * 60 * 60;
// Four bytes make one 16-bit stereo frame: 158,760,000 frames come to 635,040,000.
constexpr kv::WavLimits kWavLimits{kMaxWavFrames * 4, false, false};

// Fills out with exactly length bytes from offset, or answers false when the range is empty,
// negative or not wholly inside the file.
bool ReadRange(std::ifstream& in, std::int64_t offset, std::int64_t length, std::vector<std::uint8_t>& out) {
    if (offset < 0 || length <= 0) return false;
    // Values from a mix file are checked against the file before anything is
    // allocated for them.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::int64_t size = static_cast<std::int64_t>(in.tellg());
    // Compared by subtraction because offset + length could overflow. With size 1000 and offset
    // 900, a length of 100 passes and 101 is refused.
    if (size < 0 || offset > size || length > size - offset) return false;
    in.clear();
    in.seekg(offset);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(out.data()), length);
    return static_cast<bool>(in);
}

}  // namespace

std::shared_ptr<const Sound> Sound::FromPcm16(std::span<const std::int16_t> samples, int channels) {
    if (channels != 1 && channels != 2) return nullptr;
    // The division drops an incomplete last frame (5 stereo samples give 2 frames); the check
    // above keeps it from dividing by zero.
    return FromPcm16(samples.data(), samples.size() / static_cast<std::size_t>(channels), channels);
}

std::shared_ptr<const Sound> Sound::FromPcm16(kv::Pcm16Ptr samples, std::size_t frames, int channels) {
    if (channels != 1 && channels != 2) return nullptr;
    auto sound = std::make_shared<Sound>();
    sound->frames_ = static_cast<std::int64_t>(frames);
    // Zero filling makes the guard frames silent, as the loops below write only the real ones: 100
    // frames take 208 floats.
    sound->data_.assign((frames + kGuardFrames) * 2, 0.0f);
    float* d = sound->data_.data();
    if (channels == 2) {
        for (std::size_t i = 0; i < frames * 2; ++i) d[i] = samples[i] * kPcmScale;
    } else {
        for (std::size_t i = 0; i < frames; ++i) d[2 * i] = d[2 * i + 1] = samples[i] * kPcmScale;
    }
    return sound;
}

std::shared_ptr<const Sound> Sound::FromChannels(std::span<const std::int16_t> left,
                                                 std::span<const std::int16_t> right) {
    if (right.empty()) return FromPcm16(left, 1);
    auto sound = std::make_shared<Sound>();
    // Channels of unequal length are cut to the shorter: 1000 left and 990 right samples give 990
    // frames.
    const std::size_t frames = std::min(left.size(), right.size());
    sound->frames_ = static_cast<std::int64_t>(frames);
    sound->data_.assign((frames + kGuardFrames) * 2, 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        sound->data_[2 * i] = left[i] * kPcmScale;
        sound->data_[2 * i + 1] = right[i] * kPcmScale;
    }
    return sound;
}

std::shared_ptr<const Sound> Sound::Reversed() const {
    auto sound = std::make_shared<Sound>();
    sound->frames_ = frames_;
    // The size includes the guard frames, which stay silent at the end; only the real frames swap
    // places, each keeping its left and right order.
    sound->data_.assign(data_.size(), 0.0f);
    for (std::int64_t i = 0; i < frames_; ++i) {
        const std::int64_t j = frames_ - 1 - i;
        sound->data_[2 * i] = data_[2 * j];
        sound->data_[2 * i + 1] = data_[2 * j + 1];
    }
    return sound;
}

std::shared_ptr<const Sound> LoadWavSound(const std::string& path) {
    kv::MappedWav wav;
    const kv::WavStatus status = wav.Open(path, kWavLimits);
    if (status != kv::WavStatus::Ok) {
        if (status == kv::WavStatus::TooLong) std::fprintf(stderr, "audio: %s\n", wav.Error().c_str());
        return nullptr;
    }
    // Converted straight from the mapping: no copy of the file on the way.
    return Sound::FromPcm16(wav.Samples(), static_cast<std::size_t>(wav.Frames()), wav.Format().channels);
}

std::shared_ptr<const Sound> LoadPackedSound(const std::string& path, std::int64_t leftOffset, std::int64_t leftLength,
                                             std::int64_t rightOffset, std::int64_t rightLength,
                                             std::int64_t maxFrames) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> left, right;
    if (!ReadRange(in, leftOffset, leftLength, left)) return nullptr;
    // A right length of 0 means mono; a negative one goes to ReadRange, which refuses it.
    if (rightLength != 0 && !ReadRange(in, rightOffset, rightLength, right)) return nullptr;
    // Archive chunks use the archive's wider code set: read them as the bridge does.
    const std::int32_t samples = kv::legacy::ZrkArchiveSamples(left);
    if (samples < 0) return nullptr;
    // The stored length is only a bound: the chunk's own sample count is the truth.
    std::int64_t frames = samples;
    // With 1000 samples in the chunk, a maxFrames of 800 gives 800 frames, while 0 leaves all
    // 1000.
    if (maxFrames > 0) frames = std::min(frames, maxFrames);
    const int channels = right.empty() ? 1 : 2;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    if (kv::legacy::ZrkDecodeArchive(left, right, pcm) < 0) return nullptr;
    return Sound::FromPcm16(pcm, channels);
}

void FloatToPcm16(const float* in, std::int16_t* out, std::size_t samples) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Clamp, round to nearest even (the default rounding), pack four at a time.
    const __m128 scale = _mm_set1_ps(32768.0f), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    // Whole groups of eight only: of 20 samples, 16 are done here and the loop below finishes 4.
    for (; i + 8 <= samples; i += 8) {
        // The clamp has to come before the integer conversion, which turns a float beyond the
        // 32-bit range into the most negative integer, so a loud positive peak would flip sign.
        const __m128 a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(in + i), scale), lo), hi);
        const __m128 b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(in + i + 4), scale), lo), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
#endif
    for (; i < samples; ++i) {
        float v = in[i] * 32768.0f;
        v = v < -32768.0f ? -32768.0f : (v > 32767.0f ? 32767.0f : v);
        // lrintf also rounds to nearest even by default, so the tail matches the vector part: 2.5
        // gives 2 and 3.5 gives 4.
        out[i] = static_cast<std::int16_t>(std::lrintf(v));
    }
}

}  // namespace kv::audio
