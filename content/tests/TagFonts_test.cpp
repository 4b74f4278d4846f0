// The lettering tag's letter fonts: every letter of every style drawn on the
// tag's transparent colour without blended edges, written into both skins,
// and read by the real lettering control as the letters a user types.
#include "content/skin/TagFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "activex/tag/TagControl.h"

namespace kv::content {
namespace {

namespace fs = std::filesystem;

uint32_t PixelOf(const Picture& p, int32_t x, int32_t y) {
    const uint8_t* b = p.bgr.data() + (static_cast<std::size_t>(y) * p.width + x) * 3;
    return uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

TEST(TagFonts, EveryLetterOfEveryStyleIsKeyedWithoutBlendedEdges) {
    const auto pictures = TagFontPictures();
    const std::string letters = kTagLetters;
    ASSERT_EQ(pictures.size(), TagFontStyles().size() * letters.size());
    std::set<std::string> files;
    for (const auto& [file, p] : pictures) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(files.insert(file).second) << "twice";
        EXPECT_EQ(p.height, kTagLetterHeight);
        ASSERT_GT(p.width, 0);
        size_t key = 0, lit = 0;
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x) {
                const uint32_t c = PixelOf(p, x, y);
                const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
                if (c == kTagTransparent) {
                    ++key;
                } else {
                    EXPECT_TRUE(r == g && g == b) << "a blended pixel " << std::hex << c << " at " << x << "," << y;
                }
                lit += c != kTagTransparent && r > 0xC0;
            }
        if (file.find("/ .bmp") != std::string::npos) {
            EXPECT_EQ(lit, 0u) << "the blank shows ink";
        } else {
            EXPECT_GT(lit, 20u) << "no ink";
            EXPECT_GT(key, lit) << "no room around the letter";
        }
    }
}

TEST(TagFonts, BothSkinsHoldTheLettersBelowTheirPictures) {
    for (const fs::path& skin : {fs::path(KV_PROGRAM_DIR), fs::path(KV_GALLERY_DIR)})
        for (const auto& [file, picture] : TagFontPictures())
            EXPECT_TRUE(fs::is_regular_file(skin / "pics" / file)) << skin / "pics" / file;
}

// "VIMBA" typed in red with the default skin's first style: five letters
// side by side, red where they are, the transparent colour between them.
TEST(TagFonts, TheLetteringControlShowsTypedLettersInTheTagsColour) {
    const fs::path font = fs::path(KV_PROGRAM_DIR) / "pics" / kTagFontsFolder / TagFontStyles().front();
    kv::tag::TagControl tag;
    tag.SetTransparentColor(kTagTransparent);
    tag.SetDrawHeight(48);
    tag.SetDrawWidth(400);
    tag.Initialize();
    const std::string typed = "VIMBA";
    for (char c : typed)
        tag.InsertLetter((font / (std::string(1, c) + ".bmp")).string(), static_cast<int32_t>(tag.LetterCount()),
                         std::string(1, c));
    tag.SetColor(0xFF0000);
    ASSERT_EQ(tag.Text(), typed);
    // Runs of columns holding red ink, left to right.
    int runs = 0;
    bool inRun = false;
    for (int32_t x = 0; x < 400; ++x) {
        bool red = false;
        for (int32_t y = 0; y < 48 && !red; ++y) {
            const uint32_t c = tag.PixelAt(x, y);
            red = c != kTagTransparent && (c >> 16) > 0x80 && ((c >> 8) & 0xFF) < 0x20 && (c & 0xFF) < 0x20;
        }
        runs += red && !inRun;
        inRun = red;
    }
    // M's strokes may touch or not; each letter gives at least one run.
    EXPECT_GE(runs, 5);
    EXPECT_LE(runs, 7);
    EXPECT_EQ(tag.PixelAt(399, 0), kTagTransparent) << "the tag beyond the letters";
}

}  // namespace
}  // namespace kv::content
