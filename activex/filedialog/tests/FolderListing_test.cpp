/*
 * Lists real folders made for the test and compares entries, order and error codes, then checks
 * the path and name helpers on plain strings. ListFolder reports trouble through the error field,
 * an errno value with 0 for success, so the tests look at it as well as at the entries.
 */
#include "activex/filedialog/FolderListing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "activex/filedialog/tests/TempTree.h"

namespace kv::filedialog {
namespace {

using test::TempTree;

// The d: or f: mark puts the kind into the text, so one comparison checks kind, name and order.
std::vector<std::string> Names(const FolderListing& l) {
    std::vector<std::string> out;
    for (const auto& e : l.entries) out.push_back((e.isDir ? "d:" : "f:") + e.name);
    return out;
}

TEST(FolderListing, FoldersFirstThenNamesWithoutCaseAndNoDotFiles) {
    TempTree t;
    t.File("b.wav");
    t.File("B.WAV");
    t.File("a.txt");
    t.File(".hidden");
    t.Folder("Zed");
    t.Folder("alpha");
    t.Folder(".config");
    const FolderListing l = ListFolder(t.Root());
    EXPECT_EQ(l.error, 0);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"d:alpha", "d:Zed", "f:a.txt", "f:B.WAV", "f:b.wav"}));
    // With true the two dot entries join the five above.
    EXPECT_EQ(ListFolder(t.Root(), true).entries.size(), 7u);
}

TEST(FolderListing, OddEntriesGiveClearAnswers) {
    TempTree t;
    t.Folder("real");
    t.Link("real", "to-real");   // a link to a folder is a folder
    // Such a link leads to no folder, so it is listed as a file, like the dangling one, and the
    // listing still succeeds.
    t.Link("loop-a", "loop-b");  // a loop of links
    t.Link("loop-b", "loop-a");
    t.Link("nowhere/at/all", "dangling");
    // 255 bytes is the usual longest file name on Linux.
    const std::string longName(255, 'n');
    t.File(longName);
    const std::string latin1 = std::string("caf") + static_cast<char>(0xE9) + ".wav";  // not UTF-8
    t.File(latin1);
    const FolderListing l = ListFolder(t.Root());
    EXPECT_EQ(l.error, 0);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"d:real", "d:to-real", "f:caf\xE9.wav", "f:dangling", "f:loop-a",
                                                  "f:loop-b", "f:" + longName}));
}

TEST(FolderListing, FoldersThatCannotBeReadSayWhy) {
    TempTree t;
    t.File("plain");
    struct Case {
        std::string path;
        int error;
    };
    std::vector<Case> cases{{t.Path("missing"), ENOENT}, {t.Path("plain"), ENOTDIR}};
    // Root can read a folder whatever its mode, so EACCES is expected for other users only.
    if (::geteuid() != 0) {
        t.Folder("closed");
        ::chmod(t.Path("closed").c_str(), 0);
        cases.push_back({t.Path("closed"), EACCES});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FolderListing l = ListFolder(c.path);
        EXPECT_EQ(l.error, c.error);
        EXPECT_TRUE(l.entries.empty());
    }
}

TEST(FolderListing, PathHelpers) {
    struct Case {
        std::string folder, name, joined, parentOfJoined;
    };
    // A slash at the folder's end is not doubled.
    const Case cases[] = {
        {"/home/u", "a.wav", "/home/u/a.wav", "/home/u"},
        {"/home/u/", "a.wav", "/home/u/a.wav", "/home/u"},
        {"/", "etc", "/etc", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined);
        EXPECT_EQ(ParentFolder(c.joined), c.parentOfJoined);
    }
    EXPECT_EQ(ParentFolder("/"), "/");
    EXPECT_TRUE(NameLess("abc", "ABD"));
    EXPECT_TRUE(NameLess("ABC", "abc"));  // same letters: bytes decide, stably
    EXPECT_FALSE(NameLess("abc", "ABC"));
}

}  // namespace
}  // namespace kv::filedialog
