/*
 * Finds a font face and turns it into the bytes of a bitmap font. DejaVuSansPath yields a file
 * path that can be handed to BitmapFontFile, which renders the codes with FreeType into cells of
 * one shared height. The result is that height, then for each code a 16-bit width and its grey
 * bytes row by row, so a reader has to walk the codes in order.
 */
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "common/ByteWriter.h"
#include "content/assets/Assets.h"

namespace kv::content {
namespace {

// Windows-1252 code -> Unicode; 0 for the five codes the page leaves open.
char32_t FromWindows1252(unsigned code) {
    static const char32_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Only 0x80 to 0x9F differ from Unicode: 0x80 becomes 0x20AC, while 0xE9 stays as it is.
    if (code >= 0x80 && code < 0xA0) return high[code - 0x80];
    return code;
}

}  // namespace

std::string DejaVuSansPath() {
    std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        // Fontconfig answers with the nearest font when the wanted one is absent, so the family is
        // compared before the default path is replaced. The string belongs to the match and is
        // copied before that is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(family)) == "DejaVu Sans")
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
}

std::string BitmapFontFile(const std::string& fontPath, int pixelSize) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return {};
    FT_Face face = nullptr;
    std::string out;
    if (FT_New_Face(lib, fontPath.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, pixelSize) == 0) {
        // Metrics are in 64ths of a pixel; adding 63 rounds up, so 1217 gives 20 rows. The
        // descender is negative below the baseline.
        const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        const int height = ascent + descent;
        kv::AppendLeU16(out, static_cast<std::uint16_t>(height));
        for (unsigned code = 33; code <= 255; ++code) {
            const char32_t cp = FromWindows1252(code);
            if (cp == 0 || FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
                kv::AppendLeU16(out, 0);  // no glyph: the code takes no room
                continue;
            }
            const FT_GlyphSlot g = face->glyph;
            // Rounded to the nearest pixel, 350 giving 5, but at least 1, because a width of 0
            // marks a code without a glyph.
            const int width = std::max(1, static_cast<int>((g->advance.x + 32) >> 6));
            std::vector<unsigned char> cell(static_cast<std::size_t>(width) * height, 0);
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned row = 0; row < bm.rows; ++row) {
                // bitmap_top counts up from the baseline: with ascent 19 and top 14 the first row
                // lands on 5. Pixels outside the cell are dropped.
                const int y = ascent - g->bitmap_top + static_cast<int>(row);
                if (y < 0 || y >= height) continue;
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = g->bitmap_left + static_cast<int>(col);
                    if (x < 0 || x >= width) continue;
                    cell[static_cast<std::size_t>(y) * width + x] = bm.buffer[row * bm.pitch + col];
                }
            }
            kv::AppendLeU16(out, static_cast<std::uint16_t>(width));
            out.append(reinterpret_cast<const char*>(cell.data()), cell.size());
        }
    }
    // A face that opened but refused the size still has to be released here; the result is then
    // empty.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
}

}  // namespace kv::content
