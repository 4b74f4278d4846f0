#pragma once
// The sample blocks: one off-screen 15-bit canvas (a handle of the handle
// table the host copies from), a caption font, and up to eight texture pairs,
// each with up to 20 colours. A block is drawn by pair and colour: textured
// (tinted textures tiled to the length, bevelled ends) on displays deeper
// than 8 bits, flat (a face colour with edge lines) otherwise, with two
// caption lines over it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/deck/DeckSurface.h"
#include "gfx/deck/SampleTextures.h"
#include "platform/window/FontLibrary.h"

namespace kv::gfx::deck {

inline constexpr int32_t kMaxTexturePairs = 8;

class SampleContainer {
public:
    SampleContainer();
    ~SampleContainer();
    SampleContainer(const SampleContainer&) = delete;
    SampleContainer& operator=(const SampleContainer&) = delete;

    // Opens the canvas (height first, as the interface has it) with its
    // caption place and font; displayDepth is the display's bits a pixel.
    // The canvas's handle; 0 when a canvas of that size cannot be had (the
    // pairs then draw nothing). An open canvas is closed first.
    uint32_t Init(int32_t height, int32_t width, int32_t captionX, int32_t captionY, int32_t lineSpacing,
                  std::string_view fontFace, int32_t fontHeight, int32_t displayDepth);
    // The new number of pairs, 0 when eight are registered.
    int32_t AddTexturePair(std::string_view normalFile, std::string_view selectedFile, std::string_view colourFile,
                           int32_t colourCount, int32_t brightness, int32_t contrast);
    // Draws a block of pair `pair` (from 1) and colour `colour` (from 0): the
    // left clip when the captions were written, else 0.
    int32_t Draw(int32_t pair, int32_t colour, int32_t length, std::string_view caption1, std::string_view caption2,
                 int32_t leftClip, int32_t rightClip, bool selected);
    void Close();

    int32_t PairCount() const { return pairCount_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t CanvasId() const { return canvasHandle_.Id(); }
    // Canvas rows bottom-up, Width() words a row.
    const std::vector<uint16_t>& Pixels() const { return pixels_; }
    // The width of the wider caption in the caption font.
    int32_t CaptionWidth(std::string_view caption1, std::string_view caption2);

private:
    struct Pair {
        PairColours colours;
        std::optional<Textures> normal, selected;
        int32_t colourCount = 0;
        int32_t depth = 0;
        bool drawable = false;
    };
    Canvas GetCanvas() { return Canvas{pixels_, width_, height_}; }
    bool DrawFlat(const Pair& p, int32_t colour, int32_t length, int32_t leftClip, int32_t rightClip);
    void DotSelected(int32_t length);
    void WriteCaptions(std::string_view caption1, std::string_view caption2);

    std::vector<uint16_t> pixels_;
    RegisteredSurface canvasHandle_;
    int32_t width_ = 0, height_ = 0;
    int32_t captionX_ = 0, captionY_ = 0, lineSpacing_ = 0;
    int32_t depth_ = 0;
    bool open_ = false;
    std::optional<window::FontSpec> font_;
    std::unique_ptr<window::FontLibrary> fonts_;
    std::array<Pair, kMaxTexturePairs> pairs_{};
    int32_t pairCount_ = 0;
};

}  // namespace kv::gfx::deck
