// WAV files of the common encodings, rates and channel counts brought to the
// working format on import, and the files refused with a reason.
#include "common/WavImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv {
namespace {

// Describes one input file to build. The values go into the header as they are, so that files to
// be refused can be described as well.
struct Source {
    const char* what;
    std::uint16_t tag;  // 1 PCM, 3 float, 0xFFFE extensible (then sub is the encoding)
    std::uint16_t sub;
    std::uint16_t bits;
    std::uint32_t rate;
    std::uint16_t channels;
};

// Half a second of a 1 kHz sine at half scale, the same on every channel.
std::vector<std::uint8_t> SineWav(const Source& s) {
    // A block is one sample for every channel: 24-bit stereo takes 3 * 2 = 6 bytes.
    const std::uint16_t bytes = s.bits / 8, block = std::uint16_t(bytes * s.channels);
    const std::uint32_t frames = s.rate / 2;
    test::WavBytes w;
    w.Riff();
    if (s.tag == 0xFFFE) {
        // The extensible form has a 40-byte format chunk: the 16 bytes common to all forms, a
        // 2-byte size, and the 22 bytes which that size announces.
        w.Id("fmt ").U32(40).U16(s.tag).U16(s.channels).U32(s.rate).U32(s.rate * block).U16(block).U16(s.bits);
        // The 22 bytes are the valid bits (2), the speaker mask (4) and a sub-format (16) that
        // starts with the encoding tag. Mask 4 is the front centre speaker for mono, and 3 is
        // front left and right.
        w.U16(22).U16(s.bits).U32(s.channels == 1 ? 4 : 3).U16(s.sub).Raw(14);
    } else {
        w.Fmt(s.tag, s.channels, s.rate, s.bits, block);
    }
    // The size stands before the samples, which works because the number of frames is fixed
    // beforehand.
    w.Id("data").U32(frames * block);
    const std::uint16_t encoding = s.tag == 0xFFFE ? s.sub : s.tag;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * M_PI * 1000.0 * i / s.rate);
        for (int c = 0; c < s.channels; ++c) {
            // Tested before the bit counts, because float samples have 32 bits too and would
            // otherwise be written as integers.
            if (encoding == 3) {
                const float f = float(v);
                std::uint32_t raw;
                std::memcpy(&raw, &f, 4);
                w.U32(raw);
            } else if (s.bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so the half-scale sine runs
                // from 64 to 192. The wider integer forms are signed.
                w.Raw(1, std::uint8_t(std::lround(128 + v * 128)));
            } else if (s.bits == 16) {
                w.U16(std::uint16_t(std::int16_t(std::lround(v * 32767))));
            } else if (s.bits == 24) {
                const std::int32_t x = std::int32_t(std::lround(v * 8388607));
                // The low byte goes first: 0x012345 is written as 45 23 01.
                w.Raw(1, std::uint8_t(x)).Raw(1, std::uint8_t(x >> 8)).Raw(1, std::uint8_t(x >> 16));
            } else {
                w.U32(std::uint32_t(std::int32_t(std::lround(v * 2147483647.0))));
            }
        }
    }
    return w.Done();
}

std::string Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // converter opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

TEST(WavImport, CommonEncodingsRatesAndChannelsBecomeTheWorkingFormat) {
    const Source sources[] = {
        {"8-bit 22.05 kHz mono", 1, 0, 8, 22050, 1},          {"16-bit 48 kHz stereo", 1, 0, 16, 48000, 2},
        {"16-bit 22.05 kHz mono", 1, 0, 16, 22050, 1},        {"24-bit 96 kHz stereo", 1, 0, 24, 96000, 2},
        {"32-bit 44.1 kHz mono", 1, 0, 32, 44100, 1},         {"float 44.1 kHz stereo", 3, 0, 32, 44100, 2},
        {"extensible float 48 kHz", 0xFFFE, 3, 32, 48000, 2}, {"extensible 24-bit 8 kHz", 0xFFFE, 1, 24, 8000, 1},
    };
    test::TempFolder dir{"wav-import"};
    for (const Source& s : sources) {
        // The file names are the same for every source, so from the second one on the conversion
        // also has to replace an existing output.
        const std::string in = Write(dir.File("in.wav"), SineWav(s)), out = dir.File("out.wav");
        const WavImportResult r = ConvertToWorkingFormat(in, out, 1u << 30);
        ASSERT_EQ(r.status, WavImportStatus::Converted) << s.what << ": " << r.why;
        MappedWav wav;
        ASSERT_EQ(wav.Open(out, WavLimits{.maxDataBytes = 1u << 30}), WavStatus::Ok) << s.what << wav.Error();
        EXPECT_EQ(wav.Format().sampleRate, 44100u) << s.what;
        EXPECT_EQ(wav.Format().channels, s.channels) << s.what;
        // Half a second, give or take the converter's edges.
        EXPECT_NEAR(double(wav.Frames()), 22050.0, 100.0) << s.what;
        int peak = 0;
        // Samples of all channels lie one after another, so frames times channels counts them all.
        for (std::uint64_t i = 0; i < wav.Frames() * s.channels; ++i)
            peak = std::max(peak, std::abs(int(wav.Samples()[std::ptrdiff_t(i)])));
        // Half of the 16-bit full scale of 32768 is 16384. The margin, under 4 percent, leaves
        // room for resampling and rounding but not for a wrong scale or a misread encoding.
        EXPECT_NEAR(peak, 16384, 600) << s.what;
    }
}

TEST(WavImport, TheWorkingFormatIsLeftAsItIsAndOthersAreRefusedWithAReason) {
    test::TempFolder dir{"wav-import"};
    const std::string out = dir.File("out.wav");
    const std::string working = Write(dir.File("working.wav"), SineWav({"", 1, 0, 16, 44100, 2}));
    // 16-bit stereo at 44100 Hz needs no conversion, so no output is written and the caller goes
    // on with the input file.
    EXPECT_EQ(ConvertToWorkingFormat(working, out, 1u << 30).status, WavImportStatus::Working);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Each of these differs from a plain 16-bit mono file at 44100 Hz in one property: sample
    // size, channel count, encoding tag or rate.
    const Source refused[] = {
        {"12-bit", 1, 0, 12, 44100, 1},
        {"three channels", 1, 0, 16, 44100, 3},
        {"ADPCM", 2, 0, 16, 44100, 1},
        {"1 kHz", 1, 0, 16, 1000, 1},
    };
    for (const Source& s : refused) {
        const std::string in = Write(dir.File("in.wav"), SineWav(s));
        const WavImportResult r = ConvertToWorkingFormat(in, out, 1u << 30);
        EXPECT_EQ(r.status, WavImportStatus::Refused) << s.what;
        EXPECT_FALSE(r.why.empty()) << s.what;
        // A refusal must leave no output behind, not even a partial one.
        EXPECT_FALSE(std::filesystem::exists(out)) << s.what;
    }
    // Two bytes are too short even for a RIFF header; such a file is refused with a reason like
    // the others.
    const WavImportResult text = ConvertToWorkingFormat(Write(dir.File("text.wav"), {'h', 'i'}), out, 1u << 30);
    EXPECT_EQ(text.status, WavImportStatus::Refused);
    EXPECT_FALSE(text.why.empty());
}

}  // namespace
}  // namespace kv
