/*
 * Checks how stored wave paths are turned into files on this system. One test covers the plain
 * text translation, one looks up bare names among real files in a temporary folder, and one checks
 * which folders such a search is given and in what order. The user's folders are state that lasts
 * between calls, so the last test empties them again.
 */
#include "bridge/OldPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/TempFolder.h"

namespace kv::bridge::test {
namespace {
namespace fs = std::filesystem;

TEST(OldPaths, Translation) {
    // The prefix goes only when a letter stands before the colon: "d:\a.wav" becomes "/a.wav",
    // while "1:\x.wav" just has its backslash turned. A network path keeps both leading slashes.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Programme\\Vimba\\Mix\\a.wav", "/Programme/Vimba/Mix/a.wav"},
        {"d:\\a.wav", "/a.wav"},
        {"\\\\server\\share\\b.wav", "//server/share/b.wav"},
        {"Waves\\c.wav", "Waves/c.wav"},
        {"/home/u/d.wav", "/home/u/d.wav"},
        {"e.wav", "e.wav"},
        {"1:\\x.wav", "1:/x.wav"},  // not a drive letter
        {"", ""},
    };
    for (const auto& [stored, translated] : cases) EXPECT_EQ(TranslateOldPath(stored), translated) << stored;
    EXPECT_EQ(FileNamePart("C:\\ZRK\\Vimba50D"), "Vimba50D");
    EXPECT_EQ(FileNamePart("/a/b.wav"), "b.wav");
    EXPECT_EQ(FileNamePart("b.wav"), "b.wav");
}

TEST(OldPaths, AMissingWaveIsFoundByItsNameIgnoringCase) {
    const kv::test::TempFolder tmp("kv-oldpaths");
    const fs::path& root = tmp.Path();
    fs::create_directories(root / "MIXWAVES");
    fs::create_directories(root / "WEBWAVES" / "Kick.WAV");  // a folder, not a wave
    // Differs from the folder above only in case, so the two need a case-sensitive file system to
    // exist side by side.
    std::ofstream(root / "WEBWAVES" / "kick.wav") << "k";
    std::ofstream(root / "MIXWAVES" / "Snare.Wav") << "s";
    // The last folder is not created: a search that reaches it must end without a match, not with
    // an error.
    const std::vector<std::string> folders = {(root / "MIXWAVES").string(), (root / "WEBWAVES").string(),
                                              (root / "missing").string()};
    EXPECT_EQ(FindWaveByName("SNARE.WAV", folders), (root / "MIXWAVES" / "Snare.Wav").string());
    EXPECT_EQ(FindWaveByName("kick.wav", folders), (root / "WEBWAVES" / "kick.wav").string());
    EXPECT_EQ(FindWaveByName("hat.wav", folders), "");
    // ".." names the parent folder and an empty name adds nothing to the folder's path; neither
    // may count as a wave.
    EXPECT_EQ(FindWaveByName("..", folders), "");
    EXPECT_EQ(FindWaveByName("", folders), "");
}

// The user's own sample folders come after MIXWAVES and WEBWAVES, as the
// shell last set them.
TEST(OldPaths, TheUsersSampleFoldersAreSearchedLast) {
    // One folder a line. The blank line gives no entry, so two fixed folders and two of the user's
    // make four.
    SetUserSampleFolders("/home/u/loops\n\n/home/u/drums\n");
    std::vector<std::string> folders = UserWaveFolders();
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(fs::path(folders[0]).filename(), "MIXWAVES");
    EXPECT_EQ(fs::path(folders[1]).filename(), "WEBWAVES");
    EXPECT_EQ(folders[2], "/home/u/loops");
    EXPECT_EQ(folders[3], "/home/u/drums");
    SetUserSampleFolders("");
    EXPECT_EQ(UserWaveFolders().size(), 2u);
}

}  // namespace
}  // namespace kv::bridge::test
