#pragma once
// The leftover script deinst.sh: a POSIX sh script that deletes what the
// uninstaller could not, then itself, then climbs out of the program folder
// removing each folder that is empty by then. Every path stands in single
// quotes after "--", so no name is read as an option or as shell text.
#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

inline constexpr std::string_view kLeftoverScriptName = "deinst.sh";
// The companion the installation may supply beside it.
inline constexpr std::string_view kLeftoverCompanionName = "deinst.pif";

struct Leftovers {
    // Files only the script deletes, then files and folders that stayed.
    std::vector<std::string> hardDeletes;
    std::vector<std::string> files;
    std::vector<std::string> folders;
};

// A text as one single-quoted sh word.
std::string ShellQuoted(std::string_view text);

// The script's text for a program folder (full path, no trailing "/").
std::string LeftoverScriptText(std::string_view programFolder, const Leftovers& left);

}  // namespace kv::setup
