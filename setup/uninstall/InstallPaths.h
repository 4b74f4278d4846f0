#pragma once
// Where an installation lies and how the uninstaller's entries become full
// paths inside it. Paths use "/"; every path the uninstaller acts on is
// absolute, made of whole components, and lies inside the install root.
#include <optional>
#include <string>
#include <string_view>

namespace kv::setup {

struct Installation {
    // The install root P, without a trailing "/".
    std::string root;
    // The program folder P/bin, which holds the uninstaller and its script.
    std::string programFolder;
    // The folder whose contents an install log never removes (P/system).
    std::string systemFolder;

    static Installation OfProgramFolder(std::string_view programFolder);
};

// An absolute path made of whole components: "." steps are dropped, ".."
// steps up one folder and never above "/", repeated "/" count once, no
// trailing "/". None for a relative path.
std::optional<std::string> NormalPath(std::string_view path);

// Whether path (normalised) is root or lies below it, by whole components.
bool IsInside(std::string_view path, std::string_view root);

// An entry relative to the program folder as a full path inside the install
// root; none (refused) when it leaves the root. A trailing "/" (a folder) is
// not kept.
std::optional<std::string> ResolvePath(const Installation& at, std::string_view entry);

// A full path from a list or log as a path inside the install root; none
// when it is relative or lies outside.
std::optional<std::string> InsideRoot(const Installation& at, std::string_view path);

}  // namespace kv::setup
