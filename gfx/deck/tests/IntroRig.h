#pragma once
// A small intro screen for the deck's tests: a 32-bit window of the handle
// table (its depth chosen), the three 8-bit pictures and a layout that fits a
// 96 x 72 window, a clock the test moves and a fixed seed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/deck/BlendArea.h"
#include "gfx/deck/Deck.h"
#include "gfx/deck/DeckSurface.h"
#include "gfx/deck/tests/DeckPictures.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx::deck::test {

struct IntroRig {
    uint32_t now = 5000;
    int32_t width, height;
    gfx2d::Surface window;
    RegisteredSurface windowHandle;
    Deck deck;
    Palette palette = SpreadPalette();
    IndexedRig screen, leds, text;

    static uint8_t ScreenIndex(int32_t x, int32_t y) { return test::ScreenIndex(x, y); }

    explicit IntroRig(int32_t depth = 32, int32_t w = 96, int32_t h = 72)
        : width(w),
          height(h),
          window(w, h, gfx2d::PixelFormat::Bgra32),
          deck([this] { return now; }, 1),
          screen(w, h, ScreenIndex),
          leds(64, 24, LedsIndex),
          text(56, 18, LampIndex) {
        windowHandle = RegisteredSurface(DeckSurface{window.View().data, w, h, window.Pitch(), KvPixelsBgra32, depth});
        deck.SetActiveWindow(windowHandle.Id());
    }

    IntroContainer& Intro() { return deck.Intro(); }

    void Layout() {
        for (const LayoutKey& k : IntroLayout())
            Intro().SetKey(k.key, k.v[0], k.v[1], k.v[2], k.v[3], k.v[4], k.v[5], k.v[6], k.v[7], k.v[8], k.v[9]);
    }

    // Layout, pictures and (at 32 bits) the captured window as work surface;
    // the window shows the screen picture already.
    void SetUpAll() {
        CopyArea(WindowSurface(), {0, 0}, screen.Surface(), screen.Surface().GetBounds(), palette);
        Layout();
        Intro().InitScreen(screen.Id(), screen.width, screen.height, palette.data());
        Intro().InitLeds(leds.Id(), leds.width, leds.height);
        Intro().InitText(text.Id(), text.width, text.height);
        Intro().DoScrCapture();
    }

    DeckSurface WindowSurface() const { return LookupSurface(windowHandle.Id()); }
    uint32_t WindowColour(int32_t x, int32_t y) const { return window.View().GetPixel(x, y) & 0xFFFFFF; }
    int32_t WindowIndex(int32_t x, int32_t y) const { return NearestIndex(palette, WindowColour(x, y)); }
};

}  // namespace kv::gfx::deck::test
