// MP3 files through the built-in encoder and the gapless decoder.
#include "tools/Mp3Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/WavFile.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "tools/Recorder.h"

using namespace kv::tools;

namespace {

// Samples are interleaved, and every channel of a frame gets the same value, so a mono and a
// stereo tone have the same number of frames.
std::vector<std::int16_t> Tone(int frames, int channels) {
    std::vector<std::int16_t> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back(std::int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / 44100)));
    return s;
}

// Zero channels mean that the file could not be opened, so the tests check the channels before
// they use the samples.
struct PieceSamples {
    int channels = 0;
    std::vector<std::int16_t> samples;
};
PieceSamples ReadPiece(const std::string& path) {
    kv::MappedWav w;
    kv::WavLimits limits;
    limits.maxDataBytes = 1 << 26;
    limits.canonicalOnly = true;
    PieceSamples d;
    if (w.Open(path, limits) != kv::WavStatus::Ok) return d;
    d.channels = w.Format().channels;
    d.samples.resize(std::size_t(w.Frames()) * std::size_t(d.channels));
    // The samples are copied out because the mapping belongs to w, which ends with this function.
    w.Samples().CopyTo(d.samples.data(), d.samples.size());
    return d;
}

// Each test gets a folder of its own. Within a test the rounds for one and two channels reuse the
// same names and overwrite the files.
struct Mp3Test : ::testing::Test {
    kv::test::TempFolder temp{"kv-mp3"};
};

}  // namespace

TEST_F(Mp3Test, EncodedAndDecodedTheLengthStaysWithinAFrame) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::string wav = temp.File("in.wav"), mp3 = temp.File("out.mp3"), back = temp.File("back.wav");
        kv::test::WriteWav(wav, Tone(44100, channels), channels);
        ASSERT_EQ(WavToMp3(wav, mp3, 192), 1);
        ASSERT_EQ(Mp3ToWav(mp3, back), 1);
        const PieceSamples d = ReadPiece(back);
        ASSERT_EQ(d.channels, 2);
        // The decoder gives two channels even for a mono source, so half the samples are the
        // frames. The tolerance of 1152 is the length of one MPEG-1 Layer III frame.
        EXPECT_NEAR(double(d.samples.size() / 2), 44100.0, 1152.0);
    }
    EXPECT_EQ(WavToMp3(temp.File("missing.wav"), temp.File("x.mp3"), 128), 0);
    EXPECT_EQ(Mp3ToWav(temp.File("missing.mp3"), temp.File("x.wav")), 0);
    // A failed conversion must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(temp.File("x.wav")));
}

TEST_F(Mp3Test, TheStreamIsCutIntoFadedPiecesOfItsChannels) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::string wav = temp.File("in.wav"), mp3 = temp.File("tone.mp3");
        // A constant level makes the fades visible: any sample well below 4000 must come from one.
        kv::test::WriteWav(wav, std::vector<std::int16_t>(std::size_t(44100 * channels), 4000), channels);
        ASSERT_EQ(WavToMp3(wav, mp3, 192), 1);
        Mp3Blocks blocks;
        // Open and Read return 0 for success, the reverse of WavToMp3 and Mp3ToWav, which return
        // 1.
        ASSERT_EQ(blocks.Open(mp3, 4000 * channels), 0);
        EXPECT_EQ(HeaderChannelFlag(), channels == 2 ? 1 : 0);
        const std::string piece = temp.File("piece.wav");
        // The length is in bytes over all channels: 8000 for mono are 4000 samples of 16 bits, and
        // stereo takes twice that for the same time.
        ASSERT_EQ(blocks.Read(piece, 8000 * channels), 0);
        const PieceSamples d = ReadPiece(piece);
        ASSERT_EQ(d.channels, channels);
        ASSERT_EQ(d.samples.size(), std::size_t(4000 * channels));
        // Faded in from silence and out towards it; full in between.
        EXPECT_EQ(d.samples.front(), 0);
        // The encoding is lossy, so the full level is only met within a tenth.
        EXPECT_NEAR(d.samples[d.samples.size() / 2], 4000, 400);
        EXPECT_LT(std::abs(d.samples.back()), 100);
        // A piece shorter than both fades: in, then out, on what it holds.
        ASSERT_EQ(blocks.Read(piece, 200), 0);
        // 200 bytes are 100 samples; dividing and multiplying by the channels rounds down to whole
        // frames, which leaves 100 in both rounds.
        EXPECT_EQ(ReadPiece(piece).samples.size(), std::size_t(100 / channels * channels));
        // Opening again releases the first stream.
        ASSERT_EQ(blocks.Open(mp3, 0), 0);
        // After closing, a read reports 1, and closing a second time is allowed.
        blocks.Close();
        EXPECT_EQ(blocks.Read(piece, 100), 1);
        blocks.Close();
    }
    // The flag is shared by the whole program and the stereo round leaves it at 1, so it is put
    // back for tests that run later.
    HeaderChannelFlag() = 0;
    Mp3Blocks none;
    EXPECT_EQ(none.Open(temp.File("missing.mp3"), 0), 1);
}
