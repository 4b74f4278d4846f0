/*
 * Checks the geometry and lighting of the parametric surfaces, then the size and placement of text
 * labels. The surface tests follow one order: Init sets the grid, lights and alpha are added, and
 * Compute fills the positions and colours that are then read. The label tests lay text out with a
 * font of equal glyphs, so expected rectangles follow from the character count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "modules/trackview/framework/LabelPanel.h"
#include "modules/trackview/framework/SurfaceMesh.h"
#include "modules/trackview/framework/TextureFont.h"
#include "modules/trackview/tests/GlyphFile.h"

namespace kv::trackview {
namespace {

// Maps (u, v) straight to (u, v, 0), so the normal lies along z and the expected light is simply
// the cosine of its angle to that axis.
class Flat : public CSurfaceMesh {
public:
    CVec3 Position(float u, float v, float) override { return {u, v, 0}; }
};

TEST(SurfaceMesh, InitDefaultsAndGrid) {
    Flat plain;
    EXPECT_EQ(plain.lineColour[3], 0.0f);  // transparent black until Init
    // A grid of 4 by 2 cells has 5 x 3 = 15 points.
    plain.Init(0, 2, 0, 1, 4, 2, 0);
    EXPECT_EQ(plain.vertexCount, 15);
    EXPECT_EQ(plain.lineColour[0] + plain.lineColour[1] + plain.lineColour[2] + plain.lineColour[3], 3.0f);
    EXPECT_EQ(plain.i1, 4);
    EXPECT_EQ(plain.j1, 2);
    plain.Compute();
    // Column 2 of 4 across 0 to 2 gives x = 1, and row 1 of 2 across 0 to 1 gives y = 0.5.
    EXPECT_EQ(plain.positions[plain.Index(2, 1)], (CVec3{1, 0.5f, 0}));
    // No light: black with the alpha.
    EXPECT_EQ(plain.colours[0] + plain.colours[1] + plain.colours[2], 0.0f);
    EXPECT_EQ(plain.colours[3], 0.5f);
    // A bad grid keeps no points and computes nothing.
    plain.Init(0, 1, 0, 1, 0, 3, 0);
    EXPECT_EQ(plain.vertexCount, 0);
    plain.Compute();
    EXPECT_FALSE(plain.computed);
}

TEST(SurfaceMesh, LightingBothSidesAndAlpha) {
    struct Case {
        CVec3 dir;
        float want;
    };
    // The length of the direction does not count and neither does its side: (0, 0, -5) lights as
    // fully as (0, 0, 1). A light at 45 degrees gives the square root of 0.5, and one along the
    // surface gives nothing.
    const Case cases[] = {{{0, 0, 1}, 1.0f}, {{0, 0, -5}, 1.0f}, {{1, 0, 1}, std::sqrt(0.5f)}, {{1, 0, 0}, 0.0f}};
    for (const auto& c : cases) {
        Flat s;
        s.Init(0, 1, 0, 1, 1, 1, 0);
        s.AddLight({1, 0.5f, 0}, c.dir);
        s.Compute();
        EXPECT_NEAR(s.colours[0], c.want, 1e-6);
        EXPECT_NEAR(s.colours[1], 0.5f * c.want, 1e-6);
    }
    Flat s;
    s.Init(0, 1, 0, 1, 1, 1, 0);
    s.SetAlpha(0.25f);
    EXPECT_FALSE(s.computed);
    s.Compute();
    EXPECT_EQ(s.colours[3], 0.25f);
    // After Compute a new alpha is written straight into the fourth value of each colour, with no
    // second Compute needed.
    s.SetAlpha(0.75f);
    for (size_t k = 3; k < s.colours.size(); k += 4) EXPECT_EQ(s.colours[k], 0.75f);
    // A new light makes the computed colours stale. The zero direction has no length to divide by
    // and is stored unchanged.
    s.AddLight({1, 1, 1}, {0, 0, 0});
    EXPECT_FALSE(s.computed);
    EXPECT_EQ(s.lightDirections.back(), (CVec3{0, 0, 0}));
}

TEST(Surfaces, ShapesAndWaves) {
    CEllipsoidSurface e;
    e.SetEllipsoid(2, 1, 1, 4, 4, 0, 1, 0, 1, 0);
    const CVec3 p = e.Position(0, 0, 0);
    EXPECT_EQ(p, (CVec3{2, 0, 0}));
    // Here v is the latitude, so a quarter turn reaches the pole. The cosine of a float half pi is
    // not exactly zero, hence the tolerance.
    const CVec3 top = e.Position(0, float(M_PI / 2), 0);
    EXPECT_NEAR(top.x, 0, 1e-6);
    EXPECT_NEAR(top.z, 1, 1e-6);
    CWavySphere sphere;
    EXPECT_FLOAT_EQ(sphere.TexShiftS(0.25f, 0), 0.15f);
    EXPECT_FLOAT_EQ(sphere.TexShiftT(0.25f, 0), 0.15f * std::sin(1.5f));
    sphere.SetSphere(1, 16, 8, 0, 6.28f, -1.57f, 1.57f, 0);
    EXPECT_EQ(sphere.vertexCount, 17 * 9);
    CWavyPlane plane;
    CWavyPlaneXY planeXY;
    EXPECT_EQ(plane.Position(3, 4, 0), (CVec3{3, 0, 4}));
    EXPECT_EQ(planeXY.Position(3, 4, 0), (CVec3{3, 4, 0}));
    EXPECT_FLOAT_EQ(plane.TexShiftT(1, 2), 0.15f * std::sin(3.0f + 2.2f));
    // The sphere's lit normal points outward; light along x lights (r, 0, 0).
    sphere.AddLight({1, 1, 1}, {1, 0, 0});
    sphere.Compute();
    // Row 4 of 8 is the middle of -1.57 to 1.57, which is the equator.
    const size_t k = sphere.Index(0, 4);  // u = 0, v = 0
    EXPECT_NEAR(sphere.colours[k * 4], 1.0f, 1e-3);
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Glyphs 4 wide in a cell of 4: with up (0, 1) each advances 1.
        ASSERT_TRUE(font.LoadBytes(GlyphFile(4, std::vector<int16_t>(kPrintableGlyphs, 4), 1), 1, 1024, false));
        ASSERT_TRUE(table.Build(font, {1, 0, 0}, {0, 1, 0}));
    }
    CTextureFont font;
    CGlyphQuadTable table;
};

TEST_F(LabelTest, FitPadAndMove) {
    CLabelPanel label;
    label.SetText("0123456789", table);  // (0, 0) to (10, 1)
    // The default margin adds a fifth of the text's size on each side: 2 for the width of 10 and
    // 0.2 for the height of 1.
    EXPECT_EQ(label.rect, (CRectF{-2, -0.2f, 12, 1.2f}));
    EXPECT_EQ(label.background.x0, -2.0f);
    label.MoveBy(3, 0);
    EXPECT_FLOAT_EQ(label.textLine.quads[0].v[0].x, 3.0f);
    EXPECT_FLOAT_EQ(label.textLine.start.x, 3.0f);
    EXPECT_FLOAT_EQ(label.textLine.end.x, 13.0f);
    EXPECT_FLOAT_EQ(label.background.x0, 1.0f);

    CLabelPanel four;
    four.margin = 0;
    four.SetText("abcd", table);
    four.PadByLineHeight(0.5f);
    EXPECT_EQ(four.rect, (CRectF{-0.5f, -0.5f, 4.5f, 1.5f}));
    EXPECT_EQ(four.background.x1, 4.0f);  // the background keeps its size

    CLabelPanel empty;
    empty.SetText("", table);
    // The margin is a share of the text's size, so empty text gets none.
    EXPECT_EQ(empty.rect, (CRectF{0, 0, 0, 0}));
    empty.PadByLineHeight(0.5f);
}

TEST_F(LabelTest, CreateMovesTheTextToTheCorner) {
    CScreenObj parent;
    auto* label = new CLabelPanel;
    label->SetText("ab", table);
    ASSERT_TRUE(label->Create(5, 6, 9, 9, &parent, -1, true));
    EXPECT_EQ(label->textLine.start, (CVec3{5, 6, 0}));
    // The text is 2 by 1 with its corner at (5, 6), so the margins are 0.4 and 0.2. The 9, 9
    // passed to Create does not survive, because the text decides the size.
    EXPECT_EQ(label->rect, (CRectF{5 - 0.4f, 6 - 0.2f, 5 + 2.4f, 6 + 1.2f}));
}

}  // namespace
}  // namespace kv::trackview
