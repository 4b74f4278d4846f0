/*
 * Joins the deck's services to the active window and the clock. Calls look the window up afresh by
 * its id, so a changed window takes effect at the next call, and then hand the work to the blend
 * area, the bars or the samples.
 */
#include "gfx/deck/Deck.h"

#include <span>

namespace kv::gfx::deck {

Deck::Deck(std::function<uint32_t()> clock, uint32_t seed) : clock_(std::move(clock)) {
    // Both callbacks hold this Deck's address, so it must stay where it was constructed.
    intro_ = std::make_unique<IntroContainer>(
        IntroContainer::Environment{[this] { return clock_(); }, [this] { return Window(); }}, seed);
}

Deck::~Deck() = default;

int32_t Deck::DisplayDepth() const {
    const DeckSurface window = Window();
    return window.Valid() ? window.depth : 32;
}

uint32_t Deck::AnimationSwapInit(int32_t width, int32_t height) {
    if (!blend_.SwapInit(width, height)) return 0;
    // The host only reads the area; the table's entry names its rows.
    auto* pixels = const_cast<uint16_t*>(blend_.Pixels().data());
    // The registered pointer stays good because the blend area sizes its pixels once; a second
    // SwapInit is refused above.
    blendHandle_ = RegisteredSurface(Rgb555Rows(pixels, blend_.Width(), blend_.Height(), DisplayDepth()));
    return blendHandle_.Id();
}

void Deck::AnimationPhase(const uint8_t* pixels, int32_t width, int32_t height, const uint32_t* palette, int32_t x1,
                          int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h, int32_t percent) {
    if (palette == nullptr || pixels == nullptr) return;
    // The span takes 256 entries on trust of the caller's pointer; a shorter palette would be read
    // past its end.
    blend_.Phase(IndexedPicture{pixels, width, height}, std::span<const uint32_t, 256>(palette, 256), x1, y1, x2, y2, w,
                 h, percent);
}

uint32_t Deck::VolBarInit(int32_t x, int32_t y, int32_t width, int32_t height) {
    const DeckSurface window = Window();
    return bars_.Init(window.AsView(), x, y, width, height, DisplayDepth(), Now());
}

void Deck::VolBarDraw(uint32_t bar, int32_t level, uint32_t target) {
    const DeckSurface to = target != 0 ? LookupSurface(target) : Window();
    // A target that names no 24- or 32-bit surface is refused, the bar unchanged.
    if (target != 0 && !to.AsView().Valid()) return;
    bars_.Draw(bar, level, to.AsView(), Now());
}

uint32_t Deck::SampleInit(int32_t height, int32_t width, int32_t captionX, int32_t captionY, int32_t lineSpacing,
                          std::string_view face, int32_t fontHeight) {
    return samples_.Init(height, width, captionX, captionY, lineSpacing, face, fontHeight, DisplayDepth());
}

}  // namespace kv::gfx::deck
