#include "docmodel/HandleTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// A record that counts its lives, so that a leak or a double free shows.
struct Counted {
    static inline int alive = 0;
    std::uintptr_t handle = 0;
    std::string text;
    Counted() { ++alive; }
    ~Counted() { --alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

using Table = HandleTable<Counted>;

// The table against a map of what it should list: every listed handle finds
// its own record, at the address it was made at, and no other handle finds one.
void ExpectListing(const Table& table, const std::map<std::uintptr_t, Counted*>& model, std::uintptr_t upTo) {
    ASSERT_EQ(table.Size(), model.size());
    for (std::uintptr_t h = 0; h <= upTo; ++h) {
        const auto it = model.find(h);
        ASSERT_EQ(table.Find(h), it == model.end() ? nullptr : it->second) << "handle " << h;
    }
    std::size_t walked = 0;
    table.ForEach([&](Counted& rec) {
        ++walked;
        EXPECT_EQ(model.at(rec.handle), &rec);
    });
    EXPECT_EQ(walked, model.size());
}

Counted& Make(Table& table, std::map<std::uintptr_t, Counted*>& model, std::uintptr_t h) {
    Counted& rec = table.Emplace(h);
    rec.handle = h;
    rec.text = "record " + std::to_string(h);
    model[h] = &rec;
    return rec;
}

// Handles made one after the other, at strides that pile up on few slots,
// and beyond the span of the slots, then erased in patterns that leave gaps
// inside runs of neighbours: the rest stays found where it was made, and an
// erased record's place serves a later one.
TEST(HandleTable, FindsEveryListedHandleThroughErasesAndGrowth) {
    struct Case {
        const char* name;
        std::uintptr_t first, stride, count;
        int eraseEvery;  // erase each n-th made, 0 for none
    };
    const Case cases[] = {
        {"consecutive", 1, 1, 1000, 0},
        {"consecutive, every third erased", 1, 1, 1000, 3},
        {"stride 3", 5, 3, 2000, 2},
        {"stride of a run", 1, 16, 1500, 4},
        {"stride of a table", 1, 4096, 300, 5},
        {"wide stride", 7, 1u << 20, 200, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Table table;
            std::map<std::uintptr_t, Counted*> model;
            std::vector<std::uintptr_t> made;
            for (std::uintptr_t i = 0; i < c.count; ++i) {
                const std::uintptr_t h = c.first + i * c.stride;
                Make(table, model, h);
                made.push_back(h);
                if (c.eraseEvery != 0 && i % static_cast<std::uintptr_t>(c.eraseEvery) == 0) {
                    const std::uintptr_t gone = made[made.size() / 2];
                    if (model.erase(gone) != 0) table.Erase(gone);
                }
            }
            const std::uintptr_t last = made.back();
            if (c.stride == 1) ExpectListing(table, model, last + 2);
            for (const auto& [h, rec] : model) {
                ASSERT_EQ(table.Find(h), rec);
                EXPECT_EQ(rec->text, "record " + std::to_string(h));
            }
            EXPECT_EQ(table.Size(), model.size());
            EXPECT_EQ(Counted::alive, static_cast<int>(model.size()));

            // Erasing a handle twice, one never listed, or 0 changes nothing.
            const std::uintptr_t some = model.begin()->first;
            table.Erase(some);
            model.erase(some);
            table.Erase(some);
            table.Erase(last + 1);
            table.Erase(0);
            EXPECT_EQ(table.Find(some), nullptr);
            EXPECT_EQ(table.Size(), model.size());
            for (const auto& [h, rec] : model) ASSERT_EQ(table.Find(h), rec);
        }
        EXPECT_EQ(Counted::alive, 0);
    }
}

// A handle made twice keeps its record; 0 is never found.
TEST(HandleTable, EmplaceOfAListedHandleGivesItsRecord) {
    Table table;
    Counted& first = table.Emplace(9);
    first.text = "kept";
    EXPECT_EQ(&table.Emplace(9), &first);
    EXPECT_EQ(table.Find(9)->text, "kept");
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(Table().Find(9), nullptr);
}

// Clear frees every record and the table takes a new song after it.
TEST(HandleTable, ClearFreesEveryRecordAndTheTableStaysUsable) {
    Table table;
    std::map<std::uintptr_t, Counted*> model;
    for (std::uintptr_t h = 1; h <= 700; ++h) Make(table, model, h);
    for (std::uintptr_t h = 2; h <= 700; h += 7) {
        table.Erase(h);
        model.erase(h);
    }
    table.Clear();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(1), nullptr);
    model.clear();
    for (std::uintptr_t h = 701; h <= 900; ++h) Make(table, model, h);
    ExpectListing(table, model, 905);
    table.Clear();
    EXPECT_EQ(Counted::alive, 0);
}

// Swapped, each table lists the other's records at the addresses they were
// made at, erased places included, and both go on taking new ones.
TEST(HandleTable, SwapTradesRecordsWithoutMovingThem) {
    Table a, b;
    std::map<std::uintptr_t, Counted*> inA, inB;
    for (std::uintptr_t h = 1; h <= 300; ++h) Make(a, inA, h);
    for (std::uintptr_t h = 2; h <= 300; h += 5) {
        a.Erase(h);
        inA.erase(h);
    }
    for (std::uintptr_t h = 400; h <= 410; ++h) Make(b, inB, h);
    a.Swap(b);
    ExpectListing(a, inB, 420);
    ExpectListing(b, inA, 420);
    for (std::uintptr_t h = 500; h <= 520; ++h) Make(a, inB, h);
    for (std::uintptr_t h = 600; h <= 900; ++h) Make(b, inA, h);
    ExpectListing(a, inB, 905);
    ExpectListing(b, inA, 905);
    a.Clear();
    b.Clear();
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
