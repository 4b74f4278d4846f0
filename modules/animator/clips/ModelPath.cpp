/*
 * Resolves a model name to an existing file at or below a folder, accepting both slashes and
 * ignoring ASCII case. The name is cut into parts, reduced to a path that does not climb above the
 * folder, and matched part by part against the disk. If that finds nothing, the bare title is
 * tried directly in the folder, and an empty result means both attempts failed.
 */
#include "modules/animator/clips/ModelPath.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/CaseFolding.h"
#include "modules/animator/ChunkReader.h"

namespace kv::animator {
namespace {

std::vector<std::string> Parts(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        // Empty parts are dropped, so doubled, leading and trailing separators make no difference.
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool IsAbsolute(std::string_view name) {
    // A drive prefix counts as absolute even without a slash after it, as in "c:tree".
    return (!name.empty() && (name[0] == '\\' || name[0] == '/')) || (name.size() >= 2 && name[1] == ':');
}

// The parts below the folder, or only the last part when the name is
// absolute or climbs above the folder.
std::vector<std::string> Confined(std::string_view name) {
    std::vector<std::string> parts = Parts(name);
    if (parts.empty()) return parts;
    if (IsAbsolute(name)) return {parts.back()};
    std::vector<std::string> kept;
    for (const std::string& p : parts) {
        if (p == ".") continue;
        if (p == "..") {
            // Nothing is left to step out of, so the name climbs above the folder: "a/../../b" is
            // reduced to "b", while "a/../b" never gets here and keeps "b" in the normal way.
            if (kept.empty()) return {parts.back()};
            kept.pop_back();
            continue;
        }
        kept.push_back(p);
    }
    // A name that ends in ".." or cancels itself out stands for a folder, not a file.
    if (kept.empty() || parts.back() == "..") return {};
    return kept;
}

// Each part matched against the folder's entries, case ignored; an exact
// match wins.
std::optional<std::filesystem::path> Lookup(const std::filesystem::path& folder,
                                            const std::vector<std::string>& parts) {
    std::filesystem::path at = folder;
    std::error_code ec;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::filesystem::path exact = at / parts[i];
        // All parts but the last must be folders and the last a regular file. Trying the exact
        // spelling first avoids a listing and settles the choice where names differ only in case.
        if (last ? std::filesystem::is_regular_file(exact, ec) : std::filesystem::is_directory(exact, ec)) {
            at = exact;
            continue;
        }
        std::optional<std::filesystem::path> found;
        // The error code overloads keep an unreadable folder from throwing; the loop ends and the
        // lookup reports nothing found.
        for (std::filesystem::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            if (!ascii::EqualNoCase(it->path().filename().string(), parts[i])) continue;
            if (last ? it->is_regular_file(ec) : it->is_directory(ec)) {
                found = it->path();
                break;
            }
        }
        if (!found) return std::nullopt;
        at = *found;
    }
    return at;
}

}  // namespace

std::optional<std::string> FindModelFile(std::string_view folder, std::string_view name) {
    // An empty folder means the current directory.
    const std::filesystem::path base(folder.empty() ? std::string(".") : std::string(folder));
    const std::vector<std::string> parts = Confined(name);
    if (!parts.empty()) {
        if (auto found = Lookup(base, parts)) return found->string();
    }
    const std::string title = FileTitle(std::string(name).c_str());
    if (title.empty() || title == "." || title == "..") return std::nullopt;
    // This catches names whose subfolders do not exist here although the file itself lies directly
    // in the folder.
    if (auto found = Lookup(base, {title})) return found->string();
    return std::nullopt;
}

}  // namespace kv::animator
