// The wave file utilities on small files whose every sample is known.
#include "tools/WaveUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

using namespace kv::tools;

namespace {

using Samples = std::vector<std::int16_t>;

struct Decoded {
    int channels = 0;
    std::uint32_t rate = 0;
    Samples samples;
};

// Gives each test a fresh folder and both ends of a round trip: Make writes known samples, the
// function under test turns that file into another, and Read decodes the result for comparison.
struct WaveFiles : ::testing::Test {
    kv::test::TempFolder temp{"kv-wave"};

    std::string Make(const std::string& name, int channels, const Samples& s, std::uint32_t rate = 44100) {
        const std::string path = temp.File(name);
        kv::WavWriter w(path, channels, rate);
        EXPECT_TRUE(w.Open() && w.Write(s) && w.Close());
        return path;
    }
    Decoded Read(const std::string& path) {
        // Every output has the canonical header.
        const auto bytes = kv::test::ReadFileBytes(path);
        kv::WavLimits limits;
        limits.maxDataBytes = 1 << 20;
        limits.canonicalOnly = true;
        kv::WavLayout layout;
        EXPECT_EQ(kv::ParseWav(bytes.data(), bytes.size(), limits, layout), kv::WavStatus::Ok) << path;
        Decoded d;
        d.channels = layout.format.channels;
        d.rate = layout.format.sampleRate;
        // dataBytes covers all channels, so halving it counts 16-bit samples, not frames: 8 stereo
        // frames are 32 bytes and 16 samples.
        d.samples.resize(std::size_t(layout.dataBytes / 2));
        // Samples start right after the 44-byte header. An empty vector's data() may be null,
        // which memcpy doesn't allow, hence the check.
        if (!d.samples.empty()) std::memcpy(d.samples.data(), bytes.data() + 44, d.samples.size() * 2);
        return d;
    }
};

const Samples kMono = {100, -200, 300, -400, 500, -600, 700, -32768};
// The right channel is the left negated, so swapped or mixed channels show up.
const Samples kStereo = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8};

}  // namespace

TEST_F(WaveFiles, Mono2StereoInterleavesAndPadsAShortRightFile) {
    const std::string left = Make("l.wav", 1, kMono);
    const std::string right = Make("r.wav", 1, {9, 8, 7});
    ASSERT_EQ(Mono2Stereo(left, right, temp.File("s.wav")), 0);
    const Decoded d = Read(temp.File("s.wav"));
    EXPECT_EQ(d.channels, 2);
    // The left file's 8 samples set the length; from the fourth frame on the right side is 0.
    EXPECT_EQ(d.samples, (Samples{100, 9, -200, 8, 300, 7, -400, 0, 500, 0, -600, 0, 700, 0, -32768, 0}));
    // Stereo inputs are refused.
    EXPECT_EQ(Mono2Stereo(Make("st.wav", 2, kStereo), right, temp.File("x.wav")), kWaveNotPcm16);
}

TEST_F(WaveFiles, ReverseTurnsWholeFramesRound) {
    // Reverse reports success as -1, where Mono2Stereo and PitchWaveFile return 0.
    ASSERT_EQ(Reverse(Make("m.wav", 1, kMono), temp.File("rm.wav")), -1);
    EXPECT_EQ(Read(temp.File("rm.wav")).samples, (Samples{-32768, 700, -600, 500, -400, 300, -200, 100}));
    ASSERT_EQ(Reverse(Make("s.wav", 2, kStereo), temp.File("rs.wav")), -1);
    const Decoded d = Read(temp.File("rs.wav"));
    EXPECT_EQ(d.channels, 2);
    // Frames change order but not their insides: the last one, 8 and -8, comes first with its left
    // sample still ahead.
    EXPECT_EQ(d.samples, (Samples{8, -8, 7, -7, 6, -6, 5, -5, 4, -4, 3, -3, 2, -2, 1, -1}));
    // A file of just a header gives just a header.
    ASSERT_EQ(Reverse(Make("e.wav", 1, {}), temp.File("re.wav")), -1);
    EXPECT_EQ(kv::test::ReadFileBytes(temp.File("re.wav")).size(), 44u);
}

TEST_F(WaveFiles, PitchResamplesEachChannel) {
    struct Case {
        const char* name;
        int channels;
        Samples in;
        float factor;
        Samples out;
    };
    // Output frame i is taken at input position i * factor, and the frame count is the input's
    // divided by factor. At 0.5 four frames become eight, and frame 3 falls at 1.5, between 100
    // and 200, giving 150. A position at or past the last input frame gives 0, so 300 never
    // appears and even factor 1 loses its last frame.
    const Case cases[] = {
        // Twice as fast: every other frame.
        {"mono 2", 1, kMono, 2.0f, {100, 300, 500, 700}},
        // Half as fast: frames between are the midpoints.
        {"mono 0.5", 1, {0, 100, 200, 300}, 0.5f, {0, 50, 100, 150, 200, 250, 0, 0}},
        // The channels stay apart.
        {"stereo 2", 2, kStereo, 2.0f, {1, -1, 3, -3, 5, -5, 7, -7}},
        {"stereo 1", 2, {10, -10, 20, -20}, 1.0f, {10, -10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = Make("in.wav", c.channels, c.in);
        ASSERT_EQ(PitchWaveFile(in, temp.File("out.wav"), c.factor), 0);
        const Decoded d = Read(temp.File("out.wav"));
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.samples, c.out);
    }
    // A factor of 0 works as 0.02: fifty times as long.
    ASSERT_EQ(PitchWaveFile(Make("z.wav", 1, kMono), temp.File("z2.wav"), 0.0f), 0);
    EXPECT_EQ(Read(temp.File("z2.wav")).samples.size(), 400u);
}

TEST_F(WaveFiles, Raw2WavGivesRawSamplesTheTemplatesHeader) {
    const std::string raw = temp.File("take.raw");
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kStereo.data()), std::streamsize(kStereo.size() * 2));
        out.put('x');  // half a sample: not a frame
    }
    // The rate differs from Make's default, so finding 22050 in the result shows that the
    // template's header was used.
    const std::string stereoTemplate = Make("t.wav", 2, {0, 0}, 22050);
    ASSERT_EQ(Raw2Wav(raw, stereoTemplate), -1);
    const Decoded d = Read(raw);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.rate, 22050u);
    EXPECT_EQ(d.samples, kStereo);
    // Now that it is a WAV file it stays as it is.
    const auto before = kv::test::ReadFileBytes(raw);
    // The template is mono this time, so a rewritten header would change the bytes.
    ASSERT_EQ(Raw2Wav(raw, Make("m.wav", 1, {0})), -1);
    EXPECT_EQ(kv::test::ReadFileBytes(raw), before);
}

TEST_F(WaveFiles, InputsThatAreNotWholeWavFilesAreRefused) {
    // The inner braces close the stream, so the bytes are written out before the file is read.
    const std::string shortFile = temp.File("short.wav");
    { std::ofstream(shortFile, std::ios::binary) << "RIFF"; }
    std::vector<char> eightBit(44, 0);
    kv::PutWavHeader(reinterpret_cast<unsigned char*>(eightBit.data()), 1, 44100, 0);
    eightBit[34] = 8;  // 8 bits a sample
    const std::string eight = temp.File("eight.wav");
    { std::ofstream(eight, std::ios::binary).write(eightBit.data(), 44); }
    const std::string good = Make("g.wav", 1, kMono);
    EXPECT_EQ(Reverse(temp.File("missing.wav"), temp.File("o.wav")), kWaveCannotOpen);
    EXPECT_EQ(Reverse(shortFile, temp.File("o.wav")), kWaveTooShort);
    EXPECT_EQ(Reverse(eight, temp.File("o.wav")), kWaveNotPcm16);
    EXPECT_EQ(PitchWaveFile(eight, temp.File("o.wav"), 1.0f), kWaveNotPcm16);
    EXPECT_EQ(Mono2Stereo(good, temp.File("missing.wav"), temp.File("o.wav")), kWaveCannotOpen);
    EXPECT_EQ(Reverse(good, temp.File("no/such/folder/o.wav")), kWaveCannotCreate);
    // The refused inputs leave no output behind, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(temp.File("o.wav")));
}

TEST_F(WaveFiles, TempoFromTheLoopsLength) {
    struct Case {
        const char* name;
        std::size_t bytes;  // the file's size
        int bpm;
    };
    // Sizes are a 44-byte header plus 16-bit stereo data at 44100 Hz, 176400 bytes a second.
    // 302400 bytes last 1.714 seconds, four beats at 140; 470400 last 2.667, four beats at 90.
    // Twice the first length still gives 140, not 70.
    const Case cases[] = {
        {"one bar at 140", 302444, 140},    {"two bars at 140", 44 + 2 * 302400, 140},
        {"one bar at 90", 44 + 470400, 90}, {"shorter than a header", 10, 81},
        {"just a header", 44, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp.File("loop.wav");
        // Resizing leaves the header declaring mono with no data, so the expected tempo rests on
        // the file's size. Growing the file adds zeros; a size of 10 cuts into the header.
        std::filesystem::resize_file(Make("loop.wav", 1, {}), c.bytes);
        EXPECT_EQ(GetBpm(path), c.bpm);
    }
    // A missing file gives a usable tempo of 120, not an error code.
    EXPECT_EQ(GetBpm(temp.File("missing.wav")), 120);
}
