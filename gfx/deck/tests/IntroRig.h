#pragma once
// A small intro screen for the deck's tests: a 32-bit window of the handle
// table (its depth chosen), the three 8-bit pictures and a layout that fits a
// 96 x 72 window, a clock the test moves and a fixed seed.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gfx/deck/BlendArea.h"
#include "gfx/deck/Deck.h"
#include "gfx/deck/DeckSurface.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx::deck::test {

// Every colour differs from every other by at least 32 in one channel, so
// a colour read back after a blend names its index.
inline Palette SpreadPalette() {
    Palette p{};
    for (uint32_t i = 0; i < 256; ++i) p[i] = ((i & 7) * 32) << 16 | (((i >> 3) & 7) * 32) << 8 | (i >> 6) * 64;
    return p;
}

inline int32_t NearestIndex(const Palette& palette, uint32_t colour) {
    int32_t best = -1, bestDistance = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; i < 256; ++i) {
        int32_t d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(int32_t((palette[size_t(i)] >> shift) & 0xFF) - int32_t((colour >> shift) & 0xFF));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// An 8-bit picture, rows bottom-up in memory, registered as a handle.
struct IndexedRig {
    int32_t width, height;
    std::vector<uint8_t> bytes;
    RegisteredSurface handle;
    IndexedRig(int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)>& index)
        : width(w), height(h), bytes(size_t(RowLength(w)) * size_t(h)) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) At(x, y) = index(x, y);
        handle = RegisteredSurface(Surface());
    }
    // y from the top.
    uint8_t& At(int32_t x, int32_t y) { return bytes[size_t(height - 1 - y) * size_t(RowLength(width)) + size_t(x)]; }
    DeckSurface Surface() {
        return DeckSurface{bytes.data() + size_t(height - 1) * size_t(RowLength(width)),
                           width,
                           height,
                           -int64_t{RowLength(width)},
                           KvPixelsIndexed8,
                           8};
    }
    uint32_t Id() const { return handle.Id(); }
};

// Where the caption items lie in the Leds picture (x, y, w, h) and their
// index colour; the Leds background (and its first byte) is index 5.
struct ItemPlace {
    const char* key;
    int32_t x, y, w, h;
    uint8_t index;
};
inline const std::vector<ItemPlace>& ItemPlaces() {
    static const std::vector<ItemPlace> places = [] {
        std::vector<ItemPlace> p = {
            {"K_INTRO_TXT_CHECKING", 0, 0, 12, 6, 200}, {"K_INTRO_TXT_SOUNDSYS", 12, 0, 14, 6, 201},
            {"K_INTRO_TXT_DISPLAY", 26, 0, 14, 6, 202}, {"K_INTRO_TXT_VIMBAVIBS", 40, 0, 16, 6, 203},
            {"K_INTRO_TXT_CHECKS", 0, 8, 10, 5, 204},   {"K_INTRO_TXT_INPROGRESS", 10, 8, 14, 5, 205},
            {"K_INTRO_TXT_SUCCESS", 24, 8, 14, 5, 206}, {"K_INTRO_TXT_YOURSYS", 38, 8, 20, 6, 207},
            {"K_INTRO_TXT_PERCENT", 0, 16, 4, 6, 208},  {"K_INTRO_TXT_COMPLETED", 44, 16, 16, 6, 209},
        };
        for (int32_t d = 0; d < 10; ++d) {
            static const char* names[] = {"K_INTRO_TXT_0", "K_INTRO_TXT_1", "K_INTRO_TXT_2", "K_INTRO_TXT_3",
                                          "K_INTRO_TXT_4", "K_INTRO_TXT_5", "K_INTRO_TXT_6", "K_INTRO_TXT_7",
                                          "K_INTRO_TXT_8", "K_INTRO_TXT_9"};
            p.push_back({names[d], 4 + 4 * d, 16, 4, 6, uint8_t(210 + d)});
        }
        return p;
    }();
    return places;
}

struct IntroRig {
    uint32_t now = 5000;
    int32_t width, height;
    gfx2d::Surface window;
    RegisteredSurface windowHandle;
    Deck deck;
    Palette palette = SpreadPalette();
    IndexedRig screen, leds, text;

    // The screen picture: 8 x 8 squares of indexes 20..23.
    static uint8_t ScreenIndex(int32_t x, int32_t y) { return uint8_t(20 + ((x / 8 + y / 8) % 4)); }

    explicit IntroRig(int32_t depth = 32, int32_t w = 96, int32_t h = 72)
        : width(w),
          height(h),
          window(w, h, gfx2d::PixelFormat::Bgra32),
          deck([this] { return now; }, 1),
          screen(w, h, ScreenIndex),
          leds(64, 24, [](int32_t x, int32_t y) { return ItemIndexAt(x, y); }),
          text(56, 18, [](int32_t, int32_t y) { return uint8_t(30 + y / 6); }) {
        windowHandle = RegisteredSurface(DeckSurface{window.View().data, w, h, window.Pitch(), KvPixelsBgra32, depth});
        deck.SetActiveWindow(windowHandle.Id());
    }

    static uint8_t ItemIndexAt(int32_t x, int32_t y) {
        for (const ItemPlace& p : ItemPlaces())
            if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) return p.index;
        return 5;
    }

    IntroContainer& Intro() { return deck.Intro(); }

    void Layout() {
        IntroContainer& in = Intro();
        for (const ItemPlace& p : ItemPlaces()) in.SetKey(p.key, 0, 0, p.w, p.h, p.x, p.y, 0, 0, 0, 0);
        in.SetKey("K_INTRO_TEXT1", 4, 4, 50, 10, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_INTRO_TEXT2", 4, 16, 50, 10, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_INTRO_TEXT3", 4, 28, 50, 10, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_INTRO_PROGRESS1", 4, 42, 40, 4, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_INTRO_PROGRESS2", 4, 48, 40, 4, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_INTRO_PROGRESS3", 4, 54, 40, 4, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_INTRO_PERCENT1", 48, 41, 24, 8, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_INTRO_PERCENT2", 48, 47, 24, 8, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_INTRO_PERCENT3", 48, 53, 24, 8, 0, 0, 0, 0, 0, 0);
        for (int32_t i = 1; i <= 24; ++i) {
            const std::string key = std::string("K_INTRO_VU") + (i < 10 ? "0" : "") + std::to_string(i);
            in.SetKey(key.c_str(), 60 + i, 4, 1, 30, 0, 0, 0, 0, 0, 0);
        }
        in.SetKey("K_INTRO_LEDFELD", 4, 62, 56, 6, 0, 0, 0, 6, 0, 12);
        in.SetKey("K_INTRO_DISPLOWER", 60, 40, 0, 0, 0, 0, 0, 0, 0, 0);
        in.SetKey("K_SCR_LINKS_OBEN", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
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
