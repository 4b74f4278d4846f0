/*
 * Reads a folder into a sorted list and does the path arithmetic around it. ListFolder collects
 * the entries, decides for each whether it is a folder, and sorts them at the end; a failure is
 * handed back as an errno value inside the result. NameLess gives the same name order for a single
 * pair of names.
 */
#include "activex/filedialog/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "common/CaseFolding.h"

namespace kv::filedialog {

bool NameLess(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII, as std::string's own
        // compare does in ListFolder.
        const auto ca = static_cast<unsigned char>(ascii::Lower(a[i]));
        const auto cb = static_cast<unsigned char>(ascii::Lower(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (out.empty() || (out.back() != '/' && out.back() != '\\')) out += '/';
    out += name;
    return out;
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare name or an empty path gives ".".
std::string ParentFolder(std::string_view path) {
    std::string p(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

FolderListing ListFolder(const std::string& folder, bool showHidden) {
    FolderListing out;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        out.error = errno != 0 ? errno : EIO;
        return out;
    }
    const int fd = ::dirfd(dir);
    // readdir returns null both at the end and on failure; only errno tells them apart, so it must
    // be zero before each call.
    errno = 0;
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view name(d->d_name);
        if (name == "." || name == "..") continue;
        if (!showHidden && name.front() == '.') continue;
        DirEntry e;
        e.name = std::string(name);
        if (d->d_type == DT_DIR) {
            e.isDir = true;
        } else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            // Follow the link; one that leads nowhere or loops is a file.
            struct stat st {};
            e.isDir = ::fstatat(fd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        out.entries.push_back(std::move(e));
        // A failed fstatat on a dangling link leaves errno set, which would make a normal end look
        // like a read error.
        errno = 0;
    }
    // Entries read before the failure stay in the result.
    if (errno != 0) out.error = errno;
    ::closedir(dir);
    // NameLess's order, with each name folded once rather than at every
    // comparison: folders first, then the folded names (a shorter common
    // prefix first), then the bytes themselves.
    std::vector<std::string> folded(out.entries.size());
    // Indices are sorted instead of the entries, so folded[i] keeps belonging to entries[i] while
    // the sort runs.
    std::vector<std::size_t> order(out.entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        folded[i] = out.entries[i].name;
        for (char& c : folded[i]) c = ascii::Lower(c);
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const DirEntry& x = out.entries[a];
        const DirEntry& y = out.entries[b];
        if (x.isDir != y.isDir) return x.isDir;
        if (const int c = folded[a].compare(folded[b]); c != 0) return c < 0;
        return x.name < y.name;
    });
    std::vector<DirEntry> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(std::move(out.entries[i]));
    out.entries = std::move(sorted);
    return out;
}

}  // namespace kv::filedialog
