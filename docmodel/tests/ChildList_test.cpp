#include "docmodel/ChildList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

struct Placed {
    double position = 0.0;
    int id = 0;
};

std::vector<int> Ids(const ChildList<Placed>& list) {
    std::vector<int> ids;
    for (const Placed* p : list) ids.push_back(p->id);
    return ids;
}

// The order a stable sort by position gives the placements in the order made.
std::vector<int> ByPosition(std::vector<const Placed*> made) {
    std::stable_sort(made.begin(), made.end(),
                     [](const Placed* a, const Placed* b) { return a->position < b->position; });
    std::vector<int> ids;
    for (const Placed* p : made) ids.push_back(p->id);
    return ids;
}

// Placements made in and out of order and at shared positions, then taken
// out one by one from the front, the back, the middle of a run of equal
// positions: the list always holds the others in the order a stable sort
// by position gives.
TEST(ChildList, KeepsPositionOrderWithEqualPositionsInTheOrderPlaced) {
    const struct {
        const char* what;
        std::vector<double> positions;
        std::vector<int> eraseOrder;  // indices into positions
    } cases[] = {
        {"in order", {0, 1, 2, 3}, {0, 3, 1, 2}},
        {"reversed", {3, 2, 1, 0}, {1, 0, 3, 2}},
        {"all equal", {4, 4, 4, 4, 4}, {2, 0, 4, 1, 3}},
        {"runs out of order", {4, 0, 4, 2, 0, 4, 2}, {5, 2, 4, 0, 6, 1, 3}},
        {"before the first of a run", {1, 1, 0.5, 1, 0.5}, {3, 4, 0, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<Placed> store;
        std::vector<const Placed*> listed;
        ChildList<Placed> list;
        for (double p : c.positions) {
            store.push_back({p, static_cast<int>(store.size())});
            list.Insert(&store.back());
            listed.push_back(&store.back());
            EXPECT_EQ(Ids(list), ByPosition(listed));
        }
        for (int i : c.eraseOrder) {
            const Placed* gone = &store[static_cast<std::size_t>(i)];
            list.Erase(gone);
            listed.erase(std::find(listed.begin(), listed.end(), gone));
            EXPECT_EQ(Ids(list), ByPosition(listed)) << "after taking out " << i;
            list.Erase(gone);  // not listed any more: nothing changes
            EXPECT_EQ(list.size(), listed.size());
        }
        EXPECT_TRUE(list.empty());
    }
}

TEST(ChildList, TakeAllHandsOverTheOrderAndEmpties) {
    std::deque<Placed> store{{2, 0}, {1, 1}, {2, 2}};
    ChildList<Placed> list;
    for (Placed& p : store) list.Insert(&p);
    const std::vector<Placed*> all = list.TakeAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, 1);
    EXPECT_EQ(all[1]->id, 0);
    EXPECT_EQ(all[2]->id, 2);
    EXPECT_TRUE(list.empty());
    list.Erase(all[0]);
    EXPECT_TRUE(list.empty());
}

}  // namespace
