// The animator's resource file as the module reads it.
#include "content/animator/AnimatorContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "content/animator/Pictures.h"
#include "modules/animator/ChunkReader.h"

namespace kv::content {
namespace {

// Builds the resource file in memory, reads it back through the module's chunk reader, and checks
// the drawn pictures directly as well. Reading takes two steps: a pass with the index handlers
// fills a CResourceIndex, then ReadAt with the texture handlers uses that index to fetch one
// picture by name. The reader is reused, so its handlers must be switched between the steps, while
// each pass gets a stream of its own.
TEST(AnimatorContent, TheModuleReadsTheLogoBack) {
    std::vector<std::uint8_t> file = AnimatorResourceFile();
    kv::animator::MemoryChunkStream stream(file);
    kv::animator::CChunkReader reader;
    reader.SetHandlers(kv::animator::kChunkGroupIndex);
    kv::animator::CResourceIndex index;
    ASSERT_EQ(reader.ReadChunks(stream, index), 1);
    // The logo has an index entry of its own, on top of the ones for AnimatorPictures().
    EXPECT_EQ(index.Count(), 1u + AnimatorPictures().size());

    kv::animator::MemoryChunkStream again(file);
    kv::animator::CPicture logo;
    reader.SetHandlers(kv::animator::kChunkGroupTexture);
    ASSERT_EQ(reader.ReadAt(again, "LOGO", index, logo), 1);
    EXPECT_EQ(logo.Width(), kLogoSide);
    EXPECT_EQ(logo.Height(), kLogoSide);
    EXPECT_EQ(logo.BytesPerPixel(), 4);
    std::vector<std::uint8_t> drawn = DrawAnimatorLogo();
    // The comparison runs over the drawn picture's length, so the picture read back must hold at
    // least as many bytes. It also fixes row order and channel order, which the size checks cannot
    // see.
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), logo.Pixels().begin()));
}

TEST(AnimatorContent, TheMarkHasClearCornersAndAnOpaqueRing) {
    std::vector<std::uint8_t> px = DrawAnimatorLogo();
    ASSERT_EQ(px.size(), std::size_t(kLogoSide) * kLogoSide * 4);
    // Four bytes a pixel with alpha last: the alpha of (1, 0) is byte 1 * 4 + 3 = 7.
    auto alpha = [&](int x, int y) { return px[(std::size_t(y) * kLogoSide + std::size_t(x)) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(kLogoSide - 1, kLogoSide - 1), 0);
    EXPECT_EQ(alpha(kLogoSide / 2, 8), 255);  // on the ring
}

TEST(AnimatorContent, EveryPictureIsInTheFileWithItsShape) {
    const std::vector<std::uint8_t> file = AnimatorResourceFile();
    kv::animator::CChunkReader reader;
    reader.SetHandlers(kv::animator::kChunkGroupIndex);
    kv::animator::CResourceIndex index;
    kv::animator::MemoryChunkStream stream(file);
    ASSERT_EQ(reader.ReadChunks(stream, index), 1);
    struct Want {
        const char* name;
        int side, bytes;
    };
    // The rows cover one, three and four bytes a pixel and sides other than 256, so a reader that
    // assumes one shape fails here.
    const Want wants[] = {{"SKY1_FRONT", 256, 3}, {"SKY1_BOTTOM", 256, 3}, {"WALL1", 256, 3},
                          {"WALL2", 256, 4},      {"GLOW", 64, 4},         {"FLESH", 128, 3},
                          {"CHECKER", 128, 3},    {"METAL", 128, 3},       {"ALPHA8", 128, 1}};
    for (const Want& w : wants) {
        kv::animator::MemoryChunkStream s(file);
        kv::animator::CPicture p;
        reader.SetHandlers(kv::animator::kChunkGroupTexture);
        ASSERT_EQ(reader.ReadAt(s, w.name, index, p), 1) << w.name;
        EXPECT_EQ(p.Width(), w.side) << w.name;
        EXPECT_EQ(p.Height(), w.side) << w.name;
        EXPECT_EQ(p.BytesPerPixel(), w.bytes) << w.name;
    }
}

// The front face's right edge meets the right face's left edge, the front's
// top the top face's bottom: neighbouring pixels across them differ little.
TEST(AnimatorContent, SkyFacesMeetWithoutSeams) {
    const auto pictures = AnimatorPictures();
    auto face = [&](const char* name) -> const NamedPicture& {
        // The result of the search is dereferenced at once, so the name must be in the list. The
        // reference points into pictures, which has to stay alive and unchanged while the faces
        // are used.
        return *std::find_if(pictures.begin(), pictures.end(), [&](const NamedPicture& p) { return p.name == name; });
    };
    const NamedPicture& front = face("SKY1_FRONT");
    const NamedPicture& right = face("SKY1_RIGHT");
    const NamedPicture& top = face("SKY1_TOP");
    // The front's side serves as the row length for all three faces, so they must share one size,
    // at three bytes a pixel.
    const int n = front.side;
    auto px = [n](const NamedPicture& p, int x, int y, int c) {
        return int(p.pixels[(std::size_t(y) * n + x) * 3 + c]);
    };
    long frontRight = 0, frontTop = 0, across = 0;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            frontRight += std::abs(px(front, n - 1, i, c) - px(right, 0, i, c));
            // Row n - 1 is the front's top edge and row 0 the top face's bottom edge: rows count
            // upwards here.
            frontTop += std::abs(px(front, i, n - 1, c) - px(top, i, 0, c));
            across += std::abs(px(front, n - 1, i, c) - px(front, n / 2, i, c));
        }
    // Each sum has 3 * n samples, so the limit allows a mean difference below 4 levels. With n =
    // 256 that is 768 samples and a limit of 3072.
    EXPECT_LT(frontRight, 3L * n * 4);
    EXPECT_LT(frontTop, 3L * n * 4);
    EXPECT_GT(across, frontRight);  // the faces do vary, just not at the seam
}

// Nothing that changes from call to call, such as a clock or a random state carried on, may reach
// the file.
TEST(AnimatorContent, RunsGiveTheSameBytes) { EXPECT_EQ(AnimatorResourceFile(), AnimatorResourceFile()); }

}  // namespace
}  // namespace kv::content
