#pragma once
// Fonts of the process: the system's fonts through fontconfig, font files the
// program installs for itself (visible to this process only), and text
// measured and drawn with FreeType. Font names of the classic desktop that the
// system lacks resolve to metric-compatible substitutes, so skin layouts keep
// their widths. Sizes are in points at 96 pixels per inch.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx2d/Surface.h"

namespace kv::window {

struct FontSpec {
    std::string family;
    int32_t pointSize = 10;
    bool bold = false;
    bool italic = false;
    // Lines drawn across the text; the face stays the same.
    bool underline = false;
    bool strikeOut = false;
};

struct TextExtent {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Installs a font file for this process; the number of faces it brought
    // (0 when the file is missing or no font).
    int32_t AddFontFile(const std::string& path);
    // Uninstalls a file that AddFontFile installed; false when it did not.
    bool RemoveFontFile(const std::string& path);
    std::vector<std::string> Families();
    // The family is installed, or its substitute is.
    bool IsInstalled(const std::string& family);
    // The family used for a name: the substitute of a classic desktop font the
    // system lacks, else the name itself.
    std::string SubstituteFor(const std::string& family);
    // The file fontconfig picks for the request (empty when there is none).
    std::string ResolveFile(const FontSpec& spec);

    static int32_t PixelSize(int32_t pointSize) { return (pointSize * 96 + 36) / 72; }
    // Width is the sum of the advances; height is the font's line height.
    TextExtent Measure(const FontSpec& spec, std::string_view utf8);
    // Text with the top of its line at (x, y), anti-aliased over what is there.
    void Draw(const gfx2d::SurfaceView& dst, int32_t x, int32_t y, const FontSpec& spec, std::string_view utf8,
              gfx2d::Color color);

    // Skin texts are 8-bit Windows-1252; the window layer speaks UTF-8.
    static std::string Cp1252ToUtf8(std::string_view text);

    // ---- per-character layout (text fields)
    // The advance of each code point in 1/64 pixels (0 for one the font lacks).
    std::vector<int32_t> Advances(const FontSpec& spec, std::u32string_view text);
    // Pixels from the top of a line to its baseline (0 without a font).
    int32_t Ascender(const FontSpec& spec);

private:
    struct Face;
    Face* GetFace(const FontSpec& spec);
    void RefreshFamilies();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv::window
