/*
 * Turns path text into full paths and decides whether they lie in the installation, without asking
 * the file system, so symbolic links are not followed here. An entry is joined to the program
 * folder, normalised and only then compared with the root, so it is judged by where it ends, not
 * by how it is spelled.
 */
#include "setup/uninstall/InstallPaths.h"

#include <vector>

namespace kv::setup {

Installation Installation::OfProgramFolder(std::string_view programFolder) {
    Installation at;
    at.programFolder = NormalPath(programFolder).value_or("/");
    const std::size_t slash = at.programFolder.rfind('/');
    // "/opt/P/bin" gives the root "/opt/P"; "/bin" gives "/", which is left out below so that the
    // system folder is not "//system".
    at.root = slash == 0 || slash == std::string::npos ? "/" : at.programFolder.substr(0, slash);
    at.systemFolder = (at.root == "/" ? "" : at.root) + "/system";
    return at;
}

std::optional<std::string> NormalPath(std::string_view path) {
    // A NUL would cut the path short where the system reads it.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // "/P/bin/../system//x/" becomes "/P/system/x": ".." takes bin away and the empty parts are
    // dropped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? std::string("/") : out;
}

bool IsInside(std::string_view path, std::string_view root) {
    if (root == "/") return !path.empty() && path[0] == '/';
    // The "/" after the root matters: "/opt/P2" begins with "/opt/P" but is not inside it.
    return path == root ||
           (path.size() > root.size() && path.substr(0, root.size()) == root && path[root.size()] == '/');
}

std::optional<std::string> ResolvePath(const Installation& at, std::string_view entry) {
    // From "/opt/P/bin", "../system/a" stays inside, while "../../x" becomes "/opt/x" and is
    // refused.
    return InsideRoot(at, at.programFolder + "/" + std::string(entry));
}

std::optional<std::string> InsideRoot(const Installation& at, std::string_view path) {
    std::optional<std::string> full = NormalPath(path);
    if (!full || !IsInside(*full, at.root)) return std::nullopt;
    return full;
}

}  // namespace kv::setup
