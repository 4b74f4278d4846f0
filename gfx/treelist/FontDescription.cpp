#include "gfx/treelist/FontDescription.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kv::treelist {

std::string_view CutUtf8(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t end = max;
    // Back off continuation bytes (10xxxxxx) so the cut falls before a lead byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    return text.substr(0, end);
}

FontDescription MakeFontDescription(const char* face, int32_t width, int32_t height, int32_t italic, int32_t bold) {
    FontDescription f;
    f.height = height;
    f.width = width;
    f.weight = bold != 0 ? 700 : 400;
    f.italic = static_cast<uint8_t>(italic & 0xFF);
    const std::string_view name = CutUtf8(face != nullptr ? std::string_view(face) : std::string_view{}, kMaxFaceBytes);
    std::copy(name.begin(), name.end(), f.face.begin());
    return f;
}

int32_t PixelHeight(const FontDescription& font) {
    // A height beyond any screen is a caller's fault, not a font to render.
    constexpr int32_t kMaxHeight = 1000;
    const int32_t h = font.height == INT32_MIN ? kMaxHeight : std::abs(font.height);
    return h == 0 ? kDefaultFontHeight : std::min(h, kMaxHeight);
}

window::FontSpec ToFontSpec(const FontDescription& font) {
    window::FontSpec spec;
    spec.family = font.Face().empty() ? std::string("MS Sans Serif") : std::string(font.Face());
    // Heights are pixels; the font library takes points at 96 pixels per inch.
    spec.pointSize = std::max(1, (PixelHeight(font) * 72 + 48) / 96);
    spec.bold = font.weight >= 600;
    spec.italic = font.italic != 0;
    spec.underline = font.underline != 0;
    return spec;
}

window::FontLibrary& ViewFonts() {
    static window::FontLibrary fonts;
    return fonts;
}

}  // namespace kv::treelist
