#include "modules/audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ZrkArchive.h"

namespace kv::audio {

namespace {

constexpr float kPcmScale = 1.0f / 32768.0f;

std::uint32_t ReadLe32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadLe16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
void PutLe32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutLe16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    return static_cast<bool>(in);
}

bool ReadRange(std::ifstream& in, std::int64_t offset, std::int64_t length, std::vector<std::uint8_t>& out) {
    if (offset < 0 || length <= 0) return false;
    // Values from a mix file are checked against the file before anything is
    // allocated for them.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::int64_t size = static_cast<std::int64_t>(in.tellg());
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
    auto sound = std::make_shared<Sound>();
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    sound->frames_ = static_cast<std::int64_t>(frames);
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
    sound->data_.assign(data_.size(), 0.0f);
    for (std::int64_t i = 0; i < frames_; ++i) {
        const std::int64_t j = frames_ - 1 - i;
        sound->data_[2 * i] = data_[2 * j];
        sound->data_[2 * i + 1] = data_[2 * j + 1];
    }
    return sound;
}

std::shared_ptr<const Sound> LoadWavSound(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() < 12) return nullptr;
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return nullptr;
    int channels = 0, bits = 0, tag = 0;
    const unsigned char* data = nullptr;
    std::size_t dataBytes = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const std::size_t size = ReadLe32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t avail = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            tag = ReadLe16(chunk + 8);
            channels = ReadLe16(chunk + 10);
            bits = ReadLe16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataBytes = std::min(size, avail);  // a cut file plays what it holds
            break;
        }
        if (size > avail) break;
        pos = body + size + (size & 1);
    }
    if (tag != 1 || bits != 16 || (channels != 1 && channels != 2) || data == nullptr) return nullptr;
    const std::size_t samples = dataBytes / 2 / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
    std::vector<std::int16_t> pcm(samples);
    for (std::size_t i = 0; i < samples; ++i) pcm[i] = static_cast<std::int16_t>(ReadLe16(data + 2 * i));
    return Sound::FromPcm16(pcm, channels);
}

std::shared_ptr<const Sound> LoadPackedSound(const std::string& path, std::int64_t leftOffset, std::int64_t leftLength,
                                             std::int64_t rightOffset, std::int64_t rightLength,
                                             std::int64_t maxFrames) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> left, right;
    if (!ReadRange(in, leftOffset, leftLength, left)) return nullptr;
    if (rightLength != 0 && !ReadRange(in, rightOffset, rightLength, right)) return nullptr;
    // Archive chunks use the archive's wider code set: read them as the bridge does.
    const std::int32_t samples = legacy::ZrkArchiveSamples(left);
    if (samples < 0) return nullptr;
    // The stored length is only a bound: the chunk's own sample count is the truth.
    std::int64_t frames = samples;
    if (maxFrames > 0) frames = std::min(frames, maxFrames);
    const int channels = right.empty() ? 1 : 2;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    if (legacy::ZrkDecodeArchive(left, right, pcm) < 0) return nullptr;
    return Sound::FromPcm16(pcm, channels);
}

WavWriter::WavWriter(std::string path) : path_(std::move(path)), tempPath_(path_ + ".part") {}

WavWriter::~WavWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::remove(tempPath_.c_str());
    }
}

bool WavWriter::Open() {
    file_ = std::fopen(tempPath_.c_str(), "wb");
    if (file_ == nullptr) return false;
    unsigned char header[44] = {};
    failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
    return !failed_;
}

bool WavWriter::Write(std::span<const std::int16_t> interleaved) {
    if (file_ == nullptr || failed_) return false;
    // The file is little-endian, as is every machine this builds for.
    const std::size_t n = std::fwrite(interleaved.data(), sizeof(std::int16_t), interleaved.size(), file_);
    dataBytes_ += n * sizeof(std::int16_t);
    failed_ = n != interleaved.size();
    return !failed_;
}

bool WavWriter::Close() {
    if (file_ == nullptr) return false;
    constexpr std::uint32_t kMaxData = 0xFFFFFFFFu - 36;
    const std::uint32_t data = dataBytes_ > kMaxData ? kMaxData : static_cast<std::uint32_t>(dataBytes_);
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    PutLe32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, 2);
    PutLe32(h + 24, 44100);
    PutLe32(h + 28, 44100 * 4);
    PutLe16(h + 32, 4);
    PutLe16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutLe32(h + 40, data);
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, 44, file_) == 44;
    ok = std::fflush(file_) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) ok = std::rename(tempPath_.c_str(), path_.c_str()) == 0;
    if (!ok) std::remove(tempPath_.c_str());
    return ok;
}

void FloatToPcm16(const float* in, std::int16_t* out, std::size_t samples) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Clamp, round to nearest even (the default rounding), pack four at a time.
    const __m128 scale = _mm_set1_ps(32768.0f), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    for (; i + 8 <= samples; i += 8) {
        const __m128 a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(in + i), scale), lo), hi);
        const __m128 b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(in + i + 4), scale), lo), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
#endif
    for (; i < samples; ++i) {
        float v = in[i] * 32768.0f;
        v = v < -32768.0f ? -32768.0f : (v > 32767.0f ? 32767.0f : v);
        out[i] = static_cast<std::int16_t>(std::lrintf(v));
    }
}

}  // namespace kv::audio
