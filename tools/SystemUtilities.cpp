/*
 * Offers independent helpers that share no state and report through return values. Those that
 * build a path from a caller's name check the name first, so it stays a single file inside the
 * given folder. The copy reads its whole source, tries to expand it, and falls back to the bytes
 * as read when they are not packed.
 */
#include "tools/SystemUtilities.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/AtomicFile.h"

namespace kv::tools {

namespace {
constexpr std::array<std::uint8_t, 8> kSzddMagic = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::size_t kSzddHeader = 14;
// Files this copy takes at most, packed or expanded.
constexpr std::size_t kMostBytes = std::size_t(1) << 30;

// Refusing separators and a leading dot keeps out paths such as "../x". The cast matters where
// char is signed: bytes from 0x80 up, as in UTF-8 names, would otherwise count as below 0x20.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}
}  // namespace

std::string DriveRoot(int32_t drive) { return drive == 2 ? "/" : ""; }

// With overlapping blocks the first byte travels along: for bytes 1, 2, 3 with b one past a and
// length 2, the result is 2, 3, 1.
intptr_t SwapBlocks(std::uint8_t* a, std::uint8_t* b, int32_t length) {
    if (a == nullptr || b == nullptr || length <= 0) return -1;
    for (int32_t i = 0; i < length; ++i) std::swap(a[i], b[i]);
    return reinterpret_cast<intptr_t>(b + length);
}

namespace {
// A line break inside a value would start another line in the key file. Tabs are refused too, and
// empty text passes.
bool OneLine(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}
// The folder must not be empty, because back() is undefined on an empty string; callers check that
// first.
std::string KeyFile(const std::string& folder, std::string_view key) {
    return folder + (folder.back() == '/' ? "" : "/") + std::string(key) + ".ini";
}
}  // namespace

int32_t WriteUninstallEntry(const std::string& folder, std::string_view key, std::string_view command,
                            std::string_view displayName) {
    if (folder.empty() || !PlainName(key) || !OneLine(command) || !OneLine(displayName)) return 1;
    const std::string text =
        "DisplayName=" + std::string(displayName) + "\nUninstallString=" + std::string(command) + "\n";
    return kv::WriteFileAtomically(KeyFile(folder, key), text, kv::SavePolicy::UserWork) ? 0 : 1;
}

int32_t DeleteUninstallEntry(const std::string& folder, std::string_view key) {
    if (folder.empty() || !PlainName(key)) return 1;
    return ::unlink(KeyFile(folder, key).c_str()) == 0 ? 0 : 1;
}

int32_t NamedLockHeld(const std::string& folder, std::string_view name) {
    if (folder.empty() || !PlainName(name)) return 0;
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + std::string(name) + ".lock";
    // Without O_CREAT, asking about a lock does not create its file, and a missing file means
    // nobody holds it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    // A lock we can take is held by nobody; it is let go at once.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held ? 1 : 0;
}

bool ExpandSzdd(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out) {
    out.clear();
    if (packed.size() < kSzddHeader || !std::equal(kSzddMagic.begin(), kSzddMagic.end(), packed.begin())) return false;
    // The length is little-endian: bytes 10 27 00 00 in hex give 10000.
    const std::uint32_t declared = std::uint32_t(packed[10]) | std::uint32_t(packed[11]) << 8 |
                                   std::uint32_t(packed[12]) << 16 | std::uint32_t(packed[13]) << 24;
    const std::size_t limit = std::min<std::size_t>(declared, kMostBytes);
    // Tying the reservation to the packed size keeps a tiny file that declares a huge length from
    // claiming much memory up front.
    out.reserve(std::min<std::size_t>(limit, packed.size() * 8));
    // A window of 4096 bytes of spaces, written from 16 bytes before its end.
    std::array<std::uint8_t, 4096> window;
    // A match may point at window positions not yet written, which must then read as spaces.
    window.fill(' ');
    std::size_t pos = 4096 - 16;
    std::size_t at = kSzddHeader;
    while (at < packed.size() && out.size() < limit) {
        const std::uint8_t control = packed[at++];
        // Flags are used from the lowest bit up, and the input is checked before each one because
        // the last group may be partial.
        for (int bit = 0; bit < 8 && at < packed.size() && out.size() < limit; ++bit) {
            if ((control >> bit) & 1) {
                const std::uint8_t b = packed[at++];
                out.push_back(b);
                window[pos] = b;
                pos = (pos + 1) & 0xFFF;
                continue;
            }
            if (at + 1 >= packed.size()) return true;  // a match cut short ends the file
            const std::size_t lo = packed[at], hi = packed[at + 1];
            at += 2;
            // Bytes F0 F2 give position 0xFF0, which is 4080, and length 2 + 3 = 5.
            std::size_t from = lo | ((hi & 0xF0) << 4);
            const std::size_t length = (hi & 0x0F) + 3;
            // Copying byte by byte lets a match read what it has just written: after a first
            // literal A at 4080, the match F0 F2 yields five more.
            for (std::size_t i = 0; i < length && out.size() < limit; ++i) {
                const std::uint8_t b = window[from];
                from = (from + 1) & 0xFFF;
                out.push_back(b);
                window[pos] = b;
                pos = (pos + 1) & 0xFFF;
            }
        }
    }
    return true;
}

int32_t ExpandFileCopy(const std::string& source, const std::string& target) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return 1;
    std::vector<std::uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || std::size_t(size) > kMostBytes) return 1;
    in.seekg(0);
    bytes.resize(std::size_t(size));
    // An empty file skips the read and is copied as an empty target.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return 1;
    std::vector<std::uint8_t> expanded;
    const bool packed = ExpandSzdd(bytes, expanded);
    const std::vector<std::uint8_t>& out = packed ? expanded : bytes;
    kv::AtomicFile file(target, kv::SavePolicy::UserWork);
    // The order matters: Commit is reached only once all the bytes have been written.
    if (!file.Open() || !file.Write(out.data(), out.size()) || !file.Commit()) return 1;
    return 0;
}

}  // namespace kv::tools
