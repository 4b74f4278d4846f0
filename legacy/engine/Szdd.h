#pragma once
// Files compressed in the SZDD form: a 14-byte header, then LZSS with a 4096
// byte window that starts filled with spaces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv::legacy {

inline constexpr std::size_t kSzddHeaderBytes = 14;

bool IsSzdd(std::span<const std::uint8_t> file);
// The expanded bytes, at most limit of them (and never more than the header
// announces); nothing when the header is not SZDD's.
std::optional<std::vector<std::uint8_t>> ExpandSzdd(std::span<const std::uint8_t> file, std::size_t limit);

}  // namespace kv::legacy
