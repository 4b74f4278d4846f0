// What a module is given of the layer: stable references to windows, and GL
// frames drawn into a child window that the window's composition shows.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowGlTarget.h"
#include "platform/window/WindowLayer.h"
#include "platform/window/tests/SdlCaptureLayer.h"

using namespace kv::window;

TEST(WindowRef, IsKeptForTheLayersLifeAndGoesStaleWithItsWindow) {
    ManualClock clock;
    WindowLayer layer(std::make_unique<HeadlessBackend>(), &clock);
    const WindowId top = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 80), "top");
    const WindowId child = layer.Create(top, Rect::FromSize(10, 10, 40, 30), "child");
    const WindowRef* ref = layer.Ref(child);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref, layer.Ref(child));
    EXPECT_EQ(ref->layer, &layer);
    EXPECT_EQ(ref->id, child);
    EXPECT_TRUE(ref->Valid());
    EXPECT_EQ(RefOf(HandleOf(ref)), ref);
    EXPECT_EQ(layer.Ref(kNoWindow), nullptr);
    EXPECT_EQ(layer.Ref(999), nullptr);
    layer.Destroy(top);
    // The address still leads to the reference, which no longer finds a window.
    EXPECT_FALSE(ref->Valid());
    EXPECT_FALSE(WindowRef{}.Valid());
}

namespace {
// Clears the frame in one colour and paints a quad in the lower left quarter.
void DrawFrame() {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 2, 0, 2, -1, 1);
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glVertex2f(1, 1);
    glVertex2f(0, 1);
    glEnd();
}

// A green top-level window of 100 x 80 with a child at 10,20 of 40 x 30,
// both shown and presented once.
WindowId ShowTopAndChild(WindowLayer& layer, WindowId& child) {
    const WindowId top = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 80), "top", 0xFF00FF00);
    child = layer.Create(top, Rect::FromSize(10, 20, 40, 30), "child");
    layer.Show(top, true);
    layer.Show(child, true);
    layer.Render();
    return top;
}

uint32_t Pixel(const kv::gfx2d::Surface& s, int x, int y) {
    return *reinterpret_cast<const uint32_t*>(s.View().At(x, y)) & 0xFFFFFF;
}
}  // namespace

// Headless: the frame lands in the child's surface, the right way up, and
// the layer's state (framebuffer, viewport, matrices) is as it was.
TEST(WindowGlTarget, HeadlessFrameLandsInTheChildWindow) {
    ManualClock clock;
    auto owned = std::make_unique<HeadlessBackend>();
    HeadlessBackend* backend = owned.get();
    WindowLayer layer(std::move(owned), &clock);
    const WindowId top = layer.Create(kNoWindow, Rect::FromSize(0, 0, 100, 80), "top", 0xFF00FF00);
    const WindowId child = layer.Create(top, Rect::FromSize(10, 20, 40, 30), "child");
    layer.Show(top, true);
    layer.Show(child, true);
    WindowGlTarget target;
    ASSERT_TRUE(target.Begin(*layer.Ref(child)));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(viewport[3], 30);
    DrawFrame();
    target.End();
    EXPECT_EQ(target.FramesShown(), 1u);
    layer.Render();
    const kv::gfx2d::Surface& frame = backend->GetFrame(top);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(Pixel(frame, 5, 5), 0x00FF00u);    // the top window
    EXPECT_EQ(Pixel(frame, 45, 25), 0xFF0000u);  // the child's upper right: red
    EXPECT_EQ(Pixel(frame, 15, 45), 0x0000FFu);  // lower left: blue
    // The matrices are the layer's again.
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(WindowGlTarget, NothingWithoutAWindow) {
    ManualClock clock;
    WindowLayer layer(std::make_unique<HeadlessBackend>(), &clock);
    const WindowId top = layer.Create(kNoWindow, Rect::FromSize(0, 0, 10, 10), "top");
    WindowRef stale = *layer.Ref(top);
    layer.Destroy(top);
    WindowGlTarget target;
    EXPECT_FALSE(target.Begin(stale));
    EXPECT_FALSE(target.Begin(WindowRef{}));
    EXPECT_FALSE(target.InFrame());
    target.End();  // nothing to end
    EXPECT_EQ(target.FramesShown(), 0u);
}

// SDL: the child shows the target's texture as its GL view in the layer's
// one context (skipped where the video driver has no GL).
TEST(WindowGlTarget, SdlChildShowsTheTexture) {
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    WindowId child = kNoWindow;
    const WindowId top = ShowTopAndChild(layer, child);
    WindowGlTarget target;
    if (!target.Begin(*layer.Ref(child))) GTEST_SKIP() << "no GL context on this video driver";
    DrawFrame();
    target.End();
    layer.Render();
    const kv::gfx2d::Surface* frame = backend->CapturedFrame(top);
    if (frame == nullptr || frame->empty()) GTEST_SKIP() << "no frames on this video driver";
    EXPECT_EQ(Pixel(*frame, 5, 5), 0x00FF00u);
    EXPECT_EQ(Pixel(*frame, 45, 25), 0xFF0000u);
    EXPECT_EQ(Pixel(*frame, 15, 45), 0x0000FFu);
    target.Detach();
}

namespace {
struct CountingPainter : GlPainter {
    int frames = 0;
    void PaintFrame(int32_t, int32_t) override {
        ++frames;
        DrawFrame();
    }
};
}  // namespace

// A frame asked for is painted during the present: straight into the
// window's buffer while nothing lies over the child (the clear stays inside
// it), into the target's texture under a window. Headless there is no
// present to paint in: the module draws with Begin and End.
TEST(WindowGlTarget, ARequestedFrameIsPaintedInThePresent) {
    {
        ManualClock clock;
        WindowLayer layer(std::make_unique<HeadlessBackend>(), &clock);
        const WindowId top = layer.Create(kNoWindow, Rect::FromSize(0, 0, 10, 10), "top");
        layer.Show(top, true);
        WindowGlTarget target;
        CountingPainter painter;
        EXPECT_FALSE(target.RequestFrame(*layer.Ref(top), painter));
        EXPECT_FALSE(target.RequestFrame(WindowRef{}, painter));
    }
    test::SdlCaptureLayer sdl;
    if (!sdl.Ready()) GTEST_SKIP() << sdl.Why();
    SdlBackend* backend = &sdl.Backend();
    WindowLayer& layer = sdl.Layer();
    WindowId child = kNoWindow;
    const WindowId top = ShowTopAndChild(layer, child);
    const WindowId over = layer.Create(top, Rect::FromSize(42, 22, 6, 6), "over", 0xFFFFFF00);
    WindowGlTarget target;
    CountingPainter painter;
    struct Case {
        const char* what;
        bool overShown;
    };
    for (const Case& c : {Case{"alone", false}, Case{"under a window", true}}) {
        SCOPED_TRACE(c.what);
        layer.Show(over, c.overShown);
        const int before = painter.frames;
        ASSERT_TRUE(target.RequestFrame(*layer.Ref(child), painter));
        EXPECT_EQ(painter.frames, before);  // nothing drawn until the present
        layer.Render();
        const kv::gfx2d::Surface* frame = backend->CapturedFrame(top);
        if (frame == nullptr || frame->empty()) GTEST_SKIP() << "no frames on this video driver";
        EXPECT_EQ(painter.frames, before + 1);
        EXPECT_EQ(target.FramesShown(), uint64_t(before + 1));
        EXPECT_EQ(Pixel(*frame, 5, 5), 0x00FF00u);
        EXPECT_EQ(Pixel(*frame, 55, 25), 0x00FF00u);  // right of the child: not cleared
        EXPECT_EQ(Pixel(*frame, 40, 25), 0xFF0000u);  // the child's upper right: red
        EXPECT_EQ(Pixel(*frame, 15, 45), 0x0000FFu);  // lower left: blue
        EXPECT_EQ(Pixel(*frame, 45, 25), c.overShown ? 0xFFFF00u : 0xFF0000u);
    }
    target.Detach();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
