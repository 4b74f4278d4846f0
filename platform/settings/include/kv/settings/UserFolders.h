#pragma once
// The folders the program reads from and writes to on this system.
//
// Per-user folders follow the XDG base directories, each with the program's
// own sub-folder ("Vimba50"); a variable that is unset, empty or relative
// falls back to its default below the home folder. The folders are not
// created here: callers that write create them on demand (MakeUserFolder).
#include <filesystem>
#include <optional>
#include <string>

namespace kv::settings {

// The program's sub-folder name inside each per-user folder.
inline constexpr const char* kProgramFolderName = "Vimba50";

// What HomeFolder answers when neither $HOME nor the password database names
// a home: a folder nobody can make, so that every write below it fails and
// says so.
inline constexpr const char* kNoHome = "/nonexistent";
// $HOME when it is absolute, else the user's home in the password database.
std::filesystem::path HomeFolder();
// Makes a per-user folder (mode 0700; its parents as the system makes them).
// A folder that is there already is taken only when it is a real folder of
// this user: a link in its place, or another user's folder, is refused. False
// with a reason.
bool MakeUserFolder(const std::filesystem::path& folder, std::string& error);

// $XDG_CACHE_HOME/Vimba50 (default ~/.cache/Vimba50): rebuildable files.
std::filesystem::path UserCacheFolder();
// $XDG_CONFIG_HOME/Vimba50 (default ~/.config/Vimba50): settings.
std::filesystem::path UserConfigFolder();
// $XDG_DATA_HOME/Vimba50 (default ~/.local/share/Vimba50): the user's work.
std::filesystem::path UserDataFolder();
// $XDG_RUNTIME_DIR (no sub-folder; lock files live directly in it). Without
// the variable, the cache folder stands in.
std::filesystem::path UserRuntimeFolder();

// The folder of the running executable, or nothing when the system does not
// say (callers choose their own fallback).
std::optional<std::filesystem::path> ExecutableFolder();
// The folder of the running executable; the working folder when the system
// does not say.
std::filesystem::path ProgramFolder();

}  // namespace kv::settings
