#include "legacy/codec/ZrkArchive.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "legacy/codec/ZrkPairWindows.h"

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
// stay in the first-level cache. Against 1024 this took about a fiftieth off
// a stereo decode; 8192, whose steps the cache no longer holds, added a
// seventh.
constexpr std::size_t kBlock = 2048;

// The two steps of every pair of delta indices, the first index in the low
// byte and its step in the low 16 bits: a pair definition's steps in one load.
const std::array<std::uint32_t, 65536>& StepPairs() {
    static const auto pairs = [] {
        const auto& table = ZrkBuildTables().delta;
        auto p = std::make_unique<std::array<std::uint32_t, 65536>>();
        for (std::size_t i = 0; i < p->size(); ++i)
            (*p)[i] = static_cast<std::uint16_t>(table[i & 0xFF]) |
                      static_cast<std::uint32_t>(static_cast<std::uint16_t>(table[i >> 8])) << 16;
        return p;
    }();
    return *pairs;
}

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
//
// Where the processor has the vectors for it, stretches of played pairs and
// pair definitions go 64 code bytes at a time (ZrkPairWindows.h); the way
// described above takes the rest.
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
    // With the fast windows it may expand up to kZrkPairWindowMostSteps more.
    void Expand(std::size_t want) {
        if (kPairWindows && ZrkHasPairWindows()) {
            // A code the fast windows refuse goes the checked way; the last
            // bytes go the ways below.
            while (pending_ < want && ExpandPairWindows(want)) CheckedCode();
        }
        while (pending_ < want && at_ < Safe()) {
            Prepare();
            Cursor k = Start();
            while (k.p < want && k.at < k.stop) Code(k);
            Stop(k);
        }
        while (pending_ < want && at_ < end_) CheckedCode();
    }

    // Expands both channels' codes, the two in one loop while both can.
    static void Expand(ChannelDecoder& a, std::size_t wantA, ChannelDecoder& b, std::size_t wantB) {
        if (kPairWindows && ZrkHasPairWindows()) {
            for (bool again = true; again;) {
                ZrkPairWindows wa = a.Windows(wantA), wb = b.Windows(wantB);
                bool refusedA = false, refusedB = false;
                ZrkExpandPairWindows(wa, wb, refusedA, refusedB);
                a.Took(wa);
                b.Took(wb);
                // A code the fast windows refuse goes the checked way.
                if (refusedA) a.CheckedCode();
                if (refusedB) b.CheckedCode();
                again = (refusedA || refusedB) && (a.pending_ < wantA || b.pending_ < wantB);
            }
            a.Expand(wantA);
            b.Expand(wantB);
            return;
        }
        while (a.pending_ < wantA && a.at_ < a.Safe() && b.pending_ < wantB && b.at_ < b.Safe()) {
            if (a.at_ >= a.window_ + a.windowLength_) a.Prepare();
            if (b.at_ >= b.window_ + b.windowLength_) b.Prepare();
            Cursor ka = a.Start(), kb = b.Start();
            while (ka.p < wantA && ka.at < ka.stop && kb.p < wantB && kb.at < kb.stop) {
                a.Code(ka);
                b.Code(kb);
            }
            a.Stop(ka);
            b.Stop(kb);
        }
        a.Expand(wantA);
        b.Expand(wantB);
    }

    // Writes the next samples into dst, max of them (at most kBlock, after
    // Expand(max)) unless the codes end first; returns how many it wrote.
    std::size_t Take(std::int16_t* dst, std::size_t max) {
        const std::size_t n = std::min(pending_, max);
        Sum(dst, n);
        Consume(n);
        return n;
    }

    // Steps both channels have pending, at most max.
    static std::size_t Both(const ChannelDecoder& a, const ChannelDecoder& b, std::size_t max) {
        return std::min({a.pending_, b.pending_, max});
    }

    // The next n samples of a and b (n at most Both()) as frames: a's at even
    // positions, b's at odd ones.
    static void TakeFrames(ChannelDecoder& a, ChannelDecoder& b, std::int16_t* frames, std::size_t n) {
        std::size_t k = 0;
        std::int16_t va = a.v_, vb = b.v_;
        if (kPairWindows && ZrkHasPairWindows())
            k = ZrkSumFramesWide(a.steps_.data(), b.steps_.data(), frames, n, va, vb);
#if defined(__SSE2__)
        __m128i runA = _mm_set1_epi16(va), runB = _mm_set1_epi16(vb);
        for (; k + 8 <= n; k += 8) {
            const __m128i x = Samples(&a.steps_[k], runA), y = Samples(&b.steps_[k], runB);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(frames + 2 * k), _mm_unpacklo_epi16(x, y));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(frames + 2 * k + 8), _mm_unpackhi_epi16(x, y));
        }
        va = static_cast<std::int16_t>(_mm_cvtsi128_si32(runA));
        vb = static_cast<std::int16_t>(_mm_cvtsi128_si32(runB));
#endif
        for (; k < n; ++k) {
            va = ZrkStep(va, a.steps_[k]);
            vb = ZrkStep(vb, b.steps_[k]);
            frames[2 * k] = ZrkOutput(va);
            frames[2 * k + 1] = ZrkOutput(vb);
        }
        a.v_ = va;
        b.v_ = vb;
        a.Consume(n);
        b.Consume(n);
    }

private:
    static constexpr std::size_t kWidestCode = 2 + kMaxSteps;  // escape, entry, steps
    static constexpr std::size_t kHalf = 8;                    // steps in each half of an entry
    static constexpr unsigned kScratch = 256;                  // entries a code that defines nothing writes: 256..511
    struct alignas(16) Half {
        std::array<std::int16_t, kHalf> steps{};
    };

    // Bytes a code takes, by its first byte.
    static constexpr std::array<std::uint8_t, 256> kCodeLengths = [] {
        std::array<std::uint8_t, 256> n{};
        for (int c = 0; c < 256; ++c)
            n[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c < kFirstEscape   ? 1
                                                                       : c == kSingleStep ? 2
                                                                                          : c - (kFirstEscape - 3));
        return n;
    }();
    static constexpr std::size_t kWindow = 256;
#if defined(__SSE2__) && !defined(KV_ZRK_NO_PAIR_WINDOWS)
    static constexpr bool kPairWindows = true;
#else
    static constexpr bool kPairWindows = false;
#endif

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
    // step copies may alias any member, locals they cannot. Positions count
    // from the start of the window of lengths.
    struct Cursor {
        const std::uint8_t* codes;  // at the window's start
        const std::uint8_t* length;
        const std::uint32_t* pairs;
        std::size_t at, p;
        std::size_t stop;  // the window's end, or the last position with a widest code's bytes behind it plus one
    };
    // Positions below this have a widest code's bytes behind them.
    std::size_t Safe() const { return end_ >= kWidestCode ? end_ - kWidestCode + 1 : 0; }
    Cursor Start() const {
        const std::size_t stop = std::min(window_ + windowLength_, std::max(Safe(), window_));
        return {codes_ + window_, lengths_.data(), pairs_, at_ - window_, pending_, stop - window_};
    }
    void Stop(const Cursor& k) {
        at_ = window_ + k.at;
        pending_ = k.p;
    }

    // This channel's state as the fast windows take it, and back.
    ZrkPairWindows Windows(std::size_t want) {
        ZrkPairWindows w;
        w.codes = codes_;
        w.end = end_;
        w.at = at_;
        w.steps = steps_.data();
        w.pending = pending_;
        w.want = want;
        w.entries = reinterpret_cast<std::uint8_t*>(low_.data());
        w.counts = counts_.data();
        return w;
    }
    void Took(const ZrkPairWindows& w) {
        at_ = w.at;
        pending_ = w.pending;
    }
    bool ExpandPairWindows(std::size_t want) {
        ZrkPairWindows w = Windows(want);
        const bool refused = ZrkExpandPairWindows(w);
        Took(w);
        return refused;
    }

    // The byte length of each code byte's code, were it a code, for the next
    // kWindow bytes: the next code's position is then one load away, not a
    // load and a test. Worked out sixteen bytes at a time.
    void Prepare() {
        window_ = at_;
        windowLength_ = std::min(end_ - at_, kWindow);
        const std::uint8_t* c = codes_ + at_;
        std::size_t i = 0;
#if defined(__SSE2__)
        // Below 244 one byte; 255 two; the escapes c - 241 (the pair definition four).
        const __m128i escape = _mm_set1_epi8(static_cast<char>(kFirstEscape));
        const __m128i single = _mm_set1_epi8(static_cast<char>(kSingleStep));
        const __m128i bias = _mm_set1_epi8(static_cast<char>(kFirstEscape - 3));
        const __m128i one = _mm_set1_epi8(1), two = _mm_set1_epi8(2);
        for (; i + 16 <= windowLength_; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
            const __m128i isEscape = _mm_cmpeq_epi8(_mm_max_epu8(x, escape), x);
            const __m128i isSingle = _mm_cmpeq_epi8(x, single);
            __m128i n = _mm_or_si128(_mm_and_si128(isEscape, _mm_sub_epi8(x, bias)), _mm_andnot_si128(isEscape, one));
            n = _mm_or_si128(_mm_and_si128(isSingle, two), _mm_andnot_si128(isSingle, n));
            _mm_store_si128(reinterpret_cast<__m128i*>(&lengths_[i]), n);
        }
#endif
        for (; i < windowLength_; ++i) lengths_[i] = kCodeLengths[c[i]];
    }

    static void CopyHalf(std::int16_t* dst, const Half& h) {
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_load_si128(reinterpret_cast<const __m128i*>(&h)));
#else
        std::memcpy(dst, h.steps.data(), sizeof(Half));
#endif
    }

    // A pair of steps (the first in the low 16 bits) as a whole half entry,
    // in one store, so that the copy that may read it right after takes it
    // from that store.
    static void StorePair(Half& h, std::uint32_t pair) {
#if defined(__SSE2__)
        _mm_store_si128(reinterpret_cast<__m128i*>(&h), _mm_cvtsi32_si128(static_cast<int>(pair)));
#else
        h = Half{};
        h.steps[0] = static_cast<std::int16_t>(pair & 0xFFFF);
        h.steps[1] = static_cast<std::int16_t>(pair >> 16);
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
        const unsigned define = code == kZrkDefineCode;
        const unsigned entry = c[define];
        const unsigned target = entry + kScratch * (1 - define);
        // The first index in the low byte, whatever the byte order (a single
        // 16-bit load where it is little-endian).
        const unsigned indices = c[2] | static_cast<unsigned>(c[3]) << 8;
        StorePair(low_[target], k.pairs[indices]);
        counts_[target] = kPairSteps;
        const std::size_t count = counts_[entry];
        CopyHalf(&steps_[k.p], low_[entry]);
        if (count > kHalf) [[unlikely]] {
            CopyHalf(&steps_[k.p + kHalf], high_[entry]);
        }
        k.p += count;
        k.at += k.length[k.at];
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

    // Drops the first n pending steps; the steps of a code cut by the
    // block's end open the next block.
    void Consume(std::size_t n) {
        pending_ -= n;
        if (pending_) std::memmove(steps_.data(), steps_.data() + n, pending_ * sizeof(std::int16_t));
    }

#if defined(__SSE2__)
    // Eight steps summed onto run (v in every lane; the last sum on return)
    // as samples: a prefix sum in three shifted adds, wrapping as v wraps,
    // and 4 v limited to 16 bits as two saturating doublings.
    static __m128i Samples(const std::int16_t* steps, __m128i& run) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi16(x, run);
        run = _mm_shuffle_epi32(_mm_shufflehi_epi16(x, 0xFF), 0xFF);
        const __m128i twice = _mm_adds_epi16(x, x);
        return _mm_adds_epi16(twice, twice);
    }
#endif

    // The first n pending steps, summed onto v, as samples into dst.
    void Sum(std::int16_t* dst, std::size_t n) {
        std::size_t k = 0;
        std::int16_t v = v_;
#if defined(__SSE2__)
        __m128i run = _mm_set1_epi16(v);
        for (; k + 8 <= n; k += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), Samples(&steps_[k], run));
        v = static_cast<std::int16_t>(_mm_cvtsi128_si32(run));
#endif
        for (; k < n; ++k) {
            v = ZrkStep(v, steps_[k]);
            dst[k] = ZrkOutput(v);
        }
        v_ = v;
    }

    const std::int16_t* const table_ = ZrkBuildTables().delta.data();
    const std::uint32_t* const pairs_ = StepPairs().data();
    const std::uint8_t* codes_;
    std::size_t end_;
    std::size_t at_;  // the next code byte
    std::int16_t v_;
    std::size_t pending_ = 0;  // steps expanded and not yet summed
    // Entries 0..255 and the scratch ones.
    std::array<Half, 2 * kScratch> low_{}, high_{};
    std::array<std::uint8_t, 2 * kScratch> counts_{};
    std::size_t window_ = 0, windowLength_ = 0;  // the code bytes lengths_ covers
    alignas(16) std::array<std::uint8_t, kWindow> lengths_{};
    // A block, what a code or a fast window cut by its end carries over, and
    // room for a whole entry's copy behind the last step.
    alignas(16) std::array<std::int16_t, kBlock + kZrkPairWindowMostSteps + 2 * kHalf> steps_{};
};

void DecodeMonoChunk(std::span<const std::uint8_t> c, const ZrkHeader& h, std::span<std::int16_t> out) {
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
void DecodeStereoChunks(std::span<const std::uint8_t> lc, const ZrkHeader& lh, std::span<const std::uint8_t> rc,
                        const ZrkHeader& rh, std::span<std::int16_t> out) {
    ChannelDecoder l(lc, lh), r(rc, rh);
    const std::size_t leftSlots = (out.size() + 1) / 2, rightSlots = out.size() / 2;
    std::array<std::int16_t, kBlock> ls, rs;
    bool leftOn = true, rightOn = true;
    for (std::size_t f = 0; f < leftSlots && (leftOn || rightOn); f += kBlock) {
        const std::size_t wantL = leftOn ? std::min(kBlock, leftSlots - f) : 0;
        const std::size_t wantR = rightOn && f < rightSlots ? std::min(kBlock, rightSlots - f) : 0;
        ChannelDecoder::Expand(l, wantL, r, wantR);
        std::int16_t* frame = out.data() + 2 * f;
        const std::size_t both = ChannelDecoder::Both(l, r, std::min(wantL, wantR));
        ChannelDecoder::TakeFrames(l, r, frame, both);
        // Where one channel's codes end first, the other goes on alone.
        const std::size_t restL = wantL ? l.Take(ls.data(), wantL - both) : 0;
        const std::size_t restR = wantR ? r.Take(rs.data(), wantR - both) : 0;
        leftOn = leftOn && both + restL == wantL;
        rightOn = rightOn && both + restR == wantR;
        for (std::size_t j = 0; j < restL; ++j) frame[2 * (both + j)] = ls[j];
        for (std::size_t j = 0; j < restR; ++j) frame[2 * (both + j) + 1] = rs[j];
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
        DecodeStereoChunks(left, lh, right, rh, out);
    } else {
        DecodeMonoChunk(left, lh, out);
    }
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(lh.sampleCount) * 2, 0x7FFFFFFF));
}

}  // namespace kv::legacy
