#pragma once
// What a texture pair of the sample blocks is made from: its colour file
// (for each colour a face, a top-left and a bottom-right edge colour) and its
// texture picture, shaded at the canvas's top and bottom rows and tinted once
// per colour into 15-bit pixels. And the textured block drawn from them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx2d/Surface.h"

namespace kv::gfx::deck {

inline constexpr int32_t kMaxSampleColours = 20;

struct SampleColour {
    uint8_t blue = 0, green = 0, red = 0;
};

struct PairColours {
    std::array<SampleColour, kMaxSampleColours> face{}, topLeft{}, bottomRight{};
};

// A value line: a decimal integer after leading blanks and a sign, up to the
// first other character (none: 0), as its low byte ("300" gives 44).
uint8_t ColourValue(std::string_view line);
// The colours 0 .. count - 1 of a colour file's text (twelve lines each:
// label, red, green, blue of the face, label and the top-left edge, label and
// the bottom-right edge); lines missing at the end read as 0. A count above
// the pair's 20 colours reads 20.
PairColours ReadColourText(std::string_view text, int32_t count);
// The same from a file; nothing when it cannot be read.
std::optional<PairColours> ReadColourFile(const std::filesystem::path& file, int32_t count);

// A channel of a texture pixel tinted toward a face component f: divided by
// the contrast factor k (percent / 100), brightened, wrapped to a byte, then
// v <= 128 darkens f by v / 128 and above it moves f toward white.
uint8_t Tint(uint8_t channel, uint8_t f, float k, int32_t brightness);

// One texture per colour, width x height 15-bit pixels, rows bottom-up.
struct Textures {
    int32_t width = 0, height = 0;
    std::vector<std::vector<uint16_t>> byColour;
};

// The textures of a picture (24-bit, top row first) for a canvas of
// canvasHeight rows. Nothing for a picture lower than the canvas, a contrast
// of 0 or a picture that is not 24-bit; count is kept to 0..20.
std::optional<Textures> MakeTextures(const gfx2d::SurfaceView& picture, int32_t canvasHeight,
                                     const PairColours& colours, int32_t count, int32_t brightness, int32_t contrast);
// The same from a picture file.
std::optional<Textures> LoadTextures(const std::filesystem::path& file, int32_t canvasHeight,
                                     const PairColours& colours, int32_t count, int32_t brightness, int32_t contrast);

// A 15-bit canvas of the caller's, rows bottom-up, width pixels a row.
struct Canvas {
    std::span<uint16_t> pixels;
    int32_t width = 0, height = 0;
};

// The textured block of colour number colour, length pixels long (at most
// the canvas's width): each canvas row the texture's row of the same number,
// repeated; the bevel at the left end unless leftClip, at the right end
// unless rightClip, from the texture's edge pixels. body gives the rows, edges
// the bevels (the same for a normal block; the selected form's body comes
// from its own textures). False, drawing nothing, for a colour or canvas the
// textures do not fit.
bool DrawTexturedBlock(const Canvas& canvas, const Textures& body, const Textures& edges, int32_t colour,
                       int32_t length, int32_t leftClip, int32_t rightClip);

}  // namespace kv::gfx::deck
