/*
 * Runs the folder tree against real folders on disk and checks after a step that tree and disk
 * agree. The fixture points HOME at a temporary folder before a tree is made, so the tree's root
 * is that folder and the tests may create, rename and delete in it. Item numbers link the calls: a
 * test selects an item, acts on the selection, then reads it back by number or by text. Questions
 * and warnings land in the fixture's asked list, and answer holds the reply, so it has to be set
 * before the key that raises a question.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/treelist/TreeControl.h"
#include "gfx/treelist/tests/ViewFixture.h"
#include "platform/window/KeyCodes.h"
#include "testing/TempFolder.h"

namespace kv::treelist::test {
namespace {

namespace fs = std::filesystem;
constexpr uint32_t kF5 = 0x74;

// A folder tree over a home folder of the test's own, holding two folders of
// the user's (one hidden).
class FolderTreeTest : public ViewFixture {
protected:
    // The members exist before this body runs, so home already stands when the two folders are
    // made. HOME changes last, and a tree has to be made after that to start here.
    FolderTreeTest() {
        const char* old = std::getenv("HOME");
        oldHome_ = old != nullptr ? old : "";
        fs::create_directory(home.Path() / "alpha");
        fs::create_directory(home.Path() / ".hidden");
        ::setenv("HOME", home.Path().c_str(), 1);
    }
    // The body of a destructor runs before the members go, so HOME stops naming the temporary
    // folder before that folder's object is destroyed.
    ~FolderTreeTest() override { ::setenv("HOME", oldHome_.c_str(), 1); }

    // Gives null when the create call answers anything but 1, which is why the tests assert on the
    // pointer before using it.
    TreeControl* MakeFolders() {
        if (CreateDirTreeVB("dirs", &parent, 0, 0, 200, 200, kKuvoStyleVisible, kKuvoStyleVisible, 0, "", 0, 0, 0,
                            "Arial", 0, 13, 1, 1) != 1)
            return nullptr;
        return Tree("dirs");
    }
    // Looks through the direct children, not deeper, and answers 0 when none has the text. Callers
    // use 0 as "no such item".
    int32_t Child(TreeControl* t, int32_t parentItem, const std::string& text) {
        for (int32_t c : t->Children(parentItem))
            if (t->Text(c) == text) return c;
        return 0;
    }
    std::string HomePath(const std::string& name) { return (home.Path() / name).string(); }

    kv::test::TempFolder home{"treelist-home"};

private:
    // A copy, because a later setenv may invalidate the pointer that getenv gave.
    std::string oldHome_;
};

TEST_F(FolderTreeTest, TheTreeStartsAtHomeWithEveryFolderInItsFont) {
    TreeControl* t = MakeFolders();
    ASSERT_NE(t, nullptr);
    const int32_t root = t->FirstRoot();
    EXPECT_EQ(t->FullPath(root), home.Path());
    EXPECT_TRUE(t->IsExpanded(root));
    // The hidden folder is listed too. It comes first although alpha was created before it, so the
    // order is not that of creation.
    ASSERT_EQ(t->Children(root).size(), 2u);
    EXPECT_EQ(t->Text(t->Children(root)[0]), ".hidden");
    EXPECT_EQ(t->Text(t->Children(root)[1]), "alpha");
    // The same five font values that MakeFolders passes to the create call. A change there has to
    // be made here as well.
    const FontDescription font = MakeFontDescription("Arial", 0, 13, 1, 1);
    for (int32_t item : {root, t->Children(root)[0], t->Children(root)[1]}) {
        ASSERT_NE(t->Style(item), nullptr);
        EXPECT_EQ(t->Style(item)->font, font);
        EXPECT_FALSE(t->Style(item)->colorSet);
    }
}

TEST_F(FolderTreeTest, NewFoldersAreNumberedPastTheOnesThatExist) {
    TreeControl* t = MakeFolders();
    ASSERT_NE(t, nullptr);
    const int32_t root = t->FirstRoot();
    for (const char* expected : {"Neuer Ordner", "Neuer Ordner 2", "Neuer Ordner 3"}) {
        // Adding a folder moves the selection to it. Without selecting the root again, the second
        // folder would be made inside the first and need no number.
        ASSERT_TRUE(t->Select(root));
        ASSERT_EQ(t->AddNewFolder(), 1);
        EXPECT_TRUE(fs::is_directory(home.Path() / expected)) << expected;
        EXPECT_EQ(t->Text(t->Selected()), expected);
        EXPECT_TRUE(t->Editing()) << "the new folder waits for its name";
        // Ending the edit without a text keeps the proposed name, so the folder stays on disk for
        // the next round to number past.
        t->EndLabelEdit(std::nullopt);
    }
    // With the first two gone from the tree's view but on disk, a rebuilt tree
    // still numbers past them.
    fs::remove(home.Path() / "Neuer Ordner 3");
    // 0x3F is a fresh press of F5, which rebuilds the tree. The root is asked for again
    // afterwards, as item numbers from before need not hold.
    t->KeyDown(kF5, 0x3F);
    ASSERT_TRUE(t->Select(t->FirstRoot()));
    ASSERT_EQ(t->AddNewFolder(), 1);
    // The plain name and number 2 are still taken on disk and 3 was removed, so 3 is the first
    // free number.
    EXPECT_EQ(t->Text(t->Selected()), "Neuer Ordner 3");
    EXPECT_TRUE(asked.empty());
}

TEST_F(FolderTreeTest, FoldersOfTheUserCannotBeRenamedOrDeleted) {
    TreeControl* t = MakeFolders();
    ASSERT_NE(t, nullptr);
    const int32_t alpha = Child(t, t->FirstRoot(), "alpha");
    ASSERT_TRUE(t->Select(alpha));
    EXPECT_FALSE(t->BeginLabelEdit(alpha));
    t->KeyDown(window::vk::kDelete, ScanCodeOf(window::vk::kDelete));
    EXPECT_TRUE(asked.empty()) << "no question for a folder the tree did not make";
    EXPECT_TRUE(fs::is_directory(home.Path() / "alpha"));
    EXPECT_TRUE(t->Has(alpha));
}

TEST_F(FolderTreeTest, RenamingRefusesTakenNamesAndNamesThatLeaveTheFolder) {
    TreeControl* t = MakeFolders();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Select(t->FirstRoot()));
    ASSERT_EQ(t->AddNewFolder(), 1);
    ASSERT_TRUE(t->Editing());
    // One name that is taken, three with a slash or backslash, the two dot names, and one with a
    // control character.
    for (const char* refused : {"alpha", "../x", "a/b", "a\\b", ".", "..", "tab\there"}) {
        // Emptied for each name, so that the size of 1 below means exactly one warning per
        // refusal.
        asked.clear();
        EXPECT_FALSE(t->EndLabelEdit(std::string(refused))) << refused;
        ASSERT_EQ(asked.size(), 1u) << refused;
        EXPECT_EQ(asked[0].caption, "KuvoTree");
        EXPECT_EQ(asked[0].text, TreeControl::RefusedNameText());
        EXPECT_EQ(asked[0].kind, kKuvoAskWarning);
        EXPECT_TRUE(t->Editing()) << "the label stays open after " << refused;
    }
    // "../x" would have ended up here, beside the home folder.
    EXPECT_FALSE(fs::exists(home.Path().parent_path() / "x"));
    EXPECT_TRUE(t->EndLabelEdit(std::string("Loops")));
    EXPECT_FALSE(t->Editing());
    EXPECT_TRUE(fs::is_directory(home.Path() / "Loops"));
    EXPECT_FALSE(fs::exists(home.Path() / "Neuer Ordner"));
    EXPECT_EQ(t->Text(t->Selected()), "Loops");
    // Renamed, it is still the tree's own: it opens again, also after F5.
    t->KeyDown(kF5, 0x3F);
    // Looked up by its text, since the rebuild may have given the item another number.
    const int32_t loops = Child(t, t->FirstRoot(), "Loops");
    ASSERT_NE(loops, 0);
    EXPECT_TRUE(t->BeginLabelEdit(loops));
}

TEST_F(FolderTreeTest, DeletingAsksAndKeepsFoldersThatHoldSomething) {
    TreeControl* t = MakeFolders();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Select(t->FirstRoot()));
    ASSERT_EQ(t->AddNewFolder(), 1);
    t->EndLabelEdit(std::nullopt);
    const int32_t made = t->Selected();
    const std::string path = HomePath("Neuer Ordner");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // delete key arrives.
    std::ofstream(home.Path() / "Neuer Ordner" / "take.wav") << "x";
    answer = 1;
    t->KeyDown(window::vk::kDelete, ScanCodeOf(window::vk::kDelete));
    // With the answer yes, the question comes first and then the notice that the folder was kept,
    // because it holds a file.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, TreeControl::DeleteQuestionText(path));
    EXPECT_EQ(asked[0].kind, kKuvoAskQuestion);
    EXPECT_EQ(asked[1].text, TreeControl::NotDeletedText(path));
    EXPECT_EQ(asked[1].kind, kKuvoAskInformation);
    EXPECT_TRUE(t->Has(made));
    // No: nothing happens; yes on the empty folder: it goes.
    fs::remove(home.Path() / "Neuer Ordner" / "take.wav");
    asked.clear();
    answer = 0;
    t->KeyDown(window::vk::kDelete, ScanCodeOf(window::vk::kDelete));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(fs::is_directory(path));
    answer = 1;
    t->KeyDown(window::vk::kDelete, ScanCodeOf(window::vk::kDelete));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(t->Has(made));
    // The folders alpha and .hidden were not made by the tree and do not count here.
    EXPECT_TRUE(t->FolderPaths().empty());
}

TEST_F(FolderTreeTest, F5RebuildsOnAFreshPressOnly) {
    TreeControl* t = MakeFolders();
    ASSERT_NE(t, nullptr);
    fs::create_directory(home.Path() / "beta");
    struct Case {
        uint32_t flags;
        bool rebuilt;
    };
    // Bit 0x4000 marks a key that was already down, and 0x0100 an extended key; neither rebuilds.
    // The plain press has to come last, because once beta is in the tree the two refusals could no
    // longer be told apart.
    const Case cases[] = {{0x403F, false}, {0x013F, false}, {0x3F, true}};
    for (const Case& c : cases) {
        t->KeyDown(kF5, c.flags);
        EXPECT_EQ(Child(t, t->FirstRoot(), "beta") != 0, c.rebuilt) << std::hex << c.flags;
    }
    // Through the window: a second press while the key is held is a repeat.
    fs::create_directory(home.Path() / "gamma");
    // The key press goes to the window with the focus, so the tree needs it first.
    SetFocusVB("dirs");
    headless->KeyPress(kF5);
    Pump();
    EXPECT_NE(Child(t, t->FirstRoot(), "gamma"), 0);
    fs::create_directory(home.Path() / "delta");
    headless->KeyPress(kF5);
    Pump();
    EXPECT_EQ(Child(t, t->FirstRoot(), "delta"), 0);
    EXPECT_EQ(sent.back(), (SentMessage{kKuvoKeyDown, kF5, 0x403F})) << "the caller hears the key first";
}

TEST_F(FolderTreeTest, NoNewFolderUnderASelectionOutOfView) {
    for (int i = 0; i < 30; ++i) fs::create_directory(home.Path() / ("f" + std::to_string(100 + i)));
    TreeControl* t = MakeFolders();
    ASSERT_NE(t, nullptr);
    // The children end with f129, the last of the thirty folders f100 to f129.
    const int32_t last = t->Children(t->FirstRoot()).back();
    ASSERT_TRUE(t->Select(last));
    t->ScrollToTop();
    ASSERT_FALSE(t->OnScreen(last));
    EXPECT_EQ(t->AddNewFolder(), 0);
    EXPECT_FALSE(fs::exists(home.Path() / "f129" / "Neuer Ordner"));
    // A folder that vanished from under the tree cannot take one.
    ASSERT_TRUE(t->Select(Child(t, t->FirstRoot(), "alpha")));
    fs::remove(home.Path() / "alpha");
    EXPECT_EQ(t->AddNewFolder(), 0);
    // One message in all: the refusal for the folder out of view was silent, and this one, for the
    // missing folder, is told to the user.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, TreeControl::NoFolderHereText());
}

}  // namespace
}  // namespace kv::treelist::test
