#include "legacy/codec/ZrkArchive.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv::legacy {

namespace {

constexpr int kMaxSteps = kZrkArchiveMostSamplesPerCode;  // longest code-table entry
constexpr int kFirstEscape = 244;                         // 244..254: entry of (c - 243) steps follows
constexpr int kSingleStep = 255;                          // one step, index in the next byte
constexpr int kPairSteps = 2;

// Samples a channel is decoded in at a time: steps and samples of a block
// stay in the first-level cache.
constexpr std::size_t kBlock = 1024;

bool ReadChunkHeader(std::span<const std::uint8_t> c, bool requireMagic, ZrkHeader& h) {
    if (requireMagic && (c.size() < kZrkMagic.size() || !std::equal(kZrkMagic.begin(), kZrkMagic.end(), c.begin())))
        return false;
    return ZrkReadFields(c, kZrkArchiveMostSamplesPerCode, h) == ZrkStatus::Ok;
}

// One channel's codes, decoded in two passes a block at a time: the codes are
// first expanded into the steps they play, then the steps are summed into the
// running value and written as samples, eight at a time. The running value and
// its output are the codec's: v wraps in 16 bits and plays as 4 v limited to
// 16 bits, so an overshoot past full scale stays at full scale.
//
// Expanding a code copies its entry whole (eight steps, and eight more for the
// rare entry longer than that) whatever its count; the next code's copy
// overwrites what lies beyond the count. The codes the encoder writes (a played
// entry, a pair definition) take one path without a branch on which they are:
// a pair definition is a quarter to a half of the codes of busy audio, in no
// order a branch predictor could learn, and the next code's position waits on
// this one's kind, so two channels are expanded side by side.
class ChannelDecoder {
public:
    ChannelDecoder(std::span<const std::uint8_t> chunk, const ZrkHeader& h)
        : codes_(chunk.data()), end_(chunk.size()), at_(h.codeOffset), v_(h.startValue) {
        counts_.fill(kPairSteps);              // entries no escape has defined play two zero steps
        counts_[kZrkRunCode] = kZrkRunLength;  // entry 0 starts as five zero steps
        steps_[0] = 0;                         // the start value is the first sample
        pending_ = 1;
    }

    // Expands codes until want (at most kBlock) steps are pending or the codes end.
    void Expand(std::size_t want) {
        Cursor k = Start();
        while (k.p < want && k.at < k.stop) Code(k);
        Stop(k);
        while (pending_ < want && at_ < end_) CheckedCode();
    }

    // Expands both channels' codes, the two in one loop while both can.
    static void Expand(ChannelDecoder& a, std::size_t wantA, ChannelDecoder& b, std::size_t wantB) {
        Cursor ka = a.Start(), kb = b.Start();
        while (ka.p < wantA && ka.at < ka.stop && kb.p < wantB && kb.at < kb.stop) {
            a.Code(ka);
            b.Code(kb);
        }
        a.Stop(ka);
        b.Stop(kb);
        a.Expand(wantA);
        b.Expand(wantB);
    }

    // Writes the next samples into dst, max of them (at most kBlock, after
    // Expand(max)) unless the codes end first; returns how many it wrote.
    std::size_t Take(std::int16_t* dst, std::size_t max) {
        const std::size_t n = std::min(pending_, max);
        Sum(dst, n);
        pending_ -= n;
        // The steps of a code cut by the block's end open the next block.
        if (pending_) std::memmove(steps_.data(), steps_.data() + n, pending_ * sizeof(std::int16_t));
        return n;
    }

private:
    static constexpr std::size_t kWidestCode = 2 + kMaxSteps;  // escape, entry, steps
    static constexpr std::size_t kHalf = 8;                    // steps in each half of an entry
    static constexpr unsigned kScratch = 256;                  // entry a code that defines nothing writes
    struct alignas(16) Half {
        std::array<std::int16_t, kHalf> steps{};
    };

    // Codes by how Code() takes them: a played entry (0), a pair definition
    // (1), or one of the rare ones the checked path takes.
    static constexpr unsigned kRare = 2;
    static constexpr std::array<std::uint8_t, 256> kCodeKinds = [] {
        std::array<std::uint8_t, 256> k{};
        for (int c = kFirstEscape; c < 256; ++c) k[static_cast<std::size_t>(c)] = kRare;
        k[kZrkDefineCode] = 1;
        return k;
    }();

    // The position of the unchecked loop, kept in registers: the entry and
    // step copies may alias any member, locals they cannot.
    struct Cursor {
        const std::uint8_t* codes;
        std::size_t at, p, stop;  // stop: the last position with a widest code's bytes behind it, plus one
    };
    Cursor Start() const { return {codes_, at_, pending_, end_ >= kWidestCode ? end_ - kWidestCode + 1 : 0}; }
    void Stop(const Cursor& k) {
        at_ = k.at;
        pending_ = k.p;
    }

    static void CopyHalf(std::int16_t* dst, const Half& h) {
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_load_si128(reinterpret_cast<const __m128i*>(&h)));
#else
        std::memcpy(dst, h.steps.data(), sizeof(Half));
#endif
    }

    // A pair of steps as a whole half entry, in one store, so that the copy
    // that may read it right after takes it from that store.
    static void StorePair(Half& h, std::int16_t first, std::int16_t second) {
#if defined(__SSE2__)
        const auto bits = static_cast<std::uint32_t>(static_cast<std::uint16_t>(first)) |
                          static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16;
        _mm_store_si128(reinterpret_cast<__m128i*>(&h), _mm_cvtsi32_si128(static_cast<int>(bits)));
#else
        h = Half{};
        h.steps[0] = first;
        h.steps[1] = second;
#endif
    }

    // One code, with at least kWidestCode bytes left in the chunk. A played
    // entry and a pair definition go the same way: every code writes a pair
    // into an entry (the defined one, or the scratch entry) and plays one.
    void Code(Cursor& k) {
        const std::uint8_t* c = k.codes + k.at;
        const unsigned code = c[0];
        // One test for the rare codes: two would be a branch on the pair
        // definition, which is as common as it is unpredictable.
        const unsigned kind = kCodeKinds[code];
        if (kind == kRare) [[unlikely]] {
            Stop(k);
            CheckedCode();
            k = Start();
            return;
        }
        // Compared, not looked up: the next code's position waits on it.
        const unsigned define = code == kZrkDefineCode;
        const unsigned mask = 0u - define;
        const unsigned entry = code ^ ((code ^ c[1]) & mask);
        const unsigned target = (entry & mask) | (kScratch & ~mask);
        StorePair(low_[target], table_[c[2]], table_[c[3]]);
        counts_[target] = kPairSteps;
        const std::size_t count = counts_[entry];
        CopyHalf(&steps_[k.p], low_[entry]);
        if (count > kHalf) [[unlikely]] {
            CopyHalf(&steps_[k.p + kHalf], high_[entry]);
        }
        k.p += count;
        k.at += 1 + 3 * define;
    }

    // One code of any kind; an escape or a single step cut short by the
    // chunk's end ends the data.
    void CheckedCode() {
        const std::uint8_t* c = codes_ + at_;
        const std::size_t left = end_ - at_;
        const unsigned code = c[0];
        if (code < kFirstEscape) {
            const std::size_t count = counts_[code];
            CopyHalf(&steps_[pending_], low_[code]);
            CopyHalf(&steps_[pending_ + kHalf], high_[code]);
            pending_ += count;
            at_ += 1;
            return;
        }
        if (code == kSingleStep) {
            if (left < 2) {
                at_ = end_;
                return;
            }
            steps_[pending_++] = table_[c[1]];
            at_ += 2;
            return;
        }
        const std::size_t m = code - (kFirstEscape - 1);
        if (left < m + 2) {
            at_ = end_;
            return;
        }
        const unsigned entry = c[1];
        for (std::size_t s = 0; s < m; ++s) {
            const std::int16_t step = table_[c[2 + s]];
            (s < kHalf ? low_[entry].steps[s] : high_[entry].steps[s - kHalf]) = step;
            steps_[pending_ + s] = step;
        }
        counts_[entry] = static_cast<std::uint8_t>(m);
        pending_ += m;
        at_ += m + 2;
    }

    // The first n pending steps, summed onto v, as samples into dst.
    void Sum(std::int16_t* dst, std::size_t n) {
        std::size_t k = 0;
        std::int16_t v = v_;
#if defined(__SSE2__)
        // A prefix sum of eight 16-bit steps in three shifted adds (wrapping
        // as v wraps), and 4 v limited to 16 bits as two saturating doublings.
        __m128i run = _mm_set1_epi16(v);
        for (; k + 8 <= n; k += 8) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&steps_[k]));
            x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
            x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
            x = _mm_add_epi16(x, _mm_slli_si128(x, 8));
            x = _mm_add_epi16(x, run);
            run = _mm_shuffle_epi32(_mm_shufflehi_epi16(x, 0xFF), 0xFF);
            const __m128i twice = _mm_adds_epi16(x, x);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_adds_epi16(twice, twice));
        }
        v = static_cast<std::int16_t>(_mm_cvtsi128_si32(run));
#endif
        for (; k < n; ++k) {
            v = ZrkStep(v, steps_[k]);
            dst[k] = ZrkOutput(v);
        }
        v_ = v;
    }

    const std::int16_t* const table_ = ZrkBuildTables().delta.data();
    const std::uint8_t* codes_;
    std::size_t end_;
    std::size_t at_;  // the next code byte
    std::int16_t v_;
    std::size_t pending_ = 0;  // steps expanded and not yet summed
    // Entries 0..255 and the scratch entry.
    std::array<Half, kScratch + 1> low_{}, high_{};
    std::array<std::uint8_t, kScratch + 1> counts_{};
    // A block, what a code cut by its end carries over, and room for a whole
    // entry's copy behind the last step.
    alignas(16) std::array<std::int16_t, kBlock + 2 * kHalf> steps_{};
};

void DecodeMono(std::span<const std::uint8_t> c, const ZrkHeader& h, std::span<std::int16_t> out) {
    ChannelDecoder d(c, h);
    for (std::size_t o = 0; o < out.size();) {
        const std::size_t want = std::min(kBlock, out.size() - o);
        d.Expand(want);
        const std::size_t got = d.Take(out.data() + o, want);
        if (got < want) break;
        o += got;
    }
}

// Both channels a block at a time, written as whole frames. Where one channel's
// codes end before the other's, the slots of the ended one stay as they were.
void DecodeStereo(std::span<const std::uint8_t> lc, const ZrkHeader& lh, std::span<const std::uint8_t> rc,
                  const ZrkHeader& rh, std::span<std::int16_t> out) {
    ChannelDecoder l(lc, lh), r(rc, rh);
    const std::size_t leftSlots = (out.size() + 1) / 2, rightSlots = out.size() / 2;
    std::array<std::int16_t, kBlock> ls, rs;
    bool leftOn = true, rightOn = true;
    for (std::size_t f = 0; f < leftSlots && (leftOn || rightOn); f += kBlock) {
        const std::size_t wantL = leftOn ? std::min(kBlock, leftSlots - f) : 0;
        const std::size_t wantR = rightOn && f < rightSlots ? std::min(kBlock, rightSlots - f) : 0;
        ChannelDecoder::Expand(l, wantL, r, wantR);
        const std::size_t nl = wantL ? l.Take(ls.data(), wantL) : 0;
        const std::size_t nr = wantR ? r.Take(rs.data(), wantR) : 0;
        leftOn = leftOn && nl == wantL;
        rightOn = rightOn && nr == wantR;
        std::int16_t* frame = out.data() + 2 * f;
        const std::size_t both = std::min(nl, nr);
        std::size_t k = 0;
#if defined(__SSE2__)
        for (; k + 8 <= both; k += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ls[k]));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&rs[k]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + 2 * k), _mm_unpacklo_epi16(a, b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + 2 * k + 8), _mm_unpackhi_epi16(a, b));
        }
#endif
        for (; k < both; ++k) {
            frame[2 * k] = ls[k];
            frame[2 * k + 1] = rs[k];
        }
        for (std::size_t j = both; j < nl; ++j) frame[2 * j] = ls[j];
        for (std::size_t j = both; j < nr; ++j) frame[2 * j + 1] = rs[j];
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
    if (stereo) {
        DecodeStereo(left, lh, right, rh, out);
    } else {
        DecodeMono(left, lh, out);
    }
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(lh.sampleCount) * 2, 0x7FFFFFFF));
}

}  // namespace kv::legacy
