// The animator's resource file as the module reads it.
#include "content/animator/AnimatorContent.h"

#include <gtest/gtest.h>

#include "modules/animator/ChunkReader.h"

namespace kv::content {
namespace {

TEST(AnimatorContent, TheModuleReadsTheLogoBack) {
    std::vector<std::uint8_t> file = AnimatorResourceFile();
    kv::animator::MemoryChunkStream stream(file);
    kv::animator::CChunkReader reader;
    reader.SetHandlers(kv::animator::kChunkGroupIndex);
    kv::animator::CResourceIndex index;
    ASSERT_EQ(reader.ReadChunks(stream, index), 1);
    EXPECT_EQ(index.Count(), 1u);

    kv::animator::MemoryChunkStream again(file);
    kv::animator::CPicture logo;
    reader.SetHandlers(kv::animator::kChunkGroupTexture);
    ASSERT_EQ(reader.ReadAt(again, "LOGO", index, logo), 1);
    EXPECT_EQ(logo.Width(), kLogoSide);
    EXPECT_EQ(logo.Height(), kLogoSide);
    EXPECT_EQ(logo.BytesPerPixel(), 4);
    std::vector<std::uint8_t> drawn = DrawAnimatorLogo();
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), logo.Pixels().begin()));
}

TEST(AnimatorContent, TheMarkHasClearCornersAndAnOpaqueRing) {
    std::vector<std::uint8_t> px = DrawAnimatorLogo();
    ASSERT_EQ(px.size(), std::size_t(kLogoSide) * kLogoSide * 4);
    auto alpha = [&](int x, int y) { return px[(std::size_t(y) * kLogoSide + std::size_t(x)) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(kLogoSide - 1, kLogoSide - 1), 0);
    EXPECT_EQ(alpha(kLogoSide / 2, 8), 255);  // on the ring
}

TEST(AnimatorContent, RunsGiveTheSameBytes) { EXPECT_EQ(AnimatorResourceFile(), AnimatorResourceFile()); }

}  // namespace
}  // namespace kv::content
