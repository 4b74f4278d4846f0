/*
 * Turns a WAV file into 44100 Hz 16-bit by widening its samples to floats block by block, passing
 * them through the resampler and writing what comes out. The source stays mapped for the whole
 * run, so its size costs no heap memory beyond two fixed buffers. All checks on the header and the
 * set-up of the converter come before the output is opened. After the last block the converter
 * must be drained and then the writer closed, in that order, or the end of the sound is lost.
 */
#include "common/WavImport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "common/ByteReader.h"
#include "common/WavFile.h"

namespace kv {
namespace {

constexpr std::uint32_t kWorkingRate = 44100;
constexpr std::uint16_t kPcm = 1;
// Frames converted at a time.
constexpr std::size_t kBlockFrames = 16384;

struct SwrFree {
    // swr_free takes the address of a pointer and sets it to null; here that is the by-value
    // parameter, whose address can be taken.
    void operator()(SwrContext* c) const { swr_free(&c); }
};

// One sample of the data as a float in [-1, 1).
float SampleAt(const unsigned char* p, std::uint16_t encoding, std::uint16_t bits) {
    // Anything but integer PCM is read as a 32-bit float. memcpy is needed because the sample may
    // lie at an unaligned address.
    if (encoding != kPcm) {
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    switch (bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 255 gives 127/128.
            return (float(p[0]) - 128.0f) / 128.0f;
        case 16:
            return float(std::int16_t(LeU16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that the sign lands in bit 31, and
            // the shift back by 8 extends it: FF FF FF becomes 0xFFFFFF00, then -1.
            const std::int32_t v =
                std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24) >> 8;
            return float(v) / 8388608.0f;
        }
        default:
            return float(double(std::int32_t(LeU32(p))) / 2147483648.0);
    }
}

WavImportResult Refused(std::string why) { return {WavImportStatus::Refused, std::move(why)}; }

}  // namespace

WavImportResult ConvertToWorkingFormat(const std::string& source, const std::string& target,
                                       std::uint64_t maxDataBytes) {
    MappedWav in;
    if (in.Open(source, WavLimits{.maxDataBytes = maxDataBytes, .anyEncoding = true}) != WavStatus::Ok)
        return Refused(in.Error());
    const WavLayout& layout = in.Layout();
    const WavFormat& f = layout.format;
    // Tested before the rate and the frame count, so an empty file in the working format is
    // reported as Working, not refused.
    if (layout.encoding == kPcm && f.bitsPerSample == 16 && f.sampleRate == kWorkingRate)
        return {WavImportStatus::Working, {}};
    // The lower limit also bounds how far a block can grow, which outCapacity below relies on.
    if (f.sampleRate < kLowestImportRate || f.sampleRate > kHighestImportRate)
        return Refused("a sample rate of " + std::to_string(f.sampleRate) + " Hz (taken: " +
                       std::to_string(kLowestImportRate) + " to " + std::to_string(kHighestImportRate) + " Hz)");
    if (layout.frames == 0) return Refused("no samples");

    const int channels = f.channels;
    AVChannelLayout channelLayout;
    av_channel_layout_default(&channelLayout, channels);
    SwrContext* raw = nullptr;
    // Both sides use the same channel layout, so channels are never mixed; only the rate and the
    // sample type change.
    if (swr_alloc_set_opts2(&raw, &channelLayout, AV_SAMPLE_FMT_S16, int(kWorkingRate), &channelLayout,
                            AV_SAMPLE_FMT_FLT, int(f.sampleRate), 0, nullptr) < 0 ||
        raw == nullptr)
        return Refused("the rate converter could not be set up");
    std::unique_ptr<SwrContext, SwrFree> swr(raw);
    if (swr_init(swr.get()) < 0) return Refused("the rate converter could not be set up");

    WavWriter out(target, channels, kWorkingRate);
    if (!out.Open()) return Refused("the converted file could not be written");
    // For example, 24-bit stereo has 3 bytes a sample and 6 a frame.
    const std::size_t sampleBytes = f.bitsPerSample / 8, frameBytes = sampleBytes * std::size_t(channels);
    std::vector<float> block(kBlockFrames * std::size_t(channels));
    // Room for a full block at the lowest rate, where it grows most: 16384 * 44100 / 4000 gives
    // 180633 frames, plus 64 spare. Lowering kLowestImportRate enlarges this buffer with it.
    const std::size_t outCapacity = kBlockFrames * kWorkingRate / kLowestImportRate + 64;
    std::vector<std::int16_t> converted(outCapacity * std::size_t(channels));
    const unsigned char* data = in.Data();
    for (std::uint64_t done = 0; done < layout.frames;) {
        // The last block may be short: 40000 frames go in as 16384, 16384 and 7232.
        const std::size_t n = std::size_t(std::min<std::uint64_t>(kBlockFrames, layout.frames - done));
        for (std::size_t i = 0; i < n * std::size_t(channels); ++i)
            block[i] = SampleAt(data + (done * frameBytes) + i * sampleBytes, layout.encoding, f.bitsPerSample);
        // The samples are interleaved, so the converter wants one plane pointer however many
        // channels there are.
        const auto* inPtr = reinterpret_cast<const std::uint8_t*>(block.data());
        auto* outPtr = reinterpret_cast<std::uint8_t*>(converted.data());
        const int got = swr_convert(swr.get(), &outPtr, int(outCapacity), &inPtr, int(n));
        // The sign is tested first, since a negative count cast to size_t would become a huge
        // length. The count is in frames, hence the factor for the channels.
        if (got < 0 || !out.Write({converted.data(), std::size_t(got) * std::size_t(channels)})) {
            out.Abandon();
            return Refused("the samples could not be converted");
        }
        done += n;
    }
    // What the converter still holds.
    for (;;) {
        auto* outPtr = reinterpret_cast<std::uint8_t*>(converted.data());
        // Null input tells the converter to flush; it is called until it returns 0 frames.
        const int got = swr_convert(swr.get(), &outPtr, int(outCapacity), nullptr, 0);
        if (got < 0) {
            out.Abandon();
            return Refused("the samples could not be converted");
        }
        if (got == 0) break;
        if (!out.Write({converted.data(), std::size_t(got) * std::size_t(channels)})) {
            out.Abandon();
            return Refused("the converted file could not be written");
        }
    }
    if (!out.Close()) return Refused("the converted file could not be written");
    return {WavImportStatus::Converted, {}};
}

}  // namespace kv
