#pragma once
// Deleting the installed files and folders, and the program group (the
// desktop entry under P/share/applications).
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "setup/uninstall/InstallPaths.h"
#include "setup/uninstall/LeftoverScript.h"
#include "setup/uninstall/WorkLists.h"

namespace kv::setup {

// How long one file is tried before it is left to the leftover script.
inline constexpr std::chrono::milliseconds kDeleteBound{800};

// Whether path lies inside the root once the folders leading to it are
// followed (a link inside the installation may point out of it).
bool RealFolderInside(const std::string& path, const std::string& root);
// The same with the root's real path already found.
bool InsideRealRoot(const std::string& path, const std::string& realRoot);

// Deletes the work lists' files in order and removes their folders from the
// last to the first; never the leftover script or its companion. Answers
// what stayed: the hard deletes that exist, the files and the folders still
// there. Paths whose real folder lies outside the root are noted in refused.
Leftovers RemoveInstalled(const Installation& at, const WorkLists& lists, std::vector<std::string>& refused);

// Removes the program group: P/share/applications/<name>.desktop. False
// when the name is no plain file name or nothing was removed.
bool DeleteGroup(const Installation& at, std::string_view name);

}  // namespace kv::setup
