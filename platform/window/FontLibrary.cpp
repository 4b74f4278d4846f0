/*
 * Finds font files through fontconfig, loads them with FreeType, and measures and draws UTF-8 text
 * with them. A FontSpec passes through SubstituteFor and ResolveFile to a file, and GetFace keeps
 * one face for each file, index and pixel size, which in turn keeps its glyphs and advances.
 * Adding or removing a font file marks the family list stale and empties the resolved answers,
 * while loaded faces stay. No lock guards these shared caches, so one library serves one thread at
 * a time.
 */
#include "platform/window/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "common/CaseFolding.h"

namespace kv::window {

namespace {

// Classic desktop fonts and families with the same metrics (or, failing
// that, a close look) on this system.
struct Substitute {
    // In lower case, since SubstituteFor compares it with a lower-cased key.
    const char* name;
    const char* family;
};
constexpr Substitute kSubstitutes[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes the lead byte announces: 0xC3 has 110 as its top three
        // bits and gives 1. A stray continuation byte or an impossible lead gives -1.
        const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits, five, four or three of them for n of 1, 2 or 3. For
        // C3 A4 that is 3, and the loop makes (3 << 6) | 0x24 = U+00E4.
        char32_t cp = n == 0 ? c : (c & (0x3F >> n));
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            if (i + size_t(k) >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is given up, so a good character right after a broken sequence is
            // still decoded.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(n) + 1;
    }
    return out;
}

}  // namespace

// One font file opened at one pixel size. The handle is released by ~FontLibrary, not by the Face
// itself, and a null handle marks a file that could not be opened. Ascender and line height are
// whole pixels, rounded up.
struct FontLibrary::Face {
    FT_Face ft = nullptr;
    int32_t ascender = 0;
    int32_t lineHeight = 0;
    // Rendered glyphs, kept: rendering a glyph again costs more than its copy.
    struct Glyph {
        bool ok = false;
        // left and top lead from the pen position on the baseline to the bitmap's upper left
        // corner, with top counted upwards.
        int32_t left = 0, top = 0, width = 0, rows = 0;
        int64_t advance = 0;            // 1/64 pixels
        std::vector<uint8_t> coverage;  // rows x width, 8-bit grey
    };
    std::unordered_map<char32_t, Glyph> glyphs;
    const Glyph& GetGlyph(char32_t cp);
    // Advances as loaded for measuring (1/64 pixels; none for a character the
    // font cannot load), kept: a scene measures the same characters in many
    // texts, and loading a hinted glyph for each costs more than the drawing.
    std::unordered_map<char32_t, std::optional<int64_t>> advances;
    std::optional<int64_t> Advance(char32_t cp);
};

// Loads a character once without rendering it and remembers the answer, a failure included, so
// that a character that cannot be loaded is not tried again for each text.
std::optional<int64_t> FontLibrary::Face::Advance(char32_t cp) {
    auto it = advances.find(cp);
    if (it != advances.end()) return it->second;
    std::optional<int64_t> a;
    if (FT_Load_Char(ft, cp, FT_LOAD_DEFAULT) == 0) a = ft->glyph->advance.x;
    advances.emplace(cp, a);
    return a;
}

// The reference stays good while more glyphs are added, because an unordered_map does not move its
// elements when it grows.
const FontLibrary::Face::Glyph& FontLibrary::Face::GetGlyph(char32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    // Entered before loading, so a failed load stays in the cache with ok false and is not
    // repeated.
    Glyph& g = glyphs[cp];
    if (FT_Load_Char(ft, cp, FT_LOAD_RENDER) != 0) return g;
    const FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.ok = true;
    g.advance = slot->advance.x;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // A bitmap that is not 8-bit grey keeps its advance but no coverage: it draws nothing, yet the
    // pen still moves past it.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    g.width = static_cast<int32_t>(bm.width);
    g.rows = static_cast<int32_t>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    // FreeType's rows lie pitch bytes apart, which may be more than the width; the copy is packed
    // to exactly width bytes a row.
    for (int32_t r = 0; r < g.rows; ++r)
        std::copy_n(bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, g.width,
                    g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
    return g;
}

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    FcConfig* config = nullptr;
    // Files added by AddFontFile, in order. RemoveFontFile rebuilds fontconfig's set from this
    // list, so it must match what fontconfig was given.
    std::vector<std::string> appFonts;
    std::vector<std::string> families;
    bool familiesStale = true;
    // A std::map keeps its elements in place, so the pointers GetFace returns outlive later
    // insertions. Faces are released only in the destructor.
    std::map<std::string, Face> faces;  // key: file|index|pixels
    // fontconfig's answers by family|bold|italic, until the fonts change:
    // asking it again for every text drawn costs more than the drawing.
    std::map<std::string, std::string> resolved;
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    // Either library may fail to start and leave its pointer null: ResolveFile then finds no file
    // without a configuration, and GetFace no face without FreeType.
    FT_Init_FreeType(&impl_->ft);
    impl_->config = FcInitLoadConfigAndFonts();
}

FontLibrary::~FontLibrary() {
    // Faces go before the library, since FT_Done_FreeType releases those still open and a later
    // FT_Done_Face would free them twice.
    for (auto& [key, f] : impl_->faces)
        if (f.ft) FT_Done_Face(f.ft);
    if (impl_->config) FcConfigDestroy(impl_->config);
    if (impl_->ft) FT_Done_FreeType(impl_->ft);
}

// Returns the number of faces in the file, or 0 when it is no regular file, holds no readable font
// or is refused by fontconfig.
int32_t FontLibrary::AddFontFile(const std::string& path) {
    std::error_code ec;
    if (impl_->config == nullptr || !std::filesystem::is_regular_file(path, ec)) return 0;
    int count = 0;
    FcBlanks* blanks = nullptr;
    // Each query also writes the file's face count, so a collection of three stops after index 2.
    // The count starts at 0, which is how an unreadable file is recognised below.
    for (int index = 0;; ++index) {
        FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), index, blanks, &count);
        if (p == nullptr) break;
        FcPatternDestroy(p);
        if (index + 1 >= count) break;
    }
    if (count <= 0) return 0;
    if (!FcConfigAppFontAddFile(impl_->config, reinterpret_cast<const FcChar8*>(path.c_str()))) return 0;
    impl_->appFonts.push_back(path);
    impl_->familiesStale = true;
    // The new font may suit an earlier request better, so the answers are asked for afresh. Faces
    // can stay, being keyed by file and not by family.
    impl_->resolved.clear();
    return count;
}

// The path must be spelled as it was when added. One entry is erased per call, so a file added
// twice stays until it is removed twice.
bool FontLibrary::RemoveFontFile(const std::string& path) {
    auto& list = impl_->appFonts;
    auto it = std::find(list.begin(), list.end(), path);
    if (it == list.end()) return false;
    list.erase(it);
    // fontconfig forgets process fonts only all at once: put the others back.
    FcConfigAppFontClear(impl_->config);
    for (const std::string& p : list)
        FcConfigAppFontAddFile(impl_->config, reinterpret_cast<const FcChar8*>(p.c_str()));
    impl_->familiesStale = true;
    impl_->resolved.clear();
    return true;
}

// Rebuilds the sorted list of family names if the fonts have changed since the last call;
// otherwise it returns at once.
void FontLibrary::RefreshFamilies() {
    if (!impl_->familiesStale) return;
    impl_->families.clear();
    // An empty pattern matches every font; the object set limits the answer to family names.
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fs = FcFontList(impl_->config, pat, os);
    if (fs) {
        for (int i = 0; i < fs->nfont; ++i) {
            FcChar8* fam = nullptr;
            // One font can carry several family names, so k runs until there are no more.
            for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &fam) == FcResultMatch; ++k)
                impl_->families.emplace_back(reinterpret_cast<const char*>(fam));
        }
        // The names were copied above, because the strings belong to the set freed here.
        FcFontSetDestroy(fs);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    std::sort(impl_->families.begin(), impl_->families.end());
    // unique drops only equal neighbours, which is why the list is sorted first.
    impl_->families.erase(std::unique(impl_->families.begin(), impl_->families.end()), impl_->families.end());
    impl_->familiesStale = false;
}

std::vector<std::string> FontLibrary::Families() {
    RefreshFamilies();
    return impl_->families;
}

// An installed family wins over the table and comes back in fontconfig's spelling, whatever the
// case asked for. "Arial" becomes "Liberation Sans" only when no Arial is installed. An unknown
// name is returned unchanged, which leaves the choice to fontconfig.
std::string FontLibrary::SubstituteFor(const std::string& family) {
    RefreshFamilies();
    const std::string key = ascii::LowerCase(family);
    for (const std::string& f : impl_->families)
        if (ascii::LowerCase(f) == key) return f;
    for (const Substitute& s : kSubstitutes)
        if (key == s.name) return s.family;
    return family;
}

// A family also counts as installed when only its substitute is there: "Tahoma" is, if DejaVu Sans
// is. An empty name never is.
bool FontLibrary::IsInstalled(const std::string& family) {
    if (family.empty()) return false;
    RefreshFamilies();
    const std::string key = ascii::LowerCase(SubstituteFor(family));
    for (const std::string& f : impl_->families)
        if (ascii::LowerCase(f) == key) return true;
    return false;
}

// Gives the path of the best matching font file, with "#" and the face index added when that index
// is not 0, or an empty string when none was found. GetFace takes the two apart again.
std::string FontLibrary::ResolveFile(const FontSpec& spec) {
    if (impl_->config == nullptr) return {};
    // Bold italic Arial has the key "Arial|bi", the plain one "Arial|". The size is left out
    // because it does not affect which file is chosen.
    const std::string key = spec.family + (spec.bold ? "|b" : "|") + (spec.italic ? "i" : "");
    if (auto it = impl_->resolved.find(key); it != impl_->resolved.end()) return it->second;
    const std::string family = SubstituteFor(spec.family);
    FcPattern* pat = FcPatternCreate();
    if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, spec.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, spec.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig expects both substitutions, the configuration's rules and then the defaults, to
    // be applied before FcFontMatch.
    FcConfigSubstitute(impl_->config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(impl_->config, pat, &res);
    std::string file;
    int index = 0;
    if (match) {
        FcChar8* f = nullptr;
        // Copied now, since the string belongs to the match destroyed below.
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) file = reinterpret_cast<const char*>(f);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    if (!file.empty() && index != 0) {
        file.push_back('#');
        file += std::to_string(index);
    }
    // An empty answer is kept too, until the fonts change.
    impl_->resolved[key] = file;
    return file;
}

// Returns a face owned by the cache, or null when no file matches or it cannot be opened; callers
// do not free it.
FontLibrary::Face* FontLibrary::GetFace(const FontSpec& spec) {
    std::string file = ResolveFile(spec);
    if (file.empty() || impl_->ft == nullptr) return nullptr;
    int index = 0;
    // Taken as an index only if no "/" follows, so a "#" in a folder name is left alone.
    if (auto hash = file.rfind('#'); hash != std::string::npos && file.find('/', hash) == std::string::npos) {
        index = std::atoi(file.c_str() + hash + 1);
        file.resize(hash);
    }
    const int32_t px = std::clamp(PixelSize(spec.pointSize), 1, 1000);
    const std::string key = file + "|" + std::to_string(index) + "|" + std::to_string(px);
    auto it = impl_->faces.find(key);
    // A file that failed to open is remembered by its null handle and not opened again.
    if (it != impl_->faces.end()) return it->second.ft ? &it->second : nullptr;
    Face& f = impl_->faces[key];
    if (FT_New_Face(impl_->ft, file.c_str(), index, &f.ft) != 0) {
        f.ft = nullptr;
        return nullptr;
    }
    FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(px));
    // Metrics come in 1/64 pixels, and adding 63 before the shift rounds up: 912, or 14.25 pixels,
    // gives 975 >> 6 = 15. The descender is negative, so subtracting it below adds the part under
    // the baseline.
    f.ascender = static_cast<int32_t>((f.ft->size->metrics.ascender + 63) >> 6);
    f.lineHeight = static_cast<int32_t>((f.ft->size->metrics.ascender - f.ft->size->metrics.descender + 63) >> 6);
    return &f;
}

// Adds up the advances in 1/64 pixels and rounds up once at the end: three advances of 480 make
// 1440, or 22.5 pixels, and give 23. The height is the font's line height, whatever the text;
// without a face both are 0.
TextExtent FontLibrary::Measure(const FontSpec& spec, std::string_view utf8) {
    Face* f = GetFace(spec);
    if (f == nullptr) return {};
    int64_t width = 0;
    for (char32_t cp : DecodeUtf8(utf8))
        if (const std::optional<int64_t> a = f->Advance(cp)) width += *a;
    return TextExtent{static_cast<int32_t>((width + 63) >> 6), f->lineHeight};
}

// x and y are the upper left corner of the text line, so the baseline lies one ascender lower.
// Glyphs are clipped pixel by pixel and blended by coverage into the first three bytes of each
// pixel; a fourth byte is left as it was.
void FontLibrary::Draw(const gfx2d::SurfaceView& dst, int32_t x, int32_t y, const FontSpec& spec, std::string_view utf8,
                       gfx2d::Color color) {
    Face* f = GetFace(spec);
    if (f == nullptr || !dst.Valid()) return;
    const int32_t bpp = dst.Bpp();
    const uint8_t cb = color & 0xFF, cg = (color >> 8) & 0xFF, cr = (color >> 16) & 0xFF;
    int64_t penX = int64_t(x) << 6;
    const int32_t baseline = y + f->ascender;
    for (char32_t cp : DecodeUtf8(utf8)) {
        const Face::Glyph& g = f->GetGlyph(cp);
        if (!g.ok) continue;
        // Only the drawing position is cut to whole pixels; penX keeps the fraction, so errors do
        // not add up along the line.
        const int32_t gx = static_cast<int32_t>(penX >> 6) + g.left;
        const int32_t gy = baseline - g.top;
        for (int32_t row = 0; row < g.rows; ++row) {
            const int32_t py = gy + row;
            if (py < 0 || py >= dst.height) continue;
            const uint8_t* src = g.coverage.data() + static_cast<ptrdiff_t>(row) * g.width;
            for (int32_t col = 0; col < g.width; ++col) {
                const int32_t px = gx + col;
                const uint32_t a = src[col];
                if (px < 0 || px >= dst.width || a == 0) continue;
                uint8_t* p = dst.GetRow(py) + static_cast<ptrdiff_t>(px) * bpp;
                // Adding 127 rounds to the nearest value: 200 over 10 at coverage 64 is (1910 +
                // 12800 + 127) / 255 = 58, where plain division would give 57.
                p[0] = static_cast<uint8_t>((p[0] * (255 - a) + cb * a + 127) / 255);
                p[1] = static_cast<uint8_t>((p[1] * (255 - a) + cg * a + 127) / 255);
                p[2] = static_cast<uint8_t>((p[2] * (255 - a) + cr * a + 127) / 255);
            }
        }
        penX += g.advance;
    }
    if (spec.underline || spec.strikeOut) {
        // Lines from the font's own metrics, at least one pixel thick.
        const FT_Fixed scale = f->ft->size->metrics.y_scale;
        // FT_MulFix scales font units to 1/64 pixels, and adding 32 before the shift rounds to the
        // nearest pixel.
        const int32_t thick =
            std::max<int32_t>(1, static_cast<int32_t>((FT_MulFix(f->ft->underline_thickness, scale) + 32) >> 6));
        // Lines run from x to the pen's final position rounded up, cut to the surface on both
        // sides.
        const int32_t x1 = std::max(0, x), x2 = std::min<int32_t>(dst.width, static_cast<int32_t>((penX + 63) >> 6));
        auto line = [&](int32_t top) {
            for (int32_t py = std::max(0, top); py < std::min(dst.height, top + thick); ++py)
                for (int32_t px = x1; px < x2; ++px) {
                    uint8_t* p = dst.GetRow(py) + static_cast<ptrdiff_t>(px) * bpp;
                    p[0] = cb;
                    p[1] = cg;
                    p[2] = cr;
                }
        };
        if (spec.underline) {
            // The font gives the middle of the underline, negative below the baseline; the sign is
            // turned and half the thickness taken off to get its top. The distance is at least one
            // pixel.
            const int32_t below = static_cast<int32_t>((-FT_MulFix(f->ft->underline_position, scale) + 32) >> 6);
            line(baseline + std::max(1, below) - thick / 2);
        }
        // A third of the ascender above the baseline: with an ascender of 15 and a thickness of 1,
        // five pixels up.
        if (spec.strikeOut) line(baseline - f->ascender / 3 - thick / 2);
    }
}

// Bytes outside 0x80..0x9F have the same number in Unicode; only that range needs the table. 0x80
// becomes U+20AC and is written as E2 82 AC.
std::string FontLibrary::Cp1252ToUtf8(std::string_view text) {
    // 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
    static constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        char32_t cp = c;
        // Unassigned bytes become the replacement character. No value exceeds 0xFFFD, so three
        // bytes are enough below.
        if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// One advance per character in 1/64 pixels, not rounded, so that a caller can add them up before
// rounding. The result has the text's length even without a face; characters that cannot be loaded
// count 0.
std::vector<int32_t> FontLibrary::Advances(const FontSpec& spec, std::u32string_view text) {
    std::vector<int32_t> out(text.size(), 0);
    Face* f = GetFace(spec);
    if (f == nullptr) return out;
    for (size_t i = 0; i < text.size(); ++i)
        if (const std::optional<int64_t> a = f->Advance(text[i])) out[i] = static_cast<int32_t>(*a);
    return out;
}

// The distance from the y given to Draw down to the baseline, or 0 when no face is found.
int32_t FontLibrary::Ascender(const FontSpec& spec) {
    Face* f = GetFace(spec);
    return f == nullptr ? 0 : f->ascender;
}

}  // namespace kv::window
