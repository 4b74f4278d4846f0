/*
 * Turns colour text and a 24-bit picture into one 15-bit texture per colour, then tiles such a
 * texture into the caller's canvas as a block with bevelled ends. ReadColourText yields the face
 * colours that MakeTextures tints with; the two file functions fetch their input and pass it on.
 * MakeTextures shades the edge rows once in a working copy, then runs its pixels through Tint for
 * each colour. Textures and canvas both keep their rows bottom-up, so DrawTexturedBlock copies
 * between rows of the same number.
 */
#include "gfx/deck/SampleTextures.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "gfx/picturekit/Picture.h"

namespace kv::gfx::deck {
namespace {

// The three channels of a 32-bit working pixel, blue first.
using Channels = std::array<uint8_t, 3>;

}  // namespace

uint8_t ColourValue(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    // Only the low byte is kept, so the digits are summed modulo 256.
    uint32_t v = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) v = (v * 10 + uint32_t(line[i] - '0')) & 0xFF;
    // "-3" gives 253; the mask turns the 256 of a negative zero back into 0.
    return static_cast<uint8_t>(negative ? (256 - v) & 0xFF : v);
}

PairColours ReadColourText(std::string_view text, int32_t count) {
    PairColours out;
    count = std::clamp(count, 0, kMaxSampleColours);
    size_t at = 0;
    // Past the end this yields empty lines, which ColourValue reads as 0, so a short text needs no
    // check of its own. A blank line within the text still counts as a line.
    auto next = [&]() -> std::string_view {
        if (at >= text.size()) return {};
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    };
    auto colour = [&](SampleColour& c) {
        next();  // the label
        c.red = ColourValue(next());
        c.green = ColourValue(next());
        c.blue = ColourValue(next());
    };
    for (int32_t i = 0; i < count; ++i) {
        colour(out.face[size_t(i)]);
        colour(out.topLeft[size_t(i)]);
        colour(out.bottomRight[size_t(i)]);
    }
    return out;
}

std::optional<PairColours> ReadColourFile(const std::filesystem::path& file, int32_t count) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return ReadColourText(text.str(), count);
}

uint8_t Tint(uint8_t channel, uint8_t f, float k, int32_t brightness) {
    // k must not be 0, which MakeTextures ensures by refusing a contrast of 0. The sum wraps
    // instead of stopping at white: channel 250 with k = 1 and brightness 20 gives 14.
    const auto scaled = static_cast<int64_t>(static_cast<float>(channel) / k);
    const auto v = static_cast<uint32_t>(static_cast<uint64_t>(scaled + brightness) & 0xFF);
    const uint32_t face = f;
    // Both branches meet at the face itself for v = 128. With f = 100, v = 64 gives 50 and v = 200
    // gives ((155 * 72) >> 7) + 100 = 187.
    const uint32_t t = v <= 128 ? (face * v) >> 7 : (((255 - face) * (v - 128)) >> 7) + face;
    return static_cast<uint8_t>(t);
}

std::optional<Textures> MakeTextures(const gfx2d::SurfaceView& picture, int32_t canvasHeight,
                                     const PairColours& colours, int32_t count, int32_t brightness, int32_t contrast) {
    if (!picture.Valid() || picture.format != gfx2d::PixelFormat::Bgr24 || contrast == 0) return std::nullopt;
    if (canvasHeight < 1 || picture.height < canvasHeight) return std::nullopt;
    count = std::clamp(count, 0, kMaxSampleColours);
    const int32_t w = picture.width, h = picture.height;
    // The working copy in memory order: row 0 is the picture's bottom row.
    std::vector<Channels> shaded(size_t(w) * size_t(h));
    for (int32_t m = 0; m < h; ++m) {
        const uint8_t* row = picture.GetRow(h - 1 - m);
        for (int32_t x = 0; x < w; ++x) shaded[size_t(m) * w + x] = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    }
    // The row check is needed for a canvas of one row, where canvasHeight - 2 is -1.
    auto shade = [&](int32_t m, auto op) {
        if (m < 0 || m >= h) return;
        for (int32_t x = 0; x < w; ++x)
            for (uint8_t& c : shaded[size_t(m) * w + x]) c = static_cast<uint8_t>(op(uint32_t(c)));
    };
    // A channel of 200 becomes 50 in row 0, 100 in row 1, 227 in the canvas's second row from the
    // top and 150 in its top row. On a canvas lower than four rows these meet and a row is shaded
    // twice, so the order of the calls counts.
    shade(0, [](uint32_t c) { return c >> 2; });
    shade(1, [](uint32_t c) { return c >> 1; });
    shade(canvasHeight - 2, [](uint32_t c) { return (c + 255) >> 1; });
    shade(canvasHeight - 1, [](uint32_t c) { return (c >> 1) + (c >> 2); });
    const float k = static_cast<float>(contrast) * 0.01f;
    Textures out;
    out.width = w;
    out.height = h;
    out.byColour.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const SampleColour& f = colours.face[size_t(i)];
        std::vector<uint16_t>& tex = out.byColour[size_t(i)];
        tex.resize(shaded.size());
        for (size_t p = 0; p < shaded.size(); ++p) {
            const uint32_t b = Tint(shaded[p][0], f.blue, k, brightness);
            const uint32_t g = Tint(shaded[p][1], f.green, k, brightness);
            const uint32_t r = Tint(shaded[p][2], f.red, k, brightness);
            // Five bits a channel, red highest: r = 187, g = 100 and b = 8 become 23, 12 and 1,
            // packed as 0x5D81.
            tex[p] = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        }
    }
    return out;
}

std::optional<Textures> LoadTextures(const std::filesystem::path& file, int32_t canvasHeight,
                                     const PairColours& colours, int32_t count, int32_t brightness, int32_t contrast) {
    // The kit's own BMP reader: texture files are 24-bit bitmaps.
    Picture picture;
    if (!picture.Load(file.c_str(), kLoadBmp) || picture.GetDepth() != 3 || picture.GetPixels() == nullptr)
        return std::nullopt;
    // The view points into picture and must not outlive it; the textures returned hold their own
    // pixels.
    const gfx2d::SurfaceView view{picture.Row(0), picture.GetSize().x, picture.GetSize().y,
                                  static_cast<ptrdiff_t>(picture.RowStep()), gfx2d::PixelFormat::Bgr24};
    return MakeTextures(view, canvasHeight, colours, count, brightness, contrast);
}

bool DrawTexturedBlock(const Canvas& canvas, const Textures& body, const Textures& edges, int32_t colour,
                       int32_t length, int32_t leftClip, int32_t rightClip) {
    const int32_t cw = canvas.width, ch = canvas.height;
    if (cw < 1 || ch < 1 || canvas.pixels.size() < size_t(cw) * size_t(ch)) return false;
    if (colour < 0 || size_t(colour) >= body.byColour.size() || size_t(colour) >= edges.byColour.size()) return false;
    // Every canvas row needs its texture row; an edge texture as low as the canvas.
    if (body.width < 1 || body.height < ch || edges.width < 1 || edges.height < ch) return false;
    const std::vector<uint16_t>& tex = body.byColour[size_t(colour)];
    const std::vector<uint16_t>& edge = edges.byColour[size_t(colour)];
    const int32_t b = std::clamp(length, 0, cw);
    if (b < 1) return true;
    auto at = [&](int32_t row, int32_t x) -> uint16_t& { return canvas.pixels[size_t(row) * cw + size_t(x)]; };
    auto edgeAt = [&](int32_t row, int32_t x) { return edge[size_t(row) * edges.width + size_t(x)]; };
    for (int32_t r = 0; r < ch; ++r) {
        const uint16_t* from = tex.data() + size_t(r) * body.width;
        int32_t x = 0;
        // Whole repeats come first: 65 pixels of a texture 32 wide are two copies and one pixel
        // more.
        for (int32_t k = 0; k < b / body.width; ++k, x += body.width) std::copy(from, from + body.width, &at(r, x));
        std::copy(from, from + b % body.width, &at(r, x));
    }
    // The shaded rows turn the corner here: the texture's top two canvas rows colour the two left
    // columns, its rows 1 and 0 the two right ones. They are found by the canvas's height, so they
    // are the shaded ones only if edges was made with that canvasHeight.
    if (leftClip == 0 && b >= 2)
        for (int32_t r = 1; r + 1 < ch; ++r) {
            at(r, 0) = edgeAt(ch - 1, 0);
            at(r, 1) = edgeAt(ch - 2, 0);
        }
    // Drawn after the left end, so on a block 2 or 3 pixels long it overwrites the columns both
    // ends share.
    if (rightClip == 0 && b >= 2) {
        for (int32_t r = 1; r + 1 < ch; ++r) {
            at(r, b - 2) = edgeAt(1, 0);
            at(r, b - 1) = edgeAt(0, 0);
        }
        at(ch - 1, b - 1) = edgeAt(0, 0);
    }
    return true;
}

}  // namespace kv::gfx::deck
