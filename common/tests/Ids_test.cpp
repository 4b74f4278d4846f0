/*
 * Guards the table of named identifiers and the ordering of KVGUID. The table is compared row by
 * row with a checked-in text file, then tested for duplicates and for look-up in both directions.
 * The order cases pin the signed comparison, word by word, behind <=>.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/KvIds.h"

namespace {
std::string Hex(const unsigned char* bytes, int n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        // The high half of the byte comes first, so 0x1F gives "1f".
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}
}  // namespace

// Every stored name and value, with its little-endian file form, against the
// checked-in table: mix files depend on these never changing.
TEST(IdentifierTable, MatchesGoldenTable) {
    std::ifstream in(KV_COMMON_TEST_DATA "/ids.golden");
    ASSERT_TRUE(in.good());
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) golden.push_back(line);

    const auto table = KvNamedGuids();
    // An identifier added or removed means changing this count, the two in the uniqueness test and
    // the golden file together.
    ASSERT_EQ(table.size(), 186u);
    ASSERT_EQ(golden.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        unsigned char bytes[16];
        table[i].value.ToBytes(bytes);
        // Four groups of eight digits, three dashes and the terminator need 36 characters.
        char words[40];
        std::snprintf(words, sizeof words, "%08X-%08X-%08X-%08X", table[i].value.words[0], table[i].value.words[1],
                      table[i].value.words[2], table[i].value.words[3]);
        // The words are printed as numbers and the bytes in file order, so a word shown as
        // 12345678 appears among the bytes as 78563412.
        EXPECT_EQ(std::string(table[i].name) + "|" + words + "|" + Hex(bytes, 16), golden[i]) << "row " << i;
        EXPECT_EQ(KVGUID::FromBytes(bytes), table[i].value);
    }
}

TEST(IdentifierTable, NamesAndValuesAreUnique) {
    std::set<std::string_view> names;
    std::set<KVGUID> values;
    for (const auto& e : KvNamedGuids()) {
        names.insert(e.name);
        values.insert(e.value);
    }
    EXPECT_EQ(names.size(), 186u);
    EXPECT_EQ(values.size(), 186u);
}

TEST(IdentifierTable, LookupByNameAndValue) {
    EXPECT_EQ(KvGuidByName("Animator Module"), KvId::AnimatorModule);
    EXPECT_EQ(KvGuidByName("3DSClip"), KvId::_3DSClip);
    // An unknown name gives an empty optional, while an unknown value below gives a null pointer.
    EXPECT_FALSE(KvGuidByName("NoSuchName").has_value());
    EXPECT_STREQ(KvGuidName(KvId::AudioEngine), "AudioEngine");
    EXPECT_EQ(KvGuidName(KVGUID{{1, 2, 3, 4}}), nullptr);
}

struct OrderCase {
    KVGUID a, b;
    int expected;  // sign of a <=> b
};

TEST(IdentifierOrder, SignedWordByWord) {
    const OrderCase cases[] = {
        {{{0x80000000u, 0, 0, 0}}, {{0x00000001u, 0, 0, 0}}, -1},  // word 0 compared signed
        {{{0, 0, 0, 0xFFFFFFFFu}}, {{0, 0, 0, 0}}, -1},            // only word 3 differs
        {{{0, 0, 0, 5}}, {{0, 0, 0, 4}}, 1},
        {{{1, 0x80000000u, 0, 0}}, {{1, 0x7FFFFFFFu, 0, 0}}, -1},
        {{{7, 7, 7, 7}}, {{7, 7, 7, 7}}, 0},
        {{{0, 1, 0, 0}}, {{0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}}, 1},  // an earlier word decides
    };
    for (const auto& c : cases) {
        const auto order = c.a <=> c.b;
        // The result of <=> can be compared with literal 0 but is no int, so it is turned into -1,
        // 0 or 1.
        const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.expected);
        EXPECT_EQ(c.a == c.b, c.expected == 0);
    }
}
