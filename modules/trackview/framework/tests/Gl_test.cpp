#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "TestFiles.h"
#include "modules/trackview/framework/Projection.h"
#include "modules/trackview/framework/TextureFont.h"
#include "platform/window/OffscreenGlContext.h"

namespace kv::trackview {
namespace {

class GlTest : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 48;
    void SetUp() override {
        gl = std::make_unique<kv::window::OffscreenGlContext>(kW, kH);
        ASSERT_TRUE(gl->ok()) << gl->error();
        // One scene unit per pixel, origin at the bottom-left.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kW, 0, kH, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { RotatedView = false; }
    std::unique_ptr<kv::window::OffscreenGlContext> gl;
};

TEST_F(GlTest, ClearsAndReadsBack) {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto px = gl->readRgba();
    ASSERT_EQ(px.size(), size_t(kW) * kH * 4);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
}

TEST_F(GlTest, ProjectionRoundingAndVisibleRect) {
    struct Case {
        float x;
        int32_t want;
    };
    for (const Case& c : {Case{10.5f, 11}, Case{-2.5f, -3}, Case{3.49f, 3}, Case{0, 0}}) {
        EXPECT_EQ(ProjectToPixel(c.x, 0, 0).x, c.want) << c.x;
    }
    float x = 0, y = 0;
    PixelToPlane(20, 30, 0, x, y);
    EXPECT_NEAR(x, 20, 1e-3);
    EXPECT_NEAR(y, 30, 1e-3);
    const CRectF r = GetVisibleRect(0);
    EXPECT_NEAR(r.x0, 0, 1e-3);
    EXPECT_NEAR(r.y0, kH, 1e-3);
    EXPECT_NEAR(r.x1, kW, 1e-3);
    EXPECT_NEAR(r.y1, 0, 1e-3);
    RotatedView = true;
    const CRectF s = GetVisibleRect(0);
    EXPECT_NEAR(s.y0, 0, 1e-3);
    EXPECT_NEAR(s.y1, kH, 1e-3);
}

TEST_F(GlTest, WriteRawBytesAndPadding) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(10, 20, 30);
    glRectf(0, 0, 5, 1);  // the bottom row of the capture
    glColor3ub(40, 50, 60);
    glRectf(0, 1, 5, 2);
    test::ScratchDir dir;
    struct Case {
        int32_t alignment;
        int32_t rowBytes;
    };
    for (const Case& c : {Case{1, 15}, Case{4, 16}}) {
        CViewportCapture cap;
        cap.SetAlignment(c.alignment);
        cap.SetAlignment(3);   // ignored
        cap.SetAlignment(16);  // ignored
        ASSERT_TRUE(cap.SetCaptureRect(0, 0, 5, 2));
        EXPECT_EQ(cap.byteSize, c.rowBytes * 2);
        // Garbage in the block must not reach the file.
        std::memset(cap.Data(), 0xAB, size_t(cap.Size()));
        const auto path = dir.Path("cap" + std::to_string(c.alignment) + ".raw");
        ASSERT_TRUE(cap.WriteRaw(path));
        const auto bytes = test::ReadFile(path);
        ASSERT_EQ(bytes.size(), size_t(c.rowBytes) * 2);
        std::vector<uint8_t> want;
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < 5; ++i) {
                want.push_back(row ? 40 : 10);
                want.push_back(row ? 50 : 20);
                want.push_back(row ? 60 : 30);
            }
            want.resize(size_t(c.rowBytes) * size_t(row + 1), 0);
        }
        EXPECT_EQ(bytes, want) << c.alignment;
    }
    CViewportCapture none;
    EXPECT_FALSE(none.SetCaptureRect(0, 0, 0, 3));
    EXPECT_FALSE(none.WriteRaw(dir.Path("none.raw")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("none.raw")));
}

TEST_F(GlTest, FontAtlasUsesTheMaximumSize) {
    test::ScratchDir dir;
    std::vector<uint8_t> f{8, 0};
    for (int k = 0; k < 3; ++k) {
        f.push_back(6);
        f.push_back(0);
        f.insert(f.end(), 48, 255);
    }
    const auto path = dir.Write("f.fnt", f);
    CTextureFont injected;
    injected.maxTextureSize = 16;
    ASSERT_TRUE(injected.Load(path.c_str(), 4));
    EXPECT_EQ(injected.atlasWidth, 16);
    EXPECT_EQ(injected.atlasRows, 2);
    EXPECT_EQ(injected.atlasHeight, 16);
    EXPECT_NE(injected.texture, 0u);
    EXPECT_TRUE(glIsTexture(injected.texture));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    CTextureFont fromGl(path.c_str(), 1);
    EXPECT_EQ(fromGl.atlasWidth, std::min<GLint>(maxSize, 16384));
    CTextureFont missing;
    EXPECT_FALSE(missing.Load(dir.Path("missing.fnt").c_str(), 4));
}

}  // namespace
}  // namespace kv::trackview
