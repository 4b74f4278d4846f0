#pragma once
// The uninstaller's script (rmscript) read into its sections and its message
// table, and the choice of the message language.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

// The section headers a script may hold, spelled as stored.
inline constexpr std::string_view kUseFileList = "#USE_FILELIST";
inline constexpr std::string_view kUseUninstallLog = "#USE_UNINSTALLLOG";
inline constexpr std::string_view kUseDirList = "#USE_DIRLIST";
inline constexpr std::string_view kExecuteProgramStart = "#EXECUTE_PROGRAM_START";
inline constexpr std::string_view kExecuteProgramEnd = "#EXECUTE_PROGRAM_END";
inline constexpr std::string_view kDeleteProgramGroup = "#DELETE_PROGRAMMGRUPPE";
inline constexpr std::string_view kDeleteIcon = "#DELETE_ICON";
inline constexpr std::string_view kDeleteAdditionalFile = "#DELETE_ADDITIONAL_FILE";
inline constexpr std::string_view kDeleteWindowsFile = "#DELETE_WINDOWS_FILE";
inline constexpr std::string_view kDeleteSystemFile = "#DELETE_SYSTEM_FILE";
inline constexpr std::string_view kDeleteHard = "#DELETE_HARD";
inline constexpr std::string_view kLanguages = "#LANGUAGES";

// A message block holds at most this many messages; one more ends the
// reading of the table and of the script.
inline constexpr std::size_t kMessagesPerBlock = 20;

// The confirmation question and the closing message.
inline constexpr int kQuestionMessage = 1;
inline constexpr int kClosingMessage = 2;

struct UninstallScript {
    // Each section's entries as read, by its header as spelled above; a
    // section the script does not hold is absent.
    std::map<std::string, std::vector<std::string>, std::less<>> sections;
    // Message blocks in file order, each its messages in file order.
    std::vector<std::vector<std::string>> blocks;

    const std::vector<std::string>& Section(std::string_view header) const;
    // Message n (from 1) of language block language (from 1); none when the
    // table has no such block, empty when the block does not fill it.
    std::optional<std::string> Message(int n, int language) const;
};

// The header a line is (spelled as above), or none: the whole line, without
// regard to case, with nothing around it.
std::optional<std::string_view> HeaderOf(std::string_view line);

// Reads a script's text (lines ended by LF or CR LF).
UninstallScript ParseUninstallScript(std::string_view text);

// The lines of a text, each without its line end; a last line without one
// counts, an empty tail after the last line end does not.
std::vector<std::string> SplitLines(std::string_view text);

// The message block for a locale name ("de_DE.UTF-8", "fr_CA", "C"): 1 for
// German, 3 for French, 2 for every other.
int LanguageOfLocale(std::string_view locale);
// The block for this process: LC_ALL, else LC_MESSAGES, else LANG.
int LanguageOfEnvironment();

}  // namespace kv::setup
