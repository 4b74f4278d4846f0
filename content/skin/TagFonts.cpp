#include "content/skin/TagFonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace kv::content {
namespace {

struct Style {
    const char* folder;
    const char* file;  // a font the project installs
};

// A plain, a serif and a slanted face, all bold.
constexpr Style kStyles[] = {
    {"block", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
    {"slant", "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf"},
};

using CairoSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using FontFace = std::unique_ptr<cairo_font_face_t, decltype(&cairo_font_face_destroy)>;

// The face straight from its file: no font matching, whose caches would
// outlive the generator.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FontFace cairo{nullptr, &cairo_font_face_destroy};
    explicit Face(const char* file) {
        if (FT_Init_FreeType(&library) != 0) return;
        if (FT_New_Face(library, file, 0, &face) != 0) return;
        cairo.reset(cairo_ft_font_face_create_for_ft_face(face, 0));
    }
    ~Face() {
        // Cairo may keep the face in its caches: the FreeType face goes
        // only after cairo let go of it.
        cairo.reset();
        cairo_debug_reset_static_data();
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

void SetFont(cairo_t* c, cairo_font_face_t* face) {
    cairo_set_font_face(c, face);
    cairo_set_font_size(c, kTagLetterHeight * 0.78);
}

// One letter: light where the glyph covers at least half a pixel (shaded
// from white at the top to a light grey, so that the tag's tint shows), a
// dark rim around it, the transparent colour elsewhere. A blank is only
// the transparent colour, as wide as the face's space.
Picture Letter(cairo_font_face_t* face, char letter) {
    const char text[2] = {letter, '\0'};
    double advance = 0, left = 0;
    {
        CairoSurface probe(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1), &cairo_surface_destroy);
        Context c(cairo_create(probe.get()), &cairo_destroy);
        SetFont(c.get(), face);
        cairo_text_extents_t ext{};
        cairo_text_extents(c.get(), text, &ext);
        advance = letter == ' ' ? ext.x_advance : std::max(ext.x_advance, ext.width + ext.x_bearing);
        left = letter == ' ' ? 0 : std::min(0.0, ext.x_bearing);
    }
    constexpr int32_t kPad = 3;
    const int32_t width = std::max(8, static_cast<int32_t>(std::ceil(advance - left)) + 2 * kPad);
    const int32_t height = kTagLetterHeight;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height), &cairo_surface_destroy);
    {
        Context c(cairo_create(surface.get()), &cairo_destroy);
        SetFont(c.get(), face);
        if (letter != ' ') {
            cairo_font_extents_t font{};
            cairo_font_extents(c.get(), &font);
            const double baseline = (height - (font.ascent + font.descent)) / 2 + font.ascent;
            cairo_move_to(c.get(), kPad - left, baseline);
            cairo_show_text(c.get(), text);
        }
    }
    cairo_surface_flush(surface.get());
    const unsigned char* alpha = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const auto covered = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < width && y < height && alpha[y * stride + x] >= 128;
    };
    Picture p;
    p.width = width;
    p.height = height;
    p.bgr.resize(static_cast<std::size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t shade = static_cast<uint32_t>(255 - 55 * y / (height - 1));
        for (int32_t x = 0; x < width; ++x) {
            uint32_t colour = kTagTransparent;
            if (covered(x, y)) {
                const bool rim = !covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) || !covered(x, y + 1);
                colour = rim ? 0x303030u : shade << 16 | shade << 8 | shade;
            }
            uint8_t* out = p.bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            out[0] = static_cast<uint8_t>(colour & 0xFF);
            out[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
            out[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
        }
    }
    return p;
}

}  // namespace

std::vector<std::string> TagFontStyles() {
    std::vector<std::string> out;
    for (const Style& s : kStyles) out.emplace_back(s.folder);
    return out;
}

std::vector<std::pair<std::string, Picture>> TagFontPictures() {
    std::vector<std::pair<std::string, Picture>> out;
    for (const Style& s : kStyles) {
        Face face(s.file);
        if (!face.cairo) return {};
        for (const char* l = kTagLetters; *l != '\0'; ++l)
            out.emplace_back(std::string(kTagFontsFolder) + "/" + s.folder + "/" + *l + ".bmp",
                             Letter(face.cairo.get(), *l));
    }
    return out;
}

}  // namespace kv::content
