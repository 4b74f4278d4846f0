/*
 * Checks the wildcard matcher with a table of texts and patterns, covering "*", "?", "#" and
 * bracketed lists. Each row is compared with its expected answer and a mismatch prints the pair.
 */
#include "activex/explorer/Like.h"

#include <gtest/gtest.h>

namespace kv::explorer {
namespace {

struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

TEST(Like, MatchesTheWholeTextByThePatternsRules) {
    const LikeCase cases[] = {
        {"loop.wav", "*.wav", true},
        {"loop.wav", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"loop.wav.txt", "*.wav", false},
        {"loop.wav", "*.WAV", false},  // case by case: capitals match no lower-cased name
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"take7.wav", "take#.wav", true},
        {"takex.wav", "take#.wav", false},
        {"b.wav", "[a-c].wav", true},
        {"d.wav", "[a-c].wav", false},
        {"x1", "[!x]1", false},
        {"y1", "[!x]1", true},
        {"-", "[a-]", true},  // a dash at the end stands for itself
        {"a*b", "a[*]b", true},
        {"abc", "a[bc", false},  // an unclosed list matches nothing
        {"aXbXc", "a*b*c", true},
        {"abcbd", "a*bd", true},
        {"abcbe", "a*bd", false},
        {"mississippi", "*sip*", true},
        {"x", "**x**", true},
    };
    // The repeated-letter rows need "*" to try again further on: in "abcbd" against "a*bd" the
    // first b is followed by c, so the star has to take "bc" before "bd" fits.
    for (const LikeCase& c : cases) {
        EXPECT_EQ(Like(c.text, c.pattern), c.matches) << '"' << c.text << "\" Like \"" << c.pattern << '"';
    }
}

}  // namespace
}  // namespace kv::explorer
