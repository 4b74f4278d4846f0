/*
 * Turns the bytes of a WAV file into offsets, format fields and a period list. ReadStretchSource
 * inspects the first 200 bytes, cuts the claimed data range to the file, then looks directly
 * behind the data for a stored list. A list that CheckedPeriods refuses is replaced by
 * DefaultPeriods. The little helpers answer 0 or false beyond the end, so truncated input needs no
 * separate checks.
 */
#include "legacy/stretch/StretchSource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kv::legacy {

namespace {

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<std::int16_t> DefaultPeriods(std::size_t samples) {
    std::vector<std::int16_t> list((samples + 999) / 1000, 1000);
    if (!list.empty()) list.back() = static_cast<std::int16_t>(samples % 1000);
    return list;
}

// One bad entry refuses the whole list, and an odd last byte is ignored. Signs are kept and the
// sum is not compared with samples.
std::vector<std::int16_t> CheckedPeriods(std::span<const std::uint8_t> bytes, std::size_t samples) {
    std::vector<std::int16_t> list(bytes.size() / 2);
    if (list.size() > std::max<std::size_t>(samples, 1)) return {};
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i] = static_cast<std::int16_t>(U16(bytes, 2 * i));
        const int length = std::abs(static_cast<int>(list[i]));
        if (length < 1 || length > kMostPeriod) return {};
    }
    return list;
}

bool ReadStretchSource(std::span<const std::uint8_t> file, StretchSource& s) {
    s = StretchSource{};
    const auto head = file.first(std::min<std::size_t>(file.size(), 200));
    if (head.size() < 44 || head[0] != 'R' || head[1] != 'I' || U16(head, 20) != 1) return false;
    // The RIFF size stands in for the data size until a plausible data chunk replaces it.
    std::size_t dataSize = U32(head, 4);
    std::size_t fmt = U16(head, 16);
    if (fmt < 16 || fmt > 64) fmt = 16;
    // 12 bytes of RIFF header, 8 of format chunk header, the format itself and 8 of data header:
    // 44 for the usual 16.
    s.dataOffset = fmt + 28;
    for (std::size_t g = fmt + 20; g <= fmt + 98; g += 2) {
        if (!Tag(head, g, "data")) continue;
        s.dataOffset = g + 8;
        const std::size_t h = U32(head, g + 4);
        // The chunk's own size counts only when close to the RIFF size: 88200 against 88236 is
        // taken, 900 is not.
        if (3 * h > dataSize && h > 1000 && h + 9000 > dataSize && h < dataSize) dataSize = h;
        break;
    }
    s.channels = U16(head, 22) == 2 ? 2 : 1;
    s.bits = U16(head, 34) == 8 ? 8 : 16;
    const int rate = U16(head, 24);
    s.rate = rate == 11025 || rate == 22050 ? rate : 44100;
    // The data never reaches past the file, whatever the header claims.
    s.dataOffset = std::min(s.dataOffset, file.size());
    // dataOffset is already cut to the file, so the subtraction cannot wrap. Clearing the low bit
    // leaves whole 16-bit samples.
    s.dataSize = std::min(dataSize, file.size() - s.dataOffset) & ~std::size_t{1};
    const std::size_t samples = s.dataSize / 2;
    const std::size_t list = s.dataOffset + s.dataSize;
    // The size must exceed 20 before 20 is subtracted below; the list starts 20 bytes into the
    // comment text.
    if (Tag(file, list, "LIST") && Tag(file, list + 8, "INFO") && Tag(file, list + 12, "ICMT") &&
        U32(file, list + 16) > 20 && Tag(file, list + 20, "Kuvo")) {
        const std::size_t size = U32(file, list + 16);
        const std::size_t from = list + 40;
        const std::size_t bytes = std::min((size - 20) / 2 * 2, from < file.size() ? file.size() - from : 0);
        s.periods = CheckedPeriods(file.subspan(std::min(from, file.size()), bytes), samples);
        s.storedList = !s.periods.empty();
    }
    if (!s.storedList) s.periods = DefaultPeriods(samples);
    return true;
}

}  // namespace kv::legacy
