#include "legacy/codec/ZrkArchive.h"

#include <algorithm>
#include <array>

namespace kv::legacy {

namespace {

constexpr int kMaxSteps = kZrkArchiveMostSamplesPerCode;  // longest code-table entry
constexpr int kFirstEscape = 244;                         // 244..254: entry of (c - 243) steps follows
constexpr int kSingleStep = 255;                          // one step, index in the next byte
constexpr int kPairSteps = 2;

struct CodeEntry {
    std::uint8_t count = kPairSteps;  // entries no escape has defined play two zero steps
    std::array<std::int16_t, kMaxSteps> steps{};
};

bool ReadChunkHeader(std::span<const std::uint8_t> c, bool requireMagic, ZrkHeader& h) {
    if (requireMagic && (c.size() < kZrkMagic.size() || !std::equal(kZrkMagic.begin(), kZrkMagic.end(), c.begin())))
        return false;
    return ZrkReadFields(c, kZrkArchiveMostSamplesPerCode, h) == ZrkStatus::Ok;
}

// The running value and its output are the codec's: v wraps in 16 bits and
// plays as 4 v limited to 16 bits, so an overshoot past full scale stays at
// full scale.
void DecodeChunk(std::span<const std::uint8_t> c, const ZrkHeader& hdr, std::span<std::int16_t> out, std::size_t first,
                 std::size_t stride) {
    const auto& table = ZrkBuildTables().delta;
    std::array<CodeEntry, 256> entries{};
    entries[kZrkRunCode].count = kZrkRunLength;  // entry 0 starts as five zero steps

    std::size_t o = first;
    const std::size_t outEnd = out.size();
    std::int16_t v = hdr.startValue;
    if (o >= outEnd) return;
    out[o] = ZrkOutput(v);
    o += stride;

    std::size_t i = hdr.codeOffset;
    const std::size_t inEnd = c.size();
    auto play = [&](const CodeEntry& e) {
        for (std::size_t s = 0; s < e.count && o < outEnd; ++s) {
            v = ZrkStep(v, e.steps[s]);
            out[o] = ZrkOutput(v);
            o += stride;
        }
    };
    while (o < outEnd && i < inEnd) {
        const int code = c[i++];
        if (code < kFirstEscape) {
            play(entries[static_cast<std::size_t>(code)]);
        } else if (code == kSingleStep) {
            if (i >= inEnd) break;
            v = ZrkStep(v, table[c[i++]]);
            out[o] = ZrkOutput(v);
            o += stride;
        } else {
            const std::size_t m = static_cast<std::size_t>(code - (kFirstEscape - 1));
            if (inEnd - i < m + 1) break;  // an escape cut short ends the data
            CodeEntry& e = entries[c[i++]];
            e.count = static_cast<std::uint8_t>(m);
            for (std::size_t s = 0; s < m; ++s) e.steps[s] = table[c[i++]];
            play(e);
        }
    }
}

}  // namespace

std::int32_t ZrkArchiveSamples(std::span<const std::uint8_t> chunk, bool requireMagic) {
    ZrkHeader h;
    return ReadChunkHeader(chunk, requireMagic, h) ? h.sampleCount : kZrkArchiveFailed;
}

int ZrkDecodeArchive(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right,
                     std::span<std::int16_t> out) {
    ZrkHeader lh;
    ZrkHeader rh;
    if (!ReadChunkHeader(left, true, lh)) return kZrkArchiveFailed;
    const bool stereo = !right.empty();
    // The right chunk's magic is not required; its header must still fit.
    if (stereo && !ReadChunkHeader(right, false, rh)) return kZrkArchiveFailed;
    DecodeChunk(left, lh, out, 0, stereo ? 2 : 1);
    if (stereo) DecodeChunk(right, rh, out, 1, 2);
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(lh.sampleCount) * 2, 0x7FFFFFFF));
}

}  // namespace kv::legacy
