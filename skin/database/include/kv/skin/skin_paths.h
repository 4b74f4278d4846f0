#pragma once
// Where skin files are found and where the program's own files go.
//
// Skin data names files with "\" and compares names without case; on this
// system the separators become "/" and each component is looked up without
// case. A path named by skin data never leaves the folder it is relative to.
#include <filesystem>
#include <optional>
#include <string_view>

#include "kv/settings/UserFolders.h"

namespace kv::skin {

// The native path of a skin-relative path below root. Separators "\" and "/"
// are both accepted; empty and "." components are dropped, ".." goes up but
// never above root; a drive or any absolute form is refused. Each existing
// component is matched without regard to case; missing components keep the
// spelling given. nullopt when the path would leave root, also through a
// symbolic link below root (links that stay inside root are followed).
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view relative);

// True for an existing regular file (symbolic links followed).
bool IsFile(const std::filesystem::path& p);

// Per-user folders and the program folder come from the platform layer the
// shell uses too.
using kv::settings::ProgramFolder;
using kv::settings::UserCacheFolder;
using kv::settings::UserConfigFolder;

}  // namespace kv::skin
