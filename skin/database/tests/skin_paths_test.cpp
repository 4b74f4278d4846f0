/*
 * Checks which Windows-style relative paths ResolveInside accepts below a root folder, and to
 * which file on disk each accepted one leads. The path tests build a small tree in a temporary
 * folder, resolve strings against it and compare the optional result, where no value means
 * refusal. Another test looks at the per-user folders and the program folder.
 */
#include "kv/skin/skin_paths.h"

#include "skin/database/tests/test_support.h"

namespace kv::skin::test {

TEST(SkinPaths, LookupIgnoresCaseAndAcceptsBothSeparators) {
    TempFolder tmp;
    WriteFileBytes(tmp.Path() / "Pics" / "grafiki" / "Kuvo.BMP", "x");
    const struct {
        // A step found on disk comes back in the disk's spelling, so pics becomes Pics, while a
        // step that does not exist, like missing\File.bmp, keeps the caller's. A missing folder
        // followed by .. cancels out.
        const char* relative;
        const char* expected;  // below the temporary folder; nullptr: refused
    } cases[] = {
        {"pics\\Grafiki\\kuvo.bmp", "Pics/grafiki/Kuvo.BMP"},
        {"\\PICS/GRAFIKI/KUVO.BMP", "Pics/grafiki/Kuvo.BMP"},
        {"pics\\.\\grafiki\\\\kuvo.bmp", "Pics/grafiki/Kuvo.BMP"},
        {"pics\\other\\..\\grafiki\\kuvo.bmp", "Pics/grafiki/Kuvo.BMP"},
        {"pics\\missing\\File.bmp", "Pics/missing/File.bmp"},
        {"", ""},
        {"..\\outside.xml", nullptr},
        {"pics\\..\\..\\outside.xml", nullptr},
        {"C:\\windows\\x.ini", nullptr},
    };
    for (const auto& c : cases) {
        const auto p = ResolveInside(tmp.Path(), c.relative);
        if (!c.expected) {
            EXPECT_FALSE(p) << c.relative;
            continue;
        }
        ASSERT_TRUE(p) << c.relative;
        // Appending an empty path would add a trailing separator and make the comparison fail, so
        // the empty case expects the folder itself.
        const fs::path want = std::string(c.expected).empty() ? tmp.Path() : tmp.Path() / c.expected;
        EXPECT_EQ(*p, want) << c.relative;
    }
    EXPECT_TRUE(IsFile(*ResolveInside(tmp.Path(), "PICS\\GRAFIKI\\KUVO.bmp")));
    // Resolving says nothing about the kind of entry: pics resolves to an existing folder, and
    // only IsFile tells it from a file.
    EXPECT_FALSE(IsFile(*ResolveInside(tmp.Path(), "pics")));
}

TEST(SkinPaths, WindowsTextNamesFilesInUtf8) {
    TempFolder tmp;
    WriteFileBytes(tmp.Path() / "caf\xC3\xA9.xml", "x");
    // The byte E9 is é in Windows-1252; the file on disk carries the same letter as the UTF-8 pair
    // C3 A9.
    const auto p = ResolveInside(tmp.Path(), "caf\xE9.xml");
    ASSERT_TRUE(p);
    EXPECT_TRUE(IsFile(*p));
}

TEST(SkinPaths, UserFoldersFollowXdg) {
    const std::string cache = UserCacheFolder().string();
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // An unset or empty variable skips the prefix check; rfind from position 0 can match only at
    // the start.
    if (xdg && *xdg) {
        EXPECT_EQ(cache.rfind(xdg, 0), 0u);
    }
    EXPECT_EQ(UserCacheFolder().filename(), "Vimba50");
    EXPECT_EQ(UserConfigFolder().filename(), "Vimba50");
    EXPECT_TRUE(fs::exists(ProgramFolder()));
}

}  // namespace kv::skin::test

namespace kv::skin::test {

// Symbolic links below the skin folder are followed only as far as the folder
// reaches: a link to a folder, a scene file or an ini outside is refused,
// whether the link itself names a file or is a step of the path.
TEST(SkinPaths, SymbolicLinksCannotLeaveTheRoot) {
    TempFolder tmp;
    const fs::path root = tmp.Path() / "skin";
    const fs::path outside = tmp.Path() / "outside";
    WriteFileBytes(outside / "secret.xml", "x");
    WriteFileBytes(outside / "Kuvo_AM.ini", "x");
    WriteFileBytes(root / "inside" / "scene.xml", "x");
    fs::create_directory_symlink(outside, root / "folderlink");
    fs::create_symlink(outside / "secret.xml", root / "scenelink.xml");
    fs::create_symlink(outside / "Kuvo_AM.ini", root / "ini link.ini");
    // A relative target counts from the link's own folder: two steps up from skin/inside is the
    // temporary folder, so this one ends outside the root.
    fs::create_symlink("../../outside/secret.xml", root / "inside" / "relative.xml");
    fs::create_directory_symlink(root / "inside", root / "folderinside");
    fs::create_symlink("scene.xml", root / "inside" / "filelink.xml");
    fs::create_symlink("../outside/secret.xml", root / "dangling-then-outside.xml");
    const struct {
        const char* relative;
        bool allowed;
    } cases[] = {
        {"folderlink\\secret.xml", false},
        {"FOLDERLINK", false},
        {"scenelink.xml", false},
        {"ini link.ini", false},
        {"inside\\relative.xml", false},
        {"dangling-then-outside.xml", false},
        {"folderinside\\scene.xml", true},
        {"inside\\filelink.xml", true},
        {"folderinside\\..\\inside\\scene.xml", true},
        {"inside\\scene.xml", true},
        {"inside\\missing.xml", true},
        {"", true},
    };
    for (const auto& c : cases) {
        const auto p = ResolveInside(root, c.relative);
        // Only acceptance is compared, so inside\missing.xml passes without existing.
        EXPECT_EQ(p.has_value(), c.allowed) << c.relative;
    }
    // A root that is itself reached through a link is no reason to refuse.
    fs::create_directory_symlink(root, tmp.Path() / "rootlink");
    EXPECT_TRUE(ResolveInside(tmp.Path() / "rootlink", "inside\\scene.xml"));
    // Joining with an empty path gives the root a trailing separator, which must not change the
    // outcome.
    EXPECT_TRUE(ResolveInside(tmp.Path() / "rootlink" / "", "inside\\scene.xml"));
    EXPECT_FALSE(ResolveInside(tmp.Path() / "rootlink", "scenelink.xml"));
}

}  // namespace kv::skin::test
