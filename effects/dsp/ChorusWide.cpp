#include "effects/dsp/ChorusWide.h"

#include <limits>

#if defined(__x86_64__) || defined(__i386__)
// GCC 12 takes the undefined lanes its AVX-512 shift and conversion
// intrinsics start from for uninitialised reads once they are inlined into a
// function built for AVX-512 by attribute (they are never read).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#endif

namespace kv::dsp {

#if defined(__x86_64__) || defined(__i386__)

namespace {

#define KV_CHORUS_WIDE __attribute__((target("avx2")))
#define KV_CHORUS_WIDEST __attribute__((target("avx512f,avx512vl")))

constexpr std::int32_t kRingMask = 1023;

// How far back (1..1024 samples) a delay's whole part w reads: the ring's
// slot, from the low ten bits of w alone.
inline std::int32_t Back(std::uint32_t w) { return static_cast<std::int32_t>((w - 1) & kRingMask) + 1; }

// One tap of a sample, the plain way: the two samples around the delay,
// interpolated and truncated toward zero.
inline std::int32_t Tap(const std::int32_t* now, std::int32_t s, std::uint32_t d) {
    const std::uint32_t w = d >> 12;
    const std::int32_t a = now[s - Back(w)], b = now[s - Back(w + 1)];
    const auto f = static_cast<std::int32_t>(d & 0xFFF);
    return (a * 4096 + f * (b - a)) / 4096;
}

// Eight rows of eight 32-bit values turned into eight columns.
KV_CHORUS_WIDE inline void Transpose(__m256i (&r)[8]) {
    __m256i t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    for (int i = 0; i < 4; ++i) {
        r[i] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x20);
        r[i + 4] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x31);
    }
}

// One sample of eight modulators: the new delays.
KV_CHORUS_WIDEST inline __m256i Next(__m512i& ph, __m512i& pos, __m512i step, __m512i low32) {
    ph = _mm512_and_si512(_mm512_add_epi64(ph, step), low32);
    pos = _mm512_add_epi64(pos, _mm512_srai_epi64(_mm512_sub_epi64(_mm512_slli_epi64(ph, 12), pos), 12));
    return _mm512_cvtepi64_epi32(_mm512_srai_epi64(pos, 12));
}

// The eight samples from back samples before here on.
KV_CHORUS_WIDE inline __m256i LoadBack(const std::int32_t* here, std::int32_t back) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(here - back));
}

// Eight taps the plain way, where the delays span more than two whole parts.
__attribute__((noinline, cold)) void PlainTaps(const std::int32_t* now, std::int32_t s, const std::uint32_t* ds,
                                               std::int32_t* taps) {
    for (int j = 0; j < 8; ++j) taps[j] = Tap(now, s + j, ds[j]);
}

// The taps of eight samples s.. at one row of delays or at its mirror. As in
// the sixteen-lane body the delays take one or two whole parts, the first
// lane's and the last's, or the plain way; the reads' places come from the
// delays in memory, which keeps them off the vector unit. Two delays read
// the same ring slots when the low ten bits of their whole parts match.
template <bool kMirrored>
KV_CHORUS_WIDE inline __m256i TapsWide(const std::int32_t* now, const std::uint32_t* row, std::int32_t s,
                                       std::uint32_t mirror) {
    constexpr std::uint32_t kSlot = static_cast<std::uint32_t>(kRingMask) << 12;
    const __m256i slot = _mm256_set1_epi32(static_cast<int>(kSlot));
    const __m256i fraction = _mm256_set1_epi32(0xFFF), round = _mm256_set1_epi32(4095);
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    if constexpr (kMirrored) d = _mm256_sub_epi32(_mm256_set1_epi32(static_cast<int>(mirror)), d);
    const std::uint32_t d0 = kMirrored ? mirror - row[0] : row[0];
    const std::uint32_t d7 = kMirrored ? mirror - row[7] : row[7];
    const __m256i slots = _mm256_and_si256(d, slot);
    const __m256i atFirst = _mm256_cmpeq_epi32(slots, _mm256_set1_epi32(static_cast<int>(d0 & kSlot)));
    const __m256i atLast = _mm256_cmpeq_epi32(slots, _mm256_set1_epi32(static_cast<int>(d7 & kSlot)));
    if (_mm256_movemask_epi8(_mm256_or_si256(atFirst, atLast)) != -1) [[unlikely]] {
        alignas(32) std::uint32_t ds[8];
        alignas(32) std::int32_t taps[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(ds), d);
        PlainTaps(now, s, ds, taps);
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(taps));
    }
    const std::uint32_t w0 = d0 >> 12, w7 = d7 >> 12;
    const std::int32_t first = Back(w0), last = Back(w7);
    const std::int32_t* here = now + s;
    const __m256i a = _mm256_blendv_epi8(LoadBack(here, last), LoadBack(here, first), atFirst);
    const __m256i b = _mm256_blendv_epi8(LoadBack(here, Back(w7 + 1)), LoadBack(here, Back(w0 + 1)), atFirst);
    const __m256i f = _mm256_and_si256(d, fraction);
    const __m256i x = _mm256_add_epi32(_mm256_slli_epi32(a, 12), _mm256_mullo_epi32(f, _mm256_sub_epi32(b, a)));
    return _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_and_si256(_mm256_srai_epi32(x, 31), round)), 12);
}

// One sample of eight modulators in two registers of four 64-bit lanes: the
// new delays. AVX2 shifts 64-bit lanes only logically, so the distance is
// moved up by 2^63 before the shift and the 2^51 that adds to the quotient is
// taken off after it, which floors as the arithmetic shift does.
KV_CHORUS_WIDE inline __m256i Next(__m256i (&ph)[2], __m256i (&pos)[2], const __m256i (&step)[2]) {
    const __m256i low32 = _mm256_set1_epi64x(0xFFFFFFFF);
    const __m256i up = _mm256_set1_epi64x(std::numeric_limits<std::int64_t>::min());
    const __m256i down = _mm256_set1_epi64x(std::int64_t{1} << 51);
    const __m256i lows = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    __m256i d[2];
    for (int h = 0; h < 2; ++h) {
        ph[h] = _mm256_and_si256(_mm256_add_epi64(ph[h], step[h]), low32);
        const __m256i x = _mm256_sub_epi64(_mm256_add_epi64(_mm256_slli_epi64(ph[h], 12), up), pos[h]);
        pos[h] = _mm256_add_epi64(pos[h], _mm256_sub_epi64(_mm256_srli_epi64(x, 12), down));
        d[h] = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(pos[h], 12), lows);
    }
    return _mm256_blend_epi32(d[0], d[1], 0xF0);
}

}  // namespace

KV_CHORUS_WIDE void MoveModulatorsWide(std::uint32_t* phase, std::int64_t* position, const std::uint32_t* by,
                                       std::uint32_t* const* out, std::int32_t m) {
    __m256i ph[2], pos[2], step[2];
    for (int h = 0; h < 2; ++h) {
        ph[h] = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(phase + 4 * h)));
        pos[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(position + 4 * h));
        step[h] = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(by + 4 * h)));
    }
    std::int32_t k = 0;
    for (; k + 8 <= m; k += 8) {
        __m256i rows[8];
        for (auto& row : rows) row = Next(ph, pos, step);
        Transpose(rows);
        for (int i = 0; i < 8; ++i) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[i] + k), rows[i]);
    }
    for (; k < m; ++k) {
        alignas(32) std::uint32_t d[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(d), Next(ph, pos, step));
        for (int i = 0; i < 8; ++i) out[i][k] = d[i];
    }
    const __m256i lows = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m256i phases =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(ph[0], lows), _mm256_permutevar8x32_epi32(ph[1], lows), 0xF0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(phase), phases);
    for (int h = 0; h < 2; ++h) _mm256_storeu_si256(reinterpret_cast<__m256i*>(position + 4 * h), pos[h]);
}

KV_CHORUS_WIDE std::int32_t AddAllTapsWide(const std::int32_t* now, const std::uint32_t* delays, std::int32_t stride,
                                           std::int32_t voices, std::uint32_t mirror, std::int32_t len,
                                           std::int32_t* sums) {
    std::int32_t s = 0;
    for (; s + 8 <= len; s += 8) {
        __m256i sum = _mm256_setzero_si256();
        const std::uint32_t* row = delays + s;
        for (std::int32_t v = 0; v < voices; ++v, row += stride) {
            sum = _mm256_add_epi32(sum, TapsWide<false>(now, row, s, mirror));
            sum = _mm256_add_epi32(sum, TapsWide<true>(now, row, s, mirror));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + s), sum);
    }
    return s;
}

KV_CHORUS_WIDEST void MoveModulatorsWidest(std::uint32_t* phase, std::int64_t* position, const std::uint32_t* by,
                                           std::uint32_t* const* out, std::int32_t m) {
    const __m512i low32 = _mm512_set1_epi64(0xFFFFFFFF);
    __m512i ph = _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(phase)));
    __m512i pos = _mm512_loadu_si512(position);
    const __m512i step = _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(by)));
    std::int32_t k = 0;
    for (; k + 8 <= m; k += 8) {
        __m256i rows[8];
        for (auto& row : rows) row = Next(ph, pos, step, low32);
        Transpose(rows);
        for (int i = 0; i < 8; ++i) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[i] + k), rows[i]);
    }
    for (; k < m; ++k) {
        alignas(32) std::uint32_t d[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(d), Next(ph, pos, step, low32));
        for (int i = 0; i < 8; ++i) out[i][k] = d[i];
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(phase), _mm512_cvtepi64_epi32(ph));
    _mm512_storeu_si512(position, pos);
}

KV_CHORUS_WIDEST std::int32_t AddAllTapsWidest(const std::int32_t* now, const std::uint32_t* delays,
                                               std::int32_t stride, std::int32_t voices, std::uint32_t mirror,
                                               std::int32_t len, std::int32_t* sums) {
    const __m512i mirrors = _mm512_set1_epi32(static_cast<int>(mirror));
    const __m512i ring = _mm512_set1_epi32(kRingMask), one = _mm512_set1_epi32(1);
    const __m512i fraction = _mm512_set1_epi32(0xFFF), round = _mm512_set1_epi32(4095);
    std::int32_t s = 0;
    for (; s + 16 <= len; s += 16) {
        __m512i sum = _mm512_setzero_si512();
        for (std::int32_t v = 0; v < 2 * voices; ++v) {
            __m512i d = _mm512_loadu_si512(delays + static_cast<std::ptrdiff_t>(v / 2) * stride + s);
            if (v % 2) d = _mm512_sub_epi32(mirrors, d);
            // Each lane's two reads back; within sixteen samples a delay
            // takes one or two whole parts, the first lane's and the last's.
            const __m512i w = _mm512_srli_epi32(d, 12);
            const __m512i back = _mm512_add_epi32(_mm512_and_si512(_mm512_sub_epi32(w, one), ring), one);
            const __m512i backNext = _mm512_add_epi32(_mm512_and_si512(w, ring), one);
            alignas(64) std::int32_t backs[16];
            _mm512_store_si512(backs, back);
            const std::int32_t first = backs[0], last = backs[15];
            const __mmask16 atFirst = _mm512_cmpeq_epi32_mask(back, _mm512_set1_epi32(first));
            const __mmask16 atLast = _mm512_cmpeq_epi32_mask(back, _mm512_set1_epi32(last));
            if (static_cast<__mmask16>(atFirst | atLast) != 0xFFFF) {
                alignas(64) std::uint32_t ds[16];
                alignas(64) std::int32_t taps[16];
                _mm512_store_si512(ds, d);
                for (int j = 0; j < 16; ++j) taps[j] = Tap(now, s + j, ds[j]);
                sum = _mm512_add_epi32(sum, _mm512_load_si512(taps));
                continue;
            }
            alignas(64) std::int32_t nexts[16];
            _mm512_store_si512(nexts, backNext);
            const std::int32_t* here = now + s;
            const __m512i a =
                _mm512_mask_blend_epi32(atFirst, _mm512_loadu_si512(here - last), _mm512_loadu_si512(here - first));
            const __m512i b = _mm512_mask_blend_epi32(atFirst, _mm512_loadu_si512(here - nexts[15]),
                                                      _mm512_loadu_si512(here - nexts[0]));
            const __m512i f = _mm512_and_si512(d, fraction);
            const __m512i x = _mm512_add_epi32(_mm512_slli_epi32(a, 12), _mm512_mullo_epi32(f, _mm512_sub_epi32(b, a)));
            const __m512i q =
                _mm512_srai_epi32(_mm512_add_epi32(x, _mm512_and_si512(_mm512_srai_epi32(x, 31), round)), 12);
            sum = _mm512_add_epi32(sum, q);
        }
        _mm512_storeu_si512(sums + s, sum);
    }
    return s;
}

#else

void MoveModulatorsWide(std::uint32_t*, std::int64_t*, const std::uint32_t*, std::uint32_t* const*, std::int32_t) {}
std::int32_t AddAllTapsWide(const std::int32_t*, const std::uint32_t*, std::int32_t, std::int32_t, std::uint32_t,
                            std::int32_t, std::int32_t*) {
    return 0;
}
void MoveModulatorsWidest(std::uint32_t*, std::int64_t*, const std::uint32_t*, std::uint32_t* const*, std::int32_t) {}
std::int32_t AddAllTapsWidest(const std::int32_t*, const std::uint32_t*, std::int32_t, std::int32_t, std::uint32_t,
                              std::int32_t, std::int32_t*) {
    return 0;
}

#endif

}  // namespace kv::dsp
