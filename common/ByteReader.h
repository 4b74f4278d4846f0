#pragma once
// Little-endian fields of file images, read byte by byte so that neither the
// machine's byte order nor the field's alignment matters.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kv {

inline std::uint16_t LeU16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
inline std::int16_t LeI16(const unsigned char* p) { return std::int16_t(LeU16(p)); }
inline std::uint32_t LeU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline std::int32_t LeI32(const unsigned char* p) { return std::int32_t(LeU32(p)); }
inline std::uint64_t LeU64(const unsigned char* p) {
    return std::uint64_t(LeU32(p)) | std::uint64_t(LeU32(p + 4)) << 32;
}

inline void PutLeU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutLeU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void PutLeU64(unsigned char* p, std::uint64_t v) {
    PutLeU32(p, std::uint32_t(v));
    PutLeU32(p + 4, std::uint32_t(v >> 32));
}

// True when the four bytes at p are the identifier id ("RIFF", "fmt ", ...).
inline bool IdIs(const unsigned char* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace kv
