/*
 * Feeds small wave files built in memory to fnConvert22KTo44K and compares the files it writes
 * byte for byte. One table holds sources that must convert, the other holds calls that must answer
 * 0 and leave an existing target as it was. Both source and expected file come from Pcm16, so a
 * case differs just in its samples, rate or header.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "mixtools/Mixpack.h"
#include "mixtools/tests/MixFixtures.h"
#include "testing/WavBytes.h"

namespace kv::mixtools::test {
namespace {

namespace fs = std::filesystem;
using kv::test::WavBytes;

Bytes Pcm16(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t>& samples,
            std::uint32_t fmtSize = 16) {
    // The frame size is 2 bytes per channel and the data size 2 bytes per sample, counted over all
    // channels.
    return WavBytes()
        .Riff()
        .Fmt(1, channels, rate, 16, static_cast<std::uint16_t>(2 * channels), fmtSize)
        .Id("data")
        .U32(static_cast<std::uint32_t>(samples.size() * 2))
        .Samples(samples)
        .Done();
}

// The 44-byte header the conversion writes, then the samples.
Bytes Expected(std::uint16_t channels, const std::vector<std::int16_t>& samples) {
    return Pcm16(channels, 44100, samples);
}

class Convert : public ToolTest {};

TEST_F(Convert, DoublesEveryFrame) {
    struct Case {
        const char* what;
        Bytes source;
        Bytes result;
    };
    // The mean is rounded toward zero: 300 and -3 give 297 / 2 = 148, -10 and -21 give -15. The
    // sum needs more than 16 bits, as 32767 + 32767 = 65534 must still give 32767. Chunks other
    // than fmt and data do not reach the result.
    const Case cases[] = {
        {"mono: a, (a+b)/2, b, ..., the last frame twice; -3 and 0 give -1", Pcm16(1, 22050, {100, 300, -3, 0}),
         Expected(1, {100, 200, 300, 148, -3, -1, 0, 0})},
        {"stereo: channel by channel", Pcm16(2, 22050, {10, -10, 20, -21}),
         Expected(2, {10, -10, 15, -15, 20, -21, 20, -21})},
        {"3 and 0 give 1; extremes do not wrap", Pcm16(1, 22050, {3, 0, 32767, 32767, -32768, -32768}),
         Expected(1, {3, 1, 0, 16383, 32767, 32767, 32767, 0, -32768, -32768, -32768, -32768})},
        {"an 18-byte fmt chunk", Pcm16(1, 22050, {4, 8}, 18), Expected(1, {4, 6, 8, 8})},
        {"any rate is labelled 44100", Pcm16(1, 48000, {1, 2}), Expected(1, {1, 1, 2, 2})},
        {"a chunk between fmt and data",
         WavBytes().Riff().Fmt(1, 1, 22050, 16, 2).Id("LIST").U32(4).U32(0).Id("data").U32(4).Samples({2, 4}).Done(),
         Expected(1, {2, 3, 4, 4})},
    };
    for (const Case& c : cases) {
        WriteFileBytes(Path("in.wav"), c.source);
        EXPECT_EQ(fnConvert22KTo44K(Path("in.wav").c_str(), Path("out.wav").c_str()), -1) << c.what;
        EXPECT_EQ(ReadFileBytes(Path("out.wav")), c.result) << c.what;
        fs::remove(Path("out.wav"));
    }
}

TEST_F(Convert, FailuresAnswerFalseAndLeaveTheTarget) {
    const Bytes old{'o', 'l', 'd'};
    const Bytes good = Pcm16(1, 22050, {1, 2});
    Bytes shortData = good;
    // The header still announces 4 data bytes, but 3 are left.
    shortData.resize(shortData.size() - 1);
    struct Case {
        const char* what;
        Bytes source;
        std::string sourceName;
        std::string targetName;
    };
    const std::string missingFolder = "none/out.wav";
    // An empty source name means that no source is written.
    const Case cases[] = {
        {"missing source", {}, "", "out.wav"},
        {"upper-case source ending", good, "in.WAV", "out.wav"},
        {"upper-case target ending", good, "in.wav", "out.WAV"},
        {"target folder missing", good, "in.wav", missingFolder},
        {"8-bit source", WavBytes().Riff().Fmt(1, 1, 22050, 8, 1).Id("data").U32(2).Raw(2, 7).Done(), "in.wav",
         "out.wav"},
        {"no samples", Pcm16(1, 22050, {}), "in.wav", "out.wav"},
        {"data cut short", shortData, "in.wav", "out.wav"},
        {"shorter than its header", Bytes(good.begin(), good.begin() + 20), "in.wav", "out.wav"},
        {"not a wave", Bytes(100, 'z'), "in.wav", "out.wav"},
    };
    for (const Case& c : cases) {
        if (!c.sourceName.empty()) WriteFileBytes(Path(c.sourceName), c.source);
        // Written afresh for each case, so that damage done by one cannot show up in the next.
        WriteFileBytes(Path("out.wav"), old);
        const std::string source = Path(c.sourceName.empty() ? "missing.wav" : c.sourceName);
        EXPECT_EQ(fnConvert22KTo44K(source.c_str(), Path(c.targetName).c_str()), 0) << c.what;
        EXPECT_EQ(ReadFileBytes(Path("out.wav")), old) << c.what;
        EXPECT_FALSE(fs::exists(Path("out.WAV"))) << c.what;
        // Nothing else was written: no temporary stays behind.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_)) ++files;
        // The old target alone, or target and source. A folder made for the missing-folder case
        // would be counted too.
        EXPECT_EQ(files, c.sourceName.empty() ? 1u : 2u) << c.what;
        // Keeps the count right: in.WAV left behind would make three files in the next case.
        if (!c.sourceName.empty()) fs::remove(Path(c.sourceName));
    }
    // A null source name is answered like any other failure.
    EXPECT_EQ(fnConvert22KTo44K(nullptr, Path("out.wav").c_str()), 0);
}

}  // namespace
}  // namespace kv::mixtools::test
