#include "docmodel/MixIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

void* Obj(std::intptr_t n) { return reinterpret_cast<void*>(n * 16); }

// Whatever numbers a file gives, in whatever order, each is found with the
// object it was given first (Add) or last (Assign), null objects included,
// and a number never given is not found.
TEST(MixIds, NumbersAreFoundWhereverTheyAreKept) {
    struct Step {
        bool assign;
        std::int32_t id;
        std::intptr_t object;  // 0 gives a null object
    };
    const struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::int32_t> unknown;
    } cases[] = {
        {"numbered as written", {{false, 1, 1}, {false, 2, 2}, {false, 3, 3}}, {0, 4, -1}},
        {"a number given twice keeps its first object", {{false, 5, 1}, {false, 5, 2}}, {4, 6}},
        {"assigned again takes the new one", {{false, 7, 1}, {true, 7, 2}}, {6}},
        {"a null object is known", {{false, 2, 0}, {false, 2, 3}}, {1}},
        {"negative and far numbers", {{false, -3, 1}, {false, INT32_MAX, 2}, {true, -3, 3}}, {0, 3, INT32_MAX - 1}},
        {"far numbers beside near ones",
         {{false, 10000, 1}, {false, 1, 2}, {false, 2, 3}, {true, 10000, 4}, {false, 9000, 5}},
         {9999, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MixIds ids;
        std::vector<std::pair<std::int32_t, void*>> expected;
        for (const Step& s : c.steps) {
            if (s.assign)
                ids.Assign(s.id, Obj(s.object));
            else
                ids.Add(s.id, Obj(s.object));
            bool known = false;
            for (auto& [id, object] : expected)
                if (id == s.id) {
                    known = true;
                    if (s.assign) object = Obj(s.object);
                }
            if (!known) expected.emplace_back(s.id, Obj(s.object));
        }
        for (const auto& [id, object] : expected) {
            void* found = Obj(99);
            ASSERT_TRUE(ids.Find(id, found)) << id;
            EXPECT_EQ(found, object) << id;
        }
        for (std::int32_t id : c.unknown) {
            void* found = nullptr;
            EXPECT_FALSE(ids.Find(id, found)) << id;
        }
        ids.Clear();
        for (const auto& [id, object] : expected) {
            void* found = nullptr;
            EXPECT_FALSE(ids.Find(id, found)) << id;
        }
    }
}

// A far number given first stays where it was put once the numbers after
// it have grown the list past it.
TEST(MixIds, AFarNumberOutlivesTheListGrowingPastIt) {
    MixIds ids;
    ids.Add(12000, Obj(1));
    for (std::int32_t id = 1; id <= 12001; ++id) ids.Add(id, Obj(id + 1));
    void* found = nullptr;
    ASSERT_TRUE(ids.Find(12000, found));
    EXPECT_EQ(found, Obj(1));
    ids.Assign(12000, Obj(7));
    ASSERT_TRUE(ids.Find(12000, found));
    EXPECT_EQ(found, Obj(7));
    ASSERT_TRUE(ids.Find(12001, found));
    EXPECT_EQ(found, Obj(12002));
}

}  // namespace
