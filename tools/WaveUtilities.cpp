/*
 * Reads 16-bit wave files through a mapped view, transforms whole frames, and writes the result
 * with a WAV writer. Inputs are opened and checked before an output is begun, and the first
 * nonzero code from a step ends the call. Joining works in pieces, while the other transforms hold
 * all their samples in memory. The tempo guess stands apart: it looks only at the file's size and
 * never at its contents.
 */
#include "tools/WaveUtilities.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

#include "common/WavFile.h"

namespace kv::tools {

namespace {

// Inputs as long as the 32-bit size fields can declare.
constexpr std::uint64_t kMostData = WavWriter::kMaxDeclaredData;

// Opens a 16-bit PCM input; 0 when it is one, else the result code.
int32_t OpenInput(const std::string& path, MappedWav& wav) {
    // The size is checked before the header is parsed, so a file shorter than a header gets its
    // own code instead of the format error.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return kWaveCannotOpen;
    if (st.st_size < std::int64_t(kWavHeaderBytes)) return kWaveTooShort;
    WavLimits limits;
    limits.maxDataBytes = kMostData;
    switch (wav.Open(path, limits)) {
        case WavStatus::Ok:
            return 0;
        case WavStatus::CannotOpen:
            return kWaveCannotOpen;
        default:
            return kWaveNotPcm16;
    }
}

// Gives an interleaved copy, frames times channels long, that callers can change without touching
// the mapped file.
std::vector<std::int16_t> Samples(const MappedWav& wav) {
    std::vector<std::int16_t> s(std::size_t(wav.Frames()) * wav.Format().channels);
    wav.Samples().CopyTo(s.data(), s.size());
    return s;
}

// Closing counts as part of the write, so a failure there is reported like any other.
int32_t Write(const std::string& path, int channels, std::uint32_t rate, std::span<const std::int16_t> samples) {
    WavWriter writer(path, channels, rate);
    if (!writer.Open() || !writer.Write(samples) || !writer.Close()) return kWaveCannotCreate;
    return 0;
}

}  // namespace

int32_t Mono2Stereo(const std::string& left, const std::string& right, const std::string& out) {
    MappedWav l, r;
    if (int32_t rc = OpenInput(left, l)) return rc;
    if (int32_t rc = OpenInput(right, r)) return rc;
    if (l.Format().channels != 1 || r.Format().channels != 1) return kWaveNotPcm16;
    const std::size_t frames = std::size_t(l.Frames());
    const std::size_t rightFrames = std::min(frames, std::size_t(r.Frames()));
    // Joined a piece at a time: the file is written as it is made, not
    // after a whole second copy of it in memory.
    constexpr std::size_t kPiece = 16384;
    std::vector<std::int16_t> leftPiece(kPiece), rightPiece(kPiece), stereo(2 * kPiece);
    WavWriter writer(out, 2, l.Format().sampleRate);
    if (!writer.Open()) return kWaveCannotCreate;
    for (std::size_t at = 0; at < frames; at += kPiece) {
        const std::size_t n = std::min(kPiece, frames - at);
        // With 40000 left and 20000 right frames, the second piece takes 3616 from the right and
        // the third none. The test comes first because the unsigned subtraction would wrap once
        // the right file has ended.
        const std::size_t fromRight = at < rightFrames ? std::min(n, rightFrames - at) : 0;
        (l.Samples() + std::ptrdiff_t(at)).CopyTo(leftPiece.data(), n);
        (r.Samples() + std::ptrdiff_t(at)).CopyTo(rightPiece.data(), fromRight);
        // The buffer still holds the previous piece, so its unused tail must be cleared or old
        // sound would repeat.
        std::fill(rightPiece.begin() + std::ptrdiff_t(fromRight), rightPiece.begin() + std::ptrdiff_t(n),
                  std::int16_t{0});
        for (std::size_t i = 0; i < n; ++i) {
            stereo[2 * i] = leftPiece[i];
            stereo[2 * i + 1] = rightPiece[i];
        }
        if (!writer.Write(std::span<const std::int16_t>(stereo.data(), 2 * n))) return kWaveCannotCreate;
    }
    return writer.Close() ? 0 : kWaveCannotCreate;
}

int32_t Raw2Wav(const std::string& raw, const std::string& templateWav) {
    MappedWav t;
    if (int32_t rc = OpenInput(templateWav, t)) return rc;
    std::ifstream file(raw, std::ios::binary);
    if (!file) return kWaveCannotOpen;
    // The raw file is read completely before writing, because the output goes to the same path.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    file.close();
    // This makes a second run harmless: a file already converted is not given another header.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return kWaveDoneMinusOne;
    const std::size_t frameBytes = 2u * t.Format().channels;
    // Dividing first drops a partial frame: 1003 bytes in stereo give 250 frames, or 500 samples,
    // and the last 3 bytes are left out.
    std::vector<std::int16_t> samples(bytes.size() / frameBytes * t.Format().channels);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    if (int32_t rc = Write(raw, t.Format().channels, t.Format().sampleRate, samples)) return rc;
    return kWaveDoneMinusOne;
}

int32_t Reverse(const std::string& in, const std::string& out) {
    MappedWav w;
    if (int32_t rc = OpenInput(in, w)) return rc;
    const int channels = w.Format().channels;
    std::vector<std::int16_t> s = Samples(w);
    const std::size_t frames = s.size() / std::size_t(channels);
    // Swaps frames from the outside in. Of 5 frames, 0 and 4 then 1 and 3 change places, and the
    // middle one stays.
    for (std::size_t i = 0; i < frames / 2; ++i)
        std::swap_ranges(s.begin() + std::ptrdiff_t(i * channels), s.begin() + std::ptrdiff_t((i + 1) * channels),
                         s.begin() + std::ptrdiff_t((frames - 1 - i) * channels));
    if (int32_t rc = Write(out, channels, w.Format().sampleRate, s)) return rc;
    return kWaveDoneMinusOne;
}

int32_t PitchWaveFile(const std::string& in, const std::string& out, float factor) {
    // Written as a negated test so that NaN also becomes 0.02.
    if (!(factor >= 0.02f)) factor = 0.02f;
    MappedWav w;
    if (int32_t rc = OpenInput(in, w)) return rc;
    const std::size_t channels = w.Format().channels;
    const std::vector<std::int16_t> s = Samples(w);
    const std::size_t frames = s.size() / channels;
    const double outFrames = std::trunc(double(frames) / double(factor));
    // Checked in floating point, before the count is converted to an integer and memory is
    // claimed.
    if (outFrames * double(channels) * 2 > double(kMostData)) return kWaveCannotCreate;
    // Frames the loop does not reach stay silent: 4 frames at factor 0.5 make 8, of which the last
    // 2 remain zero.
    std::vector<std::int16_t> o(std::size_t(outFrames) * channels, 0);
    // 16.16 fixed point: p the input frame, f the fraction towards the next.
    const auto step = std::uint64_t(double(factor) * 65536.0 + 0.5);
    std::uint64_t p = 0, f = 0;
    // Interpolation needs a following frame, so the loop stops at the last one; comparing p + 1
    // also works when there are no frames.
    for (std::size_t j = 0; j < std::size_t(outFrames) && p + 1 < frames; ++j) {
        for (std::size_t c = 0; c < channels; ++c) {
            const std::int64_t a = s[p * channels + c], b = s[(p + 1) * channels + c];
            // The two weights add up to 65536, so the result stays within 16 bits: 100 and 200 at
            // f = 32768 give 150.
            o[j * channels + c] = std::int16_t((b * std::int64_t(f) + a * (65536 - std::int64_t(f))) >> 16);
        }
        // At factor 1.5 the step is 98304, so p runs 0, 1, 3 while f runs 0, 32768, 0.
        f += step;
        p += f >> 16;
        f &= 0xFFFF;
    }
    return Write(out, int(channels), w.Format().sampleRate, o);
}

int32_t GetBpm(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 120;
    // The count starts at 64 times the stereo frames, and each halving below doubles the tempo. A
    // 2-second loop has 352800 data bytes, giving 5644800; the seventh pass divides by 88200 and
    // finds 120.
    std::int64_t length = (std::int64_t(st.st_size) - 44) * 16;
    std::int64_t tempo = 0;
    for (;;) {
        const double quotient = length == 0 ? 44100.0 : 44100.0 / double(length);
        tempo = std::int64_t(std::trunc(quotient * 240 + 0.45));
        length /= 2;
        if (tempo >= 81) break;
        // Ends the search for a file below 44 bytes, whose negative length can never give a tempo
        // of 81.
        if (length <= 100) return 81;
    }
    // Very short files and rounding can pass 160, so the result is capped.
    return int32_t(std::min<std::int64_t>(tempo, 160));
}

}  // namespace kv::tools
