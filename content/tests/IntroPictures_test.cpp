// The intro's pictures of every level: the logo on black and a mask that is
// black exactly where the logo lights a pixel, in the program folder too.
#include "content/skin/IntroPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kv/skin/database.h"

namespace kv::content {
namespace {

bool Lit(const Picture& p, std::size_t i) { return p.bgr[i] != 0 || p.bgr[i + 1] != 0 || p.bgr[i + 2] != 0; }

TEST(IntroPictures, EachLevelHasTheLogoScaledAndAMaskBlackExactlyUnderIt) {
    const struct {
        int32_t factor, width, height;
    } cases[] = {{20, 240, 100}, {32, 384, 160}, {40, 480, 200}, {50, 600, 250}};
    for (const auto& c : cases) {
        const auto pictures = IntroPictures(c.factor);
        ASSERT_EQ(pictures.size(), 2u);
        ASSERT_EQ(pictures[0].first, "kuvo34.bmp");
        ASSERT_EQ(pictures[1].first, "kuvo35.bmp");
        const Picture& logo = pictures[0].second;
        const Picture& mask = pictures[1].second;
        EXPECT_EQ(logo.width, c.width) << c.factor;
        EXPECT_EQ(logo.height, c.height) << c.factor;
        ASSERT_EQ(mask.width, logo.width);
        ASSERT_EQ(mask.height, logo.height);
        std::size_t lit = 0;
        for (std::size_t i = 0; i < logo.bgr.size(); i += 3) {
            const uint8_t want = Lit(logo, i) ? 0 : 0xFF;
            ASSERT_TRUE(mask.bgr[i] == want && mask.bgr[i + 1] == want && mask.bgr[i + 2] == want) << c.factor;
            lit += Lit(logo, i) ? 1 : 0;
        }
        // The logo fills most of its plate, corners stay black.
        EXPECT_GT(lit, logo.bgr.size() / 3 / 2) << c.factor;
        EXPECT_FALSE(Lit(logo, 0)) << c.factor;
    }
}

TEST(IntroPictures, TheProgramFolderHoldsThemForEveryLevel) {
    const std::filesystem::path pics = std::filesystem::path(KV_PROGRAM_DIR) / "pics";
    for (const auto& level : kv::skin::ResolutionLevels()) {
        std::string folder = level.graphicsFolder;
        folder.pop_back();
        for (const char* file : {"kuvo34.bmp", "kuvo35.bmp"})
            EXPECT_TRUE(std::filesystem::is_regular_file(pics / folder / file)) << folder << " " << file;
    }
}

// The gallery is started by test hosts that never end an intro: it has none.
TEST(IntroPictures, TheGalleryHoldsNone) {
    const std::filesystem::path pics = std::filesystem::path(KV_GALLERY_DIR) / "pics";
    for (const auto& level : kv::skin::ResolutionLevels()) {
        std::string folder = level.graphicsFolder;
        folder.pop_back();
        EXPECT_FALSE(std::filesystem::exists(pics / folder / "kuvo34.bmp")) << folder;
    }
}

}  // namespace
}  // namespace kv::content
