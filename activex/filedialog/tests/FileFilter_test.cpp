/*
 * Checks how a filter string becomes a list of types and how a type's patterns decide whether a
 * file name is shown.
 */
#include "activex/filedialog/FileFilter.h"

#include <gtest/gtest.h>

namespace kv::filedialog {
namespace {

TEST(FileFilter, ParsesPairsUpToTheDoubleBar) {
    // The double bar ends the list, so the third pair is dropped. The blank after the semicolon is
    // cut, while the case of *.MP3 is kept.
    const auto types = ParseFilter("Songs (*.kvs)|*.kvs|Audio|*.wav; *.MP3||Ignored|*.x||");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].description, "Songs (*.kvs)");
    EXPECT_EQ(types[0].patterns, (std::vector<std::string>{"*.kvs"}));
    EXPECT_EQ(types[1].patterns, (std::vector<std::string>{"*.wav", "*.MP3"}));
}

TEST(FileFilter, EmptyOrBrokenFiltersShowEverything) {
    for (const char* f : {"", "||", "Only a description", "Desc||"}) {
        SCOPED_TRACE(f);
        // All four strings lack a pattern, so one type that matches everything takes their place.
        const auto types = ParseFilter(f);
        ASSERT_EQ(types.size(), 1u);
        EXPECT_TRUE(MatchesType(types[0], "anything.at.all"));
    }
}

TEST(FileFilter, MatchesWithoutCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The pattern *.* also fits names without a dot, as README shows.
    const Case cases[] = {
        {"*.wav", "LOOP.WAV", true}, {"*.WAV", "loop.wav", true}, {"*.wav", "loop.wave", false},
        {"*.*", "README", true},     {"*", "x.y", true},          {"take?.wav", "Take1.wav", true},
        {"*.wav", ".wav", false},  // dot files are not matched by a leading star
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
        EXPECT_EQ(MatchesType(FileType{"", {c.pattern}}, c.name), c.match);
    }
}

}  // namespace
}  // namespace kv::filedialog
