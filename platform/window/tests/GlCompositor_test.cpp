// The GL compositor against the software one, on whatever GL the SDL video
// driver offers (skipped where there is none).
#include "platform/window/GlCompositor.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gfx2d/Region.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"

using namespace kv::window;

TEST(GlCompositor, MatchesTheSoftwareCompositionAndUploadsOnlyDirtyAreas) {
    std::unique_ptr<SdlBackend> b;
    try {
        b = std::make_unique<SdlBackend>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    SdlBackend* backend = b.get();
    backend->setCaptureFrames(true);
    ManualClock clock;
    WindowLayer layer(std::move(b), &clock);
    const WindowId bg = layer.create(kNoWindow, Rect::fromSize(0, 0, 160, 120), "bg", 0xFF102030);
    const WindowId a = layer.create(bg, Rect::fromSize(10, 10, 60, 60), "a", 0xFFFF0000);
    const WindowId s = layer.create(bg, Rect::fromSize(80, 10, 60, 60), "s", 0xFF00FF00);
    const Point tri[] = {{0, 0}, {60, 0}, {0, 60}};
    layer.setShape(s, kv::gfx2d::Region::fromPolygon(tri));
    for (WindowId w : {bg, a, s}) layer.show(w, true);
    layer.render();
    const kv::gfx2d::Surface* frame = backend->capturedFrame(bg);
    if (frame == nullptr || frame->empty()) GTEST_SKIP() << "no GL context on this video driver";
    kv::gfx2d::Surface expect;
    SoftwareCompositor::compose(layer.composition(bg), expect);
    int diff = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if ((frame->view().pixel(x, y) & 0xFFFFFF) != (expect.view().pixel(x, y) & 0xFFFFFF)) ++diff;
    EXPECT_EQ(diff, 0);
    const uint64_t before = backend->compositor().bytesUploaded();
    layer.invalidate(a, Rect::fromSize(0, 0, 4, 4));
    layer.render();
    EXPECT_EQ(backend->compositor().bytesUploaded() - before, 4u * 4u * 4u);
}

// The Mesa driver keeps allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\nleak:libgallium\nleak:libLLVM\nleak:dri.so\nleak:libEGL_mesa.so\nleak:libglapi.so\n"
           "leak:libX11.so\nleak:libdbus\nleak:libSDL2\n";
}
