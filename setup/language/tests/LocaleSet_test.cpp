/*
 * Checks the parsing of localeset's text and the grid built from it, with all input held in
 * memory. The tests parse first, then call PlaceCells and only then look at rectangles or hits,
 * because the rectangles are zero until that call. Other cases separate a corrupt text, which
 * gives no set, from odd input that is passed over.
 */
#include "setup/language/LocaleSet.h"

#include <gtest/gtest.h>

namespace kv::setup {
namespace {

// A 3 x 2 grid of 40 x 30 flags, gaps 10 and 5, from (20, 100).
constexpr const char* kGrid =
    "#FORMWIDTH#\n400\n#formheight#\n300\n#WINDOWTITLE#\nChoose\n#BACKGROUND#\nback.bmp\n"
    "#STARTPOSITION_X#\n20\n#STARTPOSITION_Y#\n100\n#DISTANCE_X#\n10\n#DISTANCE_Y#\n5\n"
    "#FLAGSIZE_X#\n40\n#FLAGSIZE_Y#\n30\n#COLOUMS#\n3\n#ROWS#\n2\n#FLAGS&LANGUAGES#\n"
    "en\nuk.bmp\nde\nde.bmp\nfr\nfr.bmp\nit\nit.bmp\nes\n\nnl\nnl.bmp\n #PICTURE#\nignored\n#PICTURE#\npic.bmp\n";

TEST(LocaleSet, ReadsKeysWithoutRegardToCaseAndPlacesTheGrid) {
    std::optional<LocaleSet> set = ParseLocaleSet(kGrid);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->formWidth, 400);
    EXPECT_EQ(set->formHeight, 300);
    EXPECT_EQ(set->windowTitle, "Choose");
    // A key with a blank before it is no key; reading goes on after the grid.
    EXPECT_EQ(set->picture, "pic.bmp");
    set->PlaceCells();
    // x1 = 20 + 2 * (40 + 10) = 120 and y1 = 100 + 1 * (30 + 5) = 135; the flag size of 40 x 30
    // then gives 160 and 165.
    const FlagCell* cell = set->Cell(2, 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->language, "nl");
    EXPECT_EQ((std::array<int32_t, 4>{cell->x1, cell->x2, cell->y1, cell->y2}),
              (std::array<int32_t, 4>{120, 160, 135, 165}));
}

TEST(LocaleSet, HitTestIsStrictAndSkipsCellsWithoutAFlag) {
    std::optional<LocaleSet> set = ParseLocaleSet(kGrid);
    ASSERT_TRUE(set);
    set->PlaceCells();
    struct Case {
        int32_t x, y;
        const char* language;  // nullptr: no hit
    };
    // The en flag spans x 20 to 60 and y 100 to 130, so (21, 101) and (59, 129) are its outermost
    // hits and points on an edge miss. The text lists the flags row by row, which puts es, with
    // its empty picture line, at column 1, row 1.
    for (const Case& c : {Case{21, 101, "en"}, Case{20, 110, nullptr}, Case{30, 100, nullptr}, Case{59, 129, "en"},
                          Case{60, 110, nullptr}, Case{130, 150, "nl"},
                          // Column 1, row 1 has no flag.
                          Case{90, 150, nullptr}, Case{5, 5, nullptr}}) {
        const FlagCell* hit = set->HitCell(c.x, c.y);
        if (c.language) {
            ASSERT_TRUE(hit) << c.x << "," << c.y;
            EXPECT_EQ(hit->language, c.language);
        } else {
            EXPECT_EQ(hit, nullptr) << c.x << "," << c.y;
        }
    }
    // Overlapping flags: the last in the order counts.
    set->distanceX = -30;
    // The rectangles do not follow a changed setting by themselves. The step is now 40 - 30 = 10,
    // so the columns begin at 20, 30 and 40, and x = 35 lies in the first two only.
    set->PlaceCells();
    EXPECT_EQ(set->HitCell(35, 110)->language, "de");
}

TEST(LocaleSet, CorruptFiles) {
    struct Case {
        const char* text;
        bool corrupt;
    };
    // A value that is not a number is passed over, and an unknown key takes no value, so the "#x"
    // after it is not a value line; after "#WINDOWTITLE#" the same line makes the file corrupt.
    for (const Case& c :
         {Case{"#ROWS#\n#COLOUMS#\n2\n", true}, Case{"#FORMWIDTH#\n", true}, Case{"#WINDOWTITLE#\n#x\n", true},
          Case{"#FORMWIDTH#\nwide\n", false}, Case{"text\n#unknown#\n#x\n", false}, Case{"", false},
          Case{"#COLOUMS#\n-3\n#ROWS#\n2\n#FLAGS&LANGUAGES#\n", true},
          Case{"#COLOUMS#\n30000\n#ROWS#\n30000\n#FLAGS&LANGUAGES#\n", true}}) {
        EXPECT_EQ(!ParseLocaleSet(c.text).has_value(), c.corrupt) << c.text;
    }
    // A number that is no number leaves the setting as it was.
    EXPECT_EQ(ParseLocaleSet("#FORMWIDTH#\n10\n#FORMWIDTH#\nwide\n")->formWidth, 10);
}

// Unlike a key without its value, a missing flag line at the end does not make the file corrupt.
TEST(LocaleSet, ACellCutOffAfterItsLanguageHasNoFlag) {
    std::optional<LocaleSet> set = ParseLocaleSet("#COLOUMS#\n2\n#ROWS#\n1\n#FLAGS&LANGUAGES#\nen\nuk.bmp\nde");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Cell(1, 0)->language, "de");
    EXPECT_EQ(set->Cell(1, 0)->flag, "");
}

}  // namespace
}  // namespace kv::setup
