#pragma once
// A font as the list library's callers describe it (face, height, width,
// weight, italic), built the same way for list rows, header captions and tree
// items, and the request the font library is given for it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window/FontLibrary.h"

namespace kv::treelist {

struct FontDescription {
    int32_t height = 0;  // pixels; 0 the default height
    int32_t width = 0;   // 0 the face's own width
    int32_t weight = 0;  // 700 bold, 400 normal, 0 an all-zero description
    uint8_t italic = 0;
    uint8_t underline = 0;
    // 31 bytes and a terminator; longer names are cut on a character boundary.
    std::array<char, 32> face{};

    std::string_view Face() const { return std::string_view(face.data()); }
    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

inline constexpr std::size_t kMaxFaceBytes = 31;
// Rows of fonts without a height of their own are this high.
inline constexpr int32_t kDefaultFontHeight = 13;

// The description of the arguments: weight 700 when bold is nonzero, else
// 400; italic the low byte of its argument. A null name is an empty one.
FontDescription MakeFontDescription(const char* face, int32_t width, int32_t height, int32_t italic, int32_t bold);

// The longest prefix of a UTF-8 text that fits in max bytes without cutting
// a character in two.
std::string_view CutUtf8(std::string_view text, std::size_t max);

// What the font library is asked for; an empty face takes the desktop's
// default face, a height of 0 the default height.
window::FontSpec ToFontSpec(const FontDescription& font);

// The pixel height of a font (the absolute value of its height, or the
// default).
int32_t PixelHeight(const FontDescription& font);

// The fonts of the process the views draw with (one library, the user
// interface thread).
window::FontLibrary& ViewFonts();

}  // namespace kv::treelist
