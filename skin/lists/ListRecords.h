#pragma once
// A skin list's columns, fonts and icons as its specials describe them, and
// the reading of those specials. Tables count from 1; entry 0 is the empty
// record (no face name, height 0, black), which a font index of 0 selects.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::skin {

struct ZkListViewColumn {
    std::string columnTitle;
    int32_t columnWidth = 0;
    int32_t columnFontindex = 0;
    std::string columnBGPicture;
    int32_t columnBGPictureWidth = 0;
    int32_t columnBGPictureHeight = 0;
    int32_t columnBGRed = 0, columnBGGreen = 0, columnBGBlue = 0;
};

struct ZkListViewFont {
    std::string fontname;
    int32_t fontRed = 0, fontGreen = 0, fontBlue = 0;
    bool fontBold = false;
    bool fontItalic = false;
    int32_t FontHeight = 0;
    int32_t fontWidth = 0;
};

struct ZkListViewIcon {
    std::string iconName;
    std::string iconPath;
    std::string iconType;
};

// What a list element's specials say.
struct ListSpecials {
    std::string BGPicPath;
    bool NoHeader = false;
    bool UseStandardHeader = false;
    std::vector<ZkListViewColumn> columns;  // entry 0 empty
    std::vector<ZkListViewFont> fonts;      // entry 0 empty
    std::vector<ZkListViewIcon> icons;      // entry 0 empty
};

struct SpecialsReader {
    // The value of a special (case ignored), empty when there is none.
    std::function<std::string(const std::string&)> value;
    // A skin coordinate scaled to the screen.
    std::function<int32_t(int32_t)> scale;
    // The skin's picture folder, with its separator.
    std::string pictureFolder;
};

// Families run from 1 to at most 100 and end at the first missing or empty
// leading key. Numbers that do not read leave their field 0.
ListSpecials ReadListSpecials(const SpecialsReader& reader);

// Blue, green and red of a colour text ("&H" and six hex digits in blue,
// green, red order, normalised first); 0 for digits that do not read.
struct BgrColor {
    int32_t blue = 0, green = 0, red = 0;
};
BgrColor ReadColorText(const std::string& text);

}  // namespace kv::skin
