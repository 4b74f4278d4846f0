// The sample blocks behind their canvas: pairs and their limit, hostile pair
// and colour numbers, the block's length, captions and clips, the selected
// form, and the flat blocks of 8-bit displays.
#include "gfx/deck/SampleContainer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gfx/deck/BlendArea.h"
#include "testing/BmpFile.h"
#include "testing/TempFolder.h"

namespace kv::gfx::deck {
namespace {

constexpr int32_t kCanvasWidth = 300, kCanvasHeight = 20;

struct SampleRig {
    kv::test::TempFolder folder{"deck-samples"};
    SampleContainer samples;
    std::string normal, selected, colours;

    explicit SampleRig(int32_t depth = 16) {
        normal = (folder.Path() / "normal.bmp").string();
        selected = (folder.Path() / "selected.bmp").string();
        colours = (folder.Path() / "colours.txt").string();
        // Columns tell where a pixel came from; rows are all alike.
        kv::test::WriteBmp(normal, 64, kCanvasHeight, [](int32_t x, int32_t) { return uint32_t(0x40 + x) << 8; });
        kv::test::WriteBmp(selected, 64, kCanvasHeight, [](int32_t x, int32_t) { return uint32_t(0x40 + x); });
        // Colour 0: face mid grey, top-left edge white, bottom-right black;
        // colour 1: a red face.
        std::ofstream(colours) << "face\n128\n128\n128\nlight\n255\n255\n255\nshadow\n0\n0\n0\n"
                                  "face\n255\n0\n0\nlight\n255\n128\n128\nshadow\n64\n0\n0\n";
        EXPECT_NE(samples.Init(kCanvasHeight, kCanvasWidth, 4, 2, 9, "DejaVu Sans", -10, depth), 0u);
    }
    int32_t AddPair(int32_t count = 2) { return samples.AddTexturePair(normal, selected, colours, count, 0, 100); }
    // Canvas pixel with y from the top.
    uint16_t At(int32_t x, int32_t y) const {
        return samples.Pixels()[size_t(kCanvasHeight - 1 - y) * kCanvasWidth + size_t(x)];
    }
};

TEST(SampleContainer, EightPairsAtMostUntilTheCanvasIsOpenedAgain) {
    SampleRig rig;
    for (int32_t n = 1; n <= 8; ++n) EXPECT_EQ(rig.AddPair(), n);
    EXPECT_EQ(rig.AddPair(), 0);
    EXPECT_EQ(rig.samples.PairCount(), 8);
    const uint32_t canvas = rig.samples.CanvasId();
    const DeckSurface s = LookupSurface(canvas);
    ASSERT_TRUE(s.Valid());
    EXPECT_EQ(s.format, KvPixelsRgb555);
    EXPECT_EQ(s.width, kCanvasWidth);
    rig.samples.Close();
    EXPECT_FALSE(LookupSurface(canvas).Valid());  // a stale canvas handle finds nothing
    EXPECT_NE(rig.samples.Init(kCanvasHeight, kCanvasWidth, 4, 2, 9, "DejaVu Sans", -10, 16), 0u);
    EXPECT_EQ(rig.AddPair(), 1);
    // A second Init without a close closes first: numbering starts again.
    rig.samples.Init(kCanvasHeight, kCanvasWidth, 4, 2, 9, "DejaVu Sans", -10, 16);
    EXPECT_EQ(rig.AddPair(), 1);
}

TEST(SampleContainer, HostilePairsAndColoursDrawNothing) {
    SampleRig rig;
    rig.AddPair(2);
    EXPECT_EQ(rig.samples.AddTexturePair(rig.normal, "", rig.folder.Path().string() + "/none.txt", 2, 0, 100), 2);
    EXPECT_EQ(rig.samples.AddTexturePair(rig.folder.Path().string() + "/none.bmp", "", rig.colours, 2, 0, 100), 3);
    EXPECT_EQ(rig.samples.AddTexturePair(rig.normal, "", rig.colours, 2, 0, 0), 4);  // contrast 0
    const std::string low = (rig.folder.Path() / "low.bmp").string();
    kv::test::WriteBmp(low, 64, kCanvasHeight - 1, [](int32_t, int32_t) { return 0x808080u; });
    EXPECT_EQ(rig.samples.AddTexturePair(low, "", rig.colours, 2, 0, 100), 5);  // lower than the canvas
    const struct {
        int32_t pair, colour, length;
    } cases[] = {{0, 0, 100}, {-1, 0, 100}, {5, 0, 100}, {1, 2, 100}, {1, -1, 100}, {1, 20, 100},
                 {2, 0, 100}, {3, 0, 100},  {4, 0, 100}, {5, 0, 100}, {6, 0, 100},  {INT32_MIN, INT32_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(rig.samples.Draw(c.pair, c.colour, c.length, "x", "y", 0, 0, false), 0) << c.pair << " " << c.colour;
        EXPECT_EQ(rig.samples.Draw(c.pair, c.colour, c.length, "x", "y", 0, 0, true), 0) << c.pair << " " << c.colour;
    }
    for (uint16_t p : rig.samples.Pixels()) ASSERT_EQ(p, 0);
    // More than 20 colours are 20.
    EXPECT_EQ(rig.samples.AddTexturePair(rig.normal, "", rig.colours, 500, 0, 100), 6);
    rig.samples.Draw(6, 19, 10, "", "", 1, 1, false);
    EXPECT_EQ(rig.samples.Draw(6, 20, 10, "", "", 1, 1, false), 0);
}

TEST(SampleContainer, ABlockIsAsLongAsTheCanvasAtMostAndTilesItsTexture) {
    SampleRig rig;
    rig.AddPair();
    rig.samples.Draw(1, 0, 500, "", "", 1, 1, false);
    const uint16_t column0 = rig.At(0, 5);
    EXPECT_NE(column0, 0);
    EXPECT_EQ(rig.At(64, 5), column0);  // the texture again after 64
    EXPECT_EQ(rig.At(299, 5), rig.At(299 - 4 * 64, 5));
    EXPECT_NE(rig.At(299, 5), 0);
    SampleRig shorter;
    shorter.AddPair();
    shorter.samples.Draw(1, 0, 150, "", "", 1, 1, false);  // 2 whole rows and 22 pixels
    EXPECT_EQ(shorter.At(149, 5), shorter.At(21, 5));
    EXPECT_EQ(shorter.At(150, 5), 0);
}

TEST(SampleContainer, CaptionsAndBevelsFollowTheClips) {
    SampleRig rig;
    rig.AddPair();
    const int32_t width = rig.samples.CaptionWidth("Beat", "");
    ASSERT_GT(width, 10);
    ASSERT_LT(width, 60);

    // Row 16 lies below the captions.
    // Left clip 0: the left bevel, the captions written, the answer the clip.
    EXPECT_EQ(rig.samples.Draw(1, 0, 200, "Beat", "", 0, 0, false), 0);
    const auto withCaption = rig.samples.Pixels();
    SampleRig bare;
    bare.AddPair();
    bare.samples.Draw(1, 0, 200, "", "", 0, 0, false);
    EXPECT_NE(withCaption, bare.samples.Pixels());
    EXPECT_NE(rig.At(0, 16), rig.At(64, 16));           // the bevel at the left end
    EXPECT_NE(rig.At(199, 16), rig.At(199 - 192, 16));  // and at the right end

    // A left clip within the captions: written, the clip returned.
    SampleRig inside;
    inside.AddPair();
    EXPECT_EQ(inside.samples.Draw(1, 0, 200, "Beat", "", 5, 1, false), 5);
    EXPECT_EQ(inside.At(0, 16), inside.At(64, 16));           // no left bevel
    EXPECT_EQ(inside.At(199, 16), inside.At(199 - 192, 16));  // no right bevel

    // A left clip beyond the captions: nothing written, 0.
    SampleRig beyond;
    beyond.AddPair();
    EXPECT_EQ(beyond.samples.Draw(1, 0, 200, "Beat", "", 80, 1, false), 0);
    SampleRig plain;
    plain.AddPair();
    plain.samples.Draw(1, 0, 200, "", "", 80, 1, false);
    EXPECT_EQ(beyond.samples.Pixels(), plain.samples.Pixels());
}

TEST(SampleContainer, TheSelectedFormTakesItsBodyFromTheSelectedTexture) {
    SampleRig rig;
    rig.AddPair();
    rig.samples.Draw(1, 0, 100, "", "", 1, 1, true);
    const uint16_t selected = rig.At(10, 5);
    rig.samples.Draw(1, 0, 100, "", "", 1, 1, false);
    EXPECT_NE(rig.At(10, 5), selected);
    // Without a selected texture the selected form draws nothing.
    SampleRig none;
    EXPECT_EQ(none.samples.AddTexturePair(none.normal, "", none.colours, 2, 0, 100), 1);
    EXPECT_EQ(none.samples.Draw(1, 0, 100, "Beat", "", 0, 0, true), 0);
    for (uint16_t p : none.samples.Pixels()) ASSERT_EQ(p, 0);
}

TEST(SampleContainer, EightBitDisplaysDrawFlatBlocksWithEdgeLines) {
    SampleRig rig(8);
    rig.AddPair();
    EXPECT_EQ(rig.samples.Draw(1, 1, 40, "", "", 0, 0, false), 0);
    const uint16_t face = To15(0xFF0000), light = To15(0xFF8080), shadow = To15(0x400000);
    EXPECT_EQ(rig.At(20, 0), light);
    EXPECT_EQ(rig.At(20, 1), light);
    EXPECT_EQ(rig.At(20, 19), shadow);
    EXPECT_EQ(rig.At(20, 18), shadow);
    EXPECT_EQ(rig.At(0, 10), light);
    EXPECT_EQ(rig.At(1, 10), light);
    EXPECT_EQ(rig.At(39, 10), shadow);
    EXPECT_EQ(rig.At(38, 10), shadow);
    EXPECT_EQ(rig.At(20, 10), face);
    EXPECT_EQ(rig.At(40, 10), 0);
    // Clipped ends keep the face colour; the selected form dots it white,
    // the first pixel of each pair on even rows, the second on odd ones.
    rig.samples.Draw(1, 1, 40, "", "", 1, 1, true);
    EXPECT_EQ(rig.At(0, 10), face);
    const auto memoryRow = [&](int32_t row, int32_t x) { return rig.At(x, kCanvasHeight - 1 - row); };
    EXPECT_EQ(memoryRow(2, 20), 0x7FFF);
    EXPECT_EQ(memoryRow(2, 21), face);
    EXPECT_EQ(memoryRow(3, 20), face);
    EXPECT_EQ(memoryRow(3, 21), 0x7FFF);
    EXPECT_EQ(memoryRow(2, 40), 0);
}

}  // namespace
}  // namespace kv::gfx::deck
