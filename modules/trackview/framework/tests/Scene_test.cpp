/*
 * Runs the drawing classes against a real offscreen OpenGL context and checks what they leave
 * behind: GL state, recorded callbacks or pixels. The SceneTest fixture gives each of its tests a
 * new context with a projection of one unit per pixel, so scene coordinates can be read as pixel
 * positions. The anchor test needs no context and works on rectangles alone. The last test draws
 * several classes into one picture and compares it with a stored image.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/LabelPanel.h"
#include "modules/trackview/framework/Pane.h"
#include "modules/trackview/framework/ScreenRoot.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/SurfaceMesh.h"
#include "modules/trackview/framework/TextureFont.h"
#include "modules/trackview/framework/TextureSet.h"
#include "modules/trackview/tests/GlyphFile.h"
#include "modules/trackview/tests/GoldenPicture.h"
#include "platform/window/OffscreenGlContext.h"

namespace kv::trackview {
namespace {

constexpr int kW = 96, kH = 64;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = std::make_unique<kv::window::OffscreenGlContext>(kW, kH);
        // A fatal failure here keeps the test body from running, so no test makes GL calls without
        // a context.
        ASSERT_TRUE(gl->Ok()) << gl->Error();
        // The capability cache outlives a single context, so it is reset for the new one before
        // any test uses GLEnableCap.
        GLResetCapCache();
        GLResetState();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kW, 0, kH, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The context is still alive here; it goes with the fixture object, after TearDown.
    void TearDown() override { GLResetCapCache(); }
    std::unique_ptr<kv::window::OffscreenGlContext> gl;
};

TEST(ViewAnchor, KeepsItsParentAtTheOffset) {
    CScreenObj parent;
    parent.rect = {0, 7, 10, 9};
    CViewAnchor anchor;
    // The anchor's corner, 5 and 0, is the distance that the parent is to keep from the corner of
    // the view.
    anchor.Create(5, 0, 5, 0, &parent, -1, false);
    anchor.SetFollowAxes(true, false);
    parent.UpdateVisible({100, 50, 200, 80});
    // Only x follows: 100 + 5 = 105, and the width of 10 is kept. The anchor's own rectangle must
    // stay put, or the offset would grow with each update.
    EXPECT_EQ(parent.rect, (CRectF{105, 7, 115, 9}));
    EXPECT_EQ(anchor.rect, (CRectF{5, 0, 5, 0}));
    anchor.SetFollowAxes(false, false);
    parent.UpdateVisible({300, 50, 400, 80});
    EXPECT_EQ(parent.rect.x0, 105);
    anchor.SetFollowAxes(true, true);
    parent.UpdateVisible({0, 1, 1, 2});
    // Both axes follow now: x is 0 + 5, y is 1 + 0, and the size stays 10 by 2.
    EXPECT_EQ(parent.rect, (CRectF{5, 1, 15, 3}));
    // The anchor is declared after its parent and so is destroyed first. It is removed here so
    // that the parent's list does not keep a pointer to a dead object.
    parent.RemoveChild(&anchor);
}

TEST_F(SceneTest, PaneRestoresGlState) {
    CShadedPane pane;
    // Nothing to draw: no state changes.
    pane.SetPaneRect({5, 5, 5, 20});
    GLEnableCap(GL_DEPTH_TEST, true);
    glBlendFunc(GL_ONE, GL_ZERO);
    pane.DrawSelf();
    EXPECT_FALSE(pane.surface.textured);

    glMatrixMode(GL_MODELVIEW);
    // A matrix other than the identity shows whether drawing restores the old matrix or merely
    // resets it.
    glTranslatef(1, 2, 3);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    pane.SetPaneRect({40, 0, 80, 10});
    pane.DrawSelf();
    EXPECT_FLOAT_EQ(pane.surface.s0, 1.0f);
    EXPECT_FLOAT_EQ(pane.surface.s1, 2.0f);
    EXPECT_FLOAT_EQ(pane.surface.t1, -1.0f);
    // Blending was off before the draw and has to be off again, along with the blend factors,
    // depth test, depth writes, matrix mode and matrix.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    GLint src = 0, dst = 0, mode = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ZERO);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneTest, ToolTipBoxAndAnchoredLabel) {
    CTextureFont font;
    ASSERT_TRUE(BlockFont(font));
    CGlyphQuadTable table;
    ASSERT_TRUE(table.Build(font, {1, 0, 0}, {0, 5, 0}));
    CToolTipBox box;
    CToolTipInfo info;
    info.text = "ab";
    info.offsetX = 2;
    box.ShowToolTip(info, 10, 20);  // no table yet: colours only
    EXPECT_EQ(box.textLine.charCount, 0);
    EXPECT_EQ(box.background.alpha, 0.5f);
    box.SetGlyphTable(&table);
    box.ShowToolTip(info, 10, 20);
    EXPECT_EQ(box.textLine.charCount, 2);
    // The box starts at 10 + offsetX 2 = 12, and the margin adds 1.2, so the text begins at 13.2.
    EXPECT_FLOAT_EQ(box.textLine.start.x, 12 + 0.2f * 6);  // the fitted margin moves with the box
    box.DrawSelf();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), table.texture);

    CScreenObj parent;
    // Create with a true last argument hands the label to its parent, which deletes it; that is
    // why it comes from new and is not deleted here.
    auto* label = new CAnchoredLabel;
    label->SetText("x", table);
    ASSERT_TRUE(label->Create(4, 4, 8, 8, &parent, -1, true));
    EXPECT_EQ(label->children, ScreenList{&label->anchor});
    // The anchor is a member inside the label, so calling delete on it would be undefined. The
    // cleared flag keeps the tree from doing so.
    EXPECT_FALSE(label->anchor.owned);
    label->DeleteChildren();  // the anchor is not deleted through the tree
    EXPECT_EQ(label->anchor.parent, label);
}

TEST_F(SceneTest, BorderFrameStrips) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLEnableCap(GL_DEPTH_TEST, false);
    const uint8_t white[2 * 2 * 3] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // The rows are 6 bytes with no padding. With GL's default alignment of 4 it would step 8 bytes
    // per row and read past the end of the 12-byte array.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CBorderFrame frame;
    frame.texture = UploadMipmapped(white, 2, 2, 3, GL_RGB);
    frame.SetFrameRect({0, 0, 40, 40});
    // These are fractions of the frame's 40 units, which puts the inner edges at 4 and 36. Hence x
    // = 1 and 38 are lit, while 5 and 35 are not.
    const float widths[4] = {0.1f, 0.1f, 0.9f, 0.9f};
    const float red[3] = {1, 0, 0};
    frame.Draw(widths, red);
    const auto px = gl->ReadRgba();
    // Picks the red byte of a pixel; row 0 is the bottom row, as in the projection.
    const auto at = [&](int x, int y) { return px[(size_t(y) * kW + size_t(x)) * 4]; };
    struct Case {
        int x, y;
        bool lit;
    };
    const Case cases[] = {{1, 20, true},  {5, 20, false}, {20, 20, false}, {20, 1, true},
                          {20, 38, true}, {38, 20, true}, {20, 35, false}, {45, 20, false}};
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y) > 128, c.lit) << c.x << "," << c.y;
    const GLuint t = frame.texture;
    glDeleteTextures(1, &t);
}

// Records the times and fractions the mesh asks for.
class Swaying : public CWavyPlaneXY {
public:
    float TexShiftS(float f, float t) override {
        // Records the call and returns no shift, so the recording leaves the texture coordinates
        // as they are.
        sCalls.push_back({f, t});
        return 0;
    }
    float TexShiftT(float f, float t) override {
        tCalls.push_back({f, t});
        return 0;
    }
    std::vector<std::pair<float, float>> sCalls, tCalls;
};

TEST_F(SceneTest, AnimatedStripsAskTheShiftsPerRowAndColumn) {
    kv::window::ManualClock clock(10000);
    // The framework keeps a pointer to this local clock, so it has to be set back to null before
    // the test ends.
    SetFrameworkClock(&clock);
    Swaying s;
    // The grid has 3 rows of 2 cells. That means 3 * 2 = 6 calls for s, one for each edge of a
    // row, and 3 * 3 = 9 for t, since 2 cells have 3 column edges.
    s.SetPlane(0, 1, 0, 1, 3, 2, 0);
    s.SetTexture(0, 0, 1, 0, 1);
    s.animatedTexture = true;
    // A time of -1 means the clock is read: 10000 ms arrive as 10 seconds. The later draw with 2.5
    // uses that time as it is.
    s.Draw(-1, false);
    ASSERT_EQ(s.sCalls.size(), 6u);  // twice per row
    ASSERT_EQ(s.tCalls.size(), 9u);  // once per column of each row
    EXPECT_FLOAT_EQ(s.sCalls[0].second, 10.0f);
    EXPECT_FLOAT_EQ(s.sCalls[1].first, 1.0f / 3);
    EXPECT_FLOAT_EQ(s.tCalls[2].first, 1.0f);
    clock.Advance(1000);
    s.sCalls.clear();
    s.Draw(-1, false);
    EXPECT_FLOAT_EQ(s.sCalls[0].second, 11.0f);
    s.sCalls.clear();
    s.Draw(2.5f, false);
    EXPECT_FLOAT_EQ(s.sCalls[0].second, 2.5f);
    // A range outside the grid draws nothing.
    s.SetDrawRange(0, 4, 0, 2);
    // The range runs to 4 in a direction with only 3 rows, and both draw calls then do nothing
    // instead of clipping it.
    s.sCalls.clear();
    s.Draw(1, false);
    s.DrawLines();
    EXPECT_TRUE(s.sCalls.empty());
    SetFrameworkClock(nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneTest, CameraOnTheProjectionMatrix) {
    glMatrixMode(GL_MODELVIEW);
    // The -1 asks for the aspect of the viewport, 96 / 64 = 1.5. The camera looks straight down z
    // with y up, so the view adds no rotation and p[0] is 2.414 / 1.5, about 1.609.
    GLSetCamera({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, true, 45, -1);
    GLint mode = 0, depth = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(depth, 2);
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    // f / aspect with f = 1 / tan(22.5 degrees), aspect from the viewport.
    EXPECT_NEAR(p[0], 2.4142135f / (float(kW) / kH), 1e-4);
    // GLSetCamera pushed the projection stack and switched back to the modelview mode, so the mode
    // has to be changed again before the pop.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

TEST_F(SceneTest, SmallSceneMatchesGolden) {
    glClearColor(0, 0, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without the depth test, later shapes cover earlier ones, so the order of the blocks below is
    // part of the expected picture.
    GLEnableCap(GL_DEPTH_TEST, false);

    // A lit sheet across the bottom, lit from the upper left.
    CWavyPlaneXY sheet;
    sheet.SetPlane(4, 60, 4, 28, 4, 2, 0);
    sheet.AddLight({0.2f, 0.9f, 0.3f}, {0, 1, 2});
    sheet.SetAlpha(1);
    // A fixed time of 0 keeps the picture independent of the clock.
    sheet.Draw(0, true);

    // The glow texture on a quad.
    CTextureSet set;
    const int64_t glow = set.MakeWaveTexture(32, 32, 1, 1, {1, 0.6f, 0.2f});
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(glow));
    // This filter needs a complete set of mipmaps; without one GL would treat the texture as
    // incomplete and draw the quad untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The texture is multiplied by the current colour, which the sheet may have changed, so white
    // is set first.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(64, 4);
    glTexCoord2f(0, 1);
    glVertex2f(64, 28);
    glTexCoord2f(1, 1);
    glVertex2f(92, 28);
    glTexCoord2f(1, 0);
    glVertex2f(92, 4);
    glEnd();

    // A label with text.
    CTextureFont font;
    ASSERT_TRUE(BlockFont(font));
    CGlyphQuadTable table;
    ASSERT_TRUE(table.Build(font, {1, 0, 0}, {0, 6, 0}));
    // Declared after the font and the table, so the root and the label it owns are destroyed while
    // both still exist.
    CScreenRoot root;
    auto* label = new CLabelPanel;
    label->SetText("HI!", table);
    label->background.red = 0.8f;
    label->background.alpha = 1;
    label->textLine.colour[3] = 1;
    label->Create(8, 40, 8, 40, &root, -1, true);
    GLEnableCap(GL_BLEND, true);
    // Fills the visible lists for this view, so it has to come before Draw.
    root.UpdateVisible({0, 0, float(kW), float(kH)});
    root.Draw();
    glDisable(GL_TEXTURE_2D);

    // The rubber band.
    CShadedPane pane;
    pane.SetPaneRect({40, 34, 90, 58});
    pane.SetOutline(true, 1, 1, 0, 1);
    pane.DrawSelf();

    const auto px = gl->ReadRgba();
    EXPECT_TRUE(MatchesGoldenPixels(px, kW, kH, GoldenPixels::Rgba, std::string(KV_TEST_DATA) + "/small-scene.png",
                                    kGlGoldenTolerance));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace kv::trackview
