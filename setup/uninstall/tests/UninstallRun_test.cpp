/*
 * Runs the whole uninstall on a temporary installation, with the user's answers, the running
 * program and the launcher replaced by fakes. The fixture writes a script, its lists and the files
 * they name; each test changes the answers or the files, calls Run and compares what remains on
 * disk, what was asked and told, and which text the leftover script holds. The order matters to
 * the tests: the script is read first, then the user confirms, then the program is closed, and
 * only then is anything deleted.
 */
#include "setup/uninstall/UninstallRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <sstream>

#include "setup/uninstall/tests/TempInstallation.h"
#include "testing/FileBytes.h"

namespace kv::setup {
namespace {

namespace fs = std::filesystem;
using test::TempInstallation;

// Stands in for the message boxes: it answers from preset values and keeps the texts, with yes-no
// and retry questions together in asked.
class ScriptedQuestions final : public Questions {
public:
    bool yes = true;
    std::deque<bool> retries;
    std::vector<std::string> asked, told;
    bool AskYesNo(const std::string& text) override {
        asked.push_back(text);
        return yes;
    }
    bool AskRetryCancel(const std::string& text) override {
        asked.push_back(text);
        // Answers are used up from the front; once none are left the reply is cancel, so a retry
        // loop cannot run forever.
        const bool r = !retries.empty() && retries.front();
        if (!retries.empty()) retries.pop_front();
        return r;
    }
    void Tell(const std::string& text) override { told.push_back(text); }
};

// A program that ends when asked to, or not at all.
class FakeProgram final : public CloseRequests {
public:
    bool running = false, obeys = true;
    int requests = 0;
    // The pid is ignored; ending the program just clears the flag that the fixture's process
    // lookup reads.
    void RequestClose(pid_t) override {
        ++requests;
        if (obeys) running = false;
    }
};

class RecordingLauncher final : public Launcher {
public:
    std::vector<std::string> started;
    bool Start(const std::string& program, const std::vector<std::string>&, const std::string&) override {
        started.push_back(program);
        return true;
    }
};

// An installation as the install step leaves it, with a user's song outside.
class UninstallRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path bin = inst.Bin();
        for (const char* f : {"Vimba50", "Deinstal", "skin/texts.txt", "modules/a.so", "deinst.sh", "deinst.pif"})
            TempInstallation::Write(bin / f, "x");
        TempInstallation::Write(inst.Root() / "share/applications/Vimba50.desktop", "[Desktop Entry]\n");
        TempInstallation::Write(inst.Home() / "Mix/song.mix", "user");
        // The list also names the script and the list files themselves, so they go with the rest.
        // The last entry climbs out of the install root to the user's song and has to be refused.
        TempInstallation::Write(bin / "files.lst",
                                "Vimba50\nDeinstal\nskin/texts.txt\nmodules/a.so\ndeinst.sh\ndeinst.pif\n"
                                "files.lst\ndirs.lst\nrmscript\n../../home/Mix/song.mix\n");
        const std::string root = inst.At().root;
        // Parents stand before their subfolders. Folders are removed from the last to the first,
        // so share/applications is gone before share is tried.
        TempInstallation::Write(bin / "dirs.lst", root + "/share\n" + root + "/share/applications\n" + root +
                                                      "/bin/modules\n" + root + "/bin/skin\n");
        // One list is named relative to the program folder and the other by its full path, so both
        // forms are exercised. The message blocks are numbered from 1: de is 1, en is 2 and fr is
        // 3.
        TempInstallation::Write(bin / "rmscript", "#USE_FILELIST\nfiles.lst\n#USE_DIRLIST\n" + root +
                                                      "/bin/dirs.lst\n#DELETE_PROGRAMMGRUPPE\nVimba50\n"
                                                      "#EXECUTE_PROGRAM_END\nDeinstal\n#LANGUAGES\n#de\nFrage?\n"
                                                      "Fertig.\n#en\nQuestion?\nDone.\n#fr\nQuestion ?\nFini.\n");
    }
    UninstallResult Run(int language = 2) {
        // The lookup reports one made-up pid for as long as the fake program runs; no real process
        // has that number's role here, as the fake ignores it.
        UninstallServices services{
            questions, program,
            launcher,  [this] { return program.running ? std::vector<pid_t>{4242} : std::vector<pid_t>{}; },
            log,       std::chrono::milliseconds(200)};
        return RunUninstall(inst.At(), language, services);
    }
    // Every path below the install root, relative to it.
    std::vector<std::string> Remaining() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(inst.Root()))
            out.push_back(fs::relative(e.path(), inst.Root()).string());
        // Directory iteration has no fixed order, so the list is sorted to be comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    TempInstallation inst;
    ScriptedQuestions questions;
    FakeProgram program;
    RecordingLauncher launcher;
    std::ostringstream log;
};

TEST_F(UninstallRunTest, RemovesWhatWasInstalledAndKeepsTheUsersWork) {
    program.running = true;
    EXPECT_EQ(Run(1), UninstallResult::Removed);
    EXPECT_EQ(questions.asked, std::vector<std::string>{"Frage?"});
    EXPECT_EQ(program.requests, 1);
    // Only the leftover script and its companion stay, and the closing
    // message names the script.
    EXPECT_EQ(Remaining(), (std::vector<std::string>{"bin", "bin/deinst.pif", "bin/deinst.sh"}));
    EXPECT_EQ(kv::test::ReadFileText(inst.Home() / "Mix/song.mix"), "user");
    ASSERT_EQ(questions.told.size(), 1u);
    // Message 2 of the German block comes first, then the heading and the path of what is left,
    // also in German because Run was given language 1.
    EXPECT_EQ(questions.told[0], "Fertig.\n\nNicht entfernt:\n" + (inst.Bin() / "deinst.sh").string());
    EXPECT_NE(log.str().find("refused: ../../home/Mix/song.mix"), std::string::npos) << log.str();
    // The end program was deleted with the rest, so nothing starts.
    EXPECT_TRUE(launcher.started.empty());
    // The script is written anew by the run and must be executable; the fixture's file of that
    // name was plain text.
    EXPECT_EQ(::access((inst.Bin() / "deinst.sh").c_str(), X_OK), 0);
}

TEST_F(UninstallRunTest, NoChangesNothing) {
    questions.yes = false;
    program.running = true;
    const std::vector<std::string> before = Remaining();
    EXPECT_EQ(Run(), UninstallResult::Declined);
    EXPECT_EQ(Remaining(), before);
    // The program was running, so zero requests shows that the confirmation comes before any
    // attempt to close it.
    EXPECT_EQ(program.requests, 0);
    EXPECT_TRUE(questions.told.empty());
}

TEST_F(UninstallRunTest, AProgramThatWillNotCloseAsksRetryOrCancel) {
    program.running = true;
    program.obeys = false;
    // Retry leads to a second close request and the following false gives up. That makes two
    // requests and three questions: the confirmation and two retry questions.
    questions.retries = {true, false};
    const std::vector<std::string> before = Remaining();
    EXPECT_EQ(Run(3), UninstallResult::Declined);
    EXPECT_EQ(program.requests, 2);
    ASSERT_EQ(questions.asked.size(), 3u);
    EXPECT_EQ(Remaining(), before);
}

TEST_F(UninstallRunTest, WhatCannotBeRemovedGoesToTheLeftoverScript) {
    // A folder that holds a file nobody listed stays, with an rmdir line;
    // an unwritable folder keeps its files, each with a delete line.
    TempInstallation::Write(inst.Bin() / "skin/mine.txt", "user's own");
    // Root may write regardless of permission bits, so the part with the unwritable folder is left
    // out for it.
    const bool root = ::geteuid() == 0;
    // Deleting a file needs write permission on its folder, not on the file, so a.so cannot be
    // removed from here.
    if (!root) fs::permissions(inst.Bin() / "modules", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Run(), UninstallResult::Removed);
    const std::string script = kv::test::ReadFileText(inst.Bin() / "deinst.sh");
    // rmdir takes only empty folders, so even the leftover script cannot delete the user's file in
    // skin.
    EXPECT_NE(script.find("rmdir -- '" + (inst.Bin() / "skin").string() + "'\n"), std::string::npos) << script;
    ASSERT_EQ(questions.told.size(), 1u);
    EXPECT_NE(questions.told[0].find((inst.Bin() / "skin").string()), std::string::npos);
    if (!root) {
        EXPECT_NE(script.find("kv_delete '" + (inst.Bin() / "modules/a.so").string() + "'\n"), std::string::npos)
            << script;
        EXPECT_NE(questions.told[0].find((inst.Bin() / "modules/a.so").string()), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(inst.Bin() / "skin/mine.txt"));
}

TEST_F(UninstallRunTest, WithoutAScriptNothingHappens) {
    fs::remove(inst.Bin() / "rmscript");
    EXPECT_EQ(Run(), UninstallResult::NoScript);
    EXPECT_TRUE(questions.asked.empty());
    // The messages normally come from the script; without one, a fixed English text has to serve.
    EXPECT_EQ(questions.told,
              std::vector<std::string>{"The uninstall file rmscript is missing or incomplete. Nothing was removed."});
    EXPECT_TRUE(fs::exists(inst.Bin() / "Vimba50"));
    // A script without a question in the language: the same.
    TempInstallation::Write(inst.Bin() / "rmscript", "#USE_FILELIST\nfiles.lst\n#LANGUAGES\n#de\nFrage?\n");
    // Language 2 needs a second message block and this script has only the German one, so there is
    // no question to confirm and the run stops before touching files.
    EXPECT_EQ(Run(2), UninstallResult::NoScript);
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_TRUE(fs::exists(inst.Bin() / "Vimba50"));
}

}  // namespace
}  // namespace kv::setup
