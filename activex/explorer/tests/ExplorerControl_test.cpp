/*
 * Runs the explorer control against a real temporary folder tree and a headless window layer. The
 * fixture builds the folders, hooks the events to two vectors and makes the folder the root; the
 * tests then send mouse and key events to the list, or call the tree, and compare rows, tree
 * items, selected paths and raised events. Choosing a folder in the tree is what refills the list,
 * so many tests go through one pane and check the other. The last test loads the built library and
 * reaches the control through its exported function instead.
 */
#include "activex/explorer/ExplorerControl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "testing/TempFolder.h"

namespace kv::explorer {
namespace {

namespace fs = std::filesystem;

// root/
//   .dotfile  alpha.wav  Beta.wav  beta.wav  notes.txt  Song.MIX
//   .hidden/  empty/  link-to-samples -> Samples  Samples/
//   Samples/  Drums/ (kick.wav)  loop.wav  Loop2.WAV  take.zrk
class ExplorerTest : public ::testing::Test {
protected:
    // The files have to exist before ChangeRoot at the end, because the list is filled from the
    // disk at that moment. A test that adds a folder later calls ChangeRoot again to see it.
    ExplorerTest() {
        for (const char* f : {"Samples/Drums", "empty", ".hidden"}) fs::create_directories(root / f);
        for (const char* f : {".dotfile", "alpha.wav", "Beta.wav", "beta.wav", "notes.txt", "Song.MIX",
                              "Samples/loop.wav", "Samples/Loop2.WAV", "Samples/take.zrk", "Samples/Drums/kick.wav"})
            std::ofstream(root / f) << "x";
        fs::create_directory_symlink(root / "Samples", root / "link-to-samples");
        parent = layer.Create(window::kNoWindow, gfx2d::Rect{0, 0, 500, 300}, "host");
        layer.Show(parent, true);
        control = std::make_unique<ExplorerControl>(layer, parent, gfx2d::Rect{0, 0, 400, 200});
        // Connected before the first ChangeRoot, so an event raised by filling the list would show
        // up in the vectors.
        control->SetItemSelected([this](const std::string& p) { selected.push_back(p); });
        control->SetItemDblClick([this](const std::string& p) { dblClicked.push_back(p); });
        control->ChangeRoot(root.string());
    }

    std::vector<std::string> RowNames() const {
        std::vector<std::string> out;
        for (const FolderEntry& e : control->Rows()) out.push_back(e.name);
        return out;
    }
    std::vector<std::string> TreeNames(int32_t item) const {
        std::vector<std::string> out;
        for (const int32_t c : control->Tree().Children(item)) out.push_back(control->Tree().Text(c));
        return out;
    }
    int32_t TreeChild(int32_t item, const std::string& name) const {
        for (const int32_t c : control->Tree().Children(item))
            if (control->Tree().Text(c) == name) return c;
        return 0;
    }
    // Gives the row's index in the list as it is filled now, or -1 for a name that is not listed.
    // The index goes stale once another folder is shown.
    int32_t Row(const std::string& name) const {
        for (std::size_t i = 0; i < control->Rows().size(); ++i)
            if (control->Rows()[i].name == name) return static_cast<int32_t>(i);
        return -1;
    }
    // Aims 2 pixels below the top edge of the row, counting from an unscrolled list: row 3 is at 3
    // * RowHeight() + 2.
    window::MouseEvent At(int32_t row, int32_t clicks = 1, int32_t shift = 0) const {
        window::MouseEvent e;
        e.button = window::kButtonLeft;
        e.shift = shift;
        e.x = 5;
        e.y = static_cast<float>(row * control->List().RowHeight() + 2);
        e.clicks = clicks;
        return e;
    }
    // Sends the press and its release at the same point. The release matters: after a press on a
    // row already selected, it is what narrows the selection to that row. A double click is a
    // single press carrying clicks = 2.
    void Click(const std::string& name, int32_t clicks = 1, int32_t shift = 0) {
        const window::MouseEvent e = At(Row(name), clicks, shift);
        control->List().OnMouseDown(e);
        window::MouseEvent up = e;
        up.clicks = 0;
        control->List().OnMouseUp(up);
    }
    void Key(int32_t code, int32_t shift = 0) {
        window::KeyEvent k;
        k.keyCode = code;
        k.shift = shift;
        control->List().OnKeyDown(k);
    }
    std::string Path(const std::string& rel) const { return (root / rel).string(); }

    kv::test::TempFolder folder{"kv-explorer"};
    // Initialised from folder, which therefore stands above it; the temporary folder lives as long
    // as the fixture.
    fs::path root = folder.Path();
    window::WindowLayer layer{std::make_unique<window::HeadlessBackend>()};
    window::WindowId parent = 0;
    // Declared after layer so that it is destroyed first, while the layer it was built with still
    // exists.
    std::unique_ptr<ExplorerControl> control;
    std::vector<std::string> selected;
    std::vector<std::string> dblClicked;
};

TEST_F(ExplorerTest, TheRootIsOpenSelectedAndListed) {
    treelist::TreeControl& tree = control->Tree();
    const int32_t top = tree.FirstRoot();
    ASSERT_NE(top, 0);
    // Item 0 stands for the level above the roots, so its one child is the root folder.
    EXPECT_EQ(tree.Children(0).size(), 1u);
    EXPECT_TRUE(tree.IsExpanded(top));
    EXPECT_EQ(tree.Selected(), top);
    EXPECT_EQ(control->FolderOf(top), root);
    // Only folders enter the tree: hidden ones too, links to folders too,
    // in case-folded order.
    EXPECT_EQ(TreeNames(top), (std::vector<std::string>{".hidden", "empty", "link-to-samples", "Samples"}));
    // The list: folders first, then files, by case-folded name (the name
    // itself between two that fold alike).
    EXPECT_EQ(RowNames(), (std::vector<std::string>{".hidden", "empty", "link-to-samples", "Samples", ".dotfile",
                                                    "alpha.wav", "Beta.wav", "beta.wav", "notes.txt", "Song.MIX"}));
    // Filling the list selects and focuses its first row without a click.
    EXPECT_EQ(control->List().SelectedRows(), (std::vector<int32_t>{0}));
    EXPECT_EQ(control->List().Selected(), 0);
}

TEST_F(ExplorerTest, IconsTellKindsAndLinks) {
    const auto icon = [&](const std::string& name) { return ExplorerControl::IconOf(control->Rows()[Row(name)]); };
    EXPECT_EQ(icon("Samples"), 0);
    EXPECT_EQ(icon("alpha.wav"), 2);
    EXPECT_EQ(icon("Song.MIX"), 5);
    EXPECT_EQ(icon("notes.txt"), 6);
    EXPECT_EQ(icon("link-to-samples"), 8);  // the folder with the link overlay
}

TEST_F(ExplorerTest, BothPanesTakeTheirColours) {
    // The colour value holds red in its lowest byte and the pixel holds blue there: 0xD0EFFF has
    // red FF, green EF and blue D0, which reads back as 0xFFFFEFD0 with full alpha. Both samples
    // are taken near the lower right corner, where the background shows.
    control->TreeBkColor(0xD0EFFF);
    control->ListBkColor(0x102030);
    gfx2d::Surface tree(100, 100, gfx2d::PixelFormat::Bgra32), list(100, 400, gfx2d::PixelFormat::Bgra32);
    control->Tree().PaintInto(tree.View());
    control->List().PaintInto(list.View());
    EXPECT_EQ(tree.View().GetPixel(95, 95), 0xFFFFEFD0u);
    EXPECT_EQ(list.View().GetPixel(95, 395), 0xFF302010u);
}

TEST_F(ExplorerTest, FoldersAreReadWhenTheyFirstOpen) {
    treelist::TreeControl& tree = control->Tree();
    const int32_t top = tree.FirstRoot();
    const int32_t samples = TreeChild(top, "Samples");
    const int32_t empty = TreeChild(top, "empty");
    // The button is known before the folder is read: Samples has one because Drums is in it, yet
    // its enumeration count is still 0 and it has no children in the tree.
    EXPECT_TRUE(tree.HasButton(samples));
    EXPECT_FALSE(tree.HasButton(empty));
    EXPECT_EQ(control->Enumerations(samples), 0);
    EXPECT_TRUE(tree.Children(samples).empty());
    ASSERT_TRUE(tree.Expand(samples));
    EXPECT_EQ(TreeNames(samples), (std::vector<std::string>{"Drums"}));
    tree.Collapse(samples);
    tree.Expand(samples);
    // Opening it a second time uses the children already in the tree, so the count stays at 1.
    EXPECT_EQ(control->Enumerations(samples), 1);
    // A folder whose sub-folders went before it opened loses its button.
    fs::remove_all(root / "Samples" / "Drums");
    // The link is a tree item of its own that has not been opened, so it still shows the button it
    // got when the root was read, although Drums is now gone from the folder it leads to.
    const int32_t link = TreeChild(top, "link-to-samples");
    EXPECT_TRUE(tree.HasButton(link));
    EXPECT_FALSE(tree.Expand(link));
    EXPECT_FALSE(tree.HasButton(link));
}

TEST_F(ExplorerTest, PatternsFilterFilesByTheirLowerCasedNames) {
    std::vector<std::string>& filter = control->FileFilter();
    // Both calls must give the same vector, since callers change the filter in place through the
    // reference.
    EXPECT_EQ(&filter, &control->FileFilter());
    filter.push_back("*.wav");
    // The pattern counts from the next fill of the list.
    EXPECT_EQ(control->Rows().size(), 10u);
    control->Tree().Select(TreeChild(control->Tree().FirstRoot(), "Samples"));
    // Loop2.WAV passes "*.wav" because its name is lower-cased before the match, and take.zrk
    // drops out. Drums stays because folders are not filtered.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Drums", "loop.wav", "Loop2.WAV"}));
    // A pattern in capitals is not lower-cased along with the names, so it matches no file here
    // and just the folder is left.
    filter.assign({"*.WAV"});
    control->ChangeRoot(Path("Samples"));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Drums"}));
    // A file is listed when one of the patterns matches; take.zrk passes by the second.
    filter.assign({"*.txt", "*.zrk"});
    control->ChangeRoot(Path("Samples"));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Drums", "take.zrk"}));
}

TEST_F(ExplorerTest, ClicksAndDoubleClicksRaiseTheirEvents) {
    Click("alpha.wav");
    // Exactly one entry: the first row that was selected while the list was filled raised no
    // event.
    EXPECT_EQ(selected, (std::vector<std::string>{Path("alpha.wav")}));
    Click("Samples");
    EXPECT_EQ(selected.back(), Path("Samples"));
    Click("beta.wav", 2);
    EXPECT_EQ(dblClicked, (std::vector<std::string>{Path("beta.wav")}));
    // Return on the focused file does what a double click does.
    Key(window::vk::kReturn);
    EXPECT_EQ(dblClicked.size(), 2u);
    // A double click on a folder goes into it and raises nothing.
    Click("Samples", 2);
    EXPECT_EQ(dblClicked.size(), 2u);
    // Going into a folder from the list moves the tree's selection, and that in turn refills the
    // list.
    EXPECT_EQ(control->Tree().Text(control->Tree().Selected()), "Samples");
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Drums", "loop.wav", "Loop2.WAV", "take.zrk"}));
}

TEST_F(ExplorerTest, BackspaceGoesUpAndStopsAtTheRoot) {
    treelist::TreeControl& tree = control->Tree();
    const int32_t top = tree.FirstRoot();
    // The root is already chosen, so the key changes neither the tree nor the ten rows.
    Key(window::vk::kBack);
    EXPECT_EQ(tree.Selected(), top);
    EXPECT_EQ(control->Rows().size(), 10u);
    Click("Samples", 2);
    ASSERT_NE(tree.Selected(), top);
    Key(window::vk::kBack);
    EXPECT_EQ(tree.Selected(), top);
    EXPECT_EQ(control->Rows().size(), 10u);
}

TEST_F(ExplorerTest, SelectedFilesFollowListOrder) {
    Click("notes.txt");
    Click("alpha.wav", 1, window::kModCtrl);
    Click("Beta.wav", 1, window::kModCtrl);
    // The clicks came as notes, alpha, Beta, but the paths come back by row: 5, 6, 8.
    EXPECT_EQ(control->SelectedFiles(),
              (std::vector<std::string>{Path("alpha.wav"), Path("Beta.wav"), Path("notes.txt")}));
    Click("Samples");
    // A selected folder is handed out like a file.
    EXPECT_EQ(control->SelectedFiles(), (std::vector<std::string>{Path("Samples")}));
    // The range runs from the last plain click, Samples in row 3, to beta.wav in row 7: rows 3, 4,
    // 5, 6 and 7 make five.
    Click("beta.wav", 1, window::kModShift);
    EXPECT_EQ(control->SelectedFiles().size(), 5u);
    // A without Control selects nothing more; Ctrl+A selects every row.
    Key('A');
    EXPECT_EQ(control->SelectedFiles().size(), 5u);
    Key('A', window::kModCtrl);
    EXPECT_EQ(control->SelectedFiles().size(), control->Rows().size());
    // Without a folder chosen in the tree there is nothing to hand out.
    control->Tree().Delete(control->Tree().FirstRoot());
    EXPECT_TRUE(control->SelectedFiles().empty());
}

TEST_F(ExplorerTest, ADragHandsTheSelectedPathsToTheReleasePoint) {
    std::vector<std::string> dropped;
    gfx2d::Point at{};
    control->SetDragDrop([&](const std::vector<std::string>& paths, int32_t x, int32_t y) {
        dropped = paths;
        at = gfx2d::Point{x, y};
    });
    Click("alpha.wav");
    Click("Beta.wav", 1, window::kModCtrl);
    // A plain press on a selected row keeps the selection for a drag.
    control->List().OnMouseDown(At(Row("alpha.wav")));
    EXPECT_EQ(control->SelectedFiles().size(), 2u);
    // Starts from the point of the press, so the offsets added below are the distance dragged: 2
    // pixels, then 62.
    window::MouseEvent move = At(Row("alpha.wav"));
    move.clicks = 0;
    move.x += 2;
    control->List().OnMouseMove(move);  // within the slack: still a click
    move.x += 60;
    control->List().OnMouseMove(move);
    window::MouseEvent up = move;
    up.x = 300;
    up.y = 150;
    control->List().OnMouseUp(up);
    EXPECT_EQ(dropped, (std::vector<std::string>{Path("alpha.wav"), Path("Beta.wav")}));
    // The event's position is relative to the list window, while the drop callback gets screen
    // coordinates.
    EXPECT_EQ(at, layer.ClientToScreen(control->List().Window(), gfx2d::Point{300, 150}));
    EXPECT_EQ(control->SelectedFiles().size(), 2u);
    // A click without a drag hands nothing and selects its row alone.
    dropped.clear();
    // Two rows are still selected from the drag. The press keeps them both in case a new drag
    // follows, and the release without movement leaves alpha.wav alone.
    Click("alpha.wav");
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(control->SelectedFiles(), (std::vector<std::string>{Path("alpha.wav")}));
}

TEST_F(ExplorerTest, TheSplitterMovesByPixelsAndByPercent) {
    // Percent of the control's width: 50 of 400 gives 200, and 0 gives 0, which the splitter
    // raises to its minimum pane.
    control->MoveSplitterPerc(50);
    EXPECT_EQ(control->Splitter().Left(), 200);
    control->MoveSplitterPerc(0);
    EXPECT_EQ(control->Splitter().Left(), CVSplitter::kMinPane);
    control->MoveSplitter(120);
    EXPECT_EQ(layer.GetRect(control->Tree().Window()).right, 120);
    // The list starts after the bar: 120 + 3 = 123.
    EXPECT_EQ(layer.GetRect(control->List().Window()).left, 123);
    control->Move(0, 0, 80, 200);
    // Resizing the control lays the splitter out again; at 80 wide the right bound gives 80 - 3 -
    // 50 = 27.
    EXPECT_EQ(control->Splitter().Left(), 80 - CVSplitter::kBarWidth - CVSplitter::kMinPane);
}

TEST_F(ExplorerTest, ChangeRootTakesFoldersOnly) {
    control->ChangeRoot(Path("Samples") + "/");
    EXPECT_EQ(control->FolderOf(control->Tree().FirstRoot()), root / "Samples");
    // The trailing slash has to go before the name is taken, as a path ending in one has an empty
    // last part.
    EXPECT_EQ(control->Tree().Text(control->Tree().FirstRoot()), "Samples");
    // A missing path and a plain file are both refused, and the root set before stays.
    for (const std::string& bad : {Path("nothing"), Path("alpha.wav")}) {
        control->ChangeRoot(bad);
        EXPECT_EQ(control->FolderOf(control->Tree().FirstRoot()), root / "Samples") << bad;
    }
}

TEST_F(ExplorerTest, AnEmptyRootIsTheUsersHome) {
    const char* old = std::getenv("HOME");
    // Copied, because the setenv call below may invalidate the pointer that getenv returned.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("HOME", Path("Samples").c_str(), 1);
    control->ChangeRoot("");
    // HOME belongs to the whole process, so it is put back before the check. A variable that was
    // not set is removed again, not left as an empty one.
    if (old != nullptr) {
        ::setenv("HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    EXPECT_EQ(control->FolderOf(control->Tree().FirstRoot()), root / "Samples");
}

TEST_F(ExplorerTest, AFolderGoneBeforeItIsChosenKeepsTheOldSelection) {
    fs::create_directory(root / "gone");
    control->ChangeRoot(root.string());
    treelist::TreeControl& tree = control->Tree();
    const int32_t top = tree.FirstRoot();
    const int32_t gone = TreeChild(top, "gone");
    ASSERT_NE(gone, 0);
    fs::remove(root / "gone");
    // The tree still has the item from the last ChangeRoot, so the folder's absence comes to light
    // when Select tries to read it. Select then reports false, and the list keeps its 11 rows: the
    // ten of the fixture and "gone".
    EXPECT_FALSE(tree.Select(gone));
    EXPECT_EQ(tree.Selected(), top);
    EXPECT_EQ(control->Rows().size(), 11u);
}

TEST_F(ExplorerTest, AnUnreadableFolderKeepsTheOldSelection) {
    fs::create_directory(root / "locked");
    std::ofstream(root / "locked" / "secret.wav") << "x";
    control->ChangeRoot(root.string());
    fs::permissions(root / "locked", fs::perms::none);
    // Listing the names needs the read right and reaching the entries needs the execute right, so
    // both are asked for. A user such as root passes in spite of the mode, and the test would then
    // prove nothing.
    const bool readable = ::access((root / "locked").c_str(), R_OK | X_OK) == 0;
    if (readable) {
        fs::permissions(root / "locked", fs::perms::owner_all);
        GTEST_SKIP() << "this user reads every folder";
    }
    treelist::TreeControl& tree = control->Tree();
    const int32_t top = tree.FirstRoot();
    const int32_t locked = TreeChild(top, "locked");
    ASSERT_NE(locked, 0);
    // It holds one file and no sub-folder, so there is no button.
    EXPECT_FALSE(tree.HasButton(locked));
    EXPECT_FALSE(tree.Select(locked));
    EXPECT_EQ(tree.Selected(), top);
    EXPECT_EQ(control->Rows().size(), 11u);
    // The rights are given back so that the temporary folder can be emptied and removed.
    fs::permissions(root / "locked", fs::perms::owner_all);
}

TEST(ExplorerLibrary, TheLibraryMakesItThroughItsOneExport) {
    void* lib = ::dlopen(KV_EXPLORER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    using Create = KV_Explorer* (*)(window::WindowLayer*, uint32_t, int32_t, int32_t, int32_t, int32_t);
    // dlsym returns an untyped pointer, so nothing checks the signature written above; it has to
    // agree with the exported function.
    auto create = reinterpret_cast<Create>(::dlsym(lib, "KV_Explorer_Create"));
    ASSERT_NE(create, nullptr);
    // Without a layer the function returns null instead of a control.
    EXPECT_EQ(create(nullptr, 0, 0, 0, 10, 10), nullptr);
    {
        // The inner block ends before dlclose, so the control is destroyed while the library
        // holding its code is still loaded. Within the block, e is declared after layer and so
        // goes before it.
        window::WindowLayer layer{std::make_unique<window::HeadlessBackend>()};
        const window::WindowId top = layer.Create(window::kNoWindow, gfx2d::Rect{0, 0, 300, 200});
        std::unique_ptr<KV_Explorer> e(create(&layer, top, 0, 0, 300, 200));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(&e->FileFilter(), &e->FileFilter());
        EXPECT_EQ(layer.Parent(e->Window()), top);
        kv::test::TempFolder folder{"kv-explorer-lib"};
        std::ofstream(folder.Path() / "one.wav") << "x";
        e->ChangeRoot(folder.Path().string());
        // No click is needed: ChangeRoot selects the first row, and one.wav is the only one.
        EXPECT_EQ(e->SelectedFiles(), (std::vector<std::string>{(folder.Path() / "one.wav").string()}));
    }
    ::dlclose(lib);
}

}  // namespace
}  // namespace kv::explorer
