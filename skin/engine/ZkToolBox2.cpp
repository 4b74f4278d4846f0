/*
 * Turns skin paths into native ones and offers the path, colour and file-time helpers built on
 * that. The text helpers work on the string alone, while those that touch a file go through
 * SplitRoot and ResolveInside first. FindSkinFile answers only for an existing file, whereas
 * NativeSkinPath gives a path in either case.
 */
#include "skin/engine/ZkToolBox2.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <system_error>
#include <thread>

#include "common/CaseFolding.h"
#include "kv/skin/skin_paths.h"
#include "skin/engine/EngineTypes.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {

// Root and the rest of a skin path, separators made "/".
std::pair<fs::path, std::string> SplitRoot(const std::string& path) {
    // "\a\b" gives the root "/" and the rest "a/b"; a path without a leading separator starts at
    // the current directory.
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (!p.empty() && p[0] == '/') return {fs::path("/"), p.substr(1)};
    return {fs::current_path(), p};
}
}  // namespace

std::optional<fs::path> FindSkinFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto [root, rest] = SplitRoot(path);
    auto found = ResolveInside(root, rest);
    if (!found || !IsFile(*found)) return std::nullopt;
    return found;
}

fs::path NativeSkinPath(const std::string& path) {
    auto [root, rest] = SplitRoot(path);
    auto found = ResolveInside(root, rest);
    // With nothing resolved the path is joined as written, so callers must expect that it may not
    // exist.
    return found ? *found : root / rest;
}

// Walks the parts and counts how deep the path is below its folder, without touching the disk.
// "a\..\b" goes 1, 0, 1 and passes; "a\..\..\b" goes 1, 0, -1 and fails at once, even though it
// would go down again later. Empty parts and "." leave the depth as it is.
bool StaysInSkinFolder(const std::string& relative) {
    int32_t depth = 0;
    size_t start = 0;
    for (;;) {
        const size_t sep = relative.find_first_of("\\/", start);
        const std::string part = relative.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (part.find(':') != std::string::npos) {
            return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        if (sep == std::string::npos) return true;
        start = sep + 1;
    }
}

// ---------------------------------------------------------------- ZkToolBox2

std::string ZkToolBox2::AddPaths(const std::string& first, const std::string& second) {
    std::string out = first;
    if (out.empty() || !IsSkinSeparator(out.back())) out += '\\';
    if (!second.empty() && IsSkinSeparator(second[0]))
        out += second.substr(1);
    else
        out += second;
    return out;
}

bool ZkToolBox2::CheckFile(const std::string& path) { return FindSkinFile(path).has_value(); }

bool ZkToolBox2::CheckDir(const std::string& path) {
    // An empty path would otherwise stand for the current directory.
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_directory(NativeSkinPath(path), ec);
}

std::string ZkToolBox2::FindPath(const std::string& path) {
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string ZkToolBox2::FindFile(const std::string& path) {
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string ZkToolBox2::RGBHexen(const std::string& colour) {
    std::string rest = colour;
    if (rest.size() >= 2 && (cp1252::ContainsNoCase(rest, "&H") || cp1252::ContainsNoCase(rest, "0x")))
        rest.erase(0, 2);
    // "0xFF" is cut to "FF" and padded to "0000FF", giving "&H0000FF". A rest longer than six
    // characters is not shortened.
    if (rest.size() < 6) rest.insert(0, 6 - rest.size(), '0');
    return "&H" + rest;
}

int32_t ZkToolBox2::FindLast(const std::string& text, const std::string& part) {
    if (part.empty()) return 0;
    const size_t at = cp1252::LowerCase(text).rfind(cp1252::LowerCase(part));
    // Adding 1 leaves 0 free to mean "not found": the last "\" in "a\b\c" is at offset 3, so the
    // result is 4.
    return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// Removes each "\.." together with the part before it, and ends the result in a separator. In
// "a\b\..\c\" the step is at 3 and the separator before it at 1, so five characters go and "a\c\"
// remains. Every pass shortens the text, so the loop ends.
std::string ZkToolBox2::NormalizePath(const std::string& path) {
    std::string p = path;
    if (p.empty() || !IsSkinSeparator(p.back())) p += '\\';
    for (;;) {
        const size_t up = p.find("\\..");
        if (up == std::string::npos) break;
        const size_t before = up == 0 ? std::string::npos : p.find_last_of("\\/", up - 1);
        if (before == std::string::npos) {
            // No separator comes before the step, so everything up to and including it is cut.
            p.erase(0, up + 3);
        } else {
            p.erase(before, up + 3 - before);
        }
    }
    return p;
}

namespace {
// Last write time in whole seconds, or nothing.
std::optional<time_t> WriteSeconds(const std::string& path) {
    struct stat st {};
    if (::stat(NativeSkinPath(path).c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim.tv_sec;
}
}  // namespace

int32_t ZkToolBox2::CompareFileTimes(const std::string& first, const std::string& second) {
    const auto a = WriteSeconds(first), b = WriteSeconds(second);
    // Times are compared in whole seconds, so files written within the same second count as equal.
    if (!a || !b || *a == *b) return 0;
    return *a > *b ? 1 : -1;
}

bool ZkToolBox2::SetFileTimeTo(const std::string& path, std::chrono::system_clock::time_point moment,
                               int32_t milliseconds) {
    if (milliseconds < 0 || milliseconds > 999) milliseconds = 0;
    // Rounding down drops the moment's own fraction, before 1970 too; the milliseconds given take
    // its place, 250 becoming 250000000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(moment).time_since_epoch().count();
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = times[1].tv_nsec = long(milliseconds) * 1000000L;
    const auto file = FindSkinFile(path);
    return file && ::utimensat(AT_FDCWD, file->c_str(), times, 0) == 0;
}

// Blocks the calling thread while it retries, pausing 10 ms between attempts. The deadline is
// checked after an attempt, so a file that is present is tried at least once.
bool ZkToolBox2::WaitKill(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    for (;;) {
        const auto file = FindSkinFile(path);
        if (!file) return true;
        std::error_code ec;
        // The error is not looked at; whether the file can still be found decides the result.
        fs::remove(*file, ec);
        if (!FindSkinFile(path)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The newest system of the family this program was made for; callers switch
// on it to leave out work-arounds for older systems.
std::string ZkToolBox2::GetWindowsVersion() { return "winxp"; }

}  // namespace kv::skin
