/*
 * Runs the framework's OpenGL code in an offscreen context and checks it by reading back pixels,
 * files, GL state and texture levels. GlTest makes a new context for each test, with a projection
 * that maps one scene unit to one pixel, and TextureTest adds a temporary folder and a writer of
 * small pictures. The texture tests follow ids through loading, sharing, reloading and release,
 * asking glIsTexture whether GL still holds them. The vector test needs no context.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/PixelImage.h"
#include "modules/trackview/framework/Projection.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/TextureFont.h"
#include "modules/trackview/framework/TextureManager.h"
#include "modules/trackview/framework/TextureSet.h"
#include "platform/window/OffscreenGlContext.h"
#include "testing/FileBytes.h"
#include "testing/trackview/TestFiles.h"

namespace kv::trackview {
namespace {

class GlTest : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 48;
    void SetUp() override {
        gl = std::make_unique<kv::window::OffscreenGlContext>(kW, kH);
        ASSERT_TRUE(gl->Ok()) << gl->Error();
        // One scene unit per pixel, origin at the bottom-left.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kW, 0, kH, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The view flag and the capability cache live outside the context, so what one test leaves in
    // them would be wrong for the new context of the next.
    void TearDown() override {
        RotatedView = false;
        GLResetCapCache();
    }
    // Outlives the locals of a test body, so managers and texture sets declared there still have a
    // context when their destructors delete textures.
    std::unique_ptr<kv::window::OffscreenGlContext> gl;
};

TEST_F(GlTest, ClearsAndReadsBack) {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto px = gl->ReadRgba();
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
    // Halves round away from zero: -2.5 gives -3, where adding 0.5 and rounding down would give
    // -2. Scene x equals pixel x under the fixture's projection.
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
    // The rotated view exchanges the vertical ends: y0 was the top, 48, and becomes 0, while y1
    // goes the other way.
    RotatedView = true;
    const CRectF s = GetVisibleRect(0);
    EXPECT_NEAR(s.y0, 0, 1e-3);
    EXPECT_NEAR(s.y1, kH, 1e-3);
}

TEST_F(GlTest, WriteRawBytesAndPadding) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The two rows get different colours, and each channel its own value, so that swapped rows or
    // channels would show in the file.
    glColor3ub(10, 20, 30);
    glRectf(0, 0, 5, 1);  // the bottom row of the capture
    glColor3ub(40, 50, 60);
    glRectf(0, 1, 5, 2);
    kv::test::TempFolder dir{"trackfw"};
    struct Case {
        int32_t alignment;
        int32_t rowBytes;
    };
    // Five RGB pixels take 15 bytes: alignment 1 keeps them so, alignment 4 pads the row to 16,
    // which makes 30 and 32 bytes for the two rows.
    for (const Case& c : {Case{1, 15}, Case{4, 16}}) {
        CViewportCapture cap;
        cap.SetAlignment(c.alignment);
        // GL knows only the alignments 1, 2, 4 and 8, so these calls must leave the earlier value
        // in place. Were 16 accepted, the first case would get rows of 16 bytes instead of 15.
        cap.SetAlignment(3);   // ignored
        cap.SetAlignment(16);  // ignored
        ASSERT_TRUE(cap.SetCaptureRect(0, 0, 5, 2));
        EXPECT_EQ(cap.byteSize, c.rowBytes * 2);
        // Garbage in the block must not reach the file.
        std::memset(cap.Data(), 0xAB, size_t(cap.Size()));
        const auto path = dir.File("cap" + std::to_string(c.alignment) + ".raw");
        ASSERT_TRUE(cap.WriteRaw(path));
        const auto bytes = kv::test::ReadFileBytes(path);
        ASSERT_EQ(bytes.size(), size_t(c.rowBytes) * 2);
        std::vector<uint8_t> want;
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < 5; ++i) {
                want.push_back(row ? 40 : 10);
                want.push_back(row ? 50 : 20);
                want.push_back(row ? 60 : 30);
            }
            // Fills the row up to its full length with zeros: one byte with alignment 4, none with
            // alignment 1. The padding in the file must therefore be 0 and not the 0xAB put in the
            // block.
            want.resize(size_t(c.rowBytes) * size_t(row + 1), 0);
        }
        EXPECT_EQ(bytes, want) << c.alignment;
    }
    CViewportCapture none;
    // An empty rectangle is refused, and writing without a valid one must not even create the
    // file.
    EXPECT_FALSE(none.SetCaptureRect(0, 0, 0, 3));
    EXPECT_FALSE(none.WriteRaw(dir.File("none.raw")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.raw")));
}

TEST_F(GlTest, FontAtlasUsesTheMaximumSize) {
    kv::test::TempFolder dir{"trackfw"};
    const auto path = test::WriteFileIn(dir, "f.fnt", test::MakeSolidFont(6, 8, 3));
    CTextureFont injected;
    // Set before loading, this stands in for the driver's limit, so the atlas layout is the same
    // on every machine.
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
    // With no size given beforehand the atlas is as wide as GL allows, but at most 16384.
    EXPECT_EQ(fromGl.atlasWidth, std::min<GLint>(maxSize, 16384));
    CTextureFont missing;
    EXPECT_FALSE(missing.Load(dir.File("missing.fnt").c_str(), 4));
}

TEST_F(GlTest, EnableAndRestoreTables) {
    GLResetCapCache();
    GLResetState();
    // The starting state for the table below: blending off, depth testing on.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_SMOOTH));
    struct Step {
        bool restore;
        uint32_t cap;
        bool on;
        bool wantBlend, wantDepth;
    };
    // Each row expects the state left by the rows before it, so they cannot be reordered or run
    // alone. Rows that restore do not use the on field, as GLRestoreCap takes only the capability.
    const Step steps[] = {
        {false, GL_DEPTH_TEST, false, false, false},  // overlay: depth off
        {false, GL_BLEND, true, true, false},         // blending on
        {true, GL_DEPTH_TEST, false, true, true},     // depth back on
        {true, GL_BLEND, false, false, true},         // blending back off
        {true, GL_BLEND, false, true, true},          // a second restore toggles back
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        s.restore ? GLRestoreCap(s.cap) : GLEnableCap(s.cap, s.on);
        EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), s.wantBlend) << i;
        EXPECT_EQ(bool(glIsEnabled(GL_DEPTH_TEST)), s.wantDepth) << i;
    }
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    // Other capabilities are switched but never restored.
    GLEnableCap(GL_CULL_FACE, true);
    GLRestoreCap(GL_CULL_FACE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    GLint src = 0, dst = 0;
    GLSetBlendFunc(GL_ONE, GL_ZERO);
    GLSetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Restoring twice must end at the pair set last, just as a second restore of a capability
    // toggles it back.
    GLRestoreBlendFunc();
    GLRestoreBlendFunc();
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST(Vec3, RandomAndCopy) {
    SeedFrameworkRand(3);
    for (int i = 0; i < 200; ++i) {
        CVec3 v;
        v.Random(2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(v.GetAt(k), -2.0f);
            // The generator's largest value gives 32767 / 16384 - 1 = 0.99994, times 2 is 1.99988,
            // so the upper end stays short of the scale while the lower end can reach it.
            EXPECT_LE(v.GetAt(k), 1.99988f);
        }
    }
    CVec3 a{1, 2, 3};
    a.CopyNonZero({0, 5, 0});
    EXPECT_EQ(a, (CVec3{1, 5, 3}));
}

// Every level of a mipmapped upload is what GLU builds from the same pixels:
// sizes the levels are built for here (powers of two, 4-byte pixels, wide,
// tall, one pixel across) and sizes left to GLU (other sides, 3-byte pixels,
// rows read with a row length).
TEST_F(GlTest, MipmapLevelsAreThoseGluBuilds) {
    struct Case {
        int32_t width, height, components;
        GLenum format;
        GLint rowLength;
    };
    // The first five meet the size and format conditions of LevelsBuiltHere. Of the rest, 12x6
    // fails on its sides and 16x8 on its 3-byte pixels. The last has a row length equal to its
    // width, which reads the same bytes, but any row length other than 0 is enough to leave the
    // work to GLU. No height is 1, so every case is a 2D texture.
    const Case cases[] = {
        {16, 16, 4, GL_RGBA, 0}, {64, 4, 4, GL_RGBA, 0}, {2, 32, 4, GL_BGRA, 0}, {1, 8, 4, GL_RGBA, 0},
        {8, 2, 4, GL_RGBA, 0},   {12, 6, 4, GL_RGBA, 0}, {16, 8, 3, GL_RGB, 0},  {8, 8, 4, GL_RGBA, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.components));
        std::vector<uint8_t> pixels(size_t(c.width) * size_t(c.height) * size_t(c.components));
        uint32_t seed = 12345;
        // Bytes from a fixed seed, so that a failure repeats, and uneven enough for the filter's
        // rounding to matter. They are taken from bit 16 up because the low bits of such a
        // generator repeat after short periods.
        for (uint8_t& b : pixels) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, c.rowLength);
        const GLuint ours = UploadMipmapped(pixels.data(), c.width, c.height, c.components, c.format);
        GLuint glu = 0;
        glGenTextures(1, &glu);
        glBindTexture(GL_TEXTURE_2D, glu);
        gluBuild2DMipmaps(GL_TEXTURE_2D, c.components, c.width, c.height, c.format, GL_UNSIGNED_BYTE, pixels.data());
        // Reset only after both uploads, which must read the pixels under the same settings to be
        // comparable.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const auto levels = [](GLuint id) {
            glBindTexture(GL_TEXTURE_2D, id);
            std::vector<std::vector<uint8_t>> out;
            // A level that does not exist reports a width of 0, or leaves the 0 set here, and that
            // ends the loop. A 16x16 texture gives five levels: 16, 8, 4, 2 and 1.
            for (GLint level = 0;; ++level) {
                GLint w = 0, h = 0;
                glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
                glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
                if (w == 0 || h == 0) break;
                out.emplace_back(size_t(w) * size_t(h) * 4);
                glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.back().data());
            }
            return out;
        };
        const auto want = levels(glu), got = levels(ours);
        // Two empty lists would also compare equal, so this makes sure that levels were really
        // read. The comparison after it covers their number, their sizes and every byte.
        EXPECT_GT(want.size(), 1u);
        EXPECT_EQ(got, want);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glDeleteTextures(1, &glu);
        const GLuint o = ours;
        glDeleteTextures(1, &o);
    }
}

class TextureTest : public GlTest {
protected:
    std::string Bmp(const std::string& name, int w = 2, int h = 2) {
        std::vector<uint8_t> px(size_t(w * h * 3));
        // Bytes rise by 40 and wrap at 256: 0, 40, 80, 120 and so on. A bitmap stores blue, green,
        // red, so the first pixel has green 40 and red 80, which the colour key test depends on.
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 40);
        return test::WriteFileIn(dir, name, test::MakeBmp(w, h, px));
    }
    kv::test::TempFolder dir{"trackfw"};
};

TEST_F(TextureTest, SharedByNameCountedAndCaseSensitive) {
    CTextureManager m;
    const auto path = Bmp("a.bmp");
    const int64_t id = m.Load(path, nullptr);
    ASSERT_GT(id, 0);
    // A second load of the same name returns the existing texture and only raises its count, so
    // two releases are needed before it goes.
    EXPECT_EQ(m.Load(path, nullptr), id);
    EXPECT_EQ(m.FindByName(path)->refCount, 2);
    Bmp("A.bmp");
    const int64_t other = m.Load(dir.File("A.bmp"), nullptr);
    EXPECT_GT(other, 0);
    EXPECT_NE(other, id);
    // Lowers the count from 2 to 1, so the texture must stay; the release after it deletes the
    // texture and its entry.
    m.Release(uint32_t(id));
    EXPECT_TRUE(glIsTexture(GLuint(id)));
    m.Release(uint32_t(id));
    EXPECT_FALSE(glIsTexture(GLuint(id)));
    EXPECT_EQ(m.FindByName(path), nullptr);
    m.Release(12345);  // unknown: nothing

    EXPECT_EQ(m.Load(dir.File("missing.bmp"), nullptr), -1);
    test::WriteFileIn(dir, "bad.bmp", test::Bytes("not a bitmap at all, just some text here......................"));
    EXPECT_EQ(m.Load(dir.File("bad.bmp"), nullptr), 0);
    // Only A.bmp is left: a.bmp was released, and neither failed load may leave an entry behind.
    EXPECT_EQ(m.TextureCount(), 1u);
}

TEST_F(TextureTest, ModesAndTheFirstLoadWins) {
    CTextureManager m;
    const auto path = Bmp("p.bmp", 3, 2);
    const int64_t plain = m.Load(path, nullptr);
    EXPECT_EQ(m.ImageOf(uint32_t(plain))->bytesPerPixel, 3);
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, GLuint(plain));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    // Drivers differ in what they report: the format itself, or the component count 3 that was
    // asked for.
    EXPECT_TRUE(format == GL_RGB || format == 3) << format;
    m.SetLuminanceMode(0.3f, 0.59f, 0.11f);
    // The mode acts when a picture is first loaded. This name is already held, so the 3-byte
    // texture comes back unchanged, while the new name q.bmp gets an alpha channel.
    EXPECT_EQ(m.Load(path, nullptr), plain);
    const int64_t lum = m.Load(Bmp("q.bmp", 3, 2), nullptr);
    EXPECT_EQ(m.ImageOf(uint32_t(lum))->bytesPerPixel, 4);
    glBindTexture(GL_TEXTURE_2D, GLuint(lum));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_TRUE(format == GL_RGBA || format == 4) << format;
    // The key has red in its low byte and green in the next: 80 | 40 << 8 is 0x2850, with blue 0.
    m.SetColorKeyMode(80 | 40 << 8, 0, 1);  // the first pixel, red 80 and green 40
    const int64_t keyed = m.Load(Bmp("k.bmp"), nullptr);
    // Byte 3 is the alpha of the first pixel, which matches the key and gets keyAlpha 0. Byte 7
    // belongs to the second, which does not match, so otherAlpha 1 becomes 255.
    EXPECT_EQ(m.ImageOf(uint32_t(keyed))->Data()[3], 0);
    EXPECT_EQ(m.ImageOf(uint32_t(keyed))->Data()[7], 255);
}

TEST_F(TextureTest, ReloadWithANewIdMovesEveryTable) {
    CTextureManager m;
    const auto path = Bmp("r.bmp");
    uint32_t id = uint32_t(m.Load(path, nullptr));
    // Same id back from GL: nothing moves.
    m.newTextureId = [&] { return id; };
    uint32_t same = id;
    m.Reload(same);
    EXPECT_EQ(same, id);
    EXPECT_TRUE(glIsTexture(id));
    EXPECT_EQ(m.FindByName(path)->id, id);
    // Force a different id; the name just freed goes to a decoy.
    GLuint decoy = 0;
    m.newTextureId = [&] {
        // The lambda sees id by reference and still reads the old value, because Reload stores the
        // new one only after asking for it. Binding the freed name makes it a texture again, so
        // glGenTextures has to return a different one.
        decoy = id;
        glBindTexture(GL_TEXTURE_2D, decoy);
        GLuint fresh = 0;
        glGenTextures(1, &fresh);
        return uint32_t(fresh);
    };
    const uint32_t old = id;
    m.Reload(id);
    ASSERT_NE(id, old);
    EXPECT_EQ(m.FindByName(path)->id, id);
    EXPECT_NE(m.ImageOf(id), nullptr);
    // The image must have moved with the id, not been copied: an entry left under the old id would
    // belong to a name that is now the decoy's.
    EXPECT_EQ(m.ImageOf(old), nullptr);
    // The old id is unknown now: releasing it must not delete the decoy.
    m.Release(old);
    EXPECT_TRUE(glIsTexture(decoy));
    EXPECT_TRUE(glIsTexture(id));
    m.Release(id);
    EXPECT_FALSE(glIsTexture(id));
    EXPECT_EQ(m.TextureCount(), 0u);
    // The manager knows nothing of the decoy, so the test deletes it itself.
    glDeleteTextures(1, &decoy);
    m.Reload(id);  // unknown now: nothing
}

TEST_F(TextureTest, DestructorDeletesEveryTextureLeft) {
    uint32_t a = 0, b = 0;
    {
        // The inner scope ends the manager while the context still exists, so that GL can be asked
        // about the ids afterwards.
        CTextureManager m;
        a = uint32_t(m.Load(Bmp("a.bmp"), nullptr));
        b = uint32_t(m.Load(Bmp("b.bmp"), nullptr));
        // Brings the count of b.bmp to 2: the destructor must delete a texture whatever its count.
        m.Load(Bmp("b.bmp"), nullptr);
        EXPECT_TRUE(glIsTexture(a) && glIsTexture(b));
    }
    EXPECT_FALSE(glIsTexture(a));
    EXPECT_FALSE(glIsTexture(b));
}

TEST_F(TextureTest, TextureSetDirectAndThroughTheManager) {
    CTextureSet set;
    // Without a manager the set uploads the texture itself. MakeWaveTexture asks AddPixels not to
    // free the pixels, so the buffer is kept in the set.
    const int64_t wave = set.MakeWaveTexture(32, 32, 1, 1, {1, 1, 1});
    ASSERT_GT(wave, 0);
    EXPECT_EQ(set.pixelBuffers.size(), 1u);
    const int64_t line = set.MakeWaveTexture(30, 1, 1, 1, {1, 1, 1});  // one row: 1D
    GLint bound = 0;
    // UploadMipmapped leaves its texture bound, so the 1D binding shows both the id and that the
    // 1D path was taken.
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
    EXPECT_EQ(bound, line);
    set.Clear();
    EXPECT_FALSE(glIsTexture(GLuint(wave)));

    // Declared after set and so destroyed before it. That works because the set's destructor
    // deletes only ids it made itself and does not use the manager.
    CTextureManager m;
    set.manager = &m;
    set.name = "glow";
    const int64_t first = set.MakeWaveTexture(30, 30, 1, 1, {1, 1, 1});  // rows padded for the manager
    EXPECT_GT(first, 0);
    // The pixels are computed again, but the name is the same, so the manager returns the texture
    // it has and counts a second reference. AddPixels forms that name by adding _? to the set's.
    EXPECT_EQ(set.MakeWaveTexture(30, 30, 1, 1, {1, 1, 1}), first);
    EXPECT_EQ(m.FindByName("glow_?")->refCount, 2);
    // Once the manager has its copy, AddPixels frees the buffer even though it was asked to keep
    // it.
    EXPECT_TRUE(set.pixelBuffers.empty());
    const CPixelImage* img = m.ImageOf(uint32_t(first));
    // Compares the middle pixel, where the wave peaks at 254. Rows of 30 RGB pixels are 90 bytes
    // in the computed picture but padded to 92 in the image, so the same pixel is at byte 1395 in
    // one and 1425 in the other; copying without the padding would shift row 15 by 30 bytes.
    EXPECT_EQ(img->Data()[(15 * img->rowStride) + 15 * 3], MakeWavePixels(30, 30, 1, 1, {1, 1, 1})[(15 * 30 + 15) * 3]);
}

}  // namespace
}  // namespace kv::trackview
