#pragma once
// Little-endian fields appended to a byte image (a std::string or a
// std::vector of bytes) as they will lie in the file, whatever the machine's
// byte order; the counterpart of ByteReader.h.

#include <cstddef>
#include <cstdint>

namespace kv {

template <class Bytes>
void AppendU8(Bytes& out, std::uint8_t v) {
    out.push_back(static_cast<typename Bytes::value_type>(v));
}
template <class Bytes>
void AppendLeU16(Bytes& out, std::uint16_t v) {
    AppendU8(out, static_cast<std::uint8_t>(v));
    AppendU8(out, static_cast<std::uint8_t>(v >> 8));
}
template <class Bytes>
void AppendLeU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) AppendU8(out, static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace kv
