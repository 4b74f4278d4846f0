/*
 * Checks the parser for the settings text: how words become keys, how sections nest, and how
 * stored strings are read as numbers, flags and colours. A pair is three words (key, separator,
 * value). "#begin" puts its name in front of the keys inside it, while "#begin_" opens a child
 * section with keys of its own, reached through FindSection. Further tests hold the parser to its
 * limits on size, depth and key length, and check that Load follows the same rules for a file.
 */
#include "modules/trackview/arrange/SkinText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testing/trackview/TestFiles.h"

namespace kv::trackview {
namespace {

using Pairs = std::map<std::string, std::string>;

// Copies into a sorted map, so that a whole result can be compared at once. Keys() is called
// twice, so it has to return the same container both times for the iterators to match.
Pairs KeysOf(const CSkinText& t) { return Pairs(t.Keys().begin(), t.Keys().end()); }

struct ParseCase {
    const char* name;
    // A std::string and not a plain pointer, because one case holds a NUL in the middle and needs
    // its length of 7 given.
    std::string text;
    Pairs keys;
};

// Each case compares the complete set of keys, so a pair that should have been dropped fails the
// test just as a missing one does.
TEST(SkinText, ParsesWordsLevelsAndKeys) {
    // In the "no blanks" case the words are A=1, B, =, 2, C, =, 3. The first three give the key
    // "A=1" with the value "=", the next three give "2" with "=", and the 3 left over has no value
    // and is dropped.
    const ParseCase cases[] = {
        {"equals", "A = 1\r\n", {{"A", "1"}}},
        {"colon separator", "A : 1\r\n", {{"A", "1"}}},
        {"any separator word", "A is 1\r\n", {{"A", "1"}}},
        {"tabs and blanks", "\t A \t= \t1\r\n", {{"A", "1"}}},
        // Written without blanks the pair is one word: a key that swallows
        // the next two words.
        {"no blanks", "A=1\r\nB = 2\r\nC = 3\r\n", {{"A=1", "="}, {"2", "="}}},
        {"last wins", "A = 1\r\nA = 2\r\n", {{"A", "2"}}},
        {"nested prefixes",
         "#begin Mix\r\n#begin Track\r\nHeightPixel = 37\r\n#end\r\nSpaceLeftPixel = 5\r\n#end\r\nX = 1\r\n",
         {{"Mix_Track_HeightPixel", "37"}, {"Mix_SpaceLeftPixel", "5"}, {"X", "1"}}},
        {"empty lines", "\r\n\r\nA = 1\r\n\r\n", {{"A", "1"}}},
        {"last word without line end is dropped", "A = 1\r\nB = 2", {{"A", "1"}}},
        {"final end without line end", "#begin M\r\nA = 1\r\n#end", {{"M_A", "1"}}},
        {"root end stops the file", "A = 1\r\n#end\r\nB = 2\r\n", {{"A", "1"}}},
        {"section without end", "#begin M\r\nA = 1\r\n", {{"M_A", "1"}}},
        {"key without value", "A = 1\r\nB =\r\n", {{"A", "1"}}},
        {"begin words only whole", "#beginX = 1\r\n#end_ = 2\r\n", {{"#beginX", "1"}, {"#end_", "2"}}},
        {"nul ends a word", std::string("A\0= 1\r\n", 7), {{"A", "1"}}},
        {"lone CR", "A = 1\rB = 2\r\n", {{"A", "1"}, {"B", "2"}}},
        // Unix line ends read like CR LF ones.
        {"LF line ends", "#begin Mix\nA = 1\n#end\nB = 2\n", {{"Mix_A", "1"}, {"B", "2"}}},
        {"case kept", "a = 1\r\nA = 2\r\n", {{"A", "2"}, {"a", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinText t;
        t.Parse(c.text, "");
        EXPECT_EQ(KeysOf(t), c.keys);
    }
}

// The name of a child section takes the prefix of the "#begin" around it, but its keys do not, and
// they are not counted among the keys of the parent.
TEST(SkinText, ChildSectionsWalkAndClear) {
    CSkinText t;
    t.Parse(
        "#begin Mix\r\n#begin_ Track_Clip_Colours\r\nb = #0000FF\r\na = #FF0000\r\nc = #00FF00\r\n#end\r\nX = "
        "1\r\n#end\r\n"
        "#begin_ S\r\nk = 1\r\n#end\r\n#begin_ S\r\nk = 2\r\n#end\r\n",
        "");
    EXPECT_EQ(KeysOf(t), (Pairs{{"Mix_X", "1"}}));
    // Three sections were opened, but the two named S count as one.
    EXPECT_EQ(t.SectionCount(), 2u);
    // FindSection returns a const pointer, while walking with FirstKey and NextKey needs a
    // non-const object.
    CSkinText* colours = const_cast<CSkinText*>(t.FindSection("Mix_Track_Clip_Colours"));
    ASSERT_NE(colours, nullptr);
    std::vector<std::string> order;
    // The text holds b, a, c, and the walk gives them in sorted order.
    for (const std::string* k = colours->FirstKey(); k; k = colours->NextKey()) order.push_back(*k);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    // Asking again after the end must stay at null and not start over.
    EXPECT_EQ(colours->NextKey(), nullptr);
    // A later section of the same name replaces the earlier one.
    ASSERT_NE(t.FindSection("S"), nullptr);
    EXPECT_EQ(t.FindSection("S")->GetString("k"), "2");
    EXPECT_EQ(t.FindSection("s"), nullptr);

    t.Clear();
    EXPECT_EQ(t.KeyCount(), 0u);
    EXPECT_EQ(t.FindSection("S"), nullptr);
    EXPECT_EQ(t.FirstKey(), nullptr);
}

// Both ways of nesting must stop at the limit. Parse then reports false but keeps what it read
// before, so A is there and B, which follows the 10000 openings, is not.
TEST(SkinText, DeepNestingStopsAtTheDepthLimit) {
    for (const char* begin : {"#begin_ x\r\n", "#begin x\r\n"}) {
        SCOPED_TRACE(begin);
        std::string text = "A = 1\r\n";
        for (int i = 0; i < 10000; ++i) text += begin;
        text += "B = 2\r\n";
        CSkinText t;
        EXPECT_FALSE(t.Parse(text, ""));
        EXPECT_EQ(t.GetString("A"), "1");
        int depth = 0;
        for (const CSkinText* s = t.FindSection("x"); s; s = s->FindSection("x")) ++depth;
        // The root takes up one level itself, which leaves kMaxDepth - 1 nested sections. "#begin"
        // only lengthens the prefix and makes no section, so its depth is 0.
        EXPECT_EQ(depth, std::string(begin) == "#begin_ x\r\n" ? int(CSkinText::kMaxDepth) - 1 : 0);
        EXPECT_EQ(t.KeyCount(), 1u) << "nothing below the level too deep";
    }
}

// Texts that cost far more than their size before: the limits keep each
// to a few times its bytes.
TEST(SkinText, HostileTextsAreBoundedBySizeDepthAndKeyLength) {
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
        size_t keys;
    };
    std::string nestedThenKeys;
    // One opening fewer than kMaxDepth, so the depth limit is not what stops this text. Each
    // opening adds 41 bytes to the prefix (40 letters and the underscore), until every key inside
    // is beyond the length limit and is left out.
    for (size_t i = 0; i + 1 < CSkinText::kMaxDepth; ++i) nestedThenKeys += "#begin " + std::string(40, 'n') + "\r\n";
    for (int i = 0; i < 1000; ++i) nestedThenKeys += "k" + std::to_string(i) + " = v\r\n";
    // Too large a text fails as a whole, but a key that is too long is only skipped: B after it is
    // still stored and Parse returns true. A key of exactly kMaxKeyBytes is accepted.
    const Case cases[] = {
        {"beyond the size limit", std::string(CSkinText::kMaxTextBytes + 1, ' '), false, 0},
        {"key beyond the length limit", std::string(CSkinText::kMaxKeyBytes + 1, 'k') + " = 1\r\nB = 2\r\n", true, 1},
        {"long prefixes make long keys", nestedThenKeys, true, 0},
        {"key at the length limit", std::string(CSkinText::kMaxKeyBytes, 'k') + " = 1\r\n", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSkinText t;
        EXPECT_EQ(t.Parse(c.text, ""), c.parsed);
        EXPECT_EQ(t.KeyCount(), c.keys);
    }
}

struct ValueCase {
    const char* value;
    CSkinText::ValueType type;
    bool changes;   // out takes a new value
    int32_t asInt;  // for Int, colours and Flag (0/1)
    float asFloat;
};

// GetValue returns true whenever the key exists, even if its text cannot be converted. In that
// case the output keeps its old value, which is what the rows with changes set to false check.
TEST(SkinText, TypedConversions) {
    using T = CSkinText::ValueType;
    // Numbers are read from the front and what follows is ignored, so "-7x" gives -7, but a value
    // too large for 32 bits is refused. In a triple the missing parts are 0, so "255" becomes
    // 0xFF0000.
    const ValueCase cases[] = {
        {"1.5", T::Float, true, 0, 1.5f},
        {"-2", T::Float, true, 0, -2.0f},
        {"+0.25", T::Float, true, 0, 0.25f},
        {"3.5abc", T::Float, true, 0, 3.5f},
        {"abc", T::Float, false, 0, 0},
        {"", T::Float, false, 0, 0},
        {"42", T::Int, true, 42, 0},
        {"-7x", T::Int, true, -7, 0},
        {"99999999999", T::Int, false, 0, 0},
        {"x", T::Int, false, 0, 0},
        {"true", T::Flag, true, 1, 0},
        {"True", T::Flag, true, 0, 0},
        {"1", T::Flag, true, 0, 0},
        {"255,128,1", T::RgbTriple, true, 0xFF8001, 0},
        {"255", T::RgbTriple, true, 0xFF0000, 0},
        {"#FF8001", T::HexColour, true, 0xFF8001, 0},
        {"0xff8001", T::HexColour, true, 0xFF8001, 0},
        {"#0xAB", T::HexColour, true, 0xAB, 0},
        {"FF8001", T::HexColour, false, 0, 0},
        {"0XFF8001", T::HexColour, false, 0, 0},
        {"#", T::HexColour, false, 0, 0},
        {"#1FFFFFFFF", T::HexColour, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CSkinText t;
        // The blank after the separator matters for the empty value: "K = " followed by the line
        // end stores K with an empty string, whereas "B =" with the line end right behind it
        // stores nothing.
        t.Parse(std::string("K = ") + c.value + "\r\n", "");
        // Starting values that no row expects, so an output left alone can be told from one set to
        // 0.
        const int32_t sentinelInt = 0x5A5A5A;
        const float sentinelFloat = 123.0f;
        switch (c.type) {
            case T::Float: {
                float v = sentinelFloat;
                EXPECT_TRUE(t.GetValue("K", &v, c.type));
                EXPECT_EQ(v, c.changes ? c.asFloat : sentinelFloat);
                break;
            }
            case T::Flag: {
                // Starts as true because a flag is written for any text: "True" and "1" must turn
                // it to false.
                bool v = true;
                EXPECT_TRUE(t.GetValue("K", &v, c.type));
                EXPECT_EQ(v, c.asInt == 1);
                break;
            }
            default: {
                int32_t v = sentinelInt;
                EXPECT_TRUE(t.GetValue("K", &v, c.type));
                EXPECT_EQ(v, c.changes ? c.asInt : sentinelInt);
                break;
            }
        }
    }
}

TEST(SkinText, MissingKeysAndTypedReads) {
    CSkinText t;
    t.Parse("F = 2.5\r\nB = true\r\nS = a\\b.bmp\r\nC = #00FF00\r\nN = none\r\n", "");
    EXPECT_EQ(t.GetFloat("F"), 2.5f);
    EXPECT_TRUE(t.GetBool("B"));
    EXPECT_EQ(t.GetString("S"), "a\\b.bmp");
    EXPECT_EQ(t.GetColour("C"), 0x00FF00);
    // N exists but holds no number, and reads as 0 just like a missing key. Only the result of
    // GetValue tells the two apart.
    EXPECT_EQ(t.GetFloat("N"), 0.0f);
    EXPECT_EQ(t.GetColour("N"), 0);
    EXPECT_EQ(t.GetFloat("f"), 0.0f);  // keys are case-sensitive
    EXPECT_FALSE(t.GetBool("missing"));
    EXPECT_EQ(t.GetString("missing"), "");
    EXPECT_EQ(t.GetColour("missing"), 0);
    float out = 9;
    EXPECT_FALSE(t.GetValue("missing", &out, CSkinText::ValueType::Float));
    EXPECT_EQ(out, 9.0f);
    // The key exists here, so the false comes from the null output pointer.
    EXPECT_FALSE(t.GetValue("F", nullptr, CSkinText::ValueType::Float));
}

TEST(SkinText, LoadFromFile) {
    kv::test::TempFolder dir{"trackfw"};
    CSkinText t;
    EXPECT_FALSE(t.Load(dir.File("missing.txt"), ""));
    EXPECT_EQ(t.KeyCount(), 0u);
    // A folder where the text should be is no text (reading it as one throws).
    EXPECT_FALSE(t.Load(dir.File(""), ""));
    EXPECT_EQ(t.KeyCount(), 0u);
    // A text beyond the limit is refused whole.
    const auto big = test::WriteFileIn(dir, "big.txt", test::Bytes(std::string(CSkinText::kMaxTextBytes + 1, ' ')));
    EXPECT_FALSE(t.Load(big, ""));
    const auto path = test::WriteFileIn(dir, "c.txt", test::Bytes("A = 1\r\n#begin_ S\r\nk = v\r\n#end\r\n"));
    // The prefix goes in front of root keys and section names, but not in front of the keys inside
    // a section, so k stays k.
    ASSERT_TRUE(t.Load(path, "P_"));
    EXPECT_EQ(KeysOf(t), (Pairs{{"P_A", "1"}}));
    ASSERT_NE(t.FindSection("P_S"), nullptr);
    EXPECT_EQ(t.FindSection("P_S")->GetString("k"), "v");
}

}  // namespace
}  // namespace kv::trackview
