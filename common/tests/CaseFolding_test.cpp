/*
 * Checks two rules for ignoring case, one for Windows-1252 and one for ASCII alone, against tables
 * of names and against all 256 byte values. Each pair goes through the equality, ordering and
 * folding functions together, so that they can't drift apart. The remaining tests cover prefixes,
 * endings, contained text and the sort order.
 */
#include "common/CaseFolding.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kv {
namespace {

// Pairs that one rule or the other counts as the same name. Bytes are
// Windows-1252: 0xC4/0xE4 A/a umlaut, 0xD6/0xF6 O/o umlaut, 0xDC/0xFC U/u
// umlaut, 0xDF sharp s, 0x8A/0x9A S/s caron, 0x9F/0xFF Y/y diaeresis,
// 0xD7/0xF7 multiplication and division signs.
struct FoldCase {
    const char* label;
    std::string_view a, b;
    // The expected answers differ where a letter lies above 0x7F: only the Windows-1252 rule folds
    // those.
    bool sameCp1252, sameAscii;
};

// Some literals are split after \xDF because a hex escape takes in every hex digit that follows:
// "\xDFe" would be read as one number.
const FoldCase kFoldCases[] = {
    {"ASCII letters", "Drums_01.WAV", "drums_01.wav", true, true},
    {"umlauts", "\xC4pfel \xD6l \xDC", "\xE4pfel \xF6l \xFC", true, false},
    {"umlaut against its base letter", "\xE4", "a", false, false},
    {"sharp s folds only to itself",
     "Stra\xDF"
     "e",
     "STRA\xDF"
     "E",
     true, true},
    {"sharp s is no double s",
     "Stra\xDF"
     "e",
     "Strasse", false, false},
    {"S caron in the 0x80 row", "\x8A", "\x9A", true, false},
    {"Y diaeresis across rows", "\x9F", "\xFF", true, false},
    {"multiplication and division signs stay apart", "\xD7", "\xF7", false, false},
    {"bytes that are no letters", "\x80\x81\xA0\xBF", "\x80\x81\xA0\xBF", true, true},
    {"euro sign is no letter", "\x80", "\xA0", false, false},
    {"at sign and backquote are no letters", "@`", "`@", false, false},
    {"different lengths", "ab", "abc", false, false},
};

TEST(CaseFolding, RulesTellTheSameNamesApart) {
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(cp1252::EqualNoCase(c.a, c.b), c.sameCp1252);
        // Asked in both orders, since equality must not depend on which name comes first.
        EXPECT_EQ(cp1252::EqualNoCase(c.b, c.a), c.sameCp1252);
        EXPECT_EQ(cp1252::CompareNoCase(c.a, c.b) == 0, c.sameCp1252);
        EXPECT_EQ(cp1252::LowerCase(c.a) == cp1252::LowerCase(c.b), c.sameCp1252);
        EXPECT_EQ(ascii::EqualNoCase(c.a, c.b), c.sameAscii);
        EXPECT_EQ(ascii::LowerCase(c.a) == ascii::LowerCase(c.b), c.sameAscii);
        EXPECT_EQ(ascii::UpperCase(c.a) == ascii::UpperCase(c.b), c.sameAscii);
    }
}

TEST(CaseFolding, EveryByteKeepsItsClassBothWays) {
    for (int i = 0; i < 256; ++i) {
        // Where char is signed, values from 128 up turn negative here, so the folding functions
        // are tried with negative input too.
        const char c = static_cast<char>(i);
        SCOPED_TRACE(i);
        // Holds for bytes without a partner as well: 0xC4 goes to 0xE4 on both sides, while a
        // digit stays itself.
        EXPECT_EQ(cp1252::Lower(cp1252::Upper(c)), cp1252::Lower(c));
        EXPECT_EQ(cp1252::Upper(cp1252::Lower(c)), cp1252::Upper(c));
        if (i >= 0x80) {
            EXPECT_EQ(ascii::Lower(c), c);
            EXPECT_EQ(ascii::Upper(c), c);
        }
    }
}

struct EndingCase {
    std::string_view name, ending;
    bool ends;
};

TEST(CaseFolding, ExtensionsInAnyMixOfCase) {
    const EndingCase cases[] = {
        {"loop.wav", ".wav", true},   {"LOOP.WAV", ".wav", true},        {"Loop.WaV", ".WAV", true},
        {"song.Mix", ".mix", true},   {"track.mp3", ".MP3", true},       {"wav", ".wav", false},
        {"loop.wave", ".wav", false}, {"loop.w\xC4v", ".w\xE4v", false}, {"", "", true},
    };
    // A name shorter than the ending does not match, and an empty ending matches an empty name.
    // The umlaut pair fails because this is the ASCII rule.
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + std::string(c.ending));
        EXPECT_EQ(ascii::EndsWithNoCase(c.name, c.ending), c.ends);
    }
    EXPECT_TRUE(ascii::StartsWithNoCase("HTTP://host/a.wav", "http://"));
    EXPECT_FALSE(ascii::StartsWithNoCase("ht", "http://"));
    EXPECT_TRUE(ascii::ContainsNoCase("trk_MX_Solo_3", "mx_solo"));
}

// The case of the folding shows in the order: "C" (0x43) sorts before "_" (0x5F), but "c" (0x63)
// would sort after it.
TEST(CaseFolding, SortOrderFollowsTheCapitals) {
    // Folding to capitals puts "_" (0x5F) after every letter, and a shorter
    // text before a longer one that starts the same.
    EXPECT_LT(cp1252::CompareNoCase("abc", "ab_"), 0);
    EXPECT_LT(cp1252::CompareNoCase("ab", "AB1"), 0);
    // The small a umlaut folds to 0xC4, which is above "Z" (0x5A) only when bytes are compared as
    // unsigned.
    EXPECT_GT(cp1252::CompareNoCase("\xE4", "Z"), 0);
    EXPECT_TRUE(cp1252::ContainsNoCase("Pad(l)$\xC4", "(L)$\xE4"));
}

}  // namespace
}  // namespace kv
