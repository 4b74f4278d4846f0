// The intro screen's layout keys, pictures, work surface and drawing
// primitives: percent numbers, progress bars, the keyed blend at 15 and 8 bits.
#include "gfx/deck/IntroContainer.h"

#include <gtest/gtest.h>

#include "gfx/deck/tests/IntroRig.h"

namespace kv::gfx::deck {
namespace {

using test::IntroRig;

TEST(IntroKeys, NamesMatchTheFirstKeyTheyBeginWith) {
    IntroRig rig;
    IntroContainer& in = rig.Intro();
    in.SetKey("K_INTRO_TEXT1 and more", 1, 2, 30, 4, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(in.RowRect(1), (gfx2d::Rect{1, 2, 31, 6}));
    in.SetKey("K_INTRO_VU07", 5, 6, 2, 20, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(in.LevelBarRect(6), (gfx2d::Rect{5, 6, 7, 26}));
    in.SetKey("K_INTRO_TXT_COMPLETED", 0, 0, 16, 10, 3, 4, 0, 0, 0, 0);
    EXPECT_EQ(in.ItemRect(IntroItem::Completed), (gfx2d::Rect{3, 4, 19, 16}));  // height 10 + 2
    in.SetKey("K_INTRO_TXT_7", 0, 0, 4, 6, 8, 9, 0, 0, 0, 0);
    EXPECT_EQ(in.ItemRect(IntroItem(int32_t(IntroItem::Digit0) + 7)), (gfx2d::Rect{8, 9, 12, 15}));
    in.SetKey("K_INTRO_PERCENT1", 48, 41, 24, 8, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(in.PercentAnchor(1), (gfx2d::Point{72, 41}));
    in.SetKey("K_INTRO_PERCENT3", 10, 20, 5, 8, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(in.PercentAnchor(3), (gfx2d::Point{15, 20}));
    in.SetKey("K_INTRO_LEDFELD", 4, 62, 56, 6, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(in.LedField(), (gfx2d::Rect{4, 62, 60, 68}));
    EXPECT_EQ(in.LampSource(2), (gfx2d::Point{5, 6}));
    in.SetKey("K_INTRO_DISPLOWER", 60, 40, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(in.StatusPoint(), (gfx2d::Point{60, 40}));
    in.SetKey("K_SCR_LINKS_OBEN", 7, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(in.ScreenOffset(), (gfx2d::Point{7, 8}));
    // The first keys store nothing; an unknown name or a case that differs
    // changes nothing.
    in.SetKey("K_INTRO_P1_PLAY", 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    in.SetKey("k_intro_text1", 9, 9, 9, 9, 0, 0, 0, 0, 0, 0);
    in.SetKey("K_INTRO", 9, 9, 9, 9, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(in.RowRect(1), (gfx2d::Rect{1, 2, 31, 6}));
    EXPECT_EQ(in.ScreenOffset(), (gfx2d::Point{7, 8}));
}

TEST(IntroKeys, LevelBarNumbersOutsideOneToTwentyFourAreRefused) {
    IntroRig rig;
    IntroContainer& in = rig.Intro();
    for (const char* name : {"K_INTRO_VU00", "K_INTRO_VU25", "K_INTRO_VU99", "K_INTRO_VU01x", "K_INTRO_VU24-"}) {
        in.SetKey(name, 1, 1, 2, 20, 0, 0, 0, 0, 0, 0);
        for (int32_t i = 0; i < kIntroLevelBars; ++i) EXPECT_TRUE(in.LevelBarRect(i).empty()) << name << " " << i;
    }
    in.SetKey("K_INTRO_VU24", 1, 1, 2, 20, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(in.LevelBarRect(23), (gfx2d::Rect{1, 1, 3, 21}));
    // Values that would overflow a sum are held back.
    in.SetKey("K_INTRO_TEXT2", INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0);
    EXPECT_LE(in.RowRect(2).right, 1 << 25);
}

TEST(IntroPictures, AttachingNeedsAnEightBitHandleAndTheLedsOfAn800WideCopyAreOneWider) {
    IntroRig rig;
    IntroContainer& in = rig.Intro();
    const Palette palette = test::SpreadPalette();
    // The palette is taken even when the picture is refused.
    EXPECT_EQ(in.InitScreen(0, 96, 72, palette.data()), 0);
    EXPECT_EQ(in.InitScreen(rig.windowHandle.Id(), 96, 72, nullptr), 0);  // not 8-bit
    EXPECT_EQ(in.InitLeds(999999, 64, 24), 0);
    EXPECT_EQ(in.InitText(rig.text.Id(), 56, 18), 1);

    EXPECT_EQ(in.InitLeds(rig.leds.Id(), 64, 24), 1);
    EXPECT_EQ(in.LedsWidth(), 64);
    EXPECT_EQ(in.InitScreenCopy(0, 800, 600, nullptr), 1);  // stores the copy's size only
    EXPECT_EQ(in.WorkSurfaceId(), 0u);
    EXPECT_EQ(in.InitLeds(rig.leds.Id(), 64, 24), 1);
    EXPECT_EQ(in.LedsWidth(), 65);
    EXPECT_EQ(in.InitScreenCopy(0, 640, 480, nullptr), 1);
    EXPECT_EQ(in.InitLeds(rig.leds.Id(), 64, 24), 1);
    EXPECT_EQ(in.LedsWidth(), 64);
}

TEST(IntroPictures, TheCaptureCopiesTheActiveWindowAndNeedsOne) {
    IntroRig rig;
    rig.window.View().SetPixel(3, 2, 0xFF808080);
    IntroContainer& in = rig.Intro();
    const int32_t id = in.DoScrCapture();
    ASSERT_NE(id, 0);
    EXPECT_EQ(in.DisplayDepth(), 32);
    const DeckSurface work = LookupSurface(uint32_t(id));
    ASSERT_TRUE(work.Valid());
    EXPECT_EQ(work.format, KvPixelsRgb555);
    EXPECT_EQ(work.width, 96);
    EXPECT_EQ(ReadColour(work, 3, 2, {}), 0x848484u);
    // Without a window there is nothing to capture: the last capture's answer.
    rig.deck.SetActiveWindow(0);
    EXPECT_EQ(in.DoScrCapture(), id);
    EXPECT_EQ(in.DisplayDepth(), 0);
    in.Close();
    EXPECT_FALSE(LookupSurface(uint32_t(id)).Valid());
}

TEST(IntroPrimitives, PercentNumbersAreRightAlignedAtTheAnchor) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    // Value 7: the percent sign (4 wide) right-aligned at x, the 7 left of it.
    EXPECT_EQ(in.DrawPercent({40, 10}, 7), 1);
    EXPECT_EQ(rig.WindowIndex(36, 12), 208);
    EXPECT_EQ(rig.WindowIndex(39, 12), 208);
    EXPECT_EQ(rig.WindowIndex(32, 12), 217);
    EXPECT_EQ(rig.WindowIndex(31, 12), IntroRig::ScreenIndex(31, 12));
    EXPECT_EQ(rig.WindowIndex(40, 12), IntroRig::ScreenIndex(40, 12));
    // Value 100: the completed item, 16 wide, right-aligned.
    EXPECT_EQ(in.DrawPercent({80, 20}, 100), 1);
    EXPECT_EQ(rig.WindowIndex(64, 22), 209);
    EXPECT_EQ(rig.WindowIndex(79, 22), 209);
    EXPECT_EQ(rig.WindowIndex(63, 22), IntroRig::ScreenIndex(63, 22));
    // A negative value draws the percent sign and its digits up to the minus.
    EXPECT_EQ(in.DrawPercent({40, 30}, -3), 0);
    EXPECT_EQ(rig.WindowIndex(37, 32), 208);
    EXPECT_EQ(rig.WindowIndex(34, 32), 213);
    EXPECT_EQ(rig.WindowIndex(30, 32), IntroRig::ScreenIndex(30, 32));
}

TEST(IntroPrimitives, ProgressAbove100IsAFullBarAndTheCompletedItem) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    rig.now += 20;
    EXPECT_EQ(in.SetProgress(1, 150, false), 1);
    EXPECT_EQ(in.ProgressBar(1).Length(), 39);  // 32767 on a 40-pixel bar
    EXPECT_EQ(rig.WindowIndex(60, 44), 209);    // completed, its right edge at 72
    EXPECT_EQ(in.LastProgress(), 150);
    // The same value again is not drawn; another bar number is refused.
    EXPECT_EQ(in.SetProgress(2, 150, false), 1);
    EXPECT_EQ(in.ProgressBar(2).Length(), 0);
    EXPECT_EQ(in.SetProgress(4, 20, false), 0);
    EXPECT_EQ(in.SetProgress(0, 20, false), 0);
    rig.now += 20;
    EXPECT_EQ(in.SetProgress(2, 50, false), 1);
    EXPECT_EQ(in.ProgressBar(2).Length(), 19);  // 50 x 327.67 = 16383
}

TEST(IntroPrimitives, ARowIsDrawnOnlyWhenItsPercentChanges) {
    IntroRig rig;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    EXPECT_EQ(in.DrawRow(1, in.RowRect(1), 100), 1);
    // Row 1 at (4, 4), 10 high: the items are 6 high, 2 rows down; the
    // second item 8 pixels after the first.
    EXPECT_EQ(rig.WindowIndex(4, 6), 200);
    EXPECT_EQ(rig.WindowIndex(4 + 12 + 8, 6), 201);
    EXPECT_EQ(rig.WindowIndex(4 + 12 + 2, 6), IntroRig::ScreenIndex(18, 6));
    rig.window.View().SetPixel(4, 6, 0xFF000000);
    EXPECT_EQ(in.DrawRow(1, in.RowRect(1), 100), 0);
    EXPECT_EQ(rig.WindowColour(4, 6), 0u);
    EXPECT_EQ(in.DrawRow(4, in.RowRect(1), 50), 0);
}

TEST(IntroPrimitives, TheKeyedBlendSkipsIndex102AndFadesTheRest) {
    IntroRig rig;
    rig.screen.At(2, 0) = 102;
    rig.leds.At(1, 0) = 102;
    rig.SetUpAll();
    IntroContainer& in = rig.Intro();
    const DeckSurface work = LookupSurface(in.WorkSurfaceId());
    FillArea(work, work.GetBounds(), 0x102030);
    const uint32_t before = ReadColour(work, 1, 0, {});
    in.BlendItem(0, {0, 0}, {0, 0}, in.ItemRect(IntroItem::Checking));
    EXPECT_EQ(ReadColour(work, 1, 0, {}), before);  // item index 102
    EXPECT_EQ(ReadColour(work, 2, 0, {}), before);  // background index 102
    // At 0 % the background shows, at 100 % the item (2/256 short of it).
    const Palette& p = rig.palette;
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(work.GetRow(0))[0], To15(p[IntroRig::ScreenIndex(0, 0)]));
    in.BlendItem(100, {0, 0}, {0, 0}, in.ItemRect(IntroItem::Checking));
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(work.GetRow(0))[0],
              CrossFadePixel(p[IntroRig::ScreenIndex(0, 0)], p[200], 254));
    // Rectangles outside every picture touch nothing.
    in.BlendItem(100, {-500, 90}, {1000, -7}, gfx2d::Rect{-40, 30, 400, 9000});
    in.BlendItem(100, {INT32_MAX - 2, 0}, {0, 0}, gfx2d::Rect{0, 0, 12, 6});
}

TEST(IntroPrimitives, AtEightBitsTheItemIsCopiedFrom50PercentExceptKeyPixels) {
    IntroRig rig(8);
    rig.screen.At(3, 0) = 5;  // the key index in the background
    rig.leds.At(4, 0) = 5;    // and in the item
    std::vector<uint8_t> work(96 * 72, 77);
    RegisteredSurface workHandle(DeckSurface{work.data(), 96, 72, 96, KvPixelsIndexed8, 8});
    rig.Layout();
    IntroContainer& in = rig.Intro();
    in.InitScreen(rig.screen.Id(), 96, 72, rig.palette.data());
    in.InitLeds(rig.leds.Id(), 64, 24);
    EXPECT_EQ(in.InitScreenCopy(workHandle.Id(), 96, 72, work.data()), 1);
    EXPECT_EQ(in.DoScrCapture(), 0);  // nothing captured at 8 bits
    EXPECT_EQ(in.DisplayDepth(), 8);
    EXPECT_EQ(in.WorkSurfaceId(), workHandle.Id());

    in.BlendItem(49, {0, 0}, {0, 0}, in.ItemRect(IntroItem::Checking));
    for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(work[size_t(x)], 77) << x;
    in.BlendItem(50, {0, 0}, {0, 0}, in.ItemRect(IntroItem::Checking));
    EXPECT_EQ(work[0], 200);
    EXPECT_EQ(work[3], 77);  // background key
    EXPECT_EQ(work[4], 77);  // item key
    EXPECT_EQ(work[11], 200);
    EXPECT_EQ(work[12], 77);
    EXPECT_EQ(work[96 + 5], 200);  // the next row
}

}  // namespace
}  // namespace kv::gfx::deck
