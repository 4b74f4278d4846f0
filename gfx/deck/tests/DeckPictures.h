#pragma once
// Pictures for the deck's tests: a palette whose colours tell their indexes
// apart after a blend, 8-bit pictures registered as handles, and where the
// caption items of a small Leds picture lie.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gfx/deck/DeckSurface.h"

namespace kv::gfx::deck::test {

constexpr int32_t PictureRowLength(int32_t width) { return (width + 3) & ~3; }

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
        : width(w), height(h), bytes(size_t(PictureRowLength(w)) * size_t(h)) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) At(x, y) = index(x, y);
        handle = RegisteredSurface(Surface());
    }
    // y from the top.
    uint8_t& At(int32_t x, int32_t y) {
        return bytes[size_t(height - 1 - y) * size_t(PictureRowLength(width)) + size_t(x)];
    }
    DeckSurface Surface() {
        return DeckSurface{bytes.data() + size_t(height - 1) * size_t(PictureRowLength(width)),
                           width,
                           height,
                           -int64_t{PictureRowLength(width)},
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

// The layout of the small intro screen (96 x 72): each key with its ten
// values (x, y, w, h, x2, y2, x3, y3, x4, y4).
struct LayoutKey {
    std::string key;
    int32_t v[10];
};
inline std::vector<LayoutKey> IntroLayout() {
    std::vector<LayoutKey> keys;
    for (const ItemPlace& p : ItemPlaces()) keys.push_back({p.key, {0, 0, p.w, p.h, p.x, p.y, 0, 0, 0, 0}});
    keys.push_back({"K_INTRO_TEXT1", {4, 4, 50, 10}});
    keys.push_back({"K_INTRO_TEXT2", {4, 16, 50, 10}});
    keys.push_back({"K_INTRO_TEXT3", {4, 28, 50, 10}});
    keys.push_back({"K_INTRO_PROGRESS1", {4, 42, 40, 4}});
    keys.push_back({"K_INTRO_PROGRESS2", {4, 48, 40, 4}});
    keys.push_back({"K_INTRO_PROGRESS3", {4, 54, 40, 4}});
    keys.push_back({"K_INTRO_PERCENT1", {48, 41, 24, 8}});
    keys.push_back({"K_INTRO_PERCENT2", {48, 47, 24, 8}});
    keys.push_back({"K_INTRO_PERCENT3", {48, 53, 24, 8}});
    for (int32_t i = 1; i <= 24; ++i)
        keys.push_back({std::string("K_INTRO_VU") + (i < 10 ? "0" : "") + std::to_string(i), {60 + i, 4, 1, 30}});
    keys.push_back({"K_INTRO_LEDFELD", {4, 62, 56, 6, 0, 0, 0, 6, 0, 12}});
    keys.push_back({"K_INTRO_DISPLOWER", {60, 40}});
    keys.push_back({"K_SCR_LINKS_OBEN", {0, 0}});
    return keys;
}

// The three pictures of the small intro screen: the screen in 8 x 8 squares
// of indexes 20..23, the caption items on index 5, the lamp images of states
// 0, 1 and 2 (indexes 30..32) one above the other.
inline uint8_t ScreenIndex(int32_t x, int32_t y) { return uint8_t(20 + ((x / 8 + y / 8) % 4)); }
inline uint8_t LedsIndex(int32_t x, int32_t y) {
    for (const ItemPlace& p : ItemPlaces())
        if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) return p.index;
    return 5;
}
inline uint8_t LampIndex(int32_t, int32_t y) { return uint8_t(30 + y / 6); }

}  // namespace kv::gfx::deck::test
