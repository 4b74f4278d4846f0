/*
 * Checks how ReadListSpecials turns an element's named text values into columns, fonts, icons and
 * header switches. Each case is a small map that Read wraps in a SpecialsReader, so lookup,
 * scaling and the picture folder are all under the test's control. Numbered specials count from 1
 * and entry 0 of each vector is a filler, so a vector's size is one more than the entries read.
 */
#include "skin/lists/ListRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/CaseFolding.h"

namespace kv::skin {
namespace {

// Specials by name (case ignored), scaled by doubling, pictures below "/p/".
ListSpecials Read(const std::map<std::string, std::string>& specials) {
    SpecialsReader r;
    // The map is captured by value, so the reader keeps its own copy. A name that isn't there
    // gives an empty string, which is how the reading learns that a numbered entry is missing.
    r.value = [specials](const std::string& key) {
        for (const auto& [name, value] : specials)
            if (cp1252::EqualNoCase(name, key)) return value;
        return std::string{};
    };
    // Doubling makes scaled and unscaled numbers tell apart: width 50 must come out as 100, while
    // font index 2 must stay 2.
    r.scale = [](int32_t v) { return 2 * v; };
    r.pictureFolder = "/p/";
    return ReadListSpecials(r);
}

TEST(ListRecordsTest, ColumnsStopAtTheFirstGap) {
    const ListSpecials s = Read({{"COLUMN1", "Name"},
                                 {"COLUMNWIDTH1", "50"},
                                 {"COLUMNFONTINDEX1", "2"},
                                 {"COLUMNBGPICTURE1", "head.bmp"},
                                 {"COLUMNBGPICTUREHEIGHT1", "10"},
                                 {"COLUMNBGCOLOR1", "&H0000FF"},
                                 {"COLUMN2", "Size"},
                                 {"COLUMNWIDTH2", "wide"},
                                 {"COLUMN4", "Never"}});
    // COLUMN3 is missing, so the reading ends after COLUMN2 and COLUMN4 is never reached.
    ASSERT_EQ(s.columns.size(), 3u);  // the empty entry 0 and two columns
    const ZkListViewColumn& c = s.columns[1];
    EXPECT_EQ(c.columnTitle, "Name");
    EXPECT_EQ(c.columnWidth, 100);
    EXPECT_EQ(c.columnFontindex, 2) << "font numbers are not scaled";
    EXPECT_EQ(c.columnBGPicture, "/p/head.bmp");
    EXPECT_EQ(c.columnBGPictureHeight, 20);
    // The lowest byte of the colour is red, so &H0000FF gives 255, 0, 0.
    EXPECT_EQ(c.columnBGRed, 255);
    EXPECT_EQ(c.columnBGGreen, 0);
    EXPECT_EQ(c.columnBGBlue, 0);
    EXPECT_EQ(s.columns[2].columnWidth, 0) << "a width that does not read";
    // A column without a picture keeps an empty path, without the folder in front; icons differ,
    // as the last test shows.
    EXPECT_EQ(s.columns[2].columnBGPicture, "");
}

TEST(ListRecordsTest, FontsTakeTheirDefaultsAndTheirSwitches) {
    struct Case {
        std::map<std::string, std::string> specials;
        bool bold;
        bool italic;
        int32_t height;
        int32_t red, green, blue;
    };
    // The cases cover, in order, the defaults, the switches in mixed case with size 7 doubled to
    // 14, a colour, and a colour that does not read and stays black. &HFF8000 splits into blue FF,
    // green 80 and red 00. BOLD1 set to "1" leaves bold off, since only the word true counts.
    const Case cases[] = {
        {{{"FONTNAME1", "Arial"}}, false, false, 20, 0, 0, 0},
        {{{"FONTNAME1", "Arial"}, {"bold1", "TRUE"}, {"ITALIC1", "true"}, {"FONTSIZE1", "7"}}, true, true, 14, 0, 0, 0},
        {{{"FONTNAME1", "Arial"}, {"BOLD1", "1"}, {"FONTCOLOR1", "&HFF8000"}}, false, false, 20, 0, 0x80, 0xFF},
        {{{"FONTNAME1", "Arial"}, {"FONTCOLOR1", "&HZZ0000"}}, false, false, 20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ListSpecials s = Read(c.specials);
        ASSERT_EQ(s.fonts.size(), 2u);
        const ZkListViewFont& f = s.fonts[1];
        EXPECT_EQ(f.fontBold, c.bold);
        EXPECT_EQ(f.fontItalic, c.italic);
        EXPECT_EQ(f.FontHeight, c.height) << "size 10 scaled when none is given";
        EXPECT_EQ(f.fontRed, c.red);
        EXPECT_EQ(f.fontGreen, c.green);
        EXPECT_EQ(f.fontBlue, c.blue);
        EXPECT_EQ(f.fontWidth, 0);
    }
    // Two entries are the filler and font 1; as with columns, the first gap ends the list.
    EXPECT_EQ(Read({{"FONTNAME1", "A"}, {"FONTNAME3", "C"}}).fonts.size(), 2u) << "FONTNAME3 without FONTNAME2";
}

TEST(ListRecordsTest, HeaderSwitchesAndIcons) {
    struct Case {
        std::string value;
        bool on;
    };
    for (const Case& c : {Case{"TRUE", true}, Case{"true", true}, Case{"1", false}, Case{"", false}}) {
        const ListSpecials s = Read({{"NOHEADER", c.value}, {"STANDARDHEADER", c.value}});
        EXPECT_EQ(s.NoHeader, c.on) << c.value;
        EXPECT_EQ(s.UseStandardHeader, c.on) << c.value;
    }
    const ListSpecials s = Read({{"BGPICTURE", "tile.bmp"},
                                 {"ICONNAME1", "folder"},
                                 {"ICONPATH1", "folder.ico"},
                                 {"REG1", "dir"},
                                 {"ICONNAME2", "wave"}});
    EXPECT_EQ(s.BGPicPath, "/p/tile.bmp");
    ASSERT_EQ(s.icons.size(), 3u);
    EXPECT_EQ(s.icons[1].iconPath, "/p/folder.ico");
    EXPECT_EQ(s.icons[1].iconType, "dir");
    // ICONNAME2 alone is enough to make an entry, though it has no ICONPATH2.
    EXPECT_EQ(s.icons[2].iconPath, "/p/") << "the folder also for an empty path";
    EXPECT_TRUE(Read({}).BGPicPath.empty());
}

}  // namespace
}  // namespace kv::skin
