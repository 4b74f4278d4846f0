/*
 * Checks how names lead to lists and trees, and which of them is current after a call. The exports
 * share one registry: creating or naming a control makes it current, and calls without a name then
 * act on that one. Tests therefore depend on the order of their calls, and compare the registry's
 * current entry with a lookup by name. The last test covers the conversion of font and colour
 * values.
 */
#include "gfx/treelist/Registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gfx/treelist/tests/ViewFixture.h"

namespace kv::treelist::test {
namespace {

using RegistryTest = ViewFixture;

TEST_F(RegistryTest, NamesDifferingInCaseAreOneList) {
    EXPECT_EQ(MakeList("List1"), 1);
    // A taken name answers -2, which differs from the 0 of a create that failed.
    EXPECT_EQ(MakeList("LIST1"), -2);
    EXPECT_EQ(Registry::Instance().HostCount(), 1u);
    EXPECT_EQ(SwitchToListVB("list1"), 1);
    EXPECT_EQ(AddRow(0, "a"), 0);
    EXPECT_EQ(GetItemCountVB("LiSt1"), 1);
}

TEST_F(RegistryTest, ANameOfATreeAndAListReachesTheTreeThroughTheSharedExports) {
    ASSERT_EQ(MakeList("both"), 1);
    ASSERT_EQ(AddRow(0, "row"), 0);
    ASSERT_EQ(MakeTree("both"), 1);
    ASSERT_EQ(MakeTree("other"), 1);
    // Goes into "other", the tree made last and so the current one.
    ASSERT_NE(InsertTreeItemVB("x", 0, 0, kKuvoTreeRoot, "", 0, 0, 0, 0, 0, 0, 0), 0);
    // The current tree is "other" with one item; the shared lookup of "both"
    // makes the tree of that name current, not the list.
    EXPECT_EQ(GetItemCountVB("both"), 0);
    EXPECT_EQ(Registry::Instance().CurrentTree(), Registry::Instance().FindTree("both", false));
    EXPECT_EQ(SwitchToListVB("both"), 1);
    EXPECT_EQ(Registry::Instance().CurrentList(), Registry::Instance().FindList("both", false));
    // The list kept its row while the tree of the same name answered for it.
    EXPECT_EQ(List("both")->RowCount(), 1);
}

TEST_F(RegistryTest, SwitchBeforeAnyListFails) {
    EXPECT_EQ(SwitchToListVB("later"), 0);
    EXPECT_EQ(SwitchToTreeVB("later"), 0);
    ASSERT_EQ(MakeList("later"), 1);
    EXPECT_EQ(SwitchToListVB("later"), 1);
    EXPECT_EQ(SwitchToListVB("missing"), 0);
    // The switch to an unknown name failed and left the current list as it was.
    EXPECT_EQ(Registry::Instance().CurrentList(), Registry::Instance().FindList("later", false));
}

TEST_F(RegistryTest, UnloadAllTwiceLeavesEveryNameUnknown) {
    ASSERT_EQ(MakeList("a"), 1);
    ASSERT_EQ(MakeTree("t"), 1);
    // Taken before the unload, since the list cannot be asked for its window afterwards.
    const window::WindowId listWindow = List("a")->Window();
    EXPECT_EQ(UnloadAllVB(), 1);
    EXPECT_EQ(UnloadAllVB(), 1);
    EXPECT_FALSE(layer->Exists(listWindow));
    // Every name-addressed export and every switch now fails.
    const std::vector<std::pair<const char*, std::function<int32_t()>>> calls = {
        {"ShowWindowVB", [] { return ShowWindowVB("a", 1); }},
        {"SetFocusVB", [] { return SetFocusVB("a"); }},
        {"GetItemCountVB", [] { return GetItemCountVB("t"); }},
        {"ScrollToTopVB", [] { return ScrollToTopVB("a", 1); }},
        {"ScrollListVB", [] { return ScrollListVB("a", 0, 10); }},
        {"GetItemsPerPageVB", [] { return GetItemsPerPageVB("a"); }},
        {"SwitchToListVB", [] { return SwitchToListVB("a"); }},
        {"SwitchToTreeVB", [] { return SwitchToTreeVB("t"); }},
        {"InsertListItemVB", [] { return AddRow(0, "x"); }},
        {"InsertTreeItemVB", [] { return InsertTreeItemVB("x", 0, 0, 0, "", 0, 0, 0, 0, 0, 0, 0); }},
    };
    for (const auto& [what, call] : calls) EXPECT_EQ(call(), 0) << what;
    // These two answer with a row number, where 0 would mean the first row, so failure is -1.
    EXPECT_EQ(GetSelectedListItemVB("a"), -1);
    EXPECT_EQ(LastClickedListItemVB("a"), -1);
}

TEST_F(RegistryTest, ShowWithStateTwoFailsButMakesTheHostCurrent) {
    ASSERT_EQ(MakeList("first"), 1);
    ASSERT_EQ(MakeList("second"), 1);
    const window::WindowId view = List("first")->Window();
    EXPECT_EQ(ShowWindowVB("first", 2), 0);
    EXPECT_FALSE(layer->IsVisible(view));
    // The list "second" was current before, so the failed call did move it.
    EXPECT_EQ(Registry::Instance().CurrentList(), Registry::Instance().FindList("first", false));
    EXPECT_EQ(ShowWindowVB("first", 1), 1);
    EXPECT_TRUE(layer->IsShown(view));
    EXPECT_EQ(ShowWindowVB("first", 0), 1);
    EXPECT_FALSE(layer->IsVisible(view));
}

TEST_F(RegistryTest, ImageListIsMadeOnceAndCountsStayWithoutOne) {
    ASSERT_EQ(MakeList("icons"), 1);
    // A value the call would not produce, to show that a failed call leaves the count alone.
    int32_t count = 77;
    EXPECT_EQ(GetIconCountVB("icons", &count), 0);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(InitImageListVB("icons", 16, 16, 33, 0, 4, 1), 1);
    ImageList* first = List("icons")->Images();
    EXPECT_EQ(InitImageListVB("icons", 32, 32, 33, 0, 4, 1), 0);
    // The second call with another size neither replaces the image list nor resizes it, so
    // pointers to it and icon indexes stay good.
    EXPECT_EQ(List("icons")->Images(), first);
    EXPECT_EQ(first->Width(), 16);
    EXPECT_EQ(GetIconCountVB("icons", &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ScrollToTopVB("icons", 0), 0);
    EXPECT_EQ(ScrollToTopVB("icons", 1), 1);
}

TEST_F(RegistryTest, FailedCreateKeepsAnUnnamedHostCurrent) {
    KuvoParentWindow nowhere;  // no window to go into
    EXPECT_EQ(CreateExtendedListVB("lost", &nowhere, 0, 0, 10, 10, 5, 0, 0, ""), 0);
    // The host of the failed create is counted but cannot be found by its name.
    EXPECT_EQ(Registry::Instance().HostCount(), 1u);
    EXPECT_EQ(Registry::Instance().FindList("lost", false), nullptr);
    // The current list has no control: rows answer -1, other calls 0.
    EXPECT_EQ(AddRow(0, "x"), -1);
    EXPECT_EQ(DeleteListItemVB(0), 0);
    // The name was never taken; otherwise the answer would be -2.
    EXPECT_EQ(MakeList("lost"), 1);
}

TEST_F(RegistryTest, AHostWhoseWindowIsDestroyedIsForgotten) {
    ASSERT_EQ(MakeList("gone"), 1);
    const window::WindowId host = layer->Parent(List("gone")->Window());
    // Destroys the window directly and not through an export, so the registry has to notice it by
    // itself.
    layer->Destroy(host);
    EXPECT_EQ(SwitchToListVB("gone"), 0);
    EXPECT_EQ(Registry::Instance().HostCount(), 0u);
    EXPECT_EQ(MakeList("gone"), 1);
}

TEST(FontDescriptionTest, LongFaceNamesAreCutOnACharacterBoundary) {
    const std::string ascii(40, 'a');
    // Face names hold at most 31 bytes.
    EXPECT_EQ(MakeFontDescription(ascii.c_str(), 0, 12, 0, 0).Face().size(), 31u);
    // 30 ASCII bytes, then a two-byte character that would end at byte 32.
    const std::string mixed = std::string(30, 'b') + "\xC3\xA4" + "c";
    // A cut at 31 bytes would keep the first half of the two-byte character, so the whole
    // character is dropped and 30 bytes remain.
    EXPECT_EQ(MakeFontDescription(mixed.c_str(), 0, 12, 0, 0).Face(), std::string(30, 'b'));
    // Any flag other than 0 counts as set: 0x101 and 7 give weight 700 and italic 1. A negative
    // height is kept as it is.
    const FontDescription bold = MakeFontDescription("Arial", 3, -14, 0x101, 7);
    EXPECT_EQ(bold.weight, 700);
    EXPECT_EQ(bold.italic, 1);
    EXPECT_EQ(bold.height, -14);
    EXPECT_EQ(MakeFontDescription(nullptr, 0, 0, 0, 0).weight, 400);
    // Each part keeps its low byte, with red lowest: 257 becomes 0x01, -1 becomes 0xFF and 2 stays
    // 0x02.
    EXPECT_EQ(MakeColorValue(256 + 1, -1, 2), 0x02FF01u);
}

}  // namespace
}  // namespace kv::treelist::test
