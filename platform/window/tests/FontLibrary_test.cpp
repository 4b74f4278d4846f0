/*
 * Checks that a font library installs a font file, finds families by name, measures and draws
 * text, and turns Windows-1252 bytes into UTF-8. Tests that need the shipped font add it first and
 * stop if that does not report one font, since the later checks ask for its family by name.
 * Measuring is the common thread: drawn pixels must stay within the measured box, and
 * per-character advances must add up to the measured width.
 */
#include "platform/window/FontLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx2d/Blit.h"

using namespace kv::window;

namespace {
const std::string kFont = "data/DejaVuSansMono.ttf";
}

TEST(FontLibrary, ShippedFontInstallsForTheProcessAndMeasures) {
    FontLibrary fonts;
    ASSERT_EQ(fonts.AddFontFile(kFont), 1);
    EXPECT_TRUE(fonts.IsInstalled("dejavu sans mono"));
    EXPECT_NE(fonts.ResolveFile({"DejaVu Sans Mono", 10}).find("DejaVuSansMono"), std::string::npos);
    // Fixed pitch: every character advances the same, so widths add up.
    const TextExtent one = fonts.Measure({"DejaVu Sans Mono", 10}, "t");
    const TextExtent four = fonts.Measure({"DejaVu Sans Mono", 10}, "test");
    EXPECT_GT(one.width, 0);
    // One pixel of slack is left because widths are whole pixels, while advances are summed in
    // finer units before rounding.
    EXPECT_NEAR(four.width, 4 * one.width, 1);
    EXPECT_GE(four.height, 13);
    EXPECT_LE(four.height, 18);
    EXPECT_EQ(fonts.Measure({"DejaVu Sans Mono", 20}, "").width, 0);
    EXPECT_TRUE(fonts.RemoveFontFile(kFont));
    // The first removal already took the file out, so a repeat reports false.
    EXPECT_FALSE(fonts.RemoveFontFile(kFont));
}

TEST(FontLibrary, MissingFileInstallsNothing) {
    FontLibrary fonts;
    EXPECT_EQ(fonts.AddFontFile("data/no-such-font.ttf"), 0);
    EXPECT_EQ(fonts.AddFontFile("data/README.txt"), 0);
    EXPECT_FALSE(fonts.IsInstalled(""));
    EXPECT_FALSE(fonts.IsInstalled("No Such Family 12345"));
}

TEST(FontLibrary, ClassicDesktopNamesResolveToMetricCompatibleFamilies) {
    FontLibrary fonts;
    // The substitutes come from fonts on the machine, so without them there is nothing to compare.
    if (!fonts.IsInstalled("Liberation Sans")) GTEST_SKIP() << "Liberation fonts not installed";
    EXPECT_EQ(fonts.SubstituteFor("Arial"), "Liberation Sans");
    EXPECT_EQ(fonts.SubstituteFor("COURIER NEW"), "Liberation Mono");
    EXPECT_TRUE(fonts.IsInstalled("arial"));
    const TextExtent t = fonts.Measure({"Arial", 10}, "test");
    EXPECT_GE(t.width, 1);
    EXPECT_LE(t.width, 100);
}

TEST(FontLibrary, DrawsTextInTheGivenColourInsideTheMeasuredBox) {
    FontLibrary fonts;
    ASSERT_EQ(fonts.AddFontFile(kFont), 1);
    kv::gfx2d::Surface s(80, 30, kv::gfx2d::PixelFormat::Bgra32);
    // A white ground means that any dark pixel counted below came from the text.
    kv::gfx2d::Fill(s.View(), s.View().GetBounds(), 0xFFFFFFFF);
    const FontSpec spec{"DejaVu Sans Mono", 12, true, false};
    fonts.Draw(s.View(), 2, 2, spec, "HIT", 0xFF000000);
    const TextExtent e = fonts.Measure(spec, "HIT");
    int dark = 0, outside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            // Black on white is grey throughout, so the low byte alone gives the brightness; faint
            // edge pixels of 128 and up are not counted.
            if ((s.View().GetPixel(x, y) & 0xFF) >= 128) continue;
            ++dark;
            if (x < 2 || x >= 2 + e.width || y < 2 || y >= 2 + e.height) ++outside;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(outside, 0);
}

// Widths come from advances kept per face: a library that has measured and
// drawn other texts first gives each text the width a fresh one gives it, and
// the advances it reports add up to that width.
TEST(FontLibrary, KeptAdvancesMeasureAsAFreshLibraryDoes) {
    struct Case {
        FontSpec spec;
        std::string utf8;
        std::u32string codePoints;
    };
    const std::vector<Case> cases = {
        {{"DejaVu Sans Mono", 10}, "test", U"test"},
        {{"DejaVu Sans Mono", 10}, "t\xC3\xA9st \xE2\x82\xAC", U"t\u00E9st \u20AC"},
        {{"DejaVu Sans Mono", 24}, "test", U"test"},
        {{"DejaVu Sans Mono", 10, true}, "Bold \xF0\x9F\x8E\xB5", U"Bold \U0001F3B5"},
        {{"Liberation Sans", 11}, "Wide iiii WWW", U"Wide iiii WWW"},
        {{"DejaVu Sans Mono", 10}, "", U""},
    };
    FontLibrary warm;
    ASSERT_EQ(warm.AddFontFile(kFont), 1);
    kv::gfx2d::Surface s(300, 40, kv::gfx2d::PixelFormat::Bgra32);
    // Every case runs before any is compared, so sizes and styles that share a family have had the
    // chance to mix up their kept advances.
    for (const Case& c : cases) {
        warm.Measure(c.spec, c.utf8);
        warm.Draw(s.View(), 0, 0, c.spec, c.utf8, 0xFF000000);
    }
    for (const Case& c : cases) {
        FontLibrary fresh;
        ASSERT_EQ(fresh.AddFontFile(kFont), 1);
        const TextExtent expected = fresh.Measure(c.spec, c.utf8);
        EXPECT_EQ(warm.Measure(c.spec, c.utf8), expected) << c.utf8;
        int64_t sum = 0;
        for (int32_t a : warm.Advances(c.spec, c.codePoints)) sum += a;
        // Advances are in 1/64 pixel and the total is rounded up: 512 gives 8, 513 gives 9, and
        // empty text gives 63 >> 6 = 0.
        EXPECT_EQ((sum + 63) >> 6, expected.width) << c.utf8;
        EXPECT_EQ(warm.Advances(c.spec, c.codePoints), fresh.Advances(c.spec, c.codePoints)) << c.utf8;
    }
}

TEST(FontLibrary, Windows1252TextBecomesUtf8) {
    EXPECT_EQ(FontLibrary::Cp1252ToUtf8("abc"), "abc");
    EXPECT_EQ(FontLibrary::Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(FontLibrary::Cp1252ToUtf8("\xE4"), "\xC3\xA4");
    // Byte 0x81 has no character in Windows-1252, so U+FFFD, the replacement character, takes its
    // place.
    EXPECT_EQ(FontLibrary::Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}
