#include "effects/effectbay/PatternFile.h"

#include <gtest/gtest.h>

#include <sstream>

#include "effects/dsp/Reverb.h"

using namespace kv::rack;
using kv::dsp::DefaultReverbTables;
using kv::dsp::ReverbTables;

namespace {

std::string DefaultText() {
    std::ostringstream out;
    kv::dsp::WriteReverbPattern(out, DefaultReverbTables());
    return out.str();
}

bool Read(const std::string& text, ReverbTables& t) {
    std::istringstream in(text);
    return ReadPattern(in, t);
}

}  // namespace

TEST(PatternFile, TheDefaultTablesRoundTrip) {
    ReverbTables t;
    ASSERT_TRUE(Read(DefaultText(), t));
    const ReverbTables& d = DefaultReverbTables();
    EXPECT_EQ(t.primes, d.primes);
    EXPECT_EQ(t.matrices, d.matrices);
    ASSERT_EQ(t.rooms.size(), d.rooms.size());
    for (std::size_t i = 0; i < t.rooms.size(); ++i) {
        EXPECT_EQ(t.rooms[i].name, d.rooms[i].name);
        ASSERT_EQ(t.rooms[i].walls.size(), d.rooms[i].walls.size());
        for (std::size_t w = 0; w < t.rooms[i].walls.size(); ++w) {
            EXPECT_EQ(t.rooms[i].walls[w].d, d.rooms[i].walls[w].d);
            EXPECT_EQ(t.rooms[i].walls[w].reflectivity, d.rooms[i].walls[w].reflectivity);
        }
    }
    EXPECT_TRUE(PatternUsable(t));
}

TEST(PatternFile, PrimesFormASetAndLineBreaksCarryNoMeaning) {
    ReverbTables t;
    ASSERT_TRUE(Read("5 7 3 7 2 3\n1 2 0.6 0.8 -0.8 0.6 box 2 1 0 0 1 1\n-1 0 0 1 1", t));
    EXPECT_EQ(t.primes, (std::vector<std::int32_t>{2, 3, 7}));
    ASSERT_EQ(t.matrices.size(), 1u);
    EXPECT_FLOAT_EQ(t.matrices[0][1][0], -0.8f);
    ASSERT_EQ(t.rooms.size(), 1u);
    EXPECT_EQ(t.rooms[0].name, "box");
    EXPECT_EQ(t.rooms[0].walls[1].nx, -1.0);
}

TEST(PatternFile, ATrailingWordMakesARoomWithoutWalls) {
    ReverbTables t;
    ASSERT_TRUE(Read(DefaultText() + "\nlonely\n", t));
    ASSERT_EQ(t.rooms.size(), 5u);
    EXPECT_EQ(t.rooms[4].name, "lonely");
    EXPECT_TRUE(t.rooms[4].walls.empty());
    // The colour presets use room 3, which is still the nine-wall room.
    EXPECT_TRUE(PatternUsable(t));
}

TEST(PatternFile, RefusesWhatWouldSizeBuffersFromNonsense) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"huge prime count", "2000000000 2 3"},
        {"negative prime count", "-5"},
        {"prime zero", "3 2 0 5 1 2 1 0 0 1 r 2 1 0 0 1 1 -1 0 0 1 1"},
        {"huge prime", "2 2 99999999 0"},
        {"missing primes read as 0", "4 2 3"},
        {"matrix of the wrong size", "2 2 3 1 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"},
        {"huge matrix count", "2 2 3 100000"},
        {"huge wall count", "2 2 3 1 2 1 0 0 1 r 100000000"},
    };
    for (const Case& c : cases) {
        ReverbTables t;
        EXPECT_FALSE(Read(c.text, t)) << c.name;
    }
}

TEST(PatternFile, UsableOnlyWithRoomsMatricesAndPrimesForTheNetwork) {
    struct Case {
        const char* name;
        std::string text;
        bool usable;
    };
    const std::string primes12 = "12 2 3 5 7 11 13 17 19 23 29 31 37 ";
    const std::string oneMatrix = "1 2 1 0 0 1 ";
    const std::string room2 = "r 2 1 0 0 1 1 -1 0 0 1 1 ";
    const Case cases[] = {
        {"empty file", "", false},
        {"no room", primes12 + oneMatrix, false},
        {"no matrix", primes12 + "0 " + room2, false},
        {"two primes for two lines", "2 2 3 " + oneMatrix + room2, true},
        {"one prime for two lines", "1 2 " + oneMatrix + room2, false},
        {"one-wall room in use", primes12 + oneMatrix + "r 1 1 0 0 1 1", false},
        {"rooms 0 and 3 have two walls", primes12 + oneMatrix + room2 + room2 + "x 0 " + room2, true},
        {"room 3 past the end: the last room, without walls", primes12 + oneMatrix + room2 + "x 0", false},
    };
    for (const Case& c : cases) {
        ReverbTables t;
        const bool read = Read(c.text, t);
        EXPECT_EQ(read && PatternUsable(t), c.usable) << c.name;
    }
}

TEST(PatternFile, AFailedStreamIsRefused) {
    std::istringstream in("12 2 3");
    in.setstate(std::ios::failbit);
    ReverbTables t;
    EXPECT_FALSE(ReadPattern(in, t));
}
