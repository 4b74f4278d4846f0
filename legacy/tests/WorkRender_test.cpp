#include "legacy/engine/WorkRender.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "legacy/engine/WavHeader.h"
#include "legacy/tests/EngineRig.h"
#include "testing/TempFolder.h"

using namespace kv::legacy;

namespace {

std::string WavImage(const std::vector<std::int16_t>& s) {
    std::string out = WavHeader(1, static_cast<std::uint32_t>(s.size() * 2));
    out.append(reinterpret_cast<const char*>(s.data()), s.size() * 2);
    return out;
}

std::string WorkSlurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::int16_t> SampleRamp(std::size_t n) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(1000 + (i % 1000));
    return s;
}

}  // namespace

TEST(WorkRender, PitchHalvesOrDoublesTheLength) {
    const auto in = SampleRamp(10000);
    struct Case {
        int pitch;
        bool reverse;
        std::size_t limit, length;
    };
    const Case cases[] = {
        {0, false, 75600, 10000},   {12, false, 75600, 5000},
        {-12, false, 75600, 20000}, {-12, false, 15000, 15000},  // cut at the limit
        {24, false, 75600, 5000},                                // held to an octave
        {0, true, 75600, 10000},
    };
    for (const Case& c : cases) {
        const auto out = PitchInstrument(in, c.pitch, c.reverse, c.limit);
        ASSERT_EQ(out.size(), c.length) << c.pitch;
        EXPECT_EQ(out[0], c.reverse ? in.back() : in[0]) << c.pitch;
    }
    const auto up = PitchInstrument(in, 12, false, 75600);
    EXPECT_EQ(up[1], in[2]);
}

TEST(WorkRender, PadToWholeSixteenthsWithFade) {
    const int s = 4725;
    struct Case {
        std::size_t in, out;
    };
    const Case cases[] = {{s + s / 2, 2u * s}, {2u * s, 3u * s}, {1, static_cast<std::size_t>(s)}, {20u * s, 16u * s}};
    for (const Case& c : cases) {
        std::vector<std::int16_t> v(c.in, 12800);
        PadToSixteenths(v, s);
        ASSERT_EQ(v.size(), c.out) << c.in;
        if (c.in < c.out) {
            EXPECT_EQ(v[c.in - 1], 0) << c.in;
            EXPECT_EQ(v[c.in], 0) << c.in;
            EXPECT_EQ(v.back(), 0) << c.in;
        }
    }
    std::vector<std::int16_t> v(3 * s / 2, 12800);
    PadToSixteenths(v, s);
    const std::size_t end = 3 * s / 2;
    EXPECT_EQ(v[end - 128], 12700);  // j = 127: 127/128
    EXPECT_EQ(v[end - 2], 100);      // j = 1
    EXPECT_EQ(v[end - 129], 12800);
}

TEST(WorkRender, RendersFilesSlicesAndInstruments) {
    kv::test::TempFolder dir;
    test::EngineRig rig(dir.Path() / "cache");
    Engine& e = *rig.engine;
    EXPECT_EQ(e.WavToTemp("x.wav", "y.tmp", 0, 0, 0, 0, 0), 0);  // before Init: nothing, 0
    e.Init();
    const auto sound = SampleRamp(6000);
    const std::string wav = WavImage(sound);
    const auto src = dir.Path() / "in.wav";
    std::ofstream(src, std::ios::binary) << wav;

    // Plain, headerless by default; KonvertMode 4 adds the WAV header.
    const auto plain = dir.Path() / "plain.tmp";
    ASSERT_EQ(e.WavToTemp(src.c_str(), plain.c_str(), 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(WorkSlurp(plain), wav.substr(44));
    e.Effect("KonvertMode", 4);
    ASSERT_EQ(e.WavToTemp(src.c_str(), plain.c_str(), 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(WorkSlurp(plain), wav);
    e.Effect("KonvertMode", 0);
    EXPECT_EQ(e.WavToTemp((dir.Path() / "missing.wav").c_str(), plain.c_str(), 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(e.WavToTemp("", plain.c_str(), 0, 0, 0, 0, 0), 0);

    // An archive slice: two renders of the same slice copy it once.
    const auto archive = dir.Path() / "archive.bin";
    std::ofstream(archive, std::ios::binary) << std::string(1000, 'x') << wav << "tail";
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto len = static_cast<std::int32_t>(wav.size());
    ASSERT_EQ(e.WavToTemp("", plain.c_str(), 0, fd, 1000, len, 0), 0);
    ASSERT_EQ(e.WavToTemp("", plain.c_str(), 0, fd, 1000, len, 0), 0);
    EXPECT_EQ(e.SliceCopies(), 1);
    EXPECT_EQ(WorkSlurp(plain), wav.substr(44));
    EXPECT_EQ(e.WavToTemp("", plain.c_str(), 0, fd, 1000, len * 2, 0), 1);  // past the file's end
    ::close(fd);

    // Instrument 3 (track 2) an octave up, reversed, padded.
    e.Drum("DrumPitch", 12, 2);
    e.Drum("Reverse", 1, 2);
    ASSERT_EQ(e.WavToTemp(src.c_str(), "", 3, 0, 0, 0, 1), 0);
    const std::string work = WorkSlurp(e.InstrumentPath(2));
    EXPECT_EQ(work.size(), 2u * 4725);  // 3000 samples padded to one sixteenth
    std::int16_t first = 0;
    std::memcpy(&first, work.data(), 2);
    EXPECT_EQ(first, sound.back());
    EXPECT_EQ(e.WavToTemp(src.c_str(), "", 17, 0, 0, 0, 0), 1);  // no such instrument
    e.End();
}

TEST(WorkRender, GrooveMappingAtItsEnds) {
    GrooveSettings g;
    const EffectCoefficients low = GrooveCoefficients(g, 75600);
    EXPECT_EQ(low.smoothLength, 250);  // 1.3^3 x 113.79...
    EXPECT_EQ(low.echoDelay, 75600 / 64);
    EXPECT_EQ(low.echoFeedback, 0);
    EXPECT_EQ(low.echoLevel, 249);
    EXPECT_EQ(low.curveMix, 0);
    g.effects = {32767, 32767, 32767, 32767, 32767};
    const EffectCoefficients high = GrooveCoefficients(g, 75600);
    EXPECT_EQ(high.smoothLength, 1);
    EXPECT_EQ(high.smoothGain, 16384);
    EXPECT_EQ(high.echoDelay, 37750);
    EXPECT_EQ(high.echoFeedback, 988);
    EXPECT_EQ(high.curveMix, 471);
    EXPECT_EQ(high.volumeOn, 0);
    EXPECT_EQ(high.robotOn, 0);
}
