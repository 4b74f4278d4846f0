/*
 * Renders ranges of a small wave to files or back into the list and compares the result sample by
 * sample with values worked out beforehand. Edits run through doc_, which changes list_ and
 * records an undo step, so a test can undo one edit and try the next on the same input.
 */
#include <gtest/gtest.h>

#include "activex/waveeditor/wave/SelectionRenderer.h"
#include "activex/waveeditor/wave/tests/EditFixture.h"
#include "testing/FileBytes.h"

namespace kv::waveeditor {
namespace {

using test::EditFixture;
using test::Flatten;
using test::Ramp;

class RenderTest : public EditFixture {
protected:
    // skip is the number of bytes before the samples: 44 for a file with a wave header, 0 for bare
    // samples.
    std::vector<std::int16_t> SamplesOf(const std::string& path, std::size_t skip) {
        const auto bytes = kv::test::ReadFileBytes(path);
        std::vector<std::int16_t> out;
        for (std::size_t i = skip; i + 1 < bytes.size(); i += 2)
            out.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return out;
    }
};

TEST_F(RenderTest, RendersExactlyTheFramesAsked) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(3000, 1))));
    // The lengths lie on and around multiples of 1024, where a render working in blocks could drop
    // or repeat a frame. Frame 7 holds 8, so n frames end with the value 7 + n.
    for (const std::int64_t n : {1, 1023, 1024, 1025, 2049}) {
        const std::string out = dir_.File("out" + std::to_string(n));
        ASSERT_TRUE(doc_.SavePart({7, 7 + n}, out, false, false)) << n;
        EXPECT_EQ(SamplesOf(out, 0), Ramp(static_cast<std::size_t>(n), 8)) << n;
        ASSERT_TRUE(doc_.SavePart({7, 7 + n}, out, true, true)) << n;
        const auto stereo = SamplesOf(out, 44);
        ASSERT_EQ(stereo.size(), static_cast<std::size_t>(2 * n)) << n;
        EXPECT_EQ(stereo[0], stereo[1]);
        EXPECT_EQ(stereo[2 * n - 1], static_cast<std::int16_t>(7 + n));
    }
    // One frame past the end is refused before a file is made; an empty range is refused as well.
    EXPECT_FALSE(doc_.SavePart({0, 3001}, dir_.File("bad"), false, false));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("bad")));
    EXPECT_FALSE(doc_.SavePart({5, 5}, dir_.File("bad"), false, false));
}

TEST_F(RenderTest, FadeInOverFourFrames) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", {1000, 1000, 1000, 1000, 1000})));
    for (const int type : {0, 1, 7}) {
        ASSERT_TRUE(doc_.FadeIn({0, 4}, type));
        // The gain at frame i of the four is i/4, so the range ends at 750 and full level comes
        // with the frame after it.
        EXPECT_EQ(Flatten(list_), (std::vector<std::int16_t>{0, 250, 500, 750, 1000})) << type;
        ASSERT_TRUE(doc_.Undo());
    }
    ASSERT_TRUE(doc_.FadeOut({1, 5}, 3));
    // A fade out starts at full gain and ends one step above zero.
    EXPECT_EQ(Flatten(list_), (std::vector<std::int16_t>{1000, 1000, 750, 500, 250}));
}

TEST_F(RenderTest, SilenceIsBuiltFromOneSecondPieces) {
    CWaveEditList silence;
    ASSERT_TRUE(BuildSilence(store_, silence, 100000, false, 44100));
    ASSERT_EQ(silence.Count(), 3);
    EXPECT_EQ(silence.At(0).len, 44100);
    EXPECT_EQ(silence.At(1).len, 44100);
    EXPECT_EQ(silence.At(2).len, 11800);
    EXPECT_EQ(silence.At(2).pos, 88200);
    // Zero frames count as success, and the three pieces of the earlier build are dropped.
    ASSERT_TRUE(BuildSilence(store_, silence, 0, true, 44100));
    EXPECT_TRUE(silence.IsEmpty());
}

// Outputs of normalising and fading a small wave, worked out by hand.
TEST_F(RenderTest, NormaliseAndFadeGoldens) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", {100, -200, 400, -1000, 50, 0})));
    ASSERT_TRUE(doc_.Normalize({0, 6}, 1.0));
    // The peak of 1000 gives a gain of 8388/256: 100 becomes 3276.56 and is stored as 3276, -200
    // becomes -6553.1 and is stored as -6554.
    EXPECT_EQ(Flatten(list_), (std::vector<std::int16_t>{3276, -6554, 13106, -32766, 1638, 0}));
    // Gains step by 1/256 and shift down arithmetically (toward minus
    // infinity); fades truncate toward zero.
    ASSERT_TRUE(doc_.Undo());
    ASSERT_TRUE(doc_.Normalize({1, 3}, 0.5));
    EXPECT_EQ(Flatten(list_), (std::vector<std::int16_t>{100, -8192, 16382, -1000, 50, 0}));
    ASSERT_TRUE(doc_.FadeOut({0, 6}, 0));
    // Gains run 6/6, 5/6, 4/6 and so on: -8192 * 5/6 is -6826.67, cut to -6826.
    EXPECT_EQ(Flatten(list_), (std::vector<std::int16_t>{100, -6826, 10921, -500, 16, 0}));
    const std::string saved = dir_.File("saved.wav");
    ASSERT_TRUE(doc_.Save(saved, false, true));
    EXPECT_EQ(SamplesOf(saved, 44), Flatten(list_));
}

TEST_F(RenderTest, NormaliseLeavesFullScaleAndSilenceAlone) {
    for (const auto& s :
         {std::vector<std::int16_t>{32767, 0}, std::vector<std::int16_t>{-32768, 5}, std::vector<std::int16_t>{0, 0}}) {
        // A fresh list and history make the undo count below speak for this wave alone.
        list_.Init();
        doc_.ClearHistory();
        ASSERT_TRUE(doc_.Load(Wave("n.wav", s)));
        EXPECT_FALSE(doc_.Normalize({0, 2}, 1.0)) << s[0];
        EXPECT_EQ(doc_.History().UndoCount(), 0);
    }
}

}  // namespace
}  // namespace kv::waveeditor
