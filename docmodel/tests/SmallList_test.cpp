/*
 * Checks SmallList and SmallMap by running the same operations on a standard container and
 * comparing contents after the steps. Filled builds a list of known pairs and Listed copies a list
 * into a vector, so comparisons are made between plain vectors. The sizes and key orders are small
 * on purpose: they cross from inline storage to beyond it.
 */
#include "docmodel/SmallList.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "docmodel/SmallMap.h"

namespace {

using Slots = SmallList<std::pair<int, int>>;
using Pairs = std::vector<std::pair<int, int>>;

std::vector<std::pair<int, int>> Listed(const Slots& s) { return {s.begin(), s.end()}; }

// The second half differs from the first except at 0, so n = 3 gives (0,0), (1,10), (2,20) and a
// swapped or shifted value shows up.
Slots Filled(int n) {
    Slots s;
    for (int i = 0; i < n; ++i) s.emplace_back(i, 10 * i);
    return s;
}

// Lists kept inline, at the boundary and beyond it keep every value in
// order through copies and moves.
TEST(SmallList, KeepsValuesInOrderInlineAndBeyond) {
    for (int n : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(n);
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < n; ++i) expected.emplace_back(i, 10 * i);
        Slots s = Filled(n);
        EXPECT_EQ(Listed(s), expected);
        EXPECT_EQ(s.size(), std::size_t(n));
        EXPECT_EQ(s.empty(), n == 0);
        if (n > 0) {
            EXPECT_EQ(s.front(), expected.front());
        }

        Slots copy = s;
        EXPECT_EQ(Listed(copy), expected);
        // Growing the copy must leave s alone; storage shared between the two would show here.
        copy.push_back({99, 99});
        EXPECT_EQ(Listed(s), expected) << "the copy has values of its own";

        Slots moved = std::move(copy);
        expected.emplace_back(99, 99);
        EXPECT_EQ(Listed(moved), expected);

        // The target already holds four values, so assignment has to shrink it for n up to 3 and
        // grow it for n = 5.
        Slots assigned = Filled(4);
        assigned = s;
        // Drops the (99,99) that only the moved list had, which makes expected match s again.
        expected.pop_back();
        EXPECT_EQ(Listed(assigned), expected);
        assigned.clear();
        EXPECT_TRUE(assigned.empty());
        assigned.emplace_back(7, 7);
        EXPECT_EQ(Listed(assigned), (std::vector<std::pair<int, int>>{{7, 7}}));
    }
}

}  // namespace

namespace {

// Taking any one value out, inline or beyond, keeps the others in order,
// also when the list shrinks back to what fits inline.
TEST(SmallList, EraseKeepsTheOthersInOrder) {
    for (int n : {1, 2, 3, 4}) {
        for (int at = 0; at < n; ++at) {
            SCOPED_TRACE(testing::Message() << n << " values, erasing " << at);
            Slots s = Filled(n);
            Pairs expected(s.begin(), s.end());
            const auto next = s.erase(s.begin() + at);
            expected.erase(expected.begin() + at);
            EXPECT_EQ(Listed(s), expected);
            // begin() is taken afresh after the erase; when the last value was erased, the result
            // must equal end().
            EXPECT_EQ(next, s.begin() + at);
            EXPECT_EQ(Pairs(s.rbegin(), s.rend()), Pairs(expected.rbegin(), expected.rend()));
            for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s[i], expected[i]);
            // Appending after the erase shows that the list still knows where its end is.
            s.push_back({42, 42});
            expected.emplace_back(42, 42);
            EXPECT_EQ(Listed(s), expected);
        }
    }
}

}  // namespace

#include <map>

#include "docmodel/SmallMap.h"

namespace {

// Keys put in any order, inline and beyond, are listed in key order as a
// std::map lists them, found, overwritten and erased as there.
TEST(SmallMap, ListsAndFindsAsAMap) {
    // The last order repeats a key: 2 is added three times and ends at 60, which also needs a new
    // key to start from 0.
    const std::vector<std::vector<int>> orders = {{}, {3}, {3, 1}, {1, 3}, {5, 1, 4, 2, 3}, {2, 2, 1, 2}};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order.size() << " keys");
        SmallMap<int, int> map;
        std::map<int, int> model;
        for (int k : order) {
            map[k] += 10 * k;
            model[k] += 10 * k;
        }
        EXPECT_EQ(Pairs(map.begin(), map.end()), Pairs(model.begin(), model.end()));
        EXPECT_EQ(map.size(), model.size());
        for (int k = 0; k <= 6; ++k) {
            const auto it = map.find(k);
            ASSERT_EQ(it != map.end(), model.count(k) == 1) << k;
            if (it != map.end()) {
                // model[k] would insert a missing key, but the assertion above has already shown
                // that k is there.
                EXPECT_EQ(it->second, model[k]);
            }
        }
        // With keys 1 to 5 this takes out the first, then a middle one, then the last, leaving 2
        // and 4.
        for (int k : {1, 3, 5}) {
            if (const auto it = map.find(k); it != map.end()) map.erase(it);
            model.erase(k);
            EXPECT_EQ(Pairs(map.begin(), map.end()), Pairs(model.begin(), model.end())) << k;
        }
    }
}

}  // namespace
