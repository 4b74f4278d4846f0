/*
 * Unpacks one or two chunks into 16-bit samples. Both headers are parsed and checked before the
 * first sample is written, so a refusal leaves the output alone. Each channel is then decoded by
 * its own pass, placed by a start position and a stride. A pass carries a 16-bit running value and
 * a 256-entry code table that the data redefines while it plays. The step table, built once, is
 * the sole state shared between calls.
 */
#include "audio/PackedSampleDecoder.h"

#include <algorithm>

#include "ZrkCodec.h"

namespace {

constexpr int kMaxSteps = 11;      // longest code-table entry
constexpr int kFirstEscape = 244;  // 244..254: entry of (c - 243) steps follows
constexpr int kSingleStep = 255;   // one step, index in the next byte
constexpr int kRunEntry = 0;       // entry 0 starts as five zero steps
constexpr int kRunSteps = 5;
constexpr int kPairSteps = 2;

// An escape overwrites just its own first steps, so those past count may be left from an earlier,
// longer definition; playback stops at count.
struct CodeEntry {
    std::uint8_t count = kPairSteps;  // entries no escape has defined play two zero steps
    std::array<std::int16_t, kMaxSteps> steps{};
};

struct ChunkHeader {
    std::int32_t samples = 0;
    std::int16_t start = 0;
    std::size_t codeOffset = 0;
};

// The name length n shifts the fields behind it: with n = 3 the sample count lies in bytes 9 to
// 12, the start value in 13 and 14, and the codes begin at 15.
bool ReadHeader(std::span<const std::uint8_t> c, ChunkHeader& h) {
    constexpr std::size_t kNameLengthAt = 4;
    constexpr std::size_t kFixed = 12;
    if (c.size() <= kNameLengthAt) return false;
    // The length byte is signed, so 128 to 255 come out negative and are refused; n stays within 1
    // to 127.
    const int n = static_cast<std::int8_t>(c[kNameLengthAt]);
    if (n < 1) return false;
    const std::size_t codeOffset = static_cast<std::size_t>(n) + kFixed;
    if (c.size() < codeOffset) return false;
    std::uint32_t count = 0;
    for (std::size_t b = 0; b < 4; ++b)
        count |= static_cast<std::uint32_t>(c[static_cast<std::size_t>(n) + 6 + b]) << (8 * b);
    const auto samples = static_cast<std::int32_t>(count);
    // The codes can yield at most eleven samples a byte, besides the start
    // sample and one uncoded sample at the end.
    const std::uint64_t reachable = static_cast<std::uint64_t>(c.size() - codeOffset) * kMaxSteps + 2;
    if (samples < 0 || static_cast<std::uint64_t>(samples) > reachable) return false;
    h.samples = samples;
    h.start = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(c[static_cast<std::size_t>(n) + 10] | (c[static_cast<std::size_t>(n) + 11] << 8)));
    h.codeOffset = codeOffset;
    return true;
}

// The output is 2h (h being twice the format's running value) limited to 16 bits.
std::int16_t Output(std::int16_t h) {
    // Only the output is limited, not the running value: h = 20000 gives 32767, yet the next step
    // still starts from 20000.
    return static_cast<std::int16_t>(std::clamp(2 * static_cast<int>(h), -32768, 32767));
}

// The running value wraps at 16 bits (32767 + 2 gives -32767). Adding unsigned keeps that wrap
// well defined.
std::int16_t Add(std::int16_t h, std::int16_t delta) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(h) + static_cast<std::uint16_t>(delta)));
}

// Runs until the output or the codes end; the header's sample count plays no part here. In stereo
// the two passes fill positions 0, 2, 4 and 1, 3, 5.
void DecodeChunk(std::span<const std::uint8_t> c, const ChunkHeader& hdr, std::span<std::int16_t> out,
                 std::size_t first, std::size_t stride) {
    const auto& table = PackedDeltaTable();
    std::array<CodeEntry, 256> entries{};
    entries[kRunEntry].count = kRunSteps;

    std::size_t o = first;
    const std::size_t outEnd = out.size();
    std::int16_t h = static_cast<std::int16_t>(2 * hdr.start);
    // Covers an empty output, and a one-sample output for the right channel, which starts at
    // position 1.
    if (o >= outEnd) return;
    out[o] = Output(h);
    o += stride;

    std::size_t i = hdr.codeOffset;
    const std::size_t inEnd = c.size();
    // Continues h and o across entries and may stop in the middle of one when the output is full.
    auto play = [&](const CodeEntry& e) {
        for (std::size_t s = 0; s < e.count && o < outEnd; ++s) {
            h = Add(h, e.steps[s]);
            out[o] = Output(h);
            o += stride;
        }
    };
    while (o < outEnd && i < inEnd) {
        const int code = c[i++];
        if (code < kFirstEscape) {
            play(entries[static_cast<std::size_t>(code)]);
        } else if (code == kSingleStep) {
            if (i >= inEnd) break;
            h = Add(h, table[c[i++]]);
            out[o] = Output(h);
            o += stride;
        } else {
            const std::size_t m = static_cast<std::size_t>(code - (kFirstEscape - 1));
            // One byte for the entry index and m step bytes must remain: code 246 gives m = 3 and
            // needs 4 more bytes.
            if (inEnd - i < m + 1) break;  // an escape cut short ends the data
            // The new definition stays for later codes and is also played at once. An index of 244
            // or above can be defined but is heard only here, because those codes are never looked
            // up as entries.
            CodeEntry& e = entries[c[i++]];
            e.count = static_cast<std::uint8_t>(m);
            for (std::size_t s = 0; s < m; ++s) e.steps[s] = table[c[i++]];
            play(e);
        }
    }
}

}  // namespace

const std::array<std::int16_t, 256>& PackedDeltaTable() {
    // A function-local static is initialised once even when several threads arrive together, which
    // concurrent decodes rely on.
    static const std::array<std::int16_t, 256> table = [] {
        std::array<std::int16_t, 256> t{};
        const auto& d = legacy::ZrkBuildTables().delta;
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::int16_t>(2 * d[i]);
        return t;
    }();
    return table;
}

int DecodePackedSample(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right,
                       std::span<std::int16_t> out) {
    if (left.size() < legacy::kZrkMagic.size() ||
        !std::equal(legacy::kZrkMagic.begin(), legacy::kZrkMagic.end(), left.begin()))
        return kPackedDecodeFailed;
    ChunkHeader lh;
    ChunkHeader rh;
    if (!ReadHeader(left, lh)) return kPackedDecodeFailed;
    const bool stereo = !right.empty();
    // The right chunk's magic is not required; its header must still fit.
    if (stereo && !ReadHeader(right, rh)) return kPackedDecodeFailed;
    DecodeChunk(left, lh, out, 0, stereo ? 2 : 1);
    if (stereo) DecodeChunk(right, rh, out, 1, 2);
    // Doubled in 64 bits and capped, so a count above 1073741823 cannot overflow the int result.
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(lh.samples) * 2, 0x7FFFFFFF));
}
