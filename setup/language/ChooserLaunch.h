#pragma once
// What the chooser does once it knows the language: the product named on
// its command line gets that language's files (copied beside the file and
// renamed over it, so a missing copy leaves the old file), and the program
// is started. Only what the product table names is ever started; the
// command line only picks a row.
#include <string>
#include <string_view>
#include <vector>

#include "setup/language/LocaleSet.h"
#include "setup/uninstall/ProgramStarts.h"

namespace kv::setup {

struct ProductRow {
    // Sought in the command line without regard to case.
    std::string code;
    // Relative to the parent folder, without its extension: its copies are
    // help + "_" + language + extension.
    std::string help;
    std::string helpExtension;
    // Relative to the chooser folder: its copies are file + "_" + language.
    std::string languageFile;
    // Optional, like help.
    std::string page;
    std::string pageExtension;
};

// The product set this chooser is built for.
const std::vector<ProductRow>& ProductTable();
// The program started in the target folder.
inline constexpr std::string_view kStartProgram = "Vimba50";

// The folder the start program lies in: the chooser folder up to the up
// path (without regard to case) followed by the down path; the down path
// alone, against the chooser folder, when the up path is empty or absent.
std::string TargetFolder(std::string_view chooserFolder, std::string_view upPath, std::string_view downPath);

// Puts a language copy in place: source is copied beside target and renamed
// over it. False (target unchanged) when the copy cannot be read or written.
bool PutCopyInPlace(const std::string& source, const std::string& target);

struct ChooserPlace {
    // Full paths, no trailing "/".
    std::string chooserFolder;
    std::string targetFolder;
    std::string commandLine;
};

// Applies the first row whose code occurs in the command line for the
// language; answers the copies that failed.
std::vector<std::string> ApplyProductLanguage(const ChooserPlace& at, const std::vector<ProductRow>& table,
                                              std::string_view language);

// Starts the start program in the target folder; false when it could not be
// started (no executable there).
bool StartTargetProgram(const ChooserPlace& at, Launcher& launcher);

// A click at x, y: false when it hit no flag (the window stays). Otherwise
// the language is applied and the program started; the chooser then ends.
bool ClickAt(const ChooserPlace& at, const LocaleSet& set, const std::vector<ProductRow>& table, int32_t x, int32_t y,
             Launcher& launcher);

}  // namespace kv::setup
