/*
 * Turns a click on a flag into copied language files and a started program. ClickAt finds the
 * cell, has ApplyProductLanguage copy the files of the product named on the command line, and then
 * calls StartTargetProgram. The copies come first so that the program finds the new files when it
 * starts. Failures on the way are written to stderr and do not stop the later steps. TargetFolder
 * works out a start folder from the up and down paths.
 */
#include "setup/language/ChooserLaunch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "common/AtomicFile.h"
#include "common/CaseFolding.h"
#include "setup/uninstall/InstallPaths.h"
#include "setup/uninstall/WorkLists.h"

namespace kv::setup {

// The row's empty page means that no page is copied for this product. The table is built once, so
// the reference stays valid.
const std::vector<ProductRow>& ProductTable() {
    // The chooser shares the program folder, so the help, which lies in the
    // program folder too, is named from the parent folder.
    static const std::vector<ProductRow> table{{"Vimba50", "bin/Vimba50Help", ".html", "skin/texts.txt", "", ""}};
    return table;
}

// No "/" is added between the kept part and the down path. With chooser folder
// "/opt/App/Setup/Language", up path "/setup/" and down path "/bin", the match is at 8, "/opt/App"
// is kept and the result is "/opt/App/bin". A path that cannot be normalised gives the chooser
// folder.
std::string TargetFolder(std::string_view chooserFolder, std::string_view upPath, std::string_view downPath) {
    // The added "/" lets an up path that ends in "/" match the last folder too.
    const std::string folder = std::string(chooserFolder) + "/";
    const std::string lowered = kv::ascii::LowerCase(folder);
    const std::size_t at = upPath.empty() ? std::string::npos : lowered.find(kv::ascii::LowerCase(upPath));
    std::string target;
    if (at != std::string::npos) {
        target = folder.substr(0, at) + std::string(downPath);
    } else if (!downPath.empty() && downPath[0] == '/') {
        target = std::string(downPath);
    } else {
        target = folder + std::string(downPath);
    }
    return NormalPath(target).value_or(std::string(chooserFolder));
}

bool PutCopyInPlace(const std::string& source, const std::string& target) {
    // The source is read whole before the target is touched, so an unreadable copy leaves the
    // target as it was.
    const std::optional<std::string> bytes = ReadListFile(source);
    return bytes && WriteFileAtomically(target, *bytes, SavePolicy::UserWork);
}

std::vector<std::string> ApplyProductLanguage(const ChooserPlace& at, const std::vector<ProductRow>& table,
                                              std::string_view language) {
    std::vector<std::string> failed;
    // Relies on chooserFolder having no trailing "/": the parent_path of "/opt/App/" would be
    // "/opt/App" itself.
    const std::string parent = std::filesystem::path(at.chooserFolder).parent_path().string();
    for (const ProductRow& row : table) {
        if (!kv::ascii::ContainsNoCase(at.commandLine, row.code)) continue;
        const std::string lang(language);
        const auto put = [&failed](const std::string& source, const std::string& target) {
            if (!PutCopyInPlace(source, target)) failed.push_back(source);
        };
        // For "de" this copies bin/Vimba50Help_de.html over bin/Vimba50Help.html. The language
        // file below takes the suffix after its extension: skin/texts.txt_de.
        put(parent + "/" + row.help + "_" + lang + row.helpExtension, parent + "/" + row.help + row.helpExtension);
        put(at.chooserFolder + "/" + row.languageFile + "_" + lang, at.chooserFolder + "/" + row.languageFile);
        if (!row.page.empty()) {
            put(parent + "/" + row.page + "_" + lang + row.pageExtension, parent + "/" + row.page + row.pageExtension);
        }
        // Only the first matching row applies. If no row matches, the result is empty, just as
        // after full success.
        break;
    }
    return failed;
}

bool StartTargetProgram(const ChooserPlace& at, Launcher& launcher) {
    const std::string program = at.targetFolder + "/" + std::string(kStartProgram);
    struct stat st {};
    // The regular-file test is needed because access with X_OK also succeeds on folders that can
    // be searched.
    if (::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0) {
        return false;
    }
    return launcher.Start(program, {program}, at.targetFolder);
}

bool ClickAt(const ChooserPlace& at, const LocaleSet& set, const std::vector<ProductRow>& table, int32_t x, int32_t y,
             Launcher& launcher) {
    const FlagCell* cell = set.HitCell(x, y);
    if (!cell || cell->language.empty()) return false;
    // A copy that cannot be put in place (a missing copy, a folder the user
    // cannot write) is reported; the program starts on the files it finds.
    for (const std::string& copy : ApplyProductLanguage(at, table, cell->language)) {
        std::cerr << "language: cannot put " << copy << " in place\n";
    }
    if (!StartTargetProgram(at, launcher)) {
        std::cerr << "language: cannot start " << at.targetFolder << "/" << kStartProgram << "\n";
    }
    // True even when a copy or the start failed, so the caller closes the chooser either way.
    return true;
}

}  // namespace kv::setup
