/*
 * Tests the shell script that finishes what the uninstaller could not remove. Its text is first
 * compared with stored golden files, then really run by sh on a temporary installation. File names
 * that hold quotes, blanks and shell syntax run through the tests, because each path must reach
 * the shell as one literal word.
 */
#include "setup/uninstall/LeftoverScript.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "setup/uninstall/tests/TempInstallation.h"
#include "testing/GoldenFile.h"

namespace kv::setup {
namespace {

namespace fs = std::filesystem;
using test::TempInstallation;

TEST(LeftoverScript, QuotesEveryPathAsOneWord) {
    EXPECT_EQ(ShellQuoted("a b"), "'a b'");
    // A single quote cannot stand inside single quotes, so it closes the word, adds an escaped
    // quote and opens the word again.
    EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(ShellQuoted("$(rm -rf /);`x`"), "'$(rm -rf /);`x`'");
}

TEST(LeftoverScript, GoldenTextsForFoldersThreeAndOneLevelsDeep) {
    // The three lists are hard deletes, files and folders, in that order.
    const Leftovers left{{"/APPS/TOOL/MIX/hard.so"}, {"/APPS/TOOL/MIX/it's here.txt"}, {"/APPS/TOOL/MIX/skin"}};
    EXPECT_TRUE(kv::test::MatchesGoldenFile(fs::path(KV_UNINSTALL_GOLDEN) / "deinst-three-levels.sh",
                                            LeftoverScriptText("/APPS/TOOL/MIX", left)));
    EXPECT_TRUE(kv::test::MatchesGoldenFile(fs::path(KV_UNINSTALL_GOLDEN) / "deinst-one-level.sh",
                                            LeftoverScriptText("/MIX", Leftovers{})));
}

// The script run by sh on a fixture: the leftovers go, then the script, the
// program folder and the install root; the folder above, which holds other
// things, stays with them.
TEST(LeftoverScript, RunBySh) {
    TempInstallation inst;
    const fs::path bin = inst.Bin();
    TempInstallation::Write(bin / "hard.so", "x");
    TempInstallation::Write(bin / "it's here.txt", "x");
    // If the shell expanded this name, it would run touch. The command below changes to the home
    // folder first, so the file pwned would appear there, where the last check looks.
    TempInstallation::Write(bin / "$(touch pwned)", "x");
    fs::create_directories(bin / "skin");
    TempInstallation::Write(inst.Home() / "song.mix", "user");
    const Leftovers left{{(bin / "hard.so").string()},
                         {(bin / "it's here.txt").string(), (bin / "$(touch pwned)").string()},
                         {(bin / "skin").string()}};
    const fs::path script = bin / std::string(kLeftoverScriptName);
    TempInstallation::Write(script, LeftoverScriptText(bin.string(), left));
    const std::string command = "cd '" + inst.Home().string() + "' && sh '" + script.string() + "'";
    const int status = std::system(command.c_str());
    // system returns a wait status, which holds an exit code only if sh ended by itself.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(inst.Root()));
    EXPECT_TRUE(fs::exists(inst.Home() / "song.mix"));
    EXPECT_FALSE(fs::exists(inst.Home() / "pwned"));
}

}  // namespace
}  // namespace kv::setup
