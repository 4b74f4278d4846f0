#include "common/FlatPointerMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using Map = FlatPointerMap<const int*, int>;

// A long run of inserts, reassignments, erasures and look-ups over a few
// hundred keys answers as the standard map does, through growth and many
// erased slots, and again after Clear.
TEST(FlatPointerMap, AnswersAsAMapThroughGrowthAndErasure) {
    std::vector<int> pool(300);
    Map map;
    std::unordered_map<const int*, int> model;
    std::mt19937 random(7);
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 20000; ++step) {
            const int* key = &pool[random() % pool.size()];
            switch (random() % 3) {
                case 0:
                    map.Insert(key, step);
                    model[key] = step;
                    break;
                case 1:
                    EXPECT_EQ(map.Erase(key), model.erase(key) == 1);
                    break;
                default: {
                    const int* found = map.Find(key);
                    const auto it = model.find(key);
                    ASSERT_EQ(found != nullptr, it != model.end());
                    if (found != nullptr) {
                        EXPECT_EQ(*found, it->second);
                    }
                }
            }
            ASSERT_EQ(map.Size(), model.size());
        }
        map.Clear();
        model.clear();
        EXPECT_TRUE(map.Empty());
        EXPECT_EQ(map.Find(&pool[0]), nullptr);
    }
    EXPECT_EQ(map.Find(nullptr), nullptr);
    map.Insert(nullptr, 1);
    EXPECT_TRUE(map.Empty());
}

// A table with nothing listed, whether never filled, emptied entry by entry
// or cleared already, walks over nothing, clears, and then takes entries as
// a new one does (the erased slots gone with the clear).
TEST(FlatPointerMap, AnEmptyTableClearsAndFillsAgain) {
    struct Case {
        const char* what;
        int inserted;
        int erased;
        bool clearedBefore;
    };
    const Case cases[] = {
        {"never filled", 0, 0, false},
        {"every entry erased", 300, 300, false},
        {"cleared before", 300, 0, true},
        {"some entries left", 300, 200, false},
    };
    std::vector<int> pool(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map map;
        for (int i = 0; i < c.inserted; ++i) map.Insert(&pool[size_t(i)], i);
        for (int i = 0; i < c.erased; ++i) EXPECT_TRUE(map.Erase(&pool[size_t(i)]));
        if (c.clearedBefore) map.Clear();
        map.Clear();
        int visited = 0;
        map.ForEach([&](const int*, int) { ++visited; });
        EXPECT_EQ(visited, 0);
        EXPECT_TRUE(map.Empty());
        for (int i = 0; i < 300; ++i) map.Insert(&pool[size_t(i)], -i);
        EXPECT_EQ(map.Size(), 300u);
        map.ForEach([&](const int* key, int value) {
            ++visited;
            EXPECT_EQ(key, &pool[size_t(-value)]);
        });
        EXPECT_EQ(visited, 300);
        for (int i = 0; i < 300; ++i) ASSERT_NE(map.Find(&pool[size_t(i)]), nullptr) << i;
    }
}

// The walk visits every entry once, and goes on correctly when the function
// erases entries, its own or ones still to come, as freeing objects that
// own others does.
TEST(FlatPointerMap, AWalkMayEraseEntries) {
    std::vector<int> pool(1000);
    Map map;
    for (int i = 0; i < 1000; ++i) map.Insert(&pool[size_t(i)], i);
    std::vector<int> seen(1000, 0);
    map.ForEach([&](const int* key, int value) {
        ++seen[size_t(value)];
        EXPECT_EQ(key, &pool[size_t(value)]);
        map.Erase(key);
        if (value % 2 == 0 && value + 1 < 1000) map.Erase(&pool[size_t(value) + 1]);
    });
    EXPECT_TRUE(map.Empty());
    for (int i = 0; i < 1000; ++i) EXPECT_LE(seen[size_t(i)], 1) << i;
    int visited = 0;
    for (int s : seen) visited += s;
    EXPECT_GE(visited, 500);
}

// A value found stays where it was, and takes a write, through erasures of
// other keys and counts, whether it was inserted just before or long ago.
TEST(FlatPointerMap, AFoundValueStaysInPlaceUntilTheNextInsert) {
    std::vector<int> pool(40);
    for (int made : {2, 3, 20, 40}) {
        SCOPED_TRACE(made);
        Map map;
        for (int i = 0; i < made; ++i) map.Insert(&pool[size_t(i)], i);
        int* last = map.Find(&pool[size_t(made - 1)]);
        int* first = map.Find(&pool[0]);
        ASSERT_NE(last, nullptr);
        ASSERT_NE(first, nullptr);
        for (int i = 1; i < made - 1; i += 2) EXPECT_TRUE(map.Erase(&pool[size_t(i)]));
        EXPECT_FALSE(map.Erase(&pool[size_t(made)]));  // never listed
        const std::size_t left = map.Size();
        *last = 100;
        *first += 200;
        EXPECT_EQ(*map.Find(&pool[size_t(made - 1)]), 100);
        EXPECT_EQ(*map.Find(&pool[0]), 200);
        EXPECT_EQ(map.Size(), left);
        std::size_t walked = 0;
        map.ForEach([&](const int*, int) { ++walked; });
        EXPECT_EQ(walked, left);
        EXPECT_EQ(left, std::size_t(made - (made - 1) / 2));
    }
}

}  // namespace
