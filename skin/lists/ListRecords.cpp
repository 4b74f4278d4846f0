/*
 * Turns the flat name and value specials of a list element into column, font and icon tables.
 * ReadListSpecials asks the reader for numbered keys, passes lengths through its scale function
 * and colours through ReadColorText, and uses defaults where a value is missing or does not read.
 * Nothing is kept between calls; the values, the scaling and the picture folder come in through
 * the SpecialsReader.
 */
#include "skin/lists/ListRecords.h"

#include <charconv>
#include <optional>

#include "common/CaseFolding.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {
constexpr int32_t kMaxFamily = 100;
constexpr int32_t kDefaultFontSize = 10;

// Spaces at both ends are dropped and the rest must be consumed entirely, so " +12 " gives 12,
// while "12px", an empty text or a value beyond 32 bits gives nothing.
std::optional<int32_t> Number(const std::string& text) {
    std::size_t from = 0, to = text.size();
    while (from < to && text[from] == ' ') ++from;
    while (to > from && text[to - 1] == ' ') --to;
    if (from == to) return std::nullopt;
    int32_t v = 0;
    const char* begin = text.data() + from;
    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over.
    if (*begin == '+') ++begin;
    const auto [end, ec] = std::from_chars(begin, text.data() + to, v);
    if (ec != std::errc{} || end != text.data() + to) return std::nullopt;
    return v;
}

// Both digits must read, so "1G" gives 0 and not 1; a text too short for the pair gives 0 as well.
int32_t Hex2(const std::string& text, std::size_t at) {
    if (text.size() < at + 2) return 0;
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + 2, v, 16);
    return ec == std::errc{} && end == text.data() + at + 2 ? v : 0;
}
}  // namespace

BgrColor ReadColorText(const std::string& text) {
    // If the normalised text is "&HFF8000", the offsets 2, 4 and 6 give blue 255, green 128 and
    // red 0.
    const std::string hex = ZkToolBox2::RGBHexen(text);
    // "&H" then blue, green, red.
    return BgrColor{Hex2(hex, 2), Hex2(hex, 4), Hex2(hex, 6)};
}

ListSpecials ReadListSpecials(const SpecialsReader& r) {
    ListSpecials s;
    // Unset functions are tolerated: without value every key reads as empty, and without scale
    // numbers pass through unchanged.
    const auto value = [&r](const std::string& key) { return r.value ? r.value(key) : std::string{}; };
    const auto scaled = [&r](const std::string& text) {
        const auto n = Number(text);
        if (!n) return 0;
        return r.scale ? r.scale(*n) : *n;
    };
    const auto picture = [&r](const std::string& v) { return ZkToolBox2::AddPaths(r.pictureFolder, v); };
    if (const std::string bg = value("BGPICTURE"); !bg.empty()) s.BGPicPath = picture(bg);
    s.NoHeader = cp1252::EqualNoCase(value("NOHEADER"), "TRUE");
    s.UseStandardHeader = cp1252::EqualNoCase(value("STANDARDHEADER"), "TRUE");
    // Entry 0 keeps the vector index equal to the skin's own number, so COLUMN1 lands at index 1.
    s.columns.emplace_back();
    s.fonts.emplace_back();
    s.icons.emplace_back();
    for (int32_t n = 1; n <= kMaxFamily; ++n) {
        const std::string k = std::to_string(n);
        const std::string title = value("COLUMN" + k);
        // A gap ends the family: with COLUMN1 and COLUMN3 but no COLUMN2, just the first column is
        // read.
        if (title.empty()) break;
        ZkListViewColumn c;
        c.columnTitle = title;
        c.columnWidth = scaled(value("COLUMNWIDTH" + k));
        c.columnFontindex = Number(value("COLUMNFONTINDEX" + k)).value_or(0);
        if (const std::string p = value("COLUMNBGPICTURE" + k); !p.empty()) c.columnBGPicture = picture(p);
        c.columnBGPictureWidth = scaled(value("COLUMNBGPICTUREWIDTH" + k));
        c.columnBGPictureHeight = scaled(value("COLUMNBGPICTUREHEIGHT" + k));
        std::string colour = value("COLUMNBGCOLOR" + k);
        const BgrColor bg = ReadColorText(colour.empty() ? "&H000000" : colour);
        c.columnBGBlue = bg.blue;
        c.columnBGGreen = bg.green;
        c.columnBGRed = bg.red;
        s.columns.push_back(std::move(c));
    }
    for (int32_t n = 1; n <= kMaxFamily; ++n) {
        const std::string k = std::to_string(n);
        const std::string name = value("ICONNAME" + k);
        if (name.empty()) break;
        s.icons.push_back(ZkListViewIcon{name, picture(value("ICONPATH" + k)), value("REG" + k)});
    }
    for (int32_t n = 1; n <= kMaxFamily; ++n) {
        const std::string k = std::to_string(n);
        const std::string name = value("FONTNAME" + k);
        if (name.empty()) break;
        ZkListViewFont f;
        f.fontname = name;
        std::string colour = value("FONTCOLOR" + k);
        const BgrColor c = ReadColorText(colour.empty() ? "&H000000" : colour);
        f.fontRed = c.red;
        f.fontGreen = c.green;
        f.fontBlue = c.blue;
        f.fontBold = cp1252::EqualNoCase(value("BOLD" + k), "true");
        f.fontItalic = cp1252::EqualNoCase(value("ITALIC" + k), "true");
        std::string size = value("FONTSIZE" + k);
        // The default size is scaled like a given one. fontWidth is not read from the specials and
        // stays 0.
        f.FontHeight = scaled(size.empty() ? std::to_string(kDefaultFontSize) : size);
        s.fonts.push_back(std::move(f));
    }
    return s;
}

}  // namespace kv::skin
