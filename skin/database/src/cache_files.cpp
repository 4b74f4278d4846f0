/*
 * Fingerprints source files, computes checksums, and writes and reads back the text stamp that
 * describes a raw cache. Serialize and ParseStamp are two halves of one line format, so they must
 * change together. A loader parses the stamp first and then hands its entries to ReadVerified,
 * which releases a file's bytes only when size and CRC agree. Comparing the source fingerprints is
 * left to the caller. Missing, unreadable or mismatching files come back as nullopt.
 */
#include "kv/skin/cache_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace kv::skin::cache {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStampMagic = "kv-skin-raw-cache";
// Written into the stamp's first line, which ParseStamp compares whole; raising it makes caches in
// the earlier layout be refused and rebuilt.
constexpr int kStampFormat = 1;

// Tables for the reflected IEEE 802.3 polynomial, eight bytes at a time
// ("slicing by eight"): table k gives the CRC of a byte followed by k zeros.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
CrcTables MakeCrcTables() {
    constexpr uint32_t kPolynomial = 0xEDB88320u;
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Table k is built from table k - 1 and table 0, so table 0 must be complete before this loop.
    for (uint32_t i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < t.size(); ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

}  // namespace

std::optional<Fingerprint> FingerprintOf(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    const auto size = fs::file_size(p, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(p, ec);
    if (ec) return std::nullopt;
    // The epoch is that of the file clock, so the number serves to test for equality, not as a
    // calendar time.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return Fingerprint{size, static_cast<int64_t>(ns)};
}

uint32_t Crc32(std::string_view bytes) {
    static const CrcTables t = MakeCrcTables();
    // char may be signed; without the unsigned step a byte of 0x80 or more would spread ones over
    // the upper bits.
    auto byteAt = [&bytes](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    uint32_t c = 0xFFFFFFFFu;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        // The running CRC overlaps only the first four of the eight bytes. Byte i still has seven
        // bytes behind it and uses t[7], byte i + 7 has none and uses t[0].
        const uint32_t lo = c ^ (byteAt(i) | byteAt(i + 1) << 8 | byteAt(i + 2) << 16 | byteAt(i + 3) << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][byteAt(i + 4)] ^
            t[2][byteAt(i + 5)] ^ t[1][byteAt(i + 6)] ^ t[0][byteAt(i + 7)];
    }
    // Takes the last zero to seven bytes: of 19 bytes, the loop above handles 16 and this one 3.
    for (; i < bytes.size(); ++i) c = t[0][(c ^ byteAt(i)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The database names cache folders by this hash, so a change to it would orphan the existing ones.
uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (char ch : bytes) {
        h ^= static_cast<unsigned char>(ch);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::optional<std::string> ReadWholeFile(const fs::path& p, std::uintmax_t maxBytes) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    // The limit is tested before the buffer is allocated; a failed tellg gives -1.
    if (size < 0 || static_cast<std::uintmax_t>(size) > maxBytes) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

std::string Serialize(const Stamp& s) {
    std::ostringstream o;
    o << kStampMagic << ' ' << kStampFormat << '\n';
    o << "library " << s.version[0] << ' ' << s.version[1] << ' ' << s.version[2] << '\n';
    auto entry = [&o](const char* key, const CacheFileEntry& e) {
        char crc[9];
        // Padded to eight digits because ParseStamp refuses any other length: 0x1A2B becomes
        // "00001a2b".
        std::snprintf(crc, sizeof crc, "%08" PRIx32, e.crc);
        o << key << ' ' << e.size << ' ' << crc << ' ' << e.fileName << '\n';
    };
    entry("application", s.applicationRaw);
    entry("elements", s.elementRaw);
    for (const auto& [path, fp] : s.sources) o << "source " << fp.size << ' ' << fp.mtimeNs << ' ' << path << '\n';
    o << "end\n";
    return o.str();
}

std::optional<Stamp> ParseStamp(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    Stamp s;
    // One bit per required line: 1 library, 2 application, 4 elements; all three give 7.
    int have = 0;
    bool ended = false;
    if (!std::getline(in, line) || line != std::string(kStampMagic) + ' ' + std::to_string(kStampFormat))
        return std::nullopt;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string key;
        l >> key;
        if (key == "library") {
            l >> s.version[0] >> s.version[1] >> s.version[2];
            have |= 1;
        } else if (key == "application" || key == "elements") {
            CacheFileEntry& e = key == "application" ? s.applicationRaw : s.elementRaw;
            std::string crc;
            l >> e.size >> crc;
            // Drops the one separating space, so that getline takes the rest of the line as the
            // name, with any spaces in it.
            l.get();
            std::getline(l, e.fileName);
            // Tested before stoul, which throws on text that is no number; eight hex digits fit 32
            // bits.
            if (crc.size() != 8 || crc.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
            e.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
            have |= key == "application" ? 2 : 4;
        } else if (key == "source") {
            Fingerprint fp;
            std::string path;
            l >> fp.size >> fp.mtimeNs;
            l.get();
            std::getline(l, path);
            if (path.empty()) return std::nullopt;
            s.sources[path] = fp;
        } else if (key == "end") {
            ended = true;
            break;
        } else {
            return std::nullopt;
        }
        if (l.fail() && !l.eof()) return std::nullopt;
    }
    // Without the "end" line the stamp was cut short and is refused.
    if (!ended || have != 7) return std::nullopt;
    return s;
}

std::optional<std::string> ReadVerified(const fs::path& folder, const CacheFileEntry& entry) {
    if (entry.fileName.empty()) return std::nullopt;
    if (entry.fileName.find('/') != std::string::npos) return std::nullopt;
    // The recorded size is also the read limit, so a file that has grown is refused before it is
    // read.
    auto bytes = ReadWholeFile(folder / entry.fileName, entry.size);
    if (!bytes || bytes->size() != entry.size || Crc32(*bytes) != entry.crc) return std::nullopt;
    return bytes;
}

}  // namespace kv::skin::cache
