#include "modules/audio/PartPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using kv::audio::PartPool;

// Counts the objects alive, and refuses to be made of a negative value.
struct Counted {
    static inline int alive = 0;
    explicit Counted(int v) : value(v) {
        if (v < 0) throw std::runtime_error("refused");
        ++alive;
    }
    ~Counted() { --alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int value;
    char room[40] = {};
};

std::vector<int> SortedValues(const PartPool<Counted>& pool) {
    std::vector<int> out;
    pool.ForEach([&](const Counted& c) { out.push_back(c.value); });
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PartPool, HoldsOnlyItsLiveObjectsAndReusesTheirPlaces) {
    PartPool<Counted> pool;
    std::vector<Counted*> made;
    for (int i = 0; i < 1000; ++i) made.push_back(pool.Make(i));  // several blocks
    EXPECT_EQ(pool.Size(), 1000u);
    EXPECT_EQ(Counted::alive, 1000);
    for (Counted* c : made) EXPECT_TRUE(pool.Holds(c));

    // Pointers that are no object of the pool, answered without being followed.
    Counted outside(7);
    const auto inside = reinterpret_cast<std::uintptr_t>(made[500]);
    const Counted* asked[] = {nullptr, &outside, reinterpret_cast<const Counted*>(inside + 8),
                              reinterpret_cast<const Counted*>(inside - 8),
                              reinterpret_cast<const Counted*>(std::uintptr_t{64})};
    for (const Counted* p : asked) EXPECT_FALSE(pool.Holds(p)) << p;

    pool.Destroy(made[3]);
    pool.Destroy(made[900]);
    pool.Destroy(&outside);  // not the pool's: left alone
    EXPECT_FALSE(pool.Holds(made[3]));
    EXPECT_FALSE(pool.Holds(made[900]));
    EXPECT_TRUE(pool.Holds(made[4]));
    EXPECT_EQ(pool.Size(), 998u);
    EXPECT_EQ(Counted::alive, 999);  // with the one outside
    EXPECT_EQ(SortedValues(pool).size(), 998u);

    // The place freed last is taken first; a refused object takes none.
    EXPECT_THROW(pool.Make(-1), std::runtime_error);
    EXPECT_EQ(pool.Make(2000), made[900]);
    EXPECT_EQ(pool.Make(2001), made[3]);
    EXPECT_EQ(pool.Size(), 1000u);
    const std::vector<int> values = SortedValues(pool);
    EXPECT_EQ(values.back(), 2001);
    EXPECT_EQ(std::count(values.begin(), values.end(), 3), 0);

    pool.Clear();
    EXPECT_EQ(pool.Size(), 0u);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_FALSE(pool.Holds(made[4]));
    EXPECT_TRUE(SortedValues(pool).empty());
}

}  // namespace
