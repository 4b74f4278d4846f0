/*
 * Draws known waves and patterns onto small off-screen canvases and checks the pixels, either by
 * rule or against stored bitmaps. The wave tests share one edit list, one painter and two
 * renderers: a wave is loaded into the list, the parts are attached to a canvas, a range of frames
 * is drawn and the canvas is read back. Attaching must come before drawing, since it gives the
 * painter and both renderers their surface. The selection tracker and the play line trail are
 * tested on canvases alone, where taking off a highlight or a trail must bring back the exact
 * bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "activex/waveeditor/view/PlayLineTrail.h"
#include "activex/waveeditor/view/SelectionTracker.h"
#include "activex/waveeditor/view/WaveBackground.h"
#include "activex/waveeditor/view/WaveOverviewRenderer.h"
#include "activex/waveeditor/view/ZoomWaveRenderer.h"
#include "activex/waveeditor/view/tests/ViewFixture.h"
#include "activex/waveeditor/wave/PeakReader.h"
#include "activex/waveeditor/wave/WaveEditList.h"
#include "activex/waveeditor/wave/WaveStore.h"
#include "gfx/picturekit/FixedPicture.h"
#include "testing/BmpFile.h"
#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::waveview::test {
namespace {

// A picture of width x height with its pixel surface, cleared to black.
struct Canvas {
    gfx::DibPicture picture;
    gfx::PixelSurface surface;
    Canvas(int32_t width, int32_t height, uint32_t colour = 0) {
        EXPECT_TRUE(picture.Create(gfx::Point{width, height}, 3, true));
        gfx::DrawContext c{&picture, {}, {}};
        c.ClipToTarget();
        surface.AttachContext(c);
        // The right and bottom given here are the last column and row, not one past them.
        surface.FillRect(gfx::Rect{0, 0, width - 1, height - 1}, colour);
    }
    // Joins the three bytes of a pixel lowest first, so 00 80 FF in memory reads as 0xFF8000, the
    // form in which the tests write colours.
    uint32_t Pixel(int32_t x, int32_t y) const {
        const uint8_t* p = surface.At(x, y);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    // Takes width x 3 bytes from each row and leaves out any padding after them, so canvases of
    // one size can be compared byte by byte.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < surface.GetHeight(); ++y)
            out.insert(out.end(), surface.At(0, y), surface.At(0, y) + surface.GetWidth() * 3);
        return out;
    }
    std::vector<uint32_t> ColumnOf(int32_t x) const {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < surface.GetHeight(); ++y) out.push_back(Pixel(x, y));
        return out;
    }
};

::testing::AssertionResult MatchesGolden(const Canvas& c, const std::string& name,
                                         const std::filesystem::path& scratch) {
    // The canvas goes through a bitmap file and the file's bytes are compared, so the golden file
    // under KV_VIEW_GOLDEN needs the same name and the writer's header as well as the same pixels.
    const std::filesystem::path file = scratch / name;
    kv::test::WriteBmp(file, c.surface.GetWidth(), c.surface.GetHeight(),
                       [&c](int32_t x, int32_t y) { return c.Pixel(x, y); });
    const std::vector<uint8_t> bytes = kv::test::ReadFileBytes(file);
    return kv::test::MatchesGoldenFile(std::filesystem::path(KV_VIEW_GOLDEN) / name,
                                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A list over one wave file, the renderers and a painter on a canvas.
struct Renderers : ::testing::Test {
    kv::test::TempFolder folder{"kv-renderers"};
    waveeditor::CWaveStore store;
    // The order of the members matters: peaks is built from list, zoom from list, peaks and
    // painter, overview from list, store, zoom and painter. C++ builds members in the order of
    // declaration and destroys them in reverse.
    waveeditor::CWaveEditList list;
    waveeditor::CPeakReader peaks{&list};
    CWaveBackground painter;
    CZoomWaveRenderer zoom{list, peaks, painter};
    CWaveOverviewRenderer overview{list, store, zoom, painter};

    // Writes the samples to a wave file in the private folder and opens it through store into
    // list. An ASSERT that fails in here ends this helper, not the calling test.
    void Load(const std::vector<std::int16_t>& samples, int channels, const std::string& name = "w.wav") {
        const std::string path = (folder.Path() / name).string();
        kv::test::WriteWav(path, samples, channels);
        ASSERT_TRUE(list.LoadFile(store, path, true));
    }
    // Sets black ground, no shadow and a white line, so that colour on the canvas comes from what
    // a test draws afterwards. Tests that want other colours set them after this call.
    void Attach(const Canvas& c) {
        painter.OnResize(c.surface);
        zoom.Resize(c.surface);
        overview.Resize(c.surface);
        painter.SetBackgroundColours(0x000000, 0x000000);
        painter.SetShadowHeight(0);
        painter.SetLineColour(0xFFFFFF);
    }
};

// 6400 frames on 64 columns put 100 frames in a column. A period of 700 frames is seven columns
// wide, so the golden picture holds about nine waves.
TEST_F(Renderers, DensityGolden) {
    Load(Sine(64 * 100, 700, 20000), 1);
    Canvas c(64, 32);
    Attach(c);
    overview.SetColourTable(0x000000, 0xFFFFFF, 0.5f);
    painter.PaintBackground(0);
    overview.Draw(0, 64 * 100);
    EXPECT_TRUE(MatchesGolden(c, "density.bmp", folder.Path()));
}

// Counts each range in two ways, chosen by the last argument, and wants the same result for all
// rows. The coverage is set to the same 32 rows that CountColumn is asked for.
TEST_F(Renderers, CumulativeCountsEqualDirectCounting) {
    Load(Sine(20000, 333, 30000), 1);
    store.SetCoverageRowsForAll(32);
    struct Range {
        std::int64_t a, b;
    };
    // Many ends lie one frame beside a multiple of 512, such as 511, 513, 1023 and 1537 = 3 x 512
    // + 1. A single frame is covered too, and the last range runs to the end of the wave at 20000.
    for (const Range r : {Range{0, 1}, Range{0, 1024}, Range{100, 700}, Range{511, 1537}, Range{513, 9000},
                          Range{1023, 19999}, Range{5000, 20000}})
        EXPECT_EQ(overview.CountColumn(0, r.a, r.b, 32, true), overview.CountColumn(0, r.a, r.b, 32, false))
            << r.a << ".." << r.b;
}

// The list holds 1000 silent frames followed by the loud segment, so the range 900 to 1100 takes
// 100 frames from either side.
TEST_F(Renderers, AColumnAcrossASegmentBoundaryCountsBoth) {
    Load(std::vector<std::int16_t>(1000, 0), 1, "silence.wav");
    const std::string loud = (folder.Path() / "loud.wav").string();
    kv::test::WriteWav(loud, std::vector<std::int16_t>(1000, 16000), 1);
    waveeditor::CWaveSegment seg;
    ASSERT_TRUE(seg.OpenFromStore(store, loud, false, false, 1000));
    list.Append(seg);
    const std::vector<std::uint32_t> counts = overview.CountColumn(0, 900, 1100, 32, false);
    EXPECT_GT(counts[16], 0u) << "the silent part's centre row";
    EXPECT_GT(counts[9], 0u) << "the loud part's row: 16 - (16 x 16000 >> 15)";
    // Row 12 lies between the two levels. It stays at zero because samples are counted, not the
    // jump from one to the next.
    EXPECT_EQ(counts[12], 0u);
}

// What a column shows must depend on its frames, not on its place on the canvas. With 100 frames a
// column, a start at 300 moves the picture by exactly three columns. The comparison begins at
// column 4 and so leaves out the second picture's column 0, which has no neighbour on its left.
TEST_F(Renderers, ScrollingByWholeColumnsShowsTheSameColumns) {
    Load(Sine(64 * 100 * 2, 913, 25000), 1);
    for (bool density : {true, false}) {
        Canvas first(64, 32), second(64, 32);
        Attach(first);
        painter.SetGradientColours(0x808080, 0xFFFFFF, 0x808080);
        density ? overview.Draw(0, 6400) : zoom.Draw(0, 6400);
        // Points the shared painter and renderers at the second canvas; the first keeps its pixels
        // for the comparison.
        Attach(second);
        painter.SetGradientColours(0x808080, 0xFFFFFF, 0x808080);
        density ? overview.Draw(300, 6400) : zoom.Draw(300, 6400);
        // Column 3 of the first shows frames 300..399, column 0 of the second too.
        for (int32_t x = 4; x < 64; ++x)
            EXPECT_EQ(first.ColumnOf(x), second.ColumnOf(x - 3)) << (density ? "density" : "peaks") << " column " << x;
    }
}

// Two channels split the 32 rows into two bands of 16. All 100 frames of a column fall on the one
// centre row, so its count equals the frames per column and gives the brightest entry. That must
// cover the zero line, whose own 0x400000 would fail the check for more than 0xF00000.
TEST_F(Renderers, SilenceIsOneRowPerBandOverTheZeroLine) {
    Load(std::vector<std::int16_t>(6400 * 2, 0), 2);
    Canvas c(64, 32);
    Attach(c);
    overview.SetZeroLine(true, 0x400000);
    painter.PaintBackground(0);
    overview.Draw(0, 6400);
    for (int32_t y = 0; y < 32; ++y) {
        const bool centre = y == 8 || y == 24;  // each band of 16 rows, row 8
        for (int32_t x = 0; x < 64; ++x) {
            if (centre)
                ASSERT_GT(c.Pixel(x, y), 0xF00000u) << "bright over the zero line: " << x << ", " << y;
            else
                ASSERT_EQ(c.Pixel(x, y), 0u) << x << ", " << y;
        }
    }
}

// For fpp 100 the counts are 1, 34, 51, 100 and 200, in rising order, so no entry may fall below
// the one before. A count equal to fpp must give the last entry; twice that count may neither fall
// below it nor leave the table, so it has to stay there.
TEST_F(Renderers, DensityEntriesStayInTheTableAndBrightenWithTheCount) {
    for (std::int64_t fpp : {1, 2, 100, 5000, 1000000}) {
        int32_t last = 0;
        for (std::int64_t count : {std::int64_t(1), fpp / 3 + 1, fpp / 2 + 1, fpp, fpp * 2}) {
            const int32_t e = CWaveOverviewRenderer::EntryOf(std::uint32_t(count), fpp);
            EXPECT_GE(e, 1) << fpp;
            EXPECT_LT(e, CWaveOverviewRenderer::kTableSize) << fpp;
            EXPECT_GE(e, last) << fpp << " " << count;
            last = e;
        }
        EXPECT_EQ(CWaveOverviewRenderer::EntryOf(std::uint32_t(fpp), fpp), CWaveOverviewRenderer::kTableSize - 1);
    }
    // Entry 0 belongs to a row without samples; a single sample already gives 1 or more, as the
    // loop checks.
    EXPECT_EQ(CWaveOverviewRenderer::EntryOf(0, 100), 0);
}

// Ten frames on 400 columns leave 40 pixels between samples, so most of the line is interpolated.
// At whole positions it must still give the samples exactly.
TEST_F(Renderers, TheZoomedLinePassesThroughTheSamples) {
    const std::vector<std::int16_t> s = {0, 12000, -8000, 20000, -20000, 18000, 5, -5, 16000, 0};
    Load(s, 1);
    Canvas c(400, 32);
    Attach(c);
    painter.UseSolidFill();
    zoom.Draw(0, 10);
    // Buffer frame 20 is list frame 0; frames outside the wave read 0.
    for (size_t k = 0; k < s.size(); ++k) {
        EXPECT_DOUBLE_EQ(zoom.ValueAt(20.0 + double(k), 0), s[k]) << k;
        // A millionth of a frame past a sample the value may differ by 2 at most, even beside the
        // largest step here, from 20000 to -20000.
        EXPECT_NEAR(zoom.ValueAt(20.0 + double(k) + 1e-6, 0), s[k], 2.0) << "continuous at " << k;
    }
    // The ten samples lie at 20 to 29, so 19 and 30 are the nearest positions outside.
    for (double outside : {0.0, 5.0, 19.0, 30.0, 45.0}) EXPECT_EQ(zoom.ValueAt(outside, 0), 0.0) << outside;
    // Every column holds some of the line, joined to its neighbour.
    for (int32_t x = 0; x < 400; ++x) {
        const std::vector<uint32_t> col = c.ColumnOf(x);
        // Counts the pure white set as line colour by Attach; a zero line in another colour does
        // not pass for the wave.
        EXPECT_NE(std::count(col.begin(), col.end(), 0xFFFFFFu), 0) << x;
    }
    EXPECT_TRUE(MatchesGolden(c, "zoom-line.bmp", folder.Path()));
}

TEST_F(Renderers, AFullScaleSquareFillsItsBandsInPeakMode) {
    std::vector<std::int16_t> square(6400 * 2);
    // The channels alternate, so i / 2 is the frame. Four frames high and four low make a period
    // of 8, and a column of 100 frames holds both extremes.
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 2) % 8 < 4 ? 32767 : -32768;
    Load(square, 2);
    Canvas c(64, 32);
    Attach(c);
    zoom.SetZeroLine(false, 0);
    painter.UseSolidFill();
    painter.PaintBackground(0);
    // The low half comes to -32768 x 8 >> 15 = -8, that is row 8 + 8 = 16, one past the band,
    // which is why the fill ends at the band's last row, 15.
    zoom.Draw(0, 6400);
    // Full scale reaches row 1 of a band (8 - (32767 x 8 >> 15)) and, below,
    // the band's last row: every column from there down, without gaps.
    for (int32_t band : {0, 16})
        for (int32_t y = band + 1; y < band + 16; ++y)
            for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(c.Pixel(x, y), 0xFFFFFFu) << x << ", " << y;
}

// Each group of four columns is filled with the settings in force when it is reached: solid,
// plain, gradient, then picture. Moving a setter past a group changes the golden picture. The
// canvas starts at 0x202020, so rows outside a span can be told from black.
TEST_F(Renderers, PainterFillModesGolden) {
    Canvas c(16, 8, 0x202020);
    const std::filesystem::path picture = folder.Path() / "fore.bmp";
    // Red grows by 0x40 a column and green by 0x40 a row, so the 16 pixels all differ and a
    // shifted or turned picture would show.
    kv::test::WriteBmp(picture, 4, 4,
                       [](int32_t x, int32_t y) { return uint32_t(x * 0x400000 + y * 0x004000 + 0x80); });
    painter.OnResize(c.surface);
    painter.SetShadowHeight(0.25f);
    painter.SetShadowFactor(0.5f);
    painter.SetLineColour(0xFFFF00);
    painter.UseSolidFill();
    // The first and the last row are both filled, so 1 to 4 is four rows.
    for (int32_t x = 0; x < 4; ++x) painter.FillSpan(x, 1, 4, 1);
    painter.SetPlainColours(0xFF0000, 0x0000FF);
    painter.SetZoomColour(50);
    for (int32_t x = 4; x < 8; ++x) painter.FillSpan(x, 0, 5, 0);
    painter.SetGradientColours(0x00FF00, 0xFFFFFF, 0x0000FF);
    for (int32_t x = 8; x < 12; ++x) painter.FillSpan(x, 0, 7, 0);
    ASSERT_TRUE(painter.SetForegroundPicture(picture.string(), false));
    for (int32_t x = 12; x < 16; ++x) painter.FillSpan(x, 2, 5, 2);
    EXPECT_TRUE(MatchesGolden(c, "painter-modes.bmp", folder.Path()));
}

// Column 0 is painted at zoom 1 and column 1 at zoom 50, and nothing paints column 0 again, so the
// two settings stand side by side. At 50 the top row keeps colour A, while red falls below half by
// the bottom row.
TEST_F(Renderers, ThePlainFillShiftsWithTheZoom) {
    Canvas c(4, 4);
    painter.OnResize(c.surface);
    painter.SetShadowHeight(0);
    painter.SetPlainColours(0xFF0000, 0x0000FF);
    painter.SetZoomColour(1);
    painter.FillSpan(0, 0, 3, 0);
    painter.SetZoomColour(50);
    painter.FillSpan(1, 0, 3, 0);
    for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(c.Pixel(0, y), 0xFF0000u) << "one frame a column: colour A only";
    EXPECT_EQ(c.Pixel(1, 0), 0xFF0000u);
    EXPECT_LT(c.Pixel(1, 3) >> 16, 0x80u) << "fifty frames a column: toward B";
}

// The picture has the size of the canvas. Red is the column times 16 and blue the row times 32, so
// a pixel tells where it came from.
TEST_F(Renderers, TheBackgroundPictureScrollsAndWraps) {
    const std::filesystem::path picture = folder.Path() / "back.bmp";
    kv::test::WriteBmp(picture, 16, 8, [](int32_t x, int32_t y) { return uint32_t(x * 16) << 16 | uint32_t(y * 32); });
    Canvas c(16, 8);
    painter.OnResize(c.surface);
    ASSERT_TRUE(painter.SetBackgroundPicture(picture.string()));
    painter.PaintBackground(0);
    // The next PaintBackground overwrites c, so the unscrolled picture is copied first, pixel by
    // pixel. FillColumn takes a number of rows after the first row, where FillSpan takes the last
    // row.
    Canvas unshifted(16, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) unshifted.surface.FillColumn(x, y, 1, c.Pixel(x, y));
    painter.PaintBackground(0.5f);
    // trunc(0.5 x 15) = 7: picture column 0 at target column 7, its right part wrapped round.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(c.Pixel(x, y), unshifted.Pixel((x + 16 - 7) % 16, y)) << x << ", " << y;
    EXPECT_EQ(unshifted.Pixel(0, 0), 0u);
    // Red is 15 x 16 = 240 in the file's last column and 240 x 15 / 16 = 225 on the canvas.
    EXPECT_EQ(unshifted.Pixel(15, 7) >> 16, 15u * 16 * 15 / 16);
}

// ---------------------------------------------------------------- tracker

TEST(SelectionTracker, DragsLeaveExactlyTheFinalRectangleInverted) {
    // The drags grow, shrink and cross the start because the highlight is an XOR: a step may touch
    // just the columns that change, and one inverted twice by mistake would look unselected.
    struct Case {
        const char* name;
        int32_t start;
        std::vector<int32_t> drags;
    };
    const Case cases[] = {
        {"growing right", 10, {12, 20, 30}},          {"growing then shrinking", 10, {40, 25, 11}},
        {"back over the start", 30, {40, 35, 20, 5}}, {"to the same column", 20, {50, 20}},
        {"jumping across", 5, {10, 60, 2, 63}},
    };
    for (const Case& c : cases) {
        Canvas canvas(64, 8);
        // Gives each column its own colour. The highest byte reaches 63 x 3 = 189, so nothing
        // carries into the next byte.
        for (int32_t x = 0; x < 64; ++x) canvas.surface.FillColumn(x, 0, 8, uint32_t(x * 0x030201));
        const std::vector<uint8_t> before = canvas.Bytes();
        CSelectionTracker tracker;
        int changes = 0;
        // One frame a pixel.
        tracker.SetCallbacks([](int32_t x) { return std::int64_t(x); }, [](std::int64_t f) { return int32_t(f); },
                             [&changes] { ++changes; });
        tracker.OnResize(canvas.surface);
        tracker.StartAt(c.start, true);
        for (int32_t d : c.drags) tracker.DragTo(d, true);
        // The end of the drag counts, not its path: from 30 over 40, 35 and 20 to 5, columns 5 to
        // 30 are inverted, both ends included. A drag back to the start leaves that one column
        // inverted.
        const int32_t lo = std::min(c.start, c.drags.back()), hi = std::max(c.start, c.drags.back());
        Canvas expected(64, 8);
        for (int32_t x = 0; x < 64; ++x)
            expected.surface.FillColumn(x, 0, 8, uint32_t(x * 0x030201) ^ (x >= lo && x <= hi ? 0xFFFFFFu : 0u));
        EXPECT_EQ(canvas.Bytes(), expected.Bytes()) << c.name;
        EXPECT_EQ(changes, int(c.drags.size()) + 1) << c.name;
        tracker.UpdateHighlight(false);  // once more: XOR takes it off again
        EXPECT_EQ(canvas.Bytes(), before) << c.name;
    }
}

// At 10 frames a pixel, pixel 15 is frame 150, which is 50 from 100 but 350 from 500. The farther
// end becomes the start, so the start may lie after the end. Pixel 45 is then nearer to 500, and
// 150 takes over as start. No surface is attached; the range needs none.
TEST(SelectionTracker, CtrlClickMovesTheNearerEndAndDisabledStillNotifies) {
    CSelectionTracker tracker;
    int changes = 0;
    tracker.SetCallbacks([](int32_t x) { return std::int64_t(x) * 10; }, [](std::int64_t f) { return int32_t(f / 10); },
                         [&changes] { ++changes; });
    tracker.SetRange(100, 500, false);
    tracker.ExtendTo(15, false);
    EXPECT_EQ(tracker.GetStart(), 500);
    EXPECT_EQ(tracker.GetEnd(), 150);
    tracker.ExtendTo(45, false);
    EXPECT_EQ(tracker.GetStart(), 150) << "the farther end stays";
    EXPECT_EQ(tracker.GetEnd(), 450);
    tracker.SetEnabled(false);
    tracker.StartAt(3, true);
    EXPECT_EQ(tracker.GetStart(), 30);
    EXPECT_EQ(changes, 3);
}

// ---------------------------------------------------------------- trail

TEST(PlayLineTrail, DrawAndRestoreAreByteIdentical) {
    // Each Draw is paired with a Restore, which puts back the pixels under the trail and returns
    // the column it was drawn at, or -1 when there is none.
    for (bool wrap : {false, true}) {
        Canvas canvas(64, 8);
        for (int32_t x = 0; x < 64; ++x) canvas.surface.FillColumn(x, 0, 8, uint32_t(x * 0x010203 + 0x101010));
        const std::vector<uint8_t> before = canvas.Bytes();
        CPlayLineTrail trail;
        trail.SetLength(20);
        trail.Attach(canvas.surface);
        trail.SetEnabled(true);
        trail.SetColour(0xFF8000);
        if (wrap) {
            // The trail wraps once the line has jumped back. Drawing at 50 first turns the loop's
            // 3 into such a jump; without it the columns 3, 10, 40 just rise.
            ASSERT_EQ(trail.Draw(50, -1, 0), 50);
            ASSERT_EQ(trail.Restore(), 50);
        }
        for (int32_t x : {3, 10, 40}) {
            ASSERT_EQ(trail.Draw(x, -1, 0), x);
            EXPECT_NE(canvas.Bytes(), before);
            EXPECT_EQ(trail.Wraps(), wrap);
            // AreaB is the part carried over to the right edge. A trail of 20 columns fits from x
            // = 19 on; at 3 it covers columns 0 to 3 and the other 16 lie at 48 to 63.
            EXPECT_EQ(trail.AreaB().IsEmpty(), !wrap || x >= 19) << x;
            ASSERT_EQ(trail.Restore(), x);
            EXPECT_EQ(canvas.Bytes(), before) << (wrap ? "wrapped " : "") << x;
        }
        EXPECT_EQ(trail.Restore(), -1) << "a second restore does nothing";
        EXPECT_EQ(canvas.Bytes(), before);
    }
}

TEST(PlayLineTrail, EdgeCases) {
    Canvas canvas(10, 2);
    CPlayLineTrail trail;
    trail.SetLength(5);
    trail.Attach(canvas.surface);
    trail.SetEnabled(true);
    trail.SetColour(0xFFFFFF);
    ASSERT_EQ(trail.Draw(2, -1, 0), 2);
    // 255 x 32768 / 65536 = 127.5, cut to 127 = 0x7F.
    EXPECT_EQ(canvas.Pixel(2, 0), 0x7F7F7Fu) << "weight 32768 of white on black";
    for (int32_t x = 3; x < 10; ++x) EXPECT_EQ(canvas.Pixel(x, 0), 0u) << "no wrap yet: " << x;
    trail.Restore();
    ASSERT_EQ(trail.Draw(4, -1, 0), 4);
    trail.Restore();
    ASSERT_EQ(trail.Draw(2, -1, 0), 2) << "a jump back sets the wrap";
    // Five columns back from 2 are 2, 1, 0, 9 and 8, so column 7 must stay black.
    EXPECT_NE(canvas.Pixel(8, 0), 0u);
    EXPECT_NE(canvas.Pixel(9, 0), 0u);
    EXPECT_EQ(canvas.Pixel(7, 0), 0u);
    trail.Restore();
    // The columns run from 0 to 9; a position just outside on either side is refused with -1.
    EXPECT_EQ(trail.Draw(10, -1, 0), -1);
    EXPECT_EQ(trail.Draw(-1, -1, 0), -1);
    CPlayLineTrail wide;
    wide.SetLength(300);
    wide.Attach(canvas.surface);
    EXPECT_EQ(wide.GetLength(), 10) << "cut to the width at Attach";
    wide.SetEnabled(false);
    EXPECT_EQ(wide.Draw(5, -1, 0), -1);
}

}  // namespace
}  // namespace kv::waveview::test
