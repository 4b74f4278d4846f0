#include "gfx/regions/Shapewin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "gfx/regions/OutlineTracer.h"
#include "gfx/regions/PointFile.h"
#include "testing/BmpFile.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::gfx {
namespace {

namespace fs = std::filesystem;
using gfx2d::Point;
using Points = std::vector<Point>;

// Masks from rows of '#' (set) and '.' (clear).
gfx2d::Mask1 MaskOf(const std::vector<std::string>& rows) {
    gfx2d::Mask1 m(int32_t(rows.at(0).size()), int32_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') m.Set(int32_t(x), int32_t(y));
    return m;
}

gfx2d::Mask1 RectMask(int32_t w, int32_t h, gfx2d::Rect r) {
    gfx2d::Mask1 m(w, h);
    for (int32_t y = r.top; y < r.bottom; ++y) m.SetSpan(y, r.left, r.right);
    return m;
}

TEST(OutlineTracer, CornerPointsOfSimpleShapes) {
    struct Case {
        const char* name;
        gfx2d::Mask1 mask;
        Points expect;
    };
    const Case cases[] = {
        // Pixels x 2..5, y 3..6 filled.
        {"filled rectangle", RectMask(8, 8, {2, 3, 6, 7}), {{2, 3}, {5, 3}, {5, 6}, {2, 6}}},
        // A turn at the start pixel repeats point 0.
        {"thin vertical line", RectMask(8, 8, {5, 2, 6, 5}), {{5, 2}, {5, 2}, {5, 4}}},
        // The walk steps left off a lone pixel and comes back.
        {"single pixel", RectMask(8, 8, {3, 4, 4, 5}), {{3, 4}, {3, 4}, {2, 4}}},
        {"single pixel at the edge", RectMask(1, 1, {0, 0, 1, 1}), {{0, 0}, {0, 0}, {-1, 0}}},
        {"empty mask", gfx2d::Mask1(4, 4), {}},
        // The walk ends the first time it is back at the start pixel, before
        // the arm going down from it is traced.
        {"stops at the first return", MaskOf({"###", "#..", "#.."}), {{0, 0}, {2, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(TraceOutline(c.mask), c.expect) << c.name;
}

TEST(OutlineTracer, LongOutlinesStopAtTheLimit) {
    // A comb: every tooth adds four corners, 4000 teeth exceed 10000 points.
    gfx2d::Mask1 comb(8000, 2);
    comb.SetSpan(1, 0, 8000);
    for (int32_t x = 0; x < 8000; x += 2) comb.Set(x, 0);
    const Points points = TraceOutline(comb);
    EXPECT_EQ(points.size(), kMaxOutlinePoints);
    EXPECT_EQ(TraceOutline(comb, 7).size(), 7u);
}

// Writes a bitmap file; rows given top-down, stored bottom-up.
struct Bmp {
    int32_t width = 0, height = 0;
    uint16_t bits = 24;
    uint32_t compression = 0, colorsUsed = 0, headerSize = 40;
    std::vector<uint8_t> palette, pixels;  // pixels as stored
    size_t cutPixelBytes = 0;              // drop this many bytes at the end

    static Bmp Rgb24(const std::vector<std::vector<uint32_t>>& rowsTopDown) {
        Bmp b;
        b.height = int32_t(rowsTopDown.size());
        b.width = int32_t(rowsTopDown[0].size());
        const size_t stride = (size_t(b.width) * 3 + 3) & ~size_t(3);
        b.pixels.assign(stride * b.height, 0);
        for (int32_t y = 0; y < b.height; ++y)
            for (int32_t x = 0; x < b.width; ++x) {
                const uint32_t c = rowsTopDown[y][x];
                uint8_t* p = &b.pixels[size_t(b.height - 1 - y) * stride + size_t(x) * 3];
                p[0] = uint8_t(c);
                p[1] = uint8_t(c >> 8);
                p[2] = uint8_t(c >> 16);
            }
        return b;
    }
    void Write(const fs::path& path) const {
        // A file header that gives neither the size nor the pixels' place:
        // the reader must not need them.
        std::vector<uint8_t> f = {'B', 'M'};
        f.resize(14, 0);
        const std::vector<uint8_t> info = kv::test::BmpInfoHeader(width, height, bits, compression, colorsUsed);
        f.insert(f.end(), info.begin(), info.end());
        kv::PutLeU32(f.data() + 14, headerSize);
        f.resize(14 + headerSize);
        f.insert(f.end(), palette.begin(), palette.end());
        f.insert(f.end(), pixels.begin(), pixels.end() - std::ptrdiff_t(cutPixelBytes));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
};

std::vector<uint8_t> PointBytes(const Points& points) {
    std::vector<uint8_t> out;
    for (const Point& p : points)
        for (int32_t v : {p.x, p.y}) kv::AppendLeU32(out, uint32_t(v));
    return out;
}

struct FakeWindow : gfx2d::RegionTarget {
    bool accept = true;
    gfx2d::Rect limit = gfx2d::Region::kCoordinateLimit;
    gfx2d::Rect RegionLimit() const override { return limit; }
    int calls = 0;
    gfx2d::Region last;
    bool ApplyRegion(gfx2d::Region region, bool redraw) override {
        ++calls;
        EXPECT_TRUE(redraw);
        last = std::move(region);
        return accept;
    }
};

struct ShapewinFiles : ::testing::Test {
    kv::test::TempFolder folder{"shapewin"};
    const fs::path& dir = folder.Path();
    std::string Path(const char* name) const { return (dir / name).string(); }
};

constexpr uint32_t W = 0xFFFFFF, K = 0, R = 0xFF0000, G = 0x00FF00, B = 0x000001;

TEST_F(ShapewinFiles, BitmapsTraceToGoldenPointFiles) {
    struct Case {
        const char* name;
        Bmp bmp;
        Points expect;
    };
    Bmp oneBit;  // 1 bit per pixel, two-entry table (black, white): a 2 x 2 block at (1,1)
    oneBit.width = 4;
    oneBit.height = 4;
    oneBit.bits = 1;
    oneBit.colorsUsed = 2;
    oneBit.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    oneBit.pixels = {0x00, 0, 0, 0, 0x60, 0, 0, 0, 0x60, 0, 0, 0, 0x00, 0, 0, 0};
    // Stored rows (K, K, K), (K, W, W); declared top-down, the set pixels are
    // in the bottom row.
    Bmp topDown = Bmp::Rgb24({{K, W, W}, {K, K, K}});
    topDown.height = -2;
    Bmp longHeader = Bmp::Rgb24({{K, K}, {K, W}});  // a later header version: extra fields skipped
    longHeader.headerSize = 124;
    const Case cases[] = {
        {"long information header", longHeader, {{1, 1}, {1, 1}, {0, 1}}},
        {"rectangle",
         Bmp::Rgb24({{K, K, K, K}, {K, W, W, K}, {K, W, W, K}, {K, K, K, K}}),
         {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
        // Red and green pixels have a zero blue byte: not set. Blue 1 is set.
        {"only blue counts", Bmp::Rgb24({{R, G, K}, {K, K, B}}), {{2, 1}, {2, 1}, {1, 1}}},
        {"one bit per pixel", oneBit, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
        {"top-down rows", topDown, {{1, 1}, {2, 1}}},
        {"nothing set", Bmp::Rgb24({{K, R}, {G, K}}), {}},
    };
    for (const Case& c : cases) {
        const std::string bmp = Path("mask.bmp"), msk = Path("mask.msk");
        c.bmp.Write(bmp);
        EXPECT_EQ(ConvertBmpToRgn(bmp.c_str(), msk.c_str()), 0) << c.name;
        EXPECT_EQ(kv::test::ReadFileBytes(msk), PointBytes(c.expect)) << c.name;
    }
}

TEST_F(ShapewinFiles, UnusableBitmapsWriteNothing) {
    Bmp good = Bmp::Rgb24({{W, W}, {W, W}});
    struct Case {
        const char* name;
        Bmp bmp;
    };
    Bmp truncated = good, huge = good, rle = good, manyColours = good, core = good, deep = good, zero = good;
    truncated.cutPixelBytes = 1;
    huge.width = 100000;
    huge.height = 100000;
    rle.bits = 8;
    rle.compression = 1;
    manyColours.bits = 8;
    manyColours.colorsUsed = 300;
    manyColours.palette.assign(1200, 0xFF);
    core.headerSize = 12;
    deep.bits = 64;
    zero.width = 0;
    const Case cases[] = {{"short pixel data", truncated},
                          {"huge size", huge},
                          {"compressed", rle},
                          {"colour table beyond 256", manyColours},
                          {"core header", core},
                          {"64 bits per pixel", deep},
                          {"zero width", zero}};
    for (const Case& c : cases) {
        const std::string bmp = Path("bad.bmp"), msk = Path("bad.msk");
        c.bmp.Write(bmp);
        EXPECT_EQ(ConvertBmpToRgn(bmp.c_str(), msk.c_str()), -1) << c.name;
        EXPECT_FALSE(fs::exists(msk)) << c.name;
    }
    std::ofstream(Path("tiny.bmp")) << "BM";
    EXPECT_EQ(ConvertBmpToRgn(Path("tiny.bmp").c_str(), Path("x.msk").c_str()), -1);
    EXPECT_EQ(ConvertBmpToRgn(Path("missing.bmp").c_str(), Path("x.msk").c_str()), -1);
    EXPECT_EQ(ConvertBmpToRgn(nullptr, Path("x.msk").c_str()), -1);
}

TEST_F(ShapewinFiles, PointFileThatCannotBeCreated) {
    const std::string bmp = Path("m.bmp");
    Bmp::Rgb24({{W}}).Write(bmp);
    EXPECT_EQ(ConvertBmpToRgn(bmp.c_str(), Path("no/such/folder/m.msk").c_str()), -2);
    // An existing point file is replaced whole, and no temporary file stays.
    const std::string msk = Path("m.msk");
    std::ofstream(msk) << std::string(800, 'x');
    EXPECT_EQ(ConvertBmpToRgn(bmp.c_str(), msk.c_str()), 0);
    EXPECT_EQ(kv::test::ReadFileBytes(msk), PointBytes({{0, 0}, {0, 0}, {-1, 0}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);
}

TEST_F(ShapewinFiles, AppliedRegionsFollowThePointFile) {
    const std::string msk = Path("r.msk");
    ASSERT_EQ(WritePointFile(msk, {{2, 3}, {5, 3}, {5, 6}, {2, 6}}), PointFileWrite::Ok);
    FakeWindow window;
    EXPECT_EQ(SetRgn(&window, msk.c_str()), 0);
    EXPECT_EQ(window.last.GetBounds(), (gfx2d::Rect{2, 3, 5, 6}));
    // Right and bottom parts land on the requested size: dx 5, dy 14.
    EXPECT_EQ(SetRgnResizedAbsolutely(&window, msk.c_str(), 10, 20), 0);
    EXPECT_EQ(window.last.GetBounds(), (gfx2d::Rect{2, 3, 10, 20}));
    EXPECT_EQ(SetRgnResizedRelatively(&window, msk.c_str(), 1, -1), 0);
    EXPECT_EQ(window.last.GetBounds(), (gfx2d::Rect{2, 3, 6, 5}));
    EXPECT_EQ(window.calls, 3);
    // The region is made only inside the window's own area.
    window.limit = gfx2d::Rect{0, 0, 4, 5};
    EXPECT_EQ(SetRgnResizedAbsolutely(&window, msk.c_str(), 10, 20), 0);
    EXPECT_EQ(window.last.GetBounds(), (gfx2d::Rect{2, 3, 4, 5}));
    window.accept = false;
    EXPECT_EQ(SetRgn(&window, msk.c_str()), -4);
    EXPECT_EQ(SetRgn(nullptr, msk.c_str()), -4);
}

TEST(PointFile, ResizingMovesThePointsBeyondHalfTheLargest) {
    Points pts{{2, 3}, {5, 3}, {5, 6}, {2, 6}};
    ResizeOutline(pts, 10, 20);
    EXPECT_EQ(pts, (Points{{2, 3}, {10, 3}, {10, 20}, {2, 20}}));
    Points neg{{-4, -4}, {-1, -2}};  // largest x and y taken as 0: nothing is above half
    StretchOutline(neg, 9, 9);
    EXPECT_EQ(neg, (Points{{-4, -4}, {-1, -2}}));
    Points far{{0, 0}, {INT32_MAX / 2 + 2, 1}};
    StretchOutline(far, INT32_MAX, 0);  // saturates instead of overflowing
    EXPECT_EQ(far[1].x, INT32_MAX);
}

TEST_F(ShapewinFiles, MalformedPointFilesAreRefused) {
    FakeWindow window;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t expect;
    };
    const Case cases[] = {
        {"12 bytes", std::vector<uint8_t>(12, 0), -1},
        {"empty", {}, -2},
        {"one point", PointBytes({{1, 1}}), -2},
        {"coordinate far outside", PointBytes({{0, 0}, {1 << 20, 0}, {0, 5}}), -1},
        {"negative far outside", PointBytes({{0, 0}, {0, INT32_MIN}, {5, 5}}), -1},
        {"more points than any outline", std::vector<uint8_t>((kMaxPointFilePoints + 1) * 8, 0), -1},
        // A degenerate outline (a lone pixel) gives an empty region, applied.
        {"lone pixel", PointBytes({{3, 4}, {3, 4}, {2, 4}}), 0},
    };
    for (const Case& c : cases) {
        const std::string msk = Path("bad.msk");
        std::ofstream(msk, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        EXPECT_EQ(SetRgn(&window, msk.c_str()), c.expect) << c.name;
    }
    EXPECT_TRUE(window.last.empty());
    EXPECT_EQ(SetRgn(&window, Path("missing.msk").c_str()), -1);
    EXPECT_EQ(SetRgn(&window, dir.string().c_str()), -1) << "a folder is no point file";
    EXPECT_EQ(SetRgn(&window, nullptr), -1);
    EXPECT_EQ(ConvertBmpToComplexRgn(1, 2), 0);
}

TEST_F(ShapewinFiles, ConvertedMaskRoundTripsIntoARegion) {
    // A ring: the outer outline is traced, so the region fills the hole too.
    const std::string bmp = Path("ring.bmp"), msk = Path("ring.msk");
    Bmp::Rgb24({{W, W, W, W}, {W, K, K, W}, {W, K, K, W}, {W, W, W, W}}).Write(bmp);
    ASSERT_EQ(ConvertBmpToRgn(bmp.c_str(), msk.c_str()), 0);
    FakeWindow window;
    ASSERT_EQ(SetRgn(&window, msk.c_str()), 0);
    EXPECT_EQ(window.last.GetBounds(), (gfx2d::Rect{0, 0, 3, 3}));
    EXPECT_TRUE(window.last.Contains(1, 1));
}

}  // namespace
}  // namespace kv::gfx
