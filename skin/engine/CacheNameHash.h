#pragma once
// The hash that names the skin engine's cache files after what they were made
// from (a picture folder, a mask bitmap): FNV-1a over the bytes, from the
// start value the cache has always used (not the standard FNV-1a one that
// the skin database's own hash starts from). Cache folders already hold files
// under these names, so neither may change.

#include <cstdint>
#include <string_view>

namespace kv::skin {

inline std::uint64_t CacheNameHash(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace kv::skin
