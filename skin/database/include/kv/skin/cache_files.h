#pragma once
// File helpers of the RAW cache: whole-file reads, atomic writes, checksums
// and the sidecar that says which sources a cache was made from.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kv/skin/raw_format.h"

namespace kv::skin::cache {

struct Fingerprint {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const Fingerprint&) const = default;
};
std::optional<Fingerprint> FingerprintOf(const std::filesystem::path& p);

uint32_t Crc32(std::string_view bytes);
uint64_t Fnv1a64(std::string_view bytes);

// nullopt when the file cannot be read or holds more than maxBytes; nothing
// is allocated for a file beyond the limit.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& p, std::uintmax_t maxBytes);

struct CacheFileEntry {
    std::string fileName;
    uint64_t size = 0;
    uint32_t crc = 0;
    bool operator==(const CacheFileEntry&) const = default;
};

struct Stamp {
    LibraryVersion version{};
    CacheFileEntry applicationRaw;
    CacheFileEntry elementRaw;
    // Native path of each source file -> its size and time when it was read.
    std::map<std::string, Fingerprint> sources;
};

std::string Serialize(const Stamp& s);
std::optional<Stamp> ParseStamp(std::string_view text);

// The bytes of the cache file described by entry, when the file in folder is
// exactly that one (name, size and checksum).
std::optional<std::string> ReadVerified(const std::filesystem::path& folder, const CacheFileEntry& entry);

}  // namespace kv::skin::cache
