#include <gtest/gtest.h>

#include <string>

#include "gfx/treelist/TreeControl.h"
#include "gfx/treelist/tests/ViewFixture.h"
#include "testing/BmpFile.h"
#include "testing/TempFolder.h"

namespace kv::treelist::test {
namespace {

int32_t AddItem(const char* text, int32_t parent = kKuvoTreeRoot, int32_t red = 0, int32_t green = 0,
                int32_t blue = 0) {
    return InsertTreeItemVB(text, 0, 0, parent, "Arial", 0, 13, 0, 0, red, green, blue);
}

class TreeTest : public ViewFixture {
protected:
    gfx2d::Surface Picture(const char* name) {
        TreeControl* tree = Tree(name);
        const gfx2d::Rect r = layer->GetRect(tree->Window());
        gfx2d::Surface s(r.Width(), r.Height(), gfx2d::PixelFormat::Bgra32);
        tree->PaintInto(s);
        return s;
    }
    // A 4x4 chequer of two colours, 8 pixels a square.
    std::string Chequer() {
        const auto file = folder.Path() / "tile.bmp";
        kv::test::WriteBmp(file, 16, 16,
                           [](int32_t x, int32_t y) { return ((x / 8 + y / 8) % 2) ? 0x102030u : 0x405060u; });
        return file.string();
    }
    kv::test::TempFolder folder{"treelist-tree"};
};

TEST_F(TreeTest, ItemsAndTheirStyles) {
    ASSERT_EQ(MakeTree("t"), 1);
    const int32_t root = AddItem("root", kKuvoTreeRoot, 0, 0, 246);
    const int32_t child = AddItem("child", root, 255, 0, 0);
    ASSERT_NE(root, 0);
    ASSERT_NE(child, 0);
    EXPECT_EQ(AddItem("orphan", 9999), 0);
    EXPECT_EQ(GetItemCountVB("t"), 2);
    std::string text = "unchanged";
    EXPECT_EQ(GetTreeItemTextVB(child, text), 1);
    EXPECT_EQ(text, "child");
    ASSERT_EQ(SetTreeItemTextVB(child, ""), 1);
    text = "unchanged";
    EXPECT_EQ(GetTreeItemTextVB(child, text), 0);
    EXPECT_EQ(text, "unchanged");
    // A colour set on an item without a style gives it an all-zero font.
    const int32_t bare = Tree("t")->Insert(root, "bare", 0, 0);
    ASSERT_EQ(SetTreeItemColorVB(bare, 1, 2, 3), 1);
    const TreeItemStyle* style = Tree("t")->Style(bare);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->font, FontDescription{});
    EXPECT_TRUE(style->colorSet);
    EXPECT_EQ(style->color, MakeColorValue(1, 2, 3));
    EXPECT_EQ(SetTreeItemColorVB(4711, 1, 2, 3), 0);
    // Deleting a subtree takes its styles.
    ASSERT_EQ(DeleteTreeItemVB(root), 1);
    EXPECT_EQ(Tree("t")->Style(child), nullptr);
    EXPECT_EQ(GetItemCountVB("t"), 0);
    EXPECT_EQ(DeleteTreeItemVB(root), 0);
}

TEST_F(TreeTest, APlainTreeNeverEditsALabel) {
    ASSERT_EQ(MakeTree("p", kKuvoStyleVisible), 1);
    ShowWindowVB("p", 1);
    const int32_t item = AddItem("item");
    SetFocusVB("p");
    ASSERT_EQ(SelectTreeItemVB(item), 1);
    EXPECT_FALSE(Tree("p")->BeginLabelEdit(item));
    // A press on the selected label would open it, were it allowed.
    const gfx2d::Point at = layer->ClientToScreen(Tree("p")->Window(), gfx2d::Point{40, 5});
    headless->MouseDown(at, window::kButtonLeft);
    headless->MouseUp(at, window::kButtonLeft);
    Pump();
    EXPECT_FALSE(Tree("p")->Editing());
    EXPECT_EQ(LastClickedTreeItemVB("p"), item);
    EXPECT_EQ(GetSelectedTreeItemVB("p"), item);
    EXPECT_EQ(GetSelectedTreeItemVB("unknown"), 0);
}

TEST_F(TreeTest, TheSelectionKeepsTheSelectionColours) {
    ASSERT_EQ(MakeTree("s"), 1);
    const int32_t item = AddItem("WWWW", kKuvoTreeRoot, 0, 200, 0);
    layer->SetFocus(top);
    ASSERT_EQ(SelectTreeItemVB(item), 1);
    gfx2d::Surface s = Picture("s");
    bool highlight = false, green = false;
    for (int32_t x = 0; x < 100; ++x)
        for (int32_t y = 0; y < TreeControl::kItemHeight; ++y) {
            const gfx2d::Color c = s.View().GetPixel(x, y);
            highlight |= c == ToSurfaceColor(kHighlightColor);
            green |= c == 0xFF00C800u;
        }
    EXPECT_TRUE(highlight);
    EXPECT_FALSE(green) << "the item's own colour is not used while it is selected";
}

TEST_F(TreeTest, APictureThatDoesNotLoadKeepsTheWindowBackground) {
    ASSERT_EQ(CreateExtendedTreeVB("n", &parent, 0, 0, 100, 60, 0, 0, 0, "/no/such.bmp", 10, 20, 30), 1);
    EXPECT_FALSE(Tree("n")->HasBackgroundPicture());
    EXPECT_EQ(Tree("n")->BackgroundColor(), TreeControl::kStartBackground);
    EXPECT_EQ(Picture("n").View().GetPixel(50, 50), ToSurfaceColor(kWindowColor));
}

TEST_F(TreeTest, ThePictureShowsUntiledWithoutItemsAndMovesWithTheItems) {
    const std::string tile = Chequer();
    ASSERT_EQ(
        CreateExtendedTreeVB("b", &parent, 0, 0, 100, 3 * TreeControl::kItemHeight, 0, 0, 0, tile.c_str(), 255, 0, 255),
        1);
    ASSERT_TRUE(Tree("b")->HasBackgroundPicture());
    gfx2d::Surface empty = Picture("b");
    EXPECT_EQ(empty.View().GetPixel(1, 1), 0xFF405060u);
    EXPECT_EQ(empty.View().GetPixel(9, 1), 0xFF102030u);
    EXPECT_EQ(empty.View().GetPixel(20, 1), ToSurfaceColor(MakeColorValue(255, 0, 255)))
        << "untiled: beside the picture the background colour";
    for (int i = 0; i < 8; ++i) AddItem("");
    gfx2d::Surface before = Picture("b");
    ASSERT_EQ(ScrollLineVB("b", 1, 0), 1);
    EXPECT_EQ(Tree("b")->TopIndex(), 1);
    gfx2d::Surface after = Picture("b");
    // Far right of the items' labels only the tile shows; it moved up by one item.
    for (int32_t y = 0; y + TreeControl::kItemHeight < after.Height(); ++y)
        EXPECT_EQ(after.View().GetPixel(90, y), before.View().GetPixel(90, y + TreeControl::kItemHeight)) << y;
    EXPECT_EQ(before.View().GetPixel(90, 1), 0xFF102030u);
}

TEST_F(TreeTest, TheDemonstrationTreeStaysOutOfTheNameTables) {
    CDll dll;
    EXPECT_EQ(dll.SendEnter(), 0);
    ASSERT_EQ(dll.CreateExtendedTree(parent, gfx2d::Rect{0, 0, 150, 100}, 0, 0, 0), 1);
    EXPECT_EQ(Registry::Instance().HostCount(), 1u);
    EXPECT_EQ(Registry::Instance().CurrentTree(), nullptr);
    EXPECT_EQ(dll.SendEnter(), 1);
    EXPECT_EQ(dll.AddNewFolder(), 0) << "a plain tree has no folders";
    UnloadAllVB();
    EXPECT_EQ(dll.SendEnter(), 0) << "its tree went with the others";
}

}  // namespace
}  // namespace kv::treelist::test
