// The GL compositor against the software one, on whatever GL the SDL video
// driver offers (skipped where there is none).
#include "platform/window/GlCompositor.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gfx2d/Region.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "platform/window/tests/SdlCaptureLayer.h"

using namespace kv::window;

namespace {
// Pixels of the shown frame unlike the software composition of the window.
int DiffersFromSoftware(WindowLayer& layer, WindowId top, const kv::gfx2d::Surface& shown) {
    kv::gfx2d::Surface expect;
    SoftwareCompositor::Compose(layer.GetComposition(top), expect);
    int diff = 0;
    for (int y = 0; y < expect.Height(); ++y)
        for (int x = 0; x < expect.Width(); ++x)
            if ((shown.View().GetPixel(x, y) & 0xFFFFFF) != (expect.View().GetPixel(x, y) & 0xFFFFFF)) ++diff;
    return diff;
}
}  // namespace

TEST(GlCompositor, MatchesTheSoftwareCompositionAndUploadsOnlyDirtyAreas) {
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    const WindowId bg = layer.Create(kNoWindow, Rect::FromSize(0, 0, 160, 120), "bg", 0xFF102030);
    const WindowId a = layer.Create(bg, Rect::FromSize(10, 10, 60, 60), "a", 0xFFFF0000);
    const WindowId s = layer.Create(bg, Rect::FromSize(80, 10, 60, 60), "s", 0xFF00FF00);
    const Point tri[] = {{0, 0}, {60, 0}, {0, 60}};
    layer.SetShape(s, kv::gfx2d::Region::FromPolygon(tri));
    for (WindowId w : {bg, a, s}) layer.Show(w, true);
    layer.Render();
    const kv::gfx2d::Surface* frame = backend->CapturedFrame(bg);
    if (frame == nullptr || frame->empty()) GTEST_SKIP() << "no GL context on this video driver";
    EXPECT_EQ(DiffersFromSoftware(layer, bg, *frame), 0);
    const uint64_t before = backend->Compositor().BytesUploaded();
    layer.Invalidate(a, Rect::FromSize(0, 0, 4, 4));
    layer.Render();
    EXPECT_EQ(backend->Compositor().BytesUploaded() - before, 4u * 4u * 4u);
}

namespace {
// Draws the upper half red and the lower half blue, in GL's own bottom-up rows.
struct TwoBands : GlView {
    int renders = 0;
    void Render(int32_t w, int32_t h) override {
        ++renders;
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, h / 2, w, h - h / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};
}  // namespace

TEST(GlCompositor, GlViewsAreRenderedByTheirOwnersTheRightWayUp) {
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    const WindowId bg = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "bg", 0xFF000000);
    const WindowId view = layer.Create(bg, Rect::FromSize(20, 20, 40, 40), "view");
    TwoBands bands;
    layer.SetGlView(view, &bands);
    layer.Show(bg, true);
    layer.Show(view, true);
    layer.Render();
    const kv::gfx2d::Surface* frame = backend->CapturedFrame(bg);
    if (frame == nullptr || frame->empty()) GTEST_SKIP() << "no GL context on this video driver";
    EXPECT_GE(bands.renders, 1);
    EXPECT_EQ(frame->View().GetPixel(30, 25) & 0xFFFFFF, 0xFF0000u);  // top of the view
    EXPECT_EQ(frame->View().GetPixel(30, 55) & 0xFFFFFF, 0x0000FFu);  // bottom of the view
    EXPECT_EQ(frame->View().GetPixel(5, 5) & 0xFFFFFF, 0x000000u);
    EXPECT_NE(layer.Dump().find("view rect=20,20,40x40 screen=20,20 visible gl"), std::string::npos);
}

TEST(GlCompositor, NamesOfTheLastRealWindowGoWithTheNextFrame) {
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    const WindowId intro = layer.Create(kNoWindow, Rect::FromSize(0, 0, 64, 48), "intro", 0xFF102030);
    const WindowId pic = layer.Create(intro, Rect::FromSize(4, 4, 16, 16), "pic", 0xFFFF0000);
    layer.Show(intro, true);
    layer.Show(pic, true);
    layer.Render();
    const kv::gfx2d::Surface* frame = backend->CapturedFrame(intro);
    if (frame == nullptr || frame->empty()) GTEST_SKIP() << "no GL context on this video driver";
    EXPECT_EQ(backend->Compositor().WindowsHeld(), 3u);  // two textures and one kept picture
    // The only real window goes (as an intro does before the main window comes).
    layer.Destroy(intro);
    const WindowId main = layer.Create(kNoWindow, Rect::FromSize(0, 0, 32, 32), "main", 0xFF00FF00);
    layer.Show(main, true);
    layer.Render();
    EXPECT_EQ(backend->Compositor().WindowsHeld(), 2u);  // the new window's texture and picture only
}

namespace {
// A view that keeps its frame in a texture of its own: green over its lower
// half (GL's first rows), white above. Rendering it is never needed.
struct TextureView : GlView {
    uint32_t tex = 0;
    int renders = 0;
    TextureView(int32_t w, int32_t h) {
        std::vector<uint32_t> texels(size_t(w) * size_t(h), 0xFFFFFFFFu);
        for (int32_t y = 0; y < h / 2; ++y)
            for (int32_t x = 0; x < w; ++x) texels[size_t(y) * size_t(w) + size_t(x)] = 0xFF00FF00u;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~TextureView() override { glDeleteTextures(1, &tex); }
    void Render(int32_t, int32_t) override { ++renders; }
    uint32_t FrameTexture() const override { return tex; }
};

uint32_t Rgb(const kv::gfx2d::Surface& s, int x, int y) { return s.View().GetPixel(x, y) & 0xFFFFFF; }
}  // namespace

// A view's own texture is sampled where it lies, frame after frame, with the
// rest of the window kept; a window over the view stays over it.
TEST(GlCompositor, ViewsWithTheirOwnTextureAreDrawnFromItUnderWindowsAboveThem) {
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    const WindowId bg = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "bg", 0xFF000080);
    const WindowId view = layer.Create(bg, Rect::FromSize(20, 20, 40, 40), "view", 0xFF808080);
    const WindowId over = layer.Create(bg, Rect::FromSize(50, 50, 20, 20), "over", 0xFFFF0000);
    layer.Show(bg, true);
    layer.Show(view, true);
    layer.Render();
    if (!layer.MakeGlCurrent()) GTEST_SKIP() << "no GL context on this video driver";
    TextureView own(40, 40);
    layer.SetGlView(view, &own);
    struct Case {
        const char* what;
        bool overShown;
    };
    for (const Case& c : {Case{"alone", false}, Case{"under a window", true}}) {
        SCOPED_TRACE(c.what);
        layer.Show(over, c.overShown);
        // The first frame after a change of layout, then one where only the
        // view changed.
        for (int frame = 0; frame < 2; ++frame) {
            layer.Invalidate(view);
            layer.Render();
            const kv::gfx2d::Surface* shown = backend->CapturedFrame(bg);
            ASSERT_NE(shown, nullptr);
            ASSERT_FALSE(shown->empty());
            EXPECT_EQ(Rgb(*shown, 30, 25), 0xFFFFFFu);  // the view's top
            EXPECT_EQ(Rgb(*shown, 30, 55), 0x00FF00u);  // its bottom
            EXPECT_EQ(Rgb(*shown, 5, 5), 0x000080u);
            EXPECT_EQ(Rgb(*shown, 80, 80), 0x000080u);
            EXPECT_EQ(Rgb(*shown, 55, 55), c.overShown ? 0xFF0000u : 0x00FF00u);
            EXPECT_EQ(Rgb(*shown, 65, 65), c.overShown ? 0xFF0000u : 0x000080u);
        }
    }
    EXPECT_EQ(own.renders, 0);
    // Without its view the window shows its own surface again.
    layer.SetGlView(view, nullptr);
    layer.Render();
    const kv::gfx2d::Surface* shown = backend->CapturedFrame(bg);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Rgb(*shown, 30, 25), 0x808080u);
}

namespace {
// A view that draws itself straight into the window's buffer where it can:
// red over the upper half of its viewport, blue below. Elsewhere it is
// sampled from a texture of its own, white over green.
struct InPlaceView : TextureView {
    int drawn = 0, prepared = 0;
    InPlaceView(int32_t w, int32_t h) : TextureView(w, h) {}
    bool DrawsInPlace() const override { return true; }
    void DrawInPlace(int32_t, int32_t) override {
        ++drawn;
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_QUADS);
        glColor3f(0, 0, 1);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 0);
        glVertex2f(-1, 0);
        glColor3f(1, 0, 0);
        glVertex2f(-1, 0);
        glVertex2f(1, 0);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
    }
    void PrepareTexture() override { ++prepared; }
};

bool Meets(const Rect& a, const Rect& b) { return !a.Intersect(b).empty(); }
}  // namespace

// A view with nothing over it is drawn in place, with no texture between;
// a present that changes nothing of it or under it leaves it out of the
// changed area, as the window's buffer still holds it. Under a window it is
// sampled from its texture, which it is asked to bring up to date first.
TEST(GlCompositor, AViewAloneIsDrawnInPlaceAndOnlyWhenItsPartOfTheBufferChanges) {
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    const WindowId bg = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "bg", 0xFF000080);
    const Rect place = Rect::FromSize(20, 20, 40, 40);
    const WindowId view = layer.Create(bg, place, "view", 0xFF808080);
    const WindowId tile = layer.Create(bg, Rect::FromSize(80, 5, 10, 10), "tile", 0xFFFFFF00);
    const WindowId over = layer.Create(bg, Rect::FromSize(50, 50, 20, 20), "over", 0xFFFF0000);
    for (WindowId w : {bg, view, tile}) layer.Show(w, true);
    layer.Render();
    if (!layer.MakeGlCurrent()) GTEST_SKIP() << "no GL context on this video driver";
    InPlaceView own(40, 40);
    layer.SetGlView(view, &own);
    layer.Render();
    const kv::gfx2d::Surface* shown = backend->CapturedFrame(bg);
    if (shown == nullptr || shown->empty()) GTEST_SKIP() << "no frames on this video driver";
    EXPECT_GE(own.drawn, 1);
    EXPECT_EQ(own.prepared, 0);
    EXPECT_EQ(Rgb(*shown, 30, 25), 0xFF0000u);  // the view's top
    EXPECT_EQ(Rgb(*shown, 30, 55), 0x0000FFu);  // its bottom
    EXPECT_EQ(Rgb(*shown, 5, 5), 0x000080u);
    EXPECT_EQ(Rgb(*shown, 85, 10), 0xFFFF00u);

    // What a present would change: Prepare's answer, in the layer's context.
    GlCompositor& compositor = backend->Compositor();
    struct Case {
        const char* what;
        WindowId invalidated;
        Rect area;  // window-local
        bool viewIn;
    };
    const Case cases[] = {{"another window", tile, Rect::FromSize(0, 0, 4, 4), false},
                          {"the view", view, Rect::FromSize(0, 0, 40, 40), true},
                          {"under the view", bg, Rect::FromSize(25, 25, 2, 2), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer.Invalidate(c.invalidated, c.area);
        ASSERT_TRUE(layer.MakeGlCurrent());
        const Rect changed = compositor.Prepare(layer.GetComposition(bg));
        EXPECT_EQ(Meets(changed, place), c.viewIn);
        if (c.viewIn) {
            EXPECT_TRUE(changed.Intersect(place) == place);  // all of it again
        }
        layer.Render();
    }

    layer.Show(over, true);
    layer.Invalidate(view);
    layer.Render();
    shown = backend->CapturedFrame(bg);
    ASSERT_NE(shown, nullptr);
    EXPECT_GE(own.prepared, 1);
    EXPECT_EQ(Rgb(*shown, 30, 25), 0xFFFFFFu);  // the texture's top
    EXPECT_EQ(Rgb(*shown, 30, 55), 0x00FF00u);
    EXPECT_EQ(Rgb(*shown, 55, 55), 0xFF0000u);  // the window over it
    layer.SetGlView(view, nullptr);
    layer.Render();
}

// A window that moves, comes or goes redraws the kept picture only where it
// was and where it is now; a change of order redraws all of it. Each frame
// still shows what the software compositor shows.
TEST(GlCompositor, AChangeOfLayoutRedrawsWhereTheWindowsWereAndAre) {
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    const WindowId bg = layer.Create(kNoWindow, Rect::FromSize(0, 0, 200, 160), "bg", 0xFF102030);
    const WindowId a = layer.Create(bg, Rect::FromSize(10, 10, 40, 30), "a", 0xFFFF0000);
    const WindowId b = layer.Create(bg, Rect::FromSize(30, 20, 50, 40), "b", 0xFF00FF00);
    const WindowId c = layer.Create(bg, Rect::FromSize(120, 100, 20, 20), "c", 0xFF0000FF);
    const WindowId inner = layer.Create(b, Rect::FromSize(5, 5, 10, 10), "inner", 0xFFFFFF00);
    for (WindowId w : {bg, a, b, inner}) layer.Show(w, true);
    layer.Render();
    const kv::gfx2d::Surface* frame = backend->CapturedFrame(bg);
    if (frame == nullptr || frame->empty()) GTEST_SKIP() << "no GL context on this video driver";
    GlCompositor& compositor = backend->Compositor();

    struct Case {
        const char* what;
        std::function<void()> change;
        uint64_t changed;  // pixels of the area to draw again
    };
    const uint64_t all = 200u * 160u;
    const Case cases[] = {
        // Old place 30,20 50x40 and new place 60,30 50x40: 80x50 together.
        {"a window moved with its child", [&] { layer.SetRect(b, Rect::FromSize(60, 30, 50, 40)); }, 80u * 50u},
        {"a window shown", [&] { layer.Show(c, true); }, 20u * 20u},
        {"a window hidden", [&] { layer.Show(a, false); }, 40u * 30u},
        {"a window given a shape",
         [&] {
             const Point tri[] = {{0, 0}, {20, 0}, {0, 20}};
             layer.SetShape(c, kv::gfx2d::Region::FromPolygon(tri));
         },
         20u * 20u},
        {"a window shown again", [&] { layer.Show(a, true); }, 40u * 30u},
        {"a window raised over the others", [&] { layer.Raise(a); }, all},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change();
        const uint64_t before = compositor.PixelsRedrawn();
        layer.Render();
        frame = backend->CapturedFrame(bg);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(DiffersFromSoftware(layer, bg, *frame), 0);
        // The backdrop once over the area, and the windows within it.
        const uint64_t redrawn = compositor.PixelsRedrawn() - before;
        EXPECT_GE(redrawn, k.changed);
        EXPECT_LE(redrawn, 2 * k.changed);
    }
}

// A GL view wholly under a window is not rendered while it stays there, and
// changes under that window change nothing of the frame; once the window
// goes, the view is rendered and shows again.
TEST(GlCompositor, AViewWhollyUnderAWindowIsNotRenderedUntilItShows) {
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    const WindowId bg = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "bg", 0xFF000000);
    const WindowId view = layer.Create(bg, Rect::FromSize(20, 20, 40, 40), "view");
    const WindowId cover = layer.Create(bg, Rect::FromSize(10, 10, 70, 70), "cover", 0xFF00FF00);
    TwoBands bands;
    layer.SetGlView(view, &bands);
    for (WindowId w : {bg, view, cover}) layer.Show(w, true);
    layer.Render();
    const kv::gfx2d::Surface* frame = backend->CapturedFrame(bg);
    if (frame == nullptr || frame->empty()) GTEST_SKIP() << "no GL context on this video driver";
    GlCompositor& compositor = backend->Compositor();
    const int rendered = bands.renders;
    for (int k = 0; k < 3; ++k) {
        layer.Invalidate(view);
        layer.Invalidate(cover, Rect::FromSize(0, 0, 4, 4));
        const uint64_t before = compositor.PixelsRedrawn();
        layer.Render();
        EXPECT_LE(compositor.PixelsRedrawn() - before, 2u * 4u * 4u);
    }
    EXPECT_EQ(bands.renders, rendered);
    frame = backend->CapturedFrame(bg);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(DiffersFromSoftware(layer, bg, *frame), 0);

    layer.Show(cover, false);
    layer.Render();
    frame = backend->CapturedFrame(bg);
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(bands.renders, rendered);
    EXPECT_EQ(Rgb(*frame, 30, 25), 0xFF0000u);  // the view's top
    EXPECT_EQ(Rgb(*frame, 30, 55), 0x0000FFu);  // its bottom
}
