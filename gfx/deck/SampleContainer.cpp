/*
 * Composes one sample block at a time in an off-screen canvas. Init makes the canvas and fixes the
 * height, depth and caption font the other calls rely on, so it comes before AddTexturePair, which
 * prepares a pair for that height and depth. Draw paints a pair's block into pixels_, by texture
 * or by flat colour, and then lays the captions over it. Close drops canvas and pairs together, so
 * pairs are added again after a new Init.
 */
#include "gfx/deck/SampleContainer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/gfx2d/Surface.h"

namespace kv::gfx::deck {
namespace {

// A pixel height of the caption font (negative: the height of the letters,
// as a character height is given) as points at 96 pixels an inch.
int32_t PointsOf(int32_t pixelHeight) {
    // Adding 48, half the divisor, rounds to the nearest point: -13 gives (936 + 48) / 96 = 10.
    const int32_t pixels = std::clamp(std::abs(pixelHeight), 1, 512);
    return std::max(1, (pixels * 72 + 48) / 96);
}

}  // namespace

SampleContainer::SampleContainer() = default;
SampleContainer::~SampleContainer() { Close(); }

uint32_t SampleContainer::Init(int32_t height, int32_t width, int32_t captionX, int32_t captionY, int32_t lineSpacing,
                               std::string_view fontFace, int32_t fontHeight, int32_t displayDepth) {
    // The registered handle is built on the storage of pixels_, so the old canvas is closed before
    // that storage is replaced.
    if (open_) Close();
    open_ = true;
    depth_ = displayDepth;
    width_ = height_ = 0;
    pixels_.clear();
    // A refused size leaves pixels_ empty, which is how the pair and drawing code recognise that
    // there is no canvas.
    if (gfx2d::SizeAllowed(width, height)) {
        pixels_.assign(size_t(width) * size_t(height), 0);
        width_ = width;
        height_ = height;
        canvasHandle_ = RegisteredSurface(Rgb555Rows(pixels_.data(), width, height, displayDepth));
    }
    if (!fonts_) fonts_ = std::make_unique<window::FontLibrary>();
    window::FontSpec spec;
    spec.family = std::string(fontFace.substr(0, std::min<size_t>(fontFace.size(), 255)));
    spec.pointSize = PointsOf(fontHeight);
    font_ = spec;
    // Places far off the canvas are kept where sums of them stay in range.
    constexpr int32_t kFar = 1 << 24;
    captionX_ = std::clamp(captionX, -kFar, kFar);
    captionY_ = std::clamp(captionY, -kFar, kFar);
    lineSpacing_ = std::clamp(lineSpacing, -kFar, kFar);
    return canvasHandle_.Id();
}

int32_t SampleContainer::AddTexturePair(std::string_view normalFile, std::string_view selectedFile,
                                        std::string_view colourFile, int32_t colourCount, int32_t brightness,
                                        int32_t contrast) {
    if (pairCount_ >= kMaxTexturePairs) return 0;
    Pair& p = pairs_[size_t(pairCount_)];
    p = Pair{};
    p.depth = depth_;
    // More colours than a pair has are the pair's 20.
    p.colourCount = std::clamp(colourCount, 0, kMaxSampleColours);
    const std::optional<PairColours> colours =
        ReadColourFile(std::filesystem::path(std::string(colourFile)), p.colourCount);
    p.drawable = colours.has_value() && !pixels_.empty();
    if (colours) p.colours = *colours;
    if (p.depth > 8 && p.drawable) {
        if (!selectedFile.empty()) {
            p.selected =
                LoadTextures(std::string(selectedFile), height_, p.colours, p.colourCount, brightness, contrast);
            // Depth 8 serves here as the mark of a failed load on a deeper display. It also skips
            // loading the normal texture.
            if (!p.selected) p.depth = 8;
        }
        if (p.depth > 8) {
            p.normal = LoadTextures(std::string(normalFile), height_, p.colours, p.colourCount, brightness, contrast);
            if (!p.normal) {
                p.depth = 8;
                p.selected.reset();
            }
        }
        // A texture that cannot be had leaves the pair counted, drawing nothing.
        if (p.depth == 8) p.drawable = false;
    }
    // The count doubles as the new pair's number for Draw. Pairs that cannot draw are counted too,
    // so the numbers follow the order of the calls.
    return ++pairCount_;
}

int32_t SampleContainer::CaptionWidth(std::string_view caption1, std::string_view caption2) {
    if (!fonts_ || !font_) return 0;
    const auto w1 = fonts_->Measure(*font_, window::FontLibrary::Cp1252ToUtf8(caption1)).width;
    const auto w2 = fonts_->Measure(*font_, window::FontLibrary::Cp1252ToUtf8(caption2)).width;
    return std::max(w1, w2);
}

int32_t SampleContainer::Draw(int32_t pair, int32_t colour, int32_t length, std::string_view caption1,
                              std::string_view caption2, int32_t leftClip, int32_t rightClip, bool selected) {
    if (pair < 1 || pair > pairCount_) return 0;
    const Pair& p = pairs_[size_t(pair - 1)];
    if (!p.drawable || colour < 0 || colour >= p.colourCount) return 0;
    bool drawn = false;
    // The path follows the depth stored with the pair. A selected block needs its own texture on
    // the deep path, while the flat path marks it with dots.
    if (p.depth > 8) {
        if (selected && !p.selected) return 0;
        if (!p.normal) return 0;
        drawn = DrawTexturedBlock(GetCanvas(), selected ? *p.selected : *p.normal, *p.normal, colour, length, leftClip,
                                  rightClip);
    } else {
        drawn = DrawFlat(p, colour, length, leftClip, rightClip);
        if (drawn && selected) DotSelected(length);
    }
    if (!drawn) return 0;
    const int32_t w = CaptionWidth(caption1, caption2);
    // The captions are written when leftClip is below the wider caption: with a width of 60, a
    // clip of 20 writes them and gives 20, while 70 gives 0. A clip of 0 writes them and still
    // answers 0.
    const int32_t r = leftClip < w ? w : 0;
    if (leftClip < r) {
        WriteCaptions(caption1, caption2);
        return leftClip;
    }
    return 0;
}

bool SampleContainer::DrawFlat(const Pair& p, int32_t colour, int32_t length, int32_t leftClip, int32_t rightClip) {
    if (pixels_.empty()) return false;
    const DeckSurface canvas = Rgb555Rows(pixels_.data(), width_, height_, depth_);
    const auto rgb = [](const SampleColour& c) { return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; };
    const uint32_t face = rgb(p.colours.face[size_t(colour)]);
    const uint32_t topLeft = rgb(p.colours.topLeft[size_t(colour)]);
    const uint32_t bottomRight = rgb(p.colours.bottomRight[size_t(colour)]);
    const int32_t b = std::clamp(length, 0, width_), h = height_;
    // Lines leave out their end point, as a pen draws them.
    const auto across = [&](int32_t x0, int32_t x1, int32_t y, uint32_t c) {
        FillArea(canvas, gfx2d::Rect{x0, y, x1, y + 1}, c);
    };
    const auto down = [&](int32_t x, int32_t y0, int32_t y1, uint32_t c) {
        FillArea(canvas, gfx2d::Rect{x, y0, x + 1, y1}, c);
    };
    FillArea(canvas, gfx2d::Rect{0, 0, b, h}, face);
    across(0, b, 0, topLeft);
    across(0, b, 1, topLeft);
    across(0, b, h - 1, bottomRight);
    across(0, b, h - 2, bottomRight);
    // An end that is clipped gets no upright edge, so the block seems to run on past it. The edges
    // go over the top and bottom lines, and the inner one is shorter to slant the corner.
    if (leftClip == 0) {
        down(0, 1, h, topLeft);
        down(1, 2, h - 1, topLeft);
    }
    if (rightClip == 0) {
        down(b - 1, 0, h - 1, bottomRight);
        down(b - 2, 1, h - 1, bottomRight);
    }
    return true;
}

void SampleContainer::DotSelected(int32_t length) {
    // White goes into every other pixel, shifted by one on odd rows, as a checkerboard. A length
    // past the canvas becomes the width less 3: width 200 and length 250 give 197, so 98 pairs end
    // at column 195.
    const int32_t n = length > width_ ? width_ - 3 : length;
    // The bound of width_ / 2 keeps 2 * k + 1 inside the row.
    const int32_t pairs = std::min(n / 2, width_ / 2);
    if (pairs <= 0) return;
    for (int32_t row = 0; row < height_; ++row) {
        uint16_t* r = pixels_.data() + size_t(row) * size_t(width_);
        for (int32_t k = 0; k < pairs; ++k) r[2 * k + (row % 2)] = 0x7FFF;
    }
}

void SampleContainer::WriteCaptions(std::string_view caption1, std::string_view caption2) {
    if (!fonts_ || !font_ || pixels_.empty()) return;
    // The captions go over the canvas through a 32-bit copy of it, in the
    // default text colour (black) with nothing painted behind them.
    const DeckSurface canvas = Rgb555Rows(pixels_.data(), width_, height_, depth_);
    gfx2d::Surface copy(width_, height_, gfx2d::PixelFormat::Bgra32);
    if (copy.empty()) return;
    // The view shares the memory of `copy`, so text drawn into `copy` reaches the canvas through
    // the last CopyArea.
    const DeckSurface view{copy.View().data, width_, height_, copy.Pitch(), KvPixelsBgra32, 32};
    const Palette none{};
    CopyArea(view, {0, 0}, canvas, canvas.GetBounds(), none);
    fonts_->Draw(copy, captionX_, captionY_, *font_, window::FontLibrary::Cp1252ToUtf8(caption1), 0xFF000000);
    fonts_->Draw(copy, captionX_, captionY_ + lineSpacing_, *font_, window::FontLibrary::Cp1252ToUtf8(caption2),
                 0xFF000000);
    CopyArea(canvas, {0, 0}, view, view.GetBounds(), none);
}

// The handle goes first, while the pixels behind it still exist. The font and its library are
// kept, and calling this again is harmless.
void SampleContainer::Close() {
    canvasHandle_.Release();
    pixels_.clear();
    width_ = height_ = 0;
    for (Pair& p : pairs_) p = Pair{};
    pairCount_ = 0;
    open_ = false;
}

}  // namespace kv::gfx::deck
