/*
 * Expands the data by replaying literals and copies through a ring window. A flag byte governs up
 * to eight items, lowest bit first: a set bit means one literal byte, a clear bit a two-byte pair
 * of window position and length. Each byte put out also enters the window for later pairs.
 */
#include "legacy/engine/Szdd.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/ByteReader.h"

namespace kv::legacy {

namespace {

constexpr std::uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::size_t kWindow = 4096;
constexpr std::size_t kWindowStart = kWindow - 16;
constexpr int kLeastMatch = 3;

}  // namespace

bool IsSzdd(std::span<const std::uint8_t> file) {
    return file.size() >= kSzddHeaderBytes && std::memcmp(file.data(), kMagic, sizeof kMagic) == 0;
}

std::optional<std::vector<std::uint8_t>> ExpandSzdd(std::span<const std::uint8_t> file, std::size_t limit) {
    if (!IsSzdd(file)) return std::nullopt;
    limit = std::min<std::size_t>(limit, kv::LeU32(file.data() + 10));
    std::vector<std::uint8_t> out;
    out.reserve(std::min<std::size_t>(limit, file.size() * 8));
    std::array<std::uint8_t, kWindow> window;
    window.fill(' ');
    std::size_t pos = kWindowStart;
    std::size_t in = kSzddHeaderBytes;
    auto put = [&](std::uint8_t c) {
        out.push_back(c);
        window[pos] = c;
        pos = (pos + 1) % kWindow;
    };
    while (in < file.size() && out.size() < limit) {
        const std::uint8_t flags = file[in++];
        for (int bit = 0; bit < 8 && in < file.size() && out.size() < limit; ++bit) {
            if (flags & (1u << bit)) {
                put(file[in++]);
                continue;
            }
            if (in + 1 >= file.size()) return out;  // a pair cut off at the end
            // The bytes 0x34 0x52 give position 0x534 and length 2 + 3 = 5.
            const std::size_t from = file[in] | ((file[in + 1] & 0xF0u) << 4);
            const int length = (file[in + 1] & 0x0F) + kLeastMatch;
            in += 2;
            // Copied byte by byte through put, since a pair may reach into the bytes it is itself
            // writing; that is how a short run repeats.
            for (int k = 0; k < length && out.size() < limit; ++k)
                put(window[(from + static_cast<std::size_t>(k)) % kWindow]);
        }
    }
    return out;
}

}  // namespace kv::legacy
