/*
 * Answers path and file questions for the mix tools: some functions only cut or compare text,
 * others ask the file system through stat() and take a failed call as a no.
 */
#include "mixtools/FileSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "kv/settings/UserFolders.h"

namespace kv::mixtools {

std::string ProgramFolder() {
    const std::optional<std::filesystem::path> folder = settings::ExecutableFolder();
    return folder ? folder->string() : std::string();
}

std::string FolderPart(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    if (at == std::string_view::npos) return std::string(path);
    if (at == 0 && path[0] == '/') return "/";
    return std::string(path.substr(0, at));
}

// The result points into the caller's characters, which must outlive it; a path ending in a slash
// gives an empty name.
std::string_view NamePart(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

bool EndsWith(std::string_view text, std::string_view ending) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending.
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // A target not yet created fails stat(), so it counts as a different file.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace kv::mixtools
