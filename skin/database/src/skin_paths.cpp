#include "kv/skin/skin_paths.h"

#include <system_error>
#include <vector>

#include "common/CaseFolding.h"
#include "kv/skin/text_rules.h"
#include "kv/xml/cp1252.h"

namespace kv::skin {
namespace fs = std::filesystem;
namespace {

std::vector<std::string> SplitComponents(std::string_view rel, bool& refused) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= rel.size()) {
        const auto sep = rel.find_first_of("\\/", start);
        const std::string_view part =
            rel.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        if (part == "..") {
            if (parts.empty()) {
                refused = true;
                return {};
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            if (part.find(':') != std::string_view::npos) {  // a drive ("C:") names another root
                refused = true;
                return {};
            }
            parts.emplace_back(part);
        }
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    return parts;
}

// The entry of dir whose name equals name without case; the exact name first.
std::string MatchEntry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::exists(dir / name, ec)) return name;
    const std::string wanted = cp1252::LowerCase(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (cp1252::LowerCase(entry) == wanted) return entry;
    }
    return name;
}

// Whether inner lies in outer or is outer, both taken as the file system
// resolves them: every symbolic link followed, every ".." applied.
bool StaysWithin(const fs::path& outer, const fs::path& inner) {
    std::error_code ec;
    fs::path realOuter = fs::weakly_canonical(outer, ec);
    if (ec) return false;
    const fs::path realInner = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    if (realOuter.filename().empty()) realOuter = realOuter.parent_path();  // a trailing separator
    auto o = realOuter.begin();
    auto i = realInner.begin();
    for (; o != realOuter.end(); ++o, ++i)
        if (i == realInner.end() || *o != *i) return false;
    return true;
}

}  // namespace

std::optional<fs::path> ResolveInside(const fs::path& root, std::string_view relative) {
    bool refused = false;
    const std::vector<std::string> parts = SplitComponents(relative, refused);
    if (refused) return std::nullopt;
    fs::path p = root;
    // Most names are written as they lie on disk: one look at the whole path
    // instead of two per folder on the way.
    for (const std::string& part : parts) p /= kv::xml::Cp1252ToUtf8(part);
    std::error_code found;
    if (fs::exists(p, found)) return StaysWithin(root, p) ? std::optional<fs::path>(p) : std::nullopt;
    p = root;
    bool exists = true;
    for (const std::string& part : parts) {
        // File names on disk are UTF-8; skin text is Windows-1252.
        const std::string native = kv::xml::Cp1252ToUtf8(part);
        if (exists) {
            const std::string entry = MatchEntry(p, native);
            p /= entry;
            std::error_code ec;
            exists = fs::exists(p, ec);
        } else {
            p /= native;
        }
    }
    // A symbolic link below root may point anywhere: what the path finally
    // names must lie inside root as well.
    if (!StaysWithin(root, p)) return std::nullopt;
    return p;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace kv::skin
