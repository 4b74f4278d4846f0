#include "platform/window/FontLibrary.h"

#include <gtest/gtest.h>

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
    EXPECT_NEAR(four.width, 4 * one.width, 1);
    EXPECT_GE(four.height, 13);
    EXPECT_LE(four.height, 18);
    EXPECT_EQ(fonts.Measure({"DejaVu Sans Mono", 20}, "").width, 0);
    EXPECT_TRUE(fonts.RemoveFontFile(kFont));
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
    kv::gfx2d::fill(s.View(), s.View().GetBounds(), 0xFFFFFFFF);
    const FontSpec spec{"DejaVu Sans Mono", 12, true, false};
    fonts.Draw(s.View(), 2, 2, spec, "HIT", 0xFF000000);
    const TextExtent e = fonts.Measure(spec, "HIT");
    int dark = 0, outside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            if ((s.View().GetPixel(x, y) & 0xFF) >= 128) continue;
            ++dark;
            if (x < 2 || x >= 2 + e.width || y < 2 || y >= 2 + e.height) ++outside;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(outside, 0);
}

TEST(FontLibrary, Windows1252TextBecomesUtf8) {
    EXPECT_EQ(FontLibrary::Cp1252ToUtf8("abc"), "abc");
    EXPECT_EQ(FontLibrary::Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(FontLibrary::Cp1252ToUtf8("\xE4"), "\xC3\xA4");
    EXPECT_EQ(FontLibrary::Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}
