/*
 * Checks how an uninstall script becomes work lists. Each test writes its list files and logs into
 * a temporary installation, parses a script given as text with ParseUninstallScript, and hands the
 * result to BuildWorkLists together with ReadListFile, which supplies the contents of the lists
 * the script names. The expected vectors are compared element by element, so the order of the
 * entries counts as much as their text. The first test covers path building and refusal, the
 * second what happens when a list cannot be read.
 */
#include "setup/uninstall/WorkLists.h"

#include <gtest/gtest.h>

#include "setup/uninstall/tests/TempInstallation.h"

namespace kv::setup {
namespace {

using test::TempInstallation;
using Paths = std::vector<std::string>;

TEST(WorkLists, EverySectionBecomesFullPathsInsideTheInstallation) {
    TempInstallation inst;
    const std::string root = inst.At().root, bin = inst.At().programFolder;
    // The blank line yields no entry, and the path that climbs out of the installation is expected
    // among the refused ones.
    TempInstallation::Write(inst.Bin() / "files.lst", "Vimba50\nskin/texts.txt\n\n../../outside.txt\n");
    // Entries here are full paths: the relative one and the one outside the root are both refused.
    TempInstallation::Write(inst.Bin() / "dirs.lst", root + "/bin/skin\nrelative/dir\n/etc\n");
    // Lines end in CR LF and the keywords differ in case, yet pics and a.bmp must come out without
    // a trailing CR. The two entries under the system folder and the unknown keyword are expected
    // in no list, not even the refused one.
    TempInstallation::Write(inst.Bin() / "install.log", "Made Dir: " + root + "/bin/pics\r\n" + "file copy: " + root +
                                                            "/bin/pics/a.bmp\r\n" + "File Copy: " + root +
                                                            "/SYSTEM/x.so\r\n" + "Made Dir: " + root +
                                                            "/system/sub\r\n" + "Unknown: " + root + "/bin/y\r\n");
    // One list is named relative to the program folder and the other by its full path; both must
    // be found.
    const UninstallScript script = ParseUninstallScript(
        "#DELETE_ADDITIONAL_FILE\nextra.txt\ncache/\n#DELETE_WINDOWS_FILE\nwin.ini\n#DELETE_SYSTEM_FILE\n"
        "SYSTEM/X.DLL\n#USE_FILELIST\nfiles.lst\n#USE_DIRLIST\n" +
        bin +
        "/dirs.lst\n#DELETE_HARD\nlocked.so\n#USE_UNINSTALLLOG\ninstall.log\n#EXECUTE_PROGRAM_END\nend.sh\n"
        "#DELETE_PROGRAMMGRUPPE\nVimba50\n#LANGUAGES\n");
    const WorkLists lists = BuildWorkLists(script, inst.At(), ReadListFile);
    // Additional files resolve against the program folder, Windows and system files against the
    // root.
    EXPECT_EQ(lists.files, (Paths{bin + "/extra.txt", root + "/win.ini", root + "/SYSTEM/X.DLL", bin + "/Vimba50",
                                  bin + "/skin/texts.txt", bin + "/pics/a.bmp"}));
    // The script's "cache/" arrives as a folder without its closing slash, not as a file.
    EXPECT_EQ(lists.folders, (Paths{bin + "/cache", bin + "/skin", bin + "/pics"}));
    EXPECT_EQ(lists.hardDeletes, (Paths{bin + "/locked.so"}));
    // Refused entries keep the text they were written with, so a report can quote them.
    EXPECT_EQ(lists.refused, (Paths{"../../outside.txt", "relative/dir", "/etc"}));
    // Programs and groups stay as written and get no folder in front.
    EXPECT_EQ(lists.endPrograms, (Paths{"end.sh"}));
    EXPECT_EQ(lists.groups, (Paths{"Vimba50"}));
}

TEST(WorkLists, AnUnreadableListEndsItsSection) {
    TempInstallation inst;
    TempInstallation::Write(inst.Bin() / "b.lst", "b.txt\n");
    const UninstallScript script = ParseUninstallScript("#USE_FILELIST\nmissing.lst\nb.lst\n");
    // The missing list comes first, so b.lst after it is not read and b.txt does not appear.
    EXPECT_TRUE(BuildWorkLists(script, inst.At(), ReadListFile).files.empty());
    // In the reverse order, what b.lst gave before the failure is kept.
    const UninstallScript other = ParseUninstallScript("#USE_FILELIST\nb.lst\nmissing.lst\n");
    EXPECT_EQ(BuildWorkLists(other, inst.At(), ReadListFile).files, Paths{inst.At().programFolder + "/b.txt"});
}

}  // namespace
}  // namespace kv::setup
