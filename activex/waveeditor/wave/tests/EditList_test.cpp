#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "activex/waveeditor/wave/tests/EditFixture.h"

namespace kv::waveeditor {
namespace {

using test::EditFixture;
using test::Flatten;
using test::IsContiguous;
using test::Ramp;

class EditListTest : public EditFixture {
protected:
    // A list of three pieces: a[0,100), b[0,50), a[100,200).
    void ThreePieces() {
        const std::string a = Wave("a.wav", Ramp(200, 1));
        const std::string b = Wave("b.wav", Ramp(50, 1000));
        CWaveSegment sa, sb;
        ASSERT_TRUE(sa.OpenFromStore(store_, a, false, false, 0));
        ASSERT_TRUE(sb.OpenFromStore(store_, b, false, false, 0));
        list_.Append({0, 100, 0, sa.source});
        list_.Append({100, 50, 0, sb.source});
        list_.Append({150, 100, 100, sa.source});
    }
};

TEST_F(EditListTest, EmptyList) {
    EXPECT_EQ(list_.Length(), 0);
    EXPECT_FALSE(list_.IsStereo());
    EXPECT_EQ(list_.SampleRate(), 44100);
    for (const std::int64_t x : {-1, 0, 1, 100}) EXPECT_EQ(list_.SegmentIndexAt(x), -1) << x;
    EXPECT_EQ(list_.Selection(), (CSampleRange{0, -1}));
}

TEST_F(EditListTest, SegmentIndexAndSplits) {
    ThreePieces();
    struct Case {
        std::int64_t x;
        int index;
    };
    for (const Case c : {Case{0, 0}, {99, 0}, {100, 1}, {149, 1}, {150, 2}, {249, 2}, {250, 3}, {251, -1}})
        EXPECT_EQ(list_.SegmentIndexAt(c.x), c.index) << c.x;
    // At a boundary and at the end nothing is split.
    EXPECT_EQ(list_.SplitAt(100), 1);
    EXPECT_EQ(list_.SplitAt(250), 3);
    EXPECT_EQ(list_.Count(), 3);
    const auto before = Flatten(list_);
    EXPECT_EQ(list_.SplitAt(120), 2);
    EXPECT_EQ(list_.Count(), 4);
    EXPECT_TRUE(IsContiguous(list_));
    EXPECT_EQ(Flatten(list_), before);
    // Split then join restores the segments.
    list_.JoinAdjacent();
    EXPECT_EQ(list_.Count(), 3);
    EXPECT_EQ(Flatten(list_), before);
}

TEST_F(EditListTest, MarkRemoveAndJoin) {
    ThreePieces();
    const auto all = Flatten(list_);
    // An empty mark changes nothing and keeps the earlier mark.
    list_.MarkRange(10, 20);
    list_.MarkRange(30, 30);
    EXPECT_EQ(list_.MarkFirst(), 1);
    EXPECT_EQ(list_.MarkLast(), 1);
    list_.JoinAdjacent();
    EXPECT_EQ(list_.Count(), 3);
    // Cutting out the middle piece brings a's two halves together again,
    // which join back into one segment (the last two of the list).
    list_.MarkRange(100, 150);
    list_.RemoveMarked();
    list_.JoinAdjacent();
    ASSERT_EQ(list_.Count(), 1);
    EXPECT_EQ(list_.At(0).len, 200);
    EXPECT_EQ(Flatten(list_), Ramp(200, 1));
    // Cutting the last part leaves nothing to shift.
    list_.MarkRange(150, 200);
    list_.RemoveMarked();
    EXPECT_EQ(list_.Length(), 150);
    EXPECT_TRUE(IsContiguous(list_));
    (void)all;
}

TEST_F(EditListTest, InsertListMovesTheTailBack) {
    ThreePieces();
    CWaveEditList other;
    list_.MarkRange(0, 10);
    list_.CopyMarkedTo(other);
    list_.JoinAdjacent();
    other.MoveTo(250);
    list_.InsertList(other);
    EXPECT_TRUE(IsContiguous(list_));
    EXPECT_EQ(list_.Length(), 260);
    other.MoveTo(5);
    list_.InsertList(other);
    EXPECT_TRUE(IsContiguous(list_));
    const auto flat = Flatten(list_);
    EXPECT_EQ(flat[5], 1);
    EXPECT_EQ(flat[15], 6);
}

TEST_F(EditListTest, EveryChangeBumpsTheGeneration) {
    ThreePieces();
    auto g = list_.Generation();
    const std::vector<std::function<void()>> changes = {
        [&] { list_.SplitAt(50); },    [&] { list_.JoinAdjacent(); }, [&] { list_.MarkRange(10, 20); },
        [&] { list_.RemoveMarked(); }, [&] { list_.ShiftAll(0); },    [&] { list_.Clear(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_GT(list_.Generation(), g) << i;
        g = list_.Generation();
    }
}

// A source used only by an undo snapshot stays; once dropped, its
// temporary file goes.
TEST_F(EditListTest, SnapshotsKeepTemporarySourcesAlive) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(400, 1))));
    ASSERT_TRUE(doc_.FadeIn({0, 100}, 0));
    const std::string temp = store_.TempNames().NameOf(0);
    ASSERT_TRUE(std::filesystem::exists(temp));
    ASSERT_TRUE(doc_.Undo());
    EXPECT_TRUE(std::filesystem::exists(temp));  // redo still holds it
    doc_.ClearHistory();
    EXPECT_FALSE(std::filesystem::exists(temp));
    // Opened again, the name is new material: a new source.
}

}  // namespace
}  // namespace kv::waveeditor
