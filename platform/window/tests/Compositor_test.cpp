/*
 * Renders a small window tree through WindowLayer into a headless backend and compares single
 * pixels of the finished frame.
 */
#include "platform/window/Compositor.h"

#include <gtest/gtest.h>

#include "platform/gfx2d/Blit.h"
#include "platform/gfx2d/Region.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

using namespace kv::window;
using kv::gfx2d::Region;

TEST(SoftwareCompositor, ChildrenOverParentsClippedAndCutByTheirShape) {
    auto b = std::make_unique<HeadlessBackend>();
    // The layer takes ownership of the backend, so the pointer for reading the frame is taken
    // before the move.
    HeadlessBackend* backend = b.get();
    ManualClock clock;
    WindowLayer layer(std::move(b), &clock);
    const WindowId bg = layer.Create(kNoWindow, Rect::FromSize(0, 0, 200, 100), "bg", 0xFF000000);
    const WindowId red = layer.Create(bg, Rect::FromSize(10, 10, 80, 80), "red", 0xFFFF0000);
    // Sticks out of red: the part outside red is clipped away.
    const WindowId green = layer.Create(red, Rect::FromSize(60, 60, 40, 40), "green", 0xFF00FF00);
    const WindowId blue = layer.Create(bg, Rect::FromSize(100, 0, 100, 100), "blue", 0xFF0000FF);
    const Point tri[] = {{0, 0}, {100, 0}, {0, 100}};
    layer.SetShape(blue, Region::FromPolygon(tri));
    for (WindowId w : {bg, red, green, blue}) layer.Show(w, true);
    layer.Render();
    const auto& f = backend->GetFrame(bg).View();
    // Green spans 70 to 110 in bg but is cut at red's edge 90: 75,75 is green and 95,95
    // background. Blue keeps x + y below 100 in its own pixels: 110,10 is local 10,10 and blue,
    // while 190,90 is local 90,90 and cut away.
    const struct {
        Point p;
        uint32_t c;
    } cases[] = {
        {{5, 5}, 0xFF000000},   {{20, 20}, 0xFFFF0000},  {{75, 75}, 0xFF00FF00},
        {{95, 95}, 0xFF000000}, {{110, 10}, 0xFF0000FF}, {{190, 90}, 0xFF000000},
    };
    for (const auto& c : cases) EXPECT_EQ(f.GetPixel(c.p.x, c.p.y), c.c) << c.p.x << "," << c.p.y;
}
