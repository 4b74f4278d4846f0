#pragma once
// KVGUID: the 16-byte identifier that names modules, object types, property
// types and parameters. Mix files store it as four little-endian words.

#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>

struct KVGUID {
    std::uint32_t words[4] = {0, 0, 0, 0};

    friend constexpr bool operator==(const KVGUID& a, const KVGUID& b) noexcept {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
               a.words[3] == b.words[3];
    }

    // The document's sorted lists compare word by word, each word as a signed
    // 32-bit value: 80000000-... sorts before 00000000-...
    friend constexpr std::strong_ordering operator<=>(const KVGUID& a, const KVGUID& b) noexcept {
        for (int i = 0; i < 4; ++i) {
            const auto sa = static_cast<std::int32_t>(a.words[i]);
            const auto sb = static_cast<std::int32_t>(b.words[i]);
            if (sa != sb) return sa <=> sb;
        }
        return std::strong_ordering::equal;
    }

    // Little-endian wire form (16 bytes), as stored in mix files.
    void ToBytes(unsigned char out[16]) const noexcept {
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<unsigned char>(words[i] >> (8 * b));
    }
    static KVGUID FromBytes(const unsigned char in[16]) noexcept {
        KVGUID g;
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b) g.words[i] |= std::uint32_t(in[i * 4 + b]) << (8 * b);
        return g;
    }
};
static_assert(sizeof(KVGUID) == 16);

template <>
struct std::hash<KVGUID> {
    std::size_t operator()(const KVGUID& g) const noexcept {
        std::uint64_t h = (std::uint64_t(g.words[0]) << 32 | g.words[1]) * 0x9E3779B97F4A7C15ull;
        h ^= (std::uint64_t(g.words[2]) << 32 | g.words[3]) + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};
