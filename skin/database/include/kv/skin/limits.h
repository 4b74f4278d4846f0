#pragma once
// What the skin readers take from a skin at most; beyond it a file or the
// skin is refused with a message. The skin XML files have the limit of the
// XML layer (kv::xml::Document::kMaxFileBytes).
#include <cstddef>
#include <cstdint>

namespace kv::skin {

inline constexpr std::uintmax_t kMaxIniBytes = 16u << 10;       // the application ini: four short fields
inline constexpr std::uintmax_t kMaxRawFileBytes = 256u << 20;  // a RAW file, shipped or cached
inline constexpr std::size_t kMaxRecords = 250000;              // element records, and bitmap records, of a skin
inline constexpr std::size_t kMaxTextChars = 65535;             // a text of a record (16-bit count in the RAW files)

}  // namespace kv::skin
