// The deck as a host sees it: the built library loaded by name, its exports
// bound one by one, surfaces handed over as ids of the handle table. Every
// export under hostile arguments, a hostile layout through the whole
// timeline, and the whole timeline into a window of the window layer.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/deck/BlendArea.h"
#include "gfx/deck/Gfxdeck.h"
#include "gfx/deck/tests/DeckPictures.h"
#include "platform/gfx2d/handles/HandleTable.h"
#include "platform/window/Clock.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/BmpFile.h"

namespace kv::gfx::deck {
namespace {

// The library, loaded afresh for each test (its state is the process's while
// it is loaded) and unloaded after it.
class Library {
public:
    Library() : handle_(dlopen(KV_GFXDECK_PATH, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) throw std::runtime_error(dlerror());
    }
    ~Library() { dlclose(handle_); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <class F>
    F Bind(const char* name) {
        void* f = dlsym(handle_, name);
        if (f == nullptr) throw std::runtime_error(std::string("no export ") + name);
        return reinterpret_cast<F>(f);
    }

private:
    void* handle_;
};

#define KV_BIND(lib, name) decltype(&::name) name = lib.Bind<decltype(&::name)>(#name)

struct Bound {
    Library lib;
    KV_BIND(lib, GFX_SampleInit);
    KV_BIND(lib, GFX_SampleZeichne);
    KV_BIND(lib, GFX_SampleZeichneSel);
    KV_BIND(lib, GFX_SampleClose);
    KV_BIND(lib, GFX_VolBarInit);
    KV_BIND(lib, GFX_VolBarDraw);
    KV_BIND(lib, GFX_VolBarGetCount);
    KV_BIND(lib, GFX_VolBarRemove);
    KV_BIND(lib, GFX_VolBarClose);
    KV_BIND(lib, GFX_AnimationSwapInit);
    KV_BIND(lib, GFX_AnimationPhase);
    KV_BIND(lib, GFX_SetActiveWindow);
    KV_BIND(lib, GFX_IntroSetKey);
    KV_BIND(lib, GFX_IntroInitSplash);
    KV_BIND(lib, GFX_IntroShowSplash);
    KV_BIND(lib, GFX_IntroInitScreen);
    KV_BIND(lib, GFX_IntroInitScreenCopy);
    KV_BIND(lib, GFX_IntroInitLeds);
    KV_BIND(lib, GFX_IntroInitText);
    KV_BIND(lib, GFX_IntroRefresh);
    KV_BIND(lib, GFX_IntroDoScrCapture);
    KV_BIND(lib, GFX_IntroClose);
    KV_BIND(lib, GFX_SampleAddTexturePair);
};

// A 32-bit window of the host's own, registered.
struct HostWindow {
    std::vector<uint8_t> pixels;
    uint32_t id;
    HostWindow(int32_t w, int32_t h, int32_t depth = 32) : pixels(size_t(w) * size_t(h) * 4, 0) {
        const KvSurfaceEntry e{pixels.data(), w, h, int64_t{w} * 4, KvPixelsBgra32, depth};
        id = KvHandleRegister(&e);
    }
    ~HostWindow() { KvHandleRelease(id); }
};

TEST(GfxdeckLibrary, EveryExportTakesHostileArgumentsAndAnswersAsItShould) {
    Bound d;
    const uint32_t stale = 0xFFFFFFF0u;
    const char* none = nullptr;
    const uint8_t* noPixels = nullptr;
    const uint32_t* noPalette = nullptr;
    // Before any window is named: the blend area is made all the same.
    const uint32_t area = d.GFX_AnimationSwapInit(8, 8);
    EXPECT_NE(area, 0u);
    EXPECT_EQ(d.GFX_IntroDoScrCapture(), 0);
    EXPECT_EQ(d.GFX_IntroRefresh(100), 1);
    EXPECT_EQ(d.GFX_SetActiveWindow(stale), 1);
    EXPECT_EQ(d.GFX_IntroRefresh(3401), 1);

    HostWindow window(64, 48);
    EXPECT_EQ(d.GFX_SetActiveWindow(window.id), 1);
    // Sample blocks.
    EXPECT_EQ(d.GFX_SampleInit(-5, -5, 0, 0, 0, none, 0), 0u);
    EXPECT_EQ(d.GFX_SampleAddTexturePair(none, none, none, -5, 0, 0), 1);
    EXPECT_EQ(d.GFX_SampleZeichne(1, 0, INT32_MAX, none, none, INT32_MIN, INT32_MAX), 0);
    EXPECT_EQ(d.GFX_SampleZeichneSel(0, -1, -1, none, none, 0, 0), 0);
    EXPECT_EQ(d.GFX_SampleZeichne(9, 0, 10, "a", "b", 0, 0), 0);
    EXPECT_EQ(d.GFX_SampleInit(1 << 30, 1 << 30, 0, 0, 0, "", 0), 0u);
    EXPECT_EQ(d.GFX_SampleClose(), 1);
    EXPECT_EQ(d.GFX_SampleClose(), 1);
    EXPECT_EQ(d.GFX_SampleZeichne(1, 0, 10, "a", "b", 0, 0), 0);
    // Volume bars.
    EXPECT_EQ(d.GFX_VolBarInit(0, 0, 0, 0), 0u);
    EXPECT_EQ(d.GFX_VolBarInit(-10, -10, 50000, 50000), 0u);
    EXPECT_EQ(d.GFX_VolBarInit(INT32_MAX, INT32_MIN, 5, 5), 0u);
    const uint32_t bar = d.GFX_VolBarInit(60, 40, 20, 20);  // sticks out of the window
    EXPECT_NE(bar, 0u);
    EXPECT_EQ(d.GFX_VolBarDraw(bar, INT32_MIN, 0), 1);
    EXPECT_EQ(d.GFX_VolBarDraw(bar, INT32_MAX, stale), 1);
    EXPECT_EQ(d.GFX_VolBarDraw(stale, 100, 0), 1);
    EXPECT_EQ(d.GFX_VolBarRemove(stale), 1);
    EXPECT_EQ(d.GFX_VolBarGetCount(), 1);
    EXPECT_EQ(d.GFX_VolBarRemove(bar), 1);
    EXPECT_EQ(d.GFX_VolBarDraw(bar, 100, 0), 1);  // a removed bar's handle
    EXPECT_EQ(d.GFX_VolBarClose(), 1);
    EXPECT_EQ(d.GFX_VolBarGetCount(), 0);
    // The blend area.
    EXPECT_EQ(d.GFX_AnimationSwapInit(16, 16), 0u);
    std::vector<uint8_t> picture(16 * 8, 3);
    const Palette palette = test::SpreadPalette();
    EXPECT_EQ(d.GFX_AnimationPhase(noPixels, 16, 8, palette.data(), 0, 0, 0, 0, 8, 8, 50), 1);
    EXPECT_EQ(d.GFX_AnimationPhase(picture.data(), 16, 8, noPalette, 0, 0, 0, 0, 8, 8, 50), 1);
    EXPECT_EQ(d.GFX_AnimationPhase(picture.data(), 16, 8, palette.data(), 12, 0, 0, 0, 8, 8, 50), 1);
    EXPECT_EQ(d.GFX_AnimationPhase(picture.data(), 16, 8, palette.data(), 0, -1, 0, 0, 8, 8, 50), 1);
    EXPECT_EQ(d.GFX_AnimationPhase(picture.data(), 16, 8, palette.data(), 0, 0, INT32_MAX, 0, 8, 8, 50), 1);
    EXPECT_EQ(d.GFX_AnimationPhase(picture.data(), 16, 8, palette.data(), 0, 0, 0, 0, 0, 8, 50), 1);
    EXPECT_EQ(d.GFX_AnimationPhase(picture.data(), -16, 8, palette.data(), 0, 0, 0, 0, 8, 8, 50), 1);
    EXPECT_EQ(d.GFX_AnimationPhase(picture.data(), 16, 8, palette.data(), 0, 0, 8, 0, 8, 8, INT32_MIN), 1);
    KvSurfaceEntry blend{};
    ASSERT_EQ(KvHandleLookup(area, &blend), 1);
    EXPECT_EQ(blend.format, KvPixelsRgb555);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(blend.data)[0], To15(palette[3]));
    // The intro.
    EXPECT_EQ(d.GFX_IntroSetKey(none, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(d.GFX_IntroSetKey("K_INTRO_VU99", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(d.GFX_IntroSetKey("K_INTRO_TEXT1", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(d.GFX_IntroInitSplash(1, 2, 3, 4), 0);
    EXPECT_EQ(d.GFX_IntroShowSplash(), 0);
    EXPECT_EQ(d.GFX_IntroInitScreen(stale, 10, 10, noPixels, noPalette), 0);
    EXPECT_EQ(d.GFX_IntroInitScreen(window.id, 64, 48, noPixels, palette.data()), 0);  // not 8-bit
    EXPECT_EQ(d.GFX_IntroInitScreenCopy(stale, -1, -1, nullptr), 1);
    EXPECT_EQ(d.GFX_IntroInitLeds(0, 10, 10, noPixels), 0);
    EXPECT_EQ(d.GFX_IntroInitText(stale, 10, 10, noPixels), 0);
    for (int32_t t : {INT32_MIN, -2, 0, 150, 2300, 3401, 9000, 21000, INT32_MAX}) d.GFX_IntroRefresh(t);
    EXPECT_EQ(d.GFX_IntroRefresh(-1), 1);
    EXPECT_EQ(d.GFX_IntroClose(), 0);
    EXPECT_EQ(d.GFX_IntroClose(), 0);
}

TEST(GfxdeckLibrary, AHostileLayoutRunsTheWholeTimelineInsideItsSurfaces) {
    Bound d;
    HostWindow window(40, 30);
    d.GFX_SetActiveWindow(window.id);
    test::IndexedRig screen(16, 16, test::ScreenIndex), leds(8, 8, test::LedsIndex), text(4, 4, test::LampIndex);
    const Palette palette = test::SpreadPalette();
    // Items and rows far larger than the pictures and the window, reaching
    // out on every side, bars and the lamp field half outside.
    for (const test::LayoutKey& k : test::IntroLayout())
        d.GFX_IntroSetKey(k.key.c_str(), k.v[0] - 30, k.v[1] - 20, k.v[2] * 9 + 3, k.v[3] * 7 + 2, k.v[4] - 5,
                          k.v[5] + 3, k.v[6] + 40, k.v[7] - 9, k.v[8], k.v[9] + 90);
    d.GFX_IntroSetKey("K_INTRO_TXT_CHECKING", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);  // an item of no width
    d.GFX_IntroSetKey("K_SCR_LINKS_OBEN", -7, 11, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(d.GFX_IntroInitScreen(screen.Id(), 500, 400, screen.bytes.data(), palette.data()), 1);
    EXPECT_EQ(d.GFX_IntroInitLeds(leds.Id(), 300, 9, leds.bytes.data()), 1);
    EXPECT_EQ(d.GFX_IntroInitText(text.Id(), 4, 4, text.bytes.data()), 1);
    EXPECT_NE(d.GFX_IntroDoScrCapture(), 0);
    for (int32_t t = 0; t < 29000; t += 7) d.GFX_IntroRefresh(t);
    EXPECT_EQ(d.GFX_IntroRefresh(29000), 0);
    EXPECT_EQ(d.GFX_IntroClose(), 0);
}

TEST(GfxdeckLibrary, AHostRunsTheWholeTimelineIntoALayerWindow) {
    window::ManualClock clock{1000};
    window::WindowLayer layer(std::make_unique<window::HeadlessBackend>(window::Size{800, 600}), &clock);
    const window::WindowId top = layer.Create(window::kNoWindow, window::Rect::FromSize(0, 0, 96, 72), "intro", 0);
    layer.Show(top, true);
    const gfx2d::SurfaceView surface = layer.GetSurface(top);
    ASSERT_TRUE(surface.Valid());
    const KvSurfaceEntry entry{surface.data, surface.width, surface.height, surface.pitch, KvPixelsBgra32, 32};
    const uint32_t windowId = KvHandleRegister(&entry);

    Bound d;
    const Palette palette = test::SpreadPalette();
    test::IndexedRig screen(96, 72, test::ScreenIndex), leds(64, 24, test::LedsIndex), text(56, 18, test::LampIndex);
    EXPECT_EQ(d.GFX_SetActiveWindow(windowId), 1);
    for (const test::LayoutKey& k : test::IntroLayout())
        d.GFX_IntroSetKey(k.key.c_str(), k.v[0], k.v[1], k.v[2], k.v[3], k.v[4], k.v[5], k.v[6], k.v[7], k.v[8],
                          k.v[9]);
    EXPECT_EQ(d.GFX_IntroInitScreen(screen.Id(), 96, 72, screen.bytes.data(), palette.data()), 1);
    EXPECT_EQ(d.GFX_IntroInitLeds(leds.Id(), 64, 24, leds.bytes.data()), 1);
    EXPECT_EQ(d.GFX_IntroInitText(text.Id(), 56, 18, text.bytes.data()), 1);
    const int32_t work = d.GFX_IntroDoScrCapture();
    EXPECT_NE(work, 0);

    const auto indexAt = [&](int32_t x, int32_t y) {
        return test::NearestIndex(palette, surface.GetPixel(x, y) & 0xFFFFFF);
    };
    int32_t t = 0;
    for (; t < 28000; t += 3) {
        const int32_t answer = d.GFX_IntroRefresh(t);
        // Only the fall answers 0, when its step has not changed.
        if (t < 20700 || t > 23950) {
            ASSERT_EQ(answer, 1) << t;
        }
        if (t % 300 == 0) {
            layer.Invalidate(top);
            layer.Render();
        }
        // What the window shows at a few places of the script, kept.
        if (t == 1500 || t == 3399 || t == 9000 || t == 18000 || t == 21300 || t == 23961) {
            kv::test::WriteBmp(std::string(KV_ARTEFACTS_DIR) + "/gfxdeck-host-" + std::to_string(t) + ".bmp", 96, 72,
                               [&](int32_t x, int32_t y) { return surface.GetPixel(x, y) & 0xFFFFFF; });
        }
        if (t == 3399) {
            // The whole picture is shown; the bottom right corner lies clear of
            // every item, bar and lamp.
            EXPECT_EQ(indexAt(90, 70), test::ScreenIndex(90, 70));
        }
        if (t == 9000) {
            EXPECT_EQ(indexAt(4, 6), 200);  // row 1's first item, at full
        }
    }
    EXPECT_EQ(d.GFX_IntroRefresh(t), 0);
    // The switch-off has cleared the picture black.
    for (int32_t y = 0; y < 72; y += 7)
        for (int32_t x = 0; x < 96; x += 5) EXPECT_EQ(surface.GetPixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
    EXPECT_EQ(d.GFX_IntroClose(), 0);
    KvSurfaceEntry gone{};
    EXPECT_EQ(KvHandleLookup(uint32_t(work), &gone), 0);  // the captured surface went with the close
    KvHandleRelease(windowId);
}

}  // namespace
}  // namespace kv::gfx::deck
