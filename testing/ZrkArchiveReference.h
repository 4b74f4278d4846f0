/*
 * Decodes one or two compressed channels into 16-bit samples, interleaved when there are two. Both
 * headers are checked before any sample is written, so a bad one leaves out untouched. Each
 * channel then keeps its own table of 256 entries, which escape codes rewrite as they come, so
 * codes must be taken in order.
 */
#pragma once
// The archive's chunk decoder written the plain way, one code and one sample
// at a time: the model the block decoder of legacy/codec/ZrkArchive.cpp is
// held to, sample for sample, by its tests and by the packed fuzzer.
// Same contract as kv::legacy::ZrkDecodeArchive.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "legacy/codec/ZrkArchive.h"
#include "legacy/codec/ZrkCodec.h"

namespace kv::test {

namespace reference {

struct Entry {
    std::uint8_t count = 2;  // entries no escape has defined play two zero steps
    std::array<std::int16_t, kv::legacy::kZrkArchiveMostSamplesPerCode> steps{};
};

inline bool Header(std::span<const std::uint8_t> c, bool requireMagic, kv::legacy::ZrkHeader& h) {
    using namespace kv::legacy;
    if (requireMagic && (c.size() < kZrkMagic.size() || !std::equal(kZrkMagic.begin(), kZrkMagic.end(), c.begin())))
        return false;
    return ZrkReadFields(c, kZrkArchiveMostSamplesPerCode, h) == ZrkStatus::Ok;
}

// Fills every stride-th place from out[first] until out or the input ends; places not reached keep
// what they held.
inline void Channel(std::span<const std::uint8_t> c, const kv::legacy::ZrkHeader& h, std::span<std::int16_t> out,
                    std::size_t first, std::size_t stride) {
    using namespace kv::legacy;
    const auto& table = ZrkBuildTables().delta;
    std::array<Entry, 256> entries{};
    entries[kZrkRunCode].count = kZrkRunLength;
    std::size_t o = first;
    std::int16_t v = h.startValue;
    if (o >= out.size()) return;
    out[o] = ZrkOutput(v);
    o += stride;
    std::size_t i = h.codeOffset;
    auto play = [&](const Entry& e) {
        for (std::size_t s = 0; s < e.count && o < out.size(); ++s) {
            // v carries the running value on; ZrkOutput's result is only written, never fed back
            // into the next step.
            v = ZrkStep(v, e.steps[s]);
            out[o] = ZrkOutput(v);
            o += stride;
        }
    };
    while (o < out.size() && i < c.size()) {
        const int code = c[i++];
        if (code < 244) {
            play(entries[static_cast<std::size_t>(code)]);
        } else if (code == 255) {
            if (i >= c.size()) break;
            v = ZrkStep(v, table[c[i++]]);
            out[o] = ZrkOutput(v);
            o += stride;
        } else {
            // Codes 244 to 254 define an entry of 1 to 11 steps and play it at once. Code 246
            // gives m = 3 and needs four more bytes, the entry's index and three table indexes;
            // with fewer left, decoding stops before the entry changes.
            const auto m = static_cast<std::size_t>(code - 243);
            if (c.size() - i < m + 1) break;
            Entry& e = entries[c[i++]];
            e.count = static_cast<std::uint8_t>(m);
            for (std::size_t s = 0; s < m; ++s) e.steps[s] = table[c[i++]];
            play(e);
        }
    }
}

}  // namespace reference

inline int ZrkDecodeArchiveReference(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right,
                                     std::span<std::int16_t> out) {
    kv::legacy::ZrkHeader lh, rh;
    if (!reference::Header(left, true, lh)) return kv::legacy::kZrkArchiveFailed;
    const bool stereo = !right.empty();
    if (stereo && !reference::Header(right, false, rh)) return kv::legacy::kZrkArchiveFailed;
    reference::Channel(left, lh, out, 0, stereo ? 2 : 1);
    if (stereo) reference::Channel(right, rh, out, 1, 2);
    // Comes from the left header alone, however much was written. Widening first keeps the product
    // from wrapping: 0x40000000 samples give 0x80000000, returned as 0x7FFFFFFF.
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(lh.sampleCount) * 2, 0x7FFFFFFF));
}

}  // namespace kv::test
