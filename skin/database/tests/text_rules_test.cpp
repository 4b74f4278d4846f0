/*
 * Pins the small text rules the skin readers rely on: number parsing, coordinate scaling, colour
 * strings, backslash paths and name lookup. Most tests feed literal inputs to one function and
 * compare the exact result, including the values returned for unusable input.
 */
#include "kv/skin/text_rules.h"

#include <gtest/gtest.h>

#include "common/CaseFolding.h"
#include "kv/skin/database.h"

namespace kv::skin {

// A fraction of exactly one half goes to the even neighbour, so 12.5 gives 12 and 13.5 gives 14.
// Exponents, trailing letters, a lone sign and values beyond 32 bits give no value, written as {}
// in the table.
TEST(TextRules, NumberRuleRoundsHalvesToEven) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"12", 12},          {"12.5", 12},
        {"13.5", 14},        {"-2.5", -2},
        {"-3.5", -4},        {"0.5", 0},
        {"0.51", 1},         {"2.4999", 2},
        {" 7 ", 7},          {"+8", 8},
        {"1.", 1},           {".5", 0},
        {"abc", {}},         {"", {}},
        {"12abc", {}},       {"-", {}},
        {"1e3", {}},         {"2147483647", INT32_MAX},
        {"2147483648", {}},  {"-2147483648", INT32_MIN},
        {"-2147483649", {}}, {"99999999999999999999", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSkinNumber(c.text), c.value) << c.text;
}

// (v x f + 18) \ 40, truncating toward zero, through CalcCoordinate.
TEST(TextRules, CoordinateScaling) {
    const struct {
        int32_t value, width, result;
    } cases[] = {
        {100, 1024, 80}, {1, 640, 0},        {1, 800, 1},    {-1, 1280, 0},        {7, 1280, 7},
        {-5, 1280, -4},  {3, 640, 1},        {5, 640, 2},    {-10, 1024, -7},      {2, 1024, 2},
        {10, 1024, 8},   {1280, 1600, 1600}, {100, 1000, 0}, {INT32_MAX, 1280, 0},
    };
    ZkDataBaseMaster db;
    for (const auto& c : cases) EXPECT_EQ(db.CalcCoordinate(c.value, c.width), c.result) << c.value << "@" << c.width;
    // ScaleCoordinate takes the factor instead of the width and reports overflow as no value,
    // where CalcCoordinate returns 0.
    EXPECT_EQ(ScaleCoordinate(INT32_MAX, 40), std::nullopt);
    EXPECT_EQ(ScaleCoordinate(100, 32), 80);
}

TEST(TextRules, Colours) {
    // Short values are padded to six digits; longer ones are kept whole.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"&HFFFFE1", "&HFFFFE1"}, {"0x00FF00", "&H00FF00"}, {"&H5", "&H000005"},       {"0x5", "&H000005"},
                 {"", "&H000000"},         {"FFFFE1", "&HFFFFE1"},   {"&h1234567", "&H1234567"}};
    for (const auto& c : cases) EXPECT_EQ(RgbHexen(c.in), c.out) << c.in;
}

TEST(TextRules, BackslashPaths) {
    EXPECT_EQ(AddPaths("C:\\a", "\\b.xml"), "C:\\a\\b.xml");
    EXPECT_EQ(AddPaths("a\\", "b"), "a\\b");
    EXPECT_EQ(AddPaths("", "b"), "\\b");
    EXPECT_EQ(NormalizePath("pics"), "pics\\");
    EXPECT_EQ(NormalizePath("a\\b\\..\\c"), "a\\c\\");
    EXPECT_EQ(NormalizePath("a\\b\\..\\..\\c\\"), "\\c\\");
    EXPECT_EQ(InsertGraphicsFolder("a\\b.bmp", "grafike\\"), "a\\grafike\\b.bmp");
    EXPECT_EQ(InsertGraphicsFolder("b.bmp", "grafike\\"), "grafike\\b.bmp");
    EXPECT_EQ(LeadingBackslashUnlessTrailing("x.txt"), "\\x.txt");
    EXPECT_EQ(LeadingBackslashUnlessTrailing("dir\\"), "dir\\");
    EXPECT_EQ(LeadingBackslashUnlessTrailing(""), "\\");
    // Positions count from one and case is ignored, which leaves 0 free to mean not found.
    EXPECT_EQ(FindLast("a\\B\\c", "b"), 3);
    EXPECT_EQ(FindLast("abc", "x"), 0);
}

TEST(TextRules, NamesCompareWithoutCaseAndTheFirstWins) {
    NameCollection c;
    EXPECT_TRUE(c.Add("MA_PLAY", 1));
    // A duplicate is refused and the first index stays, as the next lookup shows.
    EXPECT_FALSE(c.Add("ma_play", 2));
    EXPECT_EQ(c.Find("Ma_Play"), 1);
    EXPECT_TRUE(c.Add("\xC9t\xE9", 3));  // Windows-1252 letters fold too
    EXPECT_EQ(c.Find("\xE9T\xC9"), 3);
    EXPECT_FALSE(c.Find("other"));
    EXPECT_TRUE(cp1252::ContainsNoCase("DEFAULT/BUTTON", "default"));
}

}  // namespace kv::skin
