/*
 * Checks picture surfaces and window masks by reading back pixels. The first group loads generated
 * pictures through the source master and paints them on the fixture's canvas; the pictures are
 * gradients whose colour at (x, y) is x in red, y in green and 0x40 in blue, so a pixel tells
 * which source position it came from. The second group turns pixels into runs of opaque columns,
 * stores the runs in mask files and reads them back as window shapes, with damaged files among the
 * inputs. Tests that look at untouched pixels first fill the canvas with a known colour.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "common/ByteWriter.h"
#include "kv/skin/transfer.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/elements/tests/ElementsFixture.h"
#include "skin/engine/ZkElement.h"
#include "testing/FileBytes.h"

using namespace kv;
using namespace kv::skin;
using namespace kv::skin::test;

namespace {

// Stands in for a real element: the fields feed the virtual queries that a surface asks for
// phases, scroller value, orientation and turntable offset. The defaults describe an element with
// no scroller, so a test sets only what it needs.
struct Element : ZkElement {
    bool scroller = false;
    int32_t mbm = 0;
    int32_t promille = 0;
    std::string orientation;
    double offset = 0;
    Element(int32_t l, int32_t t, int32_t w, int32_t h, std::string subtyp = "BUTTON") {
        BLeft = l, BTop = t, BWidth = w, BHeight = h, BSubTyp = std::move(subtyp);
    }
    bool HasScrollerPhases() const override { return scroller; }
    int32_t MBMPhases() const override { return mbm; }
    int32_t GetScrollerByPromille() override { return promille; }
    std::string ScrollerOrientation() const override { return orientation; }
    double phasenOffset() const override { return offset; }
};

// The left and top values become the source corner inside the picture. A width or height of 0
// leaves the size to the picture, which is known only after loading.
ZkTransferBitmap Record(const std::string& path, const std::string& subtyp = "Bitmap", int32_t left = 0,
                        int32_t top = 0, int32_t width = 0, int32_t height = 0) {
    ZkTransferBitmap b;
    b.name = "pic";
    b.Path = path;
    b.SubTyp = subtyp;
    b.left = left, b.top = top, b.width = width, b.height = height;
    return b;
}

struct Bitmap : ElementsFixture {
    ZkBitmap Load(const ZkTransferBitmap& r, bool exclusive = false) {
        ZkBitmap bmp;
        // CreateBitmap has to come first, because LoadGraphics finds the path in what it took from
        // the record. The false keeps an empty text from creating a caption.
        bmp.CreateBitmap(r, nullptr, false);
        bmp.LoadGraphics(&sources, exclusive);
        return bmp;
    }
    // Fills the canvas with one colour, so untouched pixels show.
    void Clear(uint32_t c = 0x123456) {
        const auto v = GetPicture();
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x) v.SetPixel(x, y, 0xFF000000 | c);
    }
};

}  // namespace

TEST(ZkBitmapTypes, SourceTypeKeywordsIgnoreCaseAndUnknownIsSingle) {
    // The last two rows are the fallback: an empty word and one with a space inside are not
    // keywords and give 0.
    const std::pair<const char*, int32_t> rows[] = {{"BMP", 0}, {"singlebitmap", 0}, {"mbm", 1},  {"MultiBmp", 1},
                                                    {"JPG", 2}, {"SingleJpeg", 2},   {"mjpg", 3}, {"MultiJpeg", 3},
                                                    {"", 0},    {"Multi Bitmap", 0}};
    for (const auto& [word, type] : rows) EXPECT_EQ(ZkBitmap::GetSourceType(word), type) << word;
}

TEST_F(Bitmap, LoadsThroughTheSourceMasterAndTakesThePictureSizeWhenTheRecordGivesNone) {
    ZkBitmap a = Load(Record(Gradient("a.bmp", 30, 20)));
    EXPECT_TRUE(a.loaded);
    EXPECT_EQ(a.BMPwidth, 30);
    EXPECT_EQ(a.BMPheight, 20);
    EXPECT_NE(a.data, nullptr);
    // A row of 30 pixels at three bytes each takes 90 bytes; the pitch may be larger through
    // padding.
    EXPECT_GE(a.pitch, 90);
    // Names the file written by the Gradient call above. The record's 10 by 5 wins over the
    // picture's 30 by 20, yet the pixels are the shared ones.
    ZkBitmap sized = Load(Record("a.bmp", "bmp", 0, 0, 10, 5));
    EXPECT_EQ(sized.BMPwidth, 10);
    EXPECT_EQ(sized.BMPheight, 5);
    EXPECT_EQ(sized.data, a.data) << "a path loaded before shares its picture";
    ZkBitmap own = Load(Record("a.bmp"), true);
    EXPECT_NE(own.data, a.data) << "an exclusive load has pixels of its own";
    ZkBitmap missing = Load(Record("nothere.bmp"));
    EXPECT_FALSE(missing.loaded);
}

TEST_F(Bitmap, PaintCopiesTheElementSizedRectangleAndInvalidatesIt) {
    Clear();
    // With source corner (5, 3), canvas pixel (10 + i, 20 + j) shows source (5 + i, 3 + j). The
    // element is 8 by 6, so (17, 25) is the last pixel copied.
    ZkBitmap bmp = Load(Record(Gradient("a.bmp", 40, 30), "bmp", 5, 3, 0, 0));
    Element e(10, 20, 8, 6);
    bmp.Paint(GetCanvas(), e, 0, 0, true);
    const auto v = GetPicture();
    EXPECT_EQ(RgbAt(v, 10, 20), 0x050340u);  // source (5, 3)
    EXPECT_EQ(RgbAt(v, 17, 25), 0x0C0840u);  // source (12, 8)
    EXPECT_EQ(RgbAt(v, 18, 20), 0x123456u);  // outside the element
    EXPECT_EQ(RgbAt(v, 10, 26), 0x123456u);
    // The offsets move the picture only: an element at (10, 20) drawn with
    // (-10, -20) lands at the canvas's corner.
    bmp.Paint(GetCanvas(), e, -10, -20, false);
    EXPECT_EQ(RgbAt(v, 0, 0), 0x050340u);
}

TEST_F(Bitmap, StripPhasesPickRowsAndFramesClampIntoOneToPhases) {
    // The strip holds ten rows of 40 pixels, and phases count from 1: phase 3 starts at (3 - 1) *
    // 40 = 80, phase 10 at 360. Anything below 1 uses the first row, anything above 10 the last.
    ZkBitmap strip = Load(Record(Gradient("strip.bmp", 10, 400), "MultiBitmap"));
    Element e(0, 0, 10, 40, "BUTTON animated");
    e.Phases = 10;
    const std::pair<int32_t, int32_t> rows[] = {{3, 80}, {1, 0}, {10, 360}, {0, 0}, {-7, 0}, {11, 360}, {INT_MAX, 360}};
    for (const auto& [phase, top] : rows) {
        e.ActualPhase = phase;
        strip.Paint(GetCanvas(), e, 0, 0, false);
        EXPECT_EQ(strip.BMPTop, top) << "phase " << phase;
        // The gradient stores the row in eight bits, so row 360 shows as 360 - 256 = 104 in green.
        EXPECT_EQ(RgbAt(GetPicture(), 0, 0), uint32_t(top & 0xFF) << 8 | 0x40) << "phase " << phase;
    }
    // No phases: the row stays.
    e.Phases = 0;
    // Phase 5 would mean row 160 if it were used. With Phases at 0 the 360 from the last case
    // above must remain.
    e.ActualPhase = 5;
    strip.Paint(GetCanvas(), e, 0, 0, false);
    EXPECT_EQ(strip.BMPTop, 360);
}

TEST_F(Bitmap, ScrollerRowsFollowTheValue) {
    // The height is 37 phases of 32 pixels. They leave 36 steps across 1000 promille, about 27.8
    // each: 27 is still phase 0, 28 and 55 are phase 1 at row 32, and 1000 is phase 36 at 1152.
    // Values outside 0 to 1000 end at the first or last row.
    ZkBitmap knob = Load(Record(Gradient("knob.bmp", 32, 1184), "mbm"));
    Element turner(0, 0, 32, 32, "turner");
    turner.scroller = true;
    turner.mbm = 37;
    const std::pair<int32_t, int32_t> rows[] = {{0, 0},       {27, 0},           {28, 32},  {55, 32},
                                                {1000, 1152}, {INT32_MAX, 1152}, {-5000, 0}};
    for (const auto& [promille, top] : rows) {
        turner.promille = promille;
        knob.Paint(GetCanvas(), turner, 0, 0, false);
        EXPECT_EQ(knob.BMPTop, top) << promille;
    }
    // A vertical scroller has its phases side by side, so the value moves the source column: the
    // last of ten phases starts at 9 * 10 = 90. The row stays at the 7 given by the record.
    ZkBitmap bar = Load(Record(Gradient("bar.bmp", 100, 10), "mbm", 0, 7, 0, 0));
    Element vertical(0, 0, 10, 10, "scroller");
    vertical.scroller = true;
    vertical.mbm = 10;
    vertical.orientation = "Vertical";
    vertical.promille = 1000;
    bar.Paint(GetCanvas(), vertical, 0, 0, false);
    EXPECT_EQ(bar.BMPLeft, 90);
    EXPECT_EQ(bar.BMPTop, 7);

    ZkBitmap table = Load(Record(Gradient("tt.bmp", 10, 360), "mbm"));
    Element tt(0, 0, 10, 10, "turntable");
    tt.scroller = true;
    tt.mbm = 36;
    // The offset is added to the phase from the value and wrapped once around the 36 phases. 1000
    // gives phase 35, plus 5 is 40, which wraps to 4; -3 wraps to 33. After one wrap -40 is still
    // negative and ends at 0, not at 32.
    const std::tuple<int32_t, double, int32_t> turns[] = {{1000, 5, 4}, {0, 5, 5}, {0, -3, 33}, {0, -40, 0}};
    for (const auto& [promille, offset, phase] : turns) {
        tt.promille = promille;
        tt.offset = offset;
        table.Paint(GetCanvas(), tt, 0, 0, false);
        EXPECT_EQ(table.PhaseIndex(), phase) << promille << " " << offset;
        EXPECT_EQ(table.BMPTop, phase * 10);
    }
    // An element without scroller members leaves the row as it was.
    Element plain(0, 0, 10, 10, "BUTTON");
    table.Paint(GetCanvas(), plain, 0, 0, false);
    EXPECT_EQ(table.BMPTop, 0);
}

TEST_F(Bitmap, NoCopyReadsOrWritesOutsideThePictureOrTheCanvas) {
    Clear();
    // From source corner (10, 15) the 20 by 20 picture has only 10 by 5 pixels left, although the
    // element asks for 60 by 60. The last pixel copied is therefore (9, 4), from source (19, 19).
    ZkBitmap bmp = Load(Record(Gradient("small.bmp", 20, 20), "bmp", 10, 15, 0, 0));
    Element big(0, 0, 60, 60);
    bmp.Paint(GetCanvas(), big, 0, 0, false);
    const auto v = GetPicture();
    EXPECT_EQ(RgbAt(v, 0, 0), 0x0A0F40u);
    EXPECT_EQ(RgbAt(v, 9, 4), 0x131340u);
    EXPECT_EQ(RgbAt(v, 10, 0), 0x123456u) << "past the picture's right edge nothing is copied";
    EXPECT_EQ(RgbAt(v, 0, 5), 0x123456u) << "past the picture's bottom nothing is copied";
    // Source corners and places far outside, and sizes that overflow, draw
    // nothing or only what lies inside both.
    const std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> hostile[] = {
        {-5, -5, INT_MAX, INT_MAX, 0, 0}, {INT_MIN, INT_MIN, 30, 30, 0, 0}, {0, 0, 30, 30, INT_MAX, INT_MAX},
        {0, 0, 30, 30, INT_MIN, INT_MIN}, {190, 90, 50, 50, 0, 0},          {0, 0, -4, -4, 0, 0}};
    // These cases carry no expectations on pixels; they pass when both paint calls return. The
    // second call adds extreme offsets to extreme places, so sums computed in 32 bits would
    // overflow.
    for (const auto& [x, y, w, h, sx, sy] : hostile) {
        Clear();
        bmp.PartialPaint(GetCanvas(), x, y, w, h, 0, 0, sx, sy, false);
        Element e(x, y, w, h);
        bmp.BMPLeft = sx, bmp.BMPTop = sy;
        bmp.Paint(GetCanvas(), e, INT_MAX, INT_MIN, false);
    }
    // A part that sticks out of the canvas lands clipped.
    Clear();
    // Canvas pixel (199, 99) lies nine to the right of and nine below the start of the part, so it
    // must show source (9, 9). Clipping the far side may not shift the picture.
    bmp.PartialPaint(GetCanvas(), 190, 90, 20, 20, 0, 0, 0, 0, false);
    EXPECT_EQ(RgbAt(v, 199, 99), 0x090940u);
    EXPECT_EQ(RgbAt(v, 189, 89), 0x123456u);
}

TEST_F(Bitmap, PartialPaintCopiesSinglePicturesOnlyAndScrollHeadsNeedAnOrientation) {
    Clear();
    // The part starts at (5, 5) and is moved by (1, 1), so the surface's own corner (2, 2) lands
    // on (6, 6).
    ZkBitmap single = Load(Record(Gradient("a.bmp", 40, 40), "bmp", 2, 2, 0, 0));
    single.PartialPaint(GetCanvas(), 5, 5, 3, 3, 1, 1);
    EXPECT_EQ(RgbAt(GetPicture(), 6, 6), 0x020240u) << "the surface's own corner when none is given";
    // The same file loaded as a multi bitmap: a partial paint must leave the canvas in its fill
    // colour.
    ZkBitmap multi = Load(Record("a.bmp", "mbm"));
    Clear();
    multi.PartialPaint(GetCanvas(), 0, 0, 10, 10, 0, 0, 0, 0);
    EXPECT_EQ(RgbAt(GetPicture(), 0, 0), 0x123456u);
    Element head(4, 4, 100, 100);
    // The element measures 100 by 100 but the head only 3 by 3. Drawn at (4, 4) it ends at (6, 6),
    // and (7, 7) keeps the background.
    ZkBitmap h = Load(Record("a.bmp", "bmp", 0, 0, 3, 3));
    h.PaintScrollhead(GetCanvas(), head, 0, 0);
    EXPECT_EQ(RgbAt(GetPicture(), 4, 4), 0x123456u) << "no orientation: nothing drawn";
    head.orientation = "horizontal";
    h.PaintScrollhead(GetCanvas(), head, 0, 0);
    EXPECT_EQ(RgbAt(GetPicture(), 6, 6), 0x020240u);
    EXPECT_EQ(RgbAt(GetPicture(), 7, 7), 0x123456u) << "the head is copied at the picture's own size";
}

TEST_F(Bitmap, AnUnloadedSurfaceDrawsNothingAndACaptionComesOnlyWithTextOrForce) {
    Clear();
    ZkBitmap none = Load(Record("missing.bmp"));
    Element e(0, 0, 50, 50);
    none.Paint(GetCanvas(), e, 0, 0, true);
    EXPECT_EQ(RgbAt(GetPicture(), 0, 0), 0x123456u);
    EXPECT_FALSE(none.hasText);
    EXPECT_EQ(none.Caption(), nullptr);
    // Both calls reach a surface that has no caption object, so they must cope with the null.
    none.SetText("x", "");  // no caption: nothing happens
    none.SetMultilineText(true);
    // The last argument forces a caption for a record without text, so that a text can be set
    // later.
    ZkBitmap forced;
    forced.CreateBitmap(Record("a.bmp"), nullptr, true);
    EXPECT_TRUE(forced.hasText);
    ASSERT_NE(forced.Caption(), nullptr);
    ZkTransferBitmap withText = Record("a.bmp");
    withText.text = "Play";
    // Here the text alone brings the caption, without the force argument.
    ZkBitmap captioned;
    captioned.CreateBitmap(withText, nullptr, false);
    ASSERT_NE(captioned.Caption(), nullptr);
    EXPECT_EQ(captioned.Caption()->TText, "Play");
    captioned.UnloadAll();
    EXPECT_EQ(captioned.Caption(), nullptr);
}

// ---------------------------------------------------------------- mask files

TEST(MaskRuns, RowsBecomeRunsOfOpaquePixelsEndingWithAnEmptyOneAfterTransparency) {
    const uint32_t T = 0xFF00FF;  // transparency 0x00BBGGRR: red 0xFF, blue 0xFF
    const uint32_t O = 0x000000;
    struct Row {
        std::vector<uint32_t> pixels;  // 0x00BBGGRR
        std::vector<MaskRect> runs;
    };
    // A run is left, right, top, bottom, with right and bottom exclusive. In the first row the
    // pixels at 0, 3 and 4 are opaque, which gives 0 to 1 and 3 to 5. A row that ends in
    // transparency closes with an empty run at the width, 5 to 5; a fully transparent row consists
    // of that run alone.
    const Row rows[] = {
        {{O, T, T, O, O}, {{0, 1, 0, 1}, {3, 5, 0, 1}}},
        {{T, O, T, T, T}, {{1, 2, 0, 1}, {5, 5, 0, 1}}},
        {{T, T, T, T, T}, {{5, 5, 0, 1}}},
        {{O, O, O, O, O}, {{0, 5, 0, 1}}},
    };
    for (const Row& row : rows) {
        gfx2d::Surface s(5, 1, gfx2d::PixelFormat::Bgra32);
        for (int32_t x = 0; x < 5; ++x) {
            const uint32_t bgr = row.pixels[size_t(x)];
            // The table is in blue-green-red order while SetPixel takes red-green-blue, so the
            // outer bytes change places: 0x112233 becomes 0x332211.
            s.View().SetPixel(x, 0, 0xFF000000 | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16));
        }
        EXPECT_EQ(ScanMaskRuns(s.View(), T), row.runs);
    }
}

TEST_F(Bitmap, AnOpaqueCanvasGivesFullRowsAndAFileOfFourteenPlusRecordBytes) {
    gfx2d::Surface s(20, 10, gfx2d::PixelFormat::Bgra32);
    // The transparency colour is white and the surface is never painted, so no pixel matches it
    // and each row is one full run.
    const auto runs = ScanMaskRuns(s.View(), 0xFFFFFF);
    ASSERT_EQ(runs.size(), 10u);
    for (int16_t y = 0; y < 10; ++y) EXPECT_EQ(runs[size_t(y)], (MaskRect{0, 20, y, int16_t(y + 1)}));
    const std::string file = (scratch / "m" / "a.msk").string();
    ASSERT_TRUE(WriteMaskFile(file, runs));
    // The header takes 2 bytes of marker length, 8 of marker and 4 of count, 14 in all. The
    // records are the ten runs and a leading record 0, eleven at 8 bytes each: 14 + 88 = 102.
    EXPECT_EQ(std::filesystem::file_size(file), 102u);
    const auto m = ReadMaskFile(file, 20, 10);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Count(), 200);
}

TEST_F(Bitmap, HostileMaskFilesAreRefusedOrClipped) {
    // Header fields, then records (record 0 first).
    const auto file = [&](uint16_t markerLength, const std::string& marker, int32_t count,
                          std::vector<std::array<int16_t, 4>> records, size_t cut = 0) {
        std::vector<unsigned char> b;
        // The length is written as given and not taken from the marker, so a case can make the two
        // disagree.
        kv::AppendLeU16(b, markerLength);
        b.insert(b.end(), marker.begin(), marker.end());
        kv::AppendLeU32(b, uint32_t(count));
        for (const auto& r : records)
            for (int16_t v : r) kv::AppendLeU16(b, uint16_t(v));
        // Drops bytes from the end, which makes a file that stops in the middle of a record or
        // holds nothing at all.
        b.resize(b.size() - cut);
        // The counter lives across calls, so the cases built by this lambda do not overwrite one
        // another's file.
        static int n = 0;
        const std::string path = (scratch / ("hostile" + std::to_string(++n) + ".msk")).string();
        kv::test::WriteFileBytes(path, b);
        return path;
    };
    const std::array<int16_t, 4> zero{0, 0, 0, 0}, one{1, 3, 0, 1};
    struct Case {
        const char* what;
        std::string path;
        int64_t bits;  // -1: refused
    };
    // The count leaves out record 0: a count of 1 needs two records in the file, and a count of 2
    // with two present is refused. The record {1, 3, 0, 1} covers two pixels. In the clipped case
    // the 10 by 4 window cuts -100 to 32767 down to ten columns and -5 to 2 down to two rows, 20
    // pixels, while the record with left 3 and right 2 adds none. A mask that covers nothing is
    // refused as well.
    const Case cases[] = {
        {"sound", file(8, "KuvoMask", 1, {zero, one}), 2},
        {"marker in small letters", file(8, "kuvomask", 1, {zero, one}), 2},
        {"other marker", file(8, "KuvoMasq", 1, {zero, one}), -1},
        {"marker length 9", file(9, "KuvoMask", 1, {zero, one}), -1},
        {"marker length 65535", file(65535, "KuvoMask", 1, {zero, one}), -1},
        {"negative count", file(8, "KuvoMask", -1, {zero, one}), -1},
        {"count past the records held", file(8, "KuvoMask", 2, {zero, one}), -1},
        {"huge count", file(8, "KuvoMask", INT_MAX, {zero, one}), -1},
        {"record cut short", file(8, "KuvoMask", 1, {zero, one}, 3), -1},
        {"header only", file(8, "KuvoMask", 0, {}), -1},
        {"no records covering anything", file(8, "KuvoMask", 1, {zero, {5, 5, 0, 1}}), -1},
        {"records clipped to the window", file(8, "KuvoMask", 2, {zero, {-100, 32767, -5, 2}, {3, 2, 0, 4}}), 20},
        {"empty file", file(0, "", 0, {}, 6), -1},
    };
    for (const Case& c : cases) {
        const auto m = ReadMaskFile(c.path, 10, 4);
        if (c.bits < 0) {
            EXPECT_FALSE(m) << c.what;
        } else {
            ASSERT_TRUE(m) << c.what;
            EXPECT_EQ(m->Count(), c.bits) << c.what;
        }
    }
    // A path with no file behind it is refused in the same way as a damaged file.
    EXPECT_FALSE(ReadMaskFile((scratch / "none.msk").string(), 10, 4));
}

TEST_F(Bitmap, StanzenShapesTheCanvasFromItsPictureAndWritesTheMaskFile) {
    Clear(0xFF00FF);  // transparent everywhere (0x00BBGGRR 0xFF00FF is magenta too)
    const auto v = GetPicture();
    for (int32_t y = 10; y < 20; ++y)
        for (int32_t x = 30; x < 50; ++x) v.SetPixel(x, y, 0xFF102030);
    // Nothing is loaded into this surface: the shape comes from the canvas pixels, where the
    // opaque block of 20 by 10 gives the 200 expected below.
    ZkBitmap bmp;
    const std::string maskpath = (scratch / "cache" / "b.msk").string();
    // The false keeps the region in the surface, which the GetRegion check relies on.
    bmp.Stanzen(GetCanvas(), 0xFF00FF, false, maskpath);
    ASSERT_NE(layer->Shape(scene), nullptr);
    EXPECT_EQ(layer->Shape(scene)->Count(), 200);
    EXPECT_TRUE(layer->Covers(scene, 30, 10));
    EXPECT_FALSE(layer->Covers(scene, 29, 10));
    ASSERT_TRUE(bmp.GetRegion());
    // The written file gives the same shape back.
    layer->ClearShape(scene);
    // A second surface, used after the shape was cleared, makes sure that the 200 pixels come from
    // the file and not from what the first one still holds.
    ZkBitmap again;
    EXPECT_TRUE(again.UseMaskStanzen(GetCanvas(), maskpath, true));
    EXPECT_EQ(layer->Shape(scene)->Count(), 200);
    EXPECT_FALSE(again.GetRegion()) << "a killed handle is not kept";
    // A missing file leaves the window without a shape rather than hidden.
    EXPECT_FALSE(again.UseMaskStanzen(GetCanvas(), (scratch / "gone.msk").string(), true));
    EXPECT_EQ(layer->Shape(scene), nullptr);
}
