/*
 * Passes the calls a host makes through plain C functions on to one Deck, which is built by the
 * first call that reaches it and kept until the process ends. The exports hold no state of their
 * own: samples, volume bars and the intro belong to parts of the deck, and a close export closes
 * one part while the deck itself stays. Forwarding calls run inside Guarded, and so do the deck's
 * construction and the text conversion, so a throw from any of these turns into the export's
 * failure value.
 */
#include "gfx/deck/Gfxdeck.h"

#include <chrono>
#include <string_view>

#include "gfx/deck/Deck.h"

namespace {

using kv::gfx::deck::Deck;

uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The millisecond part of the time of day seeds the intro's random numbers.
uint32_t Seed() {
    using namespace std::chrono;
    // The remainder is 0..999, so the random numbers start from one of 1000 seeds.
    return static_cast<uint32_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000);
}

Deck& TheDeck() {
    // The seed is taken once, when the first call builds the deck. Should the constructor throw,
    // the static counts as not built and the next call tries again.
    static Deck deck(NowMs, Seed());
    return deck;
}

// A string_view must not be made from a null pointer, so null becomes an empty view. The view
// borrows the host's characters without copying them.
std::string_view Text(const char* s) { return s == nullptr ? std::string_view{} : std::string_view{s}; }

// No exception leaves the library: a call that fails inside answers what the
// export answers when it cannot do its work.
template <class R, class F>
R Guarded(R failed, F&& f) {
    // The type of failed fixes the return type: 0u makes it unsigned, 0 or 1 signed, and what the
    // lambda returns is converted to it.
    try {
        return f();
    } catch (...) {
        return failed;
    }
}

}  // namespace

extern "C" {

// Height comes before width here, unlike in the other exports.
uint32_t GFX_SampleInit(int32_t height, int32_t width, int32_t captionX, int32_t captionY, int32_t lineSpacing,
                        const char* fontFace, int32_t fontHeight) {
    return Guarded(0u, [&] {
        return TheDeck().SampleInit(height, width, captionX, captionY, lineSpacing, Text(fontFace), fontHeight);
    });
}

int32_t GFX_SampleZeichne(int32_t pair, int32_t colour, int32_t length, const char* caption1, const char* caption2,
                          int32_t leftClip, int32_t rightClip) {
    return Guarded(0, [&] {
        return TheDeck().Samples().Draw(pair, colour, length, Text(caption1), Text(caption2), leftClip, rightClip,
                                        false);
    });
}

// Differs from GFX_SampleZeichne only in the last argument, which is true here.
int32_t GFX_SampleZeichneSel(int32_t pair, int32_t colour, int32_t length, const char* caption1, const char* caption2,
                             int32_t leftClip, int32_t rightClip) {
    return Guarded(0, [&] {
        return TheDeck().Samples().Draw(pair, colour, length, Text(caption1), Text(caption2), leftClip, rightClip,
                                        true);
    });
}

int32_t GFX_SampleClose() {
    return Guarded(1, [] {
        TheDeck().Samples().Close();
        return 1;
    });
}

uint32_t GFX_VolBarInit(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Guarded(0u, [&] { return TheDeck().VolBarInit(x, y, width, height); });
}

// Answers 1 after drawing and after a throw alike, as the remove and close exports of the bars do.
int32_t GFX_VolBarDraw(uint32_t bar, int32_t level, uint32_t target) {
    return Guarded(1, [&] {
        TheDeck().VolBarDraw(bar, level, target);
        return 1;
    });
}

int32_t GFX_VolBarGetCount() {
    return Guarded(0, [] { return TheDeck().Bars().Count(); });
}

int32_t GFX_VolBarRemove(uint32_t bar) {
    return Guarded(1, [&] {
        TheDeck().Bars().Remove(bar);
        return 1;
    });
}

int32_t GFX_VolBarClose() {
    return Guarded(1, [] {
        TheDeck().Bars().Close();
        return 1;
    });
}

uint32_t GFX_AnimationSwapInit(int32_t width, int32_t height) {
    return Guarded(0u, [&] { return TheDeck().AnimationSwapInit(width, height); });
}

int32_t GFX_AnimationPhase(const uint8_t* pixels, int32_t width, int32_t height, const uint32_t* palette, int32_t x1,
                           int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h, int32_t percent) {
    return Guarded(1, [&] {
        TheDeck().AnimationPhase(pixels, width, height, palette, x1, y1, x2, y2, w, h, percent);
        return 1;
    });
}

int32_t GFX_SetActiveWindow(uint32_t window) {
    return Guarded(1, [&] {
        TheDeck().SetActiveWindow(window);
        return 1;
    });
}

// The answer is 0 whether or not the key is known.
int32_t GFX_IntroSetKey(const char* key, int32_t x, int32_t y, int32_t w, int32_t h, int32_t x2, int32_t y2, int32_t x3,
                        int32_t y3, int32_t x4, int32_t y4) {
    return Guarded(0, [&] {
        TheDeck().Intro().SetKey(Text(key), x, y, w, h, x2, y2, x3, y3, x4, y4);
        return 0;
    });
}

// Ignores its arguments and does not build the deck.
int32_t GFX_IntroInitSplash(int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t GFX_IntroShowSplash() { return 0; }

// The pixel address is ignored: the picture is found through dc. The LED and text exports do the
// same.
int32_t GFX_IntroInitScreen(uint32_t dc, int32_t width, int32_t height, const uint8_t*, const uint32_t* palette) {
    return Guarded(0, [&] { return TheDeck().Intro().InitScreen(dc, width, height, palette); });
}

// The 1 after a throw matches InitScreenCopy, which answers 1 whatever it is given.
int32_t GFX_IntroInitScreenCopy(uint32_t dc, int32_t width, int32_t height, void* pixels) {
    return Guarded(1, [&] { return TheDeck().Intro().InitScreenCopy(dc, width, height, pixels); });
}

int32_t GFX_IntroInitLeds(uint32_t dc, int32_t width, int32_t height, const uint8_t*) {
    return Guarded(0, [&] { return TheDeck().Intro().InitLeds(dc, width, height); });
}

int32_t GFX_IntroInitText(uint32_t dc, int32_t width, int32_t height, const uint8_t*) {
    return Guarded(0, [&] { return TheDeck().Intro().InitText(dc, width, height); });
}

int32_t GFX_IntroRefresh(int32_t position) {
    return Guarded(0, [&] { return TheDeck().Intro().Refresh(position); });
}

int32_t GFX_IntroDoScrCapture() {
    return Guarded(0, [] { return TheDeck().Intro().DoScrCapture(); });
}

int32_t GFX_IntroClose() {
    return Guarded(0, [] { return TheDeck().Intro().Close(); });
}

int32_t GFX_SampleAddTexturePair(const char* normalFile, const char* selectedFile, const char* colourFile,
                                 int32_t colourCount, int32_t brightness, int32_t contrast) {
    return Guarded(0, [&] {
        return TheDeck().Samples().AddTexturePair(Text(normalFile), Text(selectedFile), Text(colourFile), colourCount,
                                                  brightness, contrast);
    });
}
}
