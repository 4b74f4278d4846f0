#pragma once
// The uninstaller at work: the script confirmed, the running program
// closed, the listed programs started, the program group, files and
// folders removed, the leftover script written, the closing message with
// what stayed.
#include <sys/types.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "setup/uninstall/InstallPaths.h"
#include "setup/uninstall/ProgramStarts.h"
#include "setup/uninstall/Questions.h"
#include "setup/uninstall/RunningPrograms.h"

namespace kv::setup {

inline constexpr std::string_view kScriptName = "rmscript";
inline constexpr std::string_view kProgramName = "Vimba50";

struct UninstallServices {
    Questions& questions;
    CloseRequests& closeRequests;
    Launcher& launcher;
    // The running instances of the installation's program.
    std::function<std::vector<pid_t>()> running;
    // Where refusals and failures are noted.
    std::ostream& log;
    std::chrono::milliseconds closeBound = kCloseBound;
};

enum class UninstallResult {
    Removed,
    // Answered No, or cancelled while the program would not close: nothing
    // was changed.
    Declined,
    // No script, or no question for the language: nothing was changed.
    NoScript,
};

// The run for the installation; language is the message block.
UninstallResult RunUninstall(const Installation& at, int language, UninstallServices& services);

// The closing message: message 2 and, when anything stayed, a list of it.
std::string ClosingText(const std::string& message, int language, const std::vector<std::string>& stayed);

}  // namespace kv::setup
