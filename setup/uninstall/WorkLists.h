#pragma once
// What a confirmed script asks for, as full paths inside the installation:
// the files to delete, the folders to remove, the files only the leftover
// script deletes, and the programs and program groups as the script names
// them. Entries that would leave the install root are refused, not listed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/uninstall/InstallPaths.h"
#include "setup/uninstall/UninstallScript.h"

namespace kv::setup {

struct WorkLists {
    std::vector<std::string> files;
    // Removed from the last to the first.
    std::vector<std::string> folders;
    std::vector<std::string> hardDeletes;
    std::vector<std::string> startPrograms;
    std::vector<std::string> endPrograms;
    std::vector<std::string> groups;
    // Entries that named a place outside the installation, as written.
    std::vector<std::string> refused;
};

// Reads a list file or an install log by its full path; none when it cannot
// be read.
using ListReader = std::function<std::optional<std::string>(const std::string& path)>;

WorkLists BuildWorkLists(const UninstallScript& script, const Installation& at, const ListReader& read);

// The lines of an install log that count: "Made Dir: " adds a folder,
// "File Copy: " a file (prefixes without regard to case); lines that name
// the system folder add nothing.
void ReadInstallLog(std::string_view text, const Installation& at, WorkLists& lists);

// Reads the file at path from the disk.
std::optional<std::string> ReadListFile(const std::string& path);

}  // namespace kv::setup
