/*
 * Takes path texts apart at either separator, converts file names into skin text, and finds a file
 * name that is still free. Only FreeFileName looks at the disk; the others work on the text alone.
 * TypedBelow and FreeFileName both go through WithSeparator.
 */
#include "shell/scenes/arranger/ArrangerPaths.h"

#include <sys/stat.h>

#include "common/CaseFolding.h"
#include "kv/xml/cp1252.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

std::string FolderPart(const std::string& path) {
    const size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string FileNamePart(const std::string& path) {
    const size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string FileNameAsSkinText(const std::string& fileName) {
    return xml::IsValidUtf8(fileName) ? xml::Utf8ToCp1252(fileName) : fileName;
}

std::string TypedBelow(const std::string& path, const std::string& folder) {
    const std::string below = WithSeparator(folder);
    // The prefix ends in a separator, so "/a/bc" does not count as lying below "/a/b". A path
    // equal to the folder stays whole.
    if (below.empty() || path.size() <= below.size() || path.compare(0, below.size(), below) != 0) return path;
    return path.substr(below.size());
}

std::string WithSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + "/";
}

std::string FreeFileName(const std::string& folder, const std::string& base, const std::string& extension) {
    const auto exists = [](const std::string& p) {
        struct stat st {};
        // lstat does not follow links, so a dangling link still counts as a taken name.
        return ::lstat(p.c_str(), &st) == 0;
    };
    std::string candidate = WithSeparator(folder) + base + extension;
    for (int n = 1; exists(candidate); ++n)
        candidate = WithSeparator(folder) + base + "_" + std::to_string(n) + extension;
    return candidate;
}

}  // namespace kv::shell
