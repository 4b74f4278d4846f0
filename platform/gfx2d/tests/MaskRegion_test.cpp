#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx2d/Mask1.h"
#include "platform/gfx2d/Region.h"

namespace kv::gfx2d {
namespace {

// Rows of '#' (set) and '.' (clear), for readable expected masks.
std::vector<std::string> Rows(const Mask1& m) {
    std::vector<std::string> out;
    for (int32_t y = 0; y < m.Height(); ++y) {
        std::string r;
        for (int32_t x = 0; x < m.Width(); ++x) r += m.Test(x, y) ? '#' : '.';
        out.push_back(r);
    }
    return out;
}

TEST(Mask1, SpansAcrossWordBoundariesAndCount) {
    Mask1 m(70, 2);
    m.SetSpan(0, 30, 65);
    m.SetSpan(1, -10, 3);
    m.SetSpan(1, 69, 200);
    m.SetSpan(5, 0, 10);  // outside: ignored
    EXPECT_EQ(m.Count(), 35 + 3 + 1);
    EXPECT_FALSE(m.Test(29, 0));
    EXPECT_TRUE(m.Test(30, 0));
    EXPECT_TRUE(m.Test(64, 0));
    EXPECT_FALSE(m.Test(65, 0));
    EXPECT_TRUE(m.Test(69, 1));
    EXPECT_FALSE(m.Test(70, 1));
    m.Set(30, 0, false);
    EXPECT_EQ(m.Count(), 38);
}

TEST(Mask1, FromSurfaceTestsEachPixel) {
    Surface s(3, 1, PixelFormat::Bgr24);
    s.View().SetPixel(0, 0, 0x000001);  // blue set
    s.View().SetPixel(1, 0, 0xFF0000);  // pure red
    s.View().SetPixel(2, 0, 0x00FF00);  // pure green
    Mask1 m = Mask1::FromSurface(s, [](Color c) { return (c & 0xFF) != 0; });
    EXPECT_EQ(Rows(m), std::vector<std::string>{"#.."});
}

TEST(Region, PolygonOnRectangleCornersCoversTheRectangle) {
    const std::vector<Point> pts{{2, 3}, {5, 3}, {5, 6}, {2, 6}};
    Region r = Region::FromPolygon(pts);
    EXPECT_EQ(r.GetBounds(), (Rect{2, 3, 5, 6}));
    EXPECT_EQ(r.ToMask(7, 7), Region::FromRect(Rect{2, 3, 5, 6}).ToMask(7, 7));
    // Counter-clockwise gives the same pixels.
    const std::vector<Point> ccw{{2, 3}, {2, 6}, {5, 6}, {5, 3}};
    EXPECT_EQ(Region::FromPolygon(ccw).Spans(), r.Spans());
    EXPECT_TRUE(r.Contains(4, 5));
    EXPECT_FALSE(r.Contains(5, 5));
    EXPECT_FALSE(r.Contains(4, 6));
}

TEST(Region, NonZeroWindingFillsSelfOverlaps) {
    // A five-pointed star drawn in one stroke: the centre pentagon has
    // winding 2 and is filled (it would be a hole under the even-odd rule).
    const std::vector<Point> star{{5, 0}, {8, 9}, {0, 3}, {10, 3}, {2, 9}};
    Region r = Region::FromPolygon(star);
    EXPECT_TRUE(r.Contains(5, 4));
    EXPECT_FALSE(r.Contains(0, 8));
    // Two squares wound in opposite senses, overlapping in the middle, cancel
    // there (winding 0).
    const std::vector<Point> twice{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 2}, {2, 6}, {6, 6}, {6, 2}, {2, 2}};
    Region o = Region::FromPolygon(twice);
    EXPECT_EQ(Rows(o.ToMask(6, 6)), (std::vector<std::string>{
                                        "####..",
                                        "####..",
                                        "##..##",
                                        "##..##",
                                        "..####",
                                        "..####",
                                    }));
}

TEST(Region, TriangleTakesPixelCentresInside) {
    // Row 0's centre line meets the slanted edge at x = 3.5: pixel 3's centre
    // lies on it and stays outside, like the right edge of a rectangle.
    const std::vector<Point> tri{{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(Rows(Region::FromPolygon(tri).ToMask(4, 4)), (std::vector<std::string>{
                                                               "###.",
                                                               "##..",
                                                               "#...",
                                                               "....",
                                                           }));
}

TEST(Region, DegenerateAndHugePolygons) {
    EXPECT_TRUE(Region::FromPolygon(std::vector<Point>{}).empty());
    EXPECT_TRUE(Region::FromPolygon(std::vector<Point>{{1, 1}, {1, 1}, {0, 1}}).empty());
    EXPECT_TRUE(Region::FromPolygon(std::vector<Point>{{0, 0}, {5, 0}, {9, 0}}).empty());
    // Coordinates at the ends of int32 neither overflow nor take forever.
    const std::vector<Point> huge{
        {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
    Region r = Region::FromPolygon(huge);
    EXPECT_EQ(r.GetBounds(), Region::kCoordinateLimit);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_EQ(r.ToMask(3, 2).Count(), 6);
    // Clipped to where it is used, the same polygon costs a few rows.
    Region c = Region::FromPolygon(huge, Rect{-1, 0, 3, 2});
    EXPECT_EQ(c.GetBounds(), (Rect{-1, 0, 3, 2}));
    EXPECT_EQ(c.Spans().size(), 2u);
    EXPECT_TRUE(Region::FromPolygon(huge, Rect{}).empty());
}

TEST(Region, ClippingKeepsTheSamePixels) {
    const std::vector<Point> star{{5, 0}, {8, 9}, {0, 3}, {10, 3}, {2, 9}};
    const Rect clip{2, 2, 7, 6};
    const Mask1 whole = Region::FromPolygon(star).ToMask(10, 10);
    const Mask1 part = Region::FromPolygon(star, clip).ToMask(10, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(part.Test(x, y), clip.Contains(x, y) && whole.Test(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace kv::gfx2d
