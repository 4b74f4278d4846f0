#include "legacy/codec/ZrkPairWindows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "legacy/codec/ZrkCodec.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kv::legacy {

#if defined(__x86_64__)

namespace {

// The build stays within what every x86-64 processor runs; only this file's
// window body asks for more, and only once the processor said it has it.
#define KV_ZRK_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2")))
// The drivers below share their loops as templates of the default target;
// flattened into each target's entry point, the window body inlines into them.
#define KV_ZRK_FLAT __attribute__((flatten))

constexpr int kFirstEscape = 244;
constexpr int kPairSteps = 2;
// Codes the windows gather before they are played: enough for a block.
constexpr std::size_t kMostPendingCodes = 1024;

// The step table is odd about its middle index, 128: the step of 128 - m is
// minus that of 128 + m, and those of 0 and 128 are zero. The steps of
// 128..255 split into their low and high bytes, for byte lookups by
// |index - 128|.
constexpr std::size_t kMiddleIndex = 128;
struct StepBytes {
    alignas(64) std::array<std::uint8_t, kMiddleIndex> low{};
    alignas(64) std::array<std::uint8_t, kMiddleIndex> high{};
};

const StepBytes& GetStepBytes() {
    static const StepBytes bytes = [] {
        StepBytes b;
        const auto& delta = ZrkBuildTables().delta;
        for (std::size_t i = 0; i < b.low.size(); ++i) {
            const auto step = static_cast<std::uint16_t>(delta[kMiddleIndex + i]);
            b.low[i] = static_cast<std::uint8_t>(step & 0xFF);
            b.high[i] = static_cast<std::uint8_t>(step >> 8);
        }
        return b;
    }();
    return bytes;
}

// 256 bytes looked up by every byte of index: two 128-byte permutes, the
// index's top bit choosing between them.
KV_ZRK_WIDE inline __m512i Lookup(const __m512i (&table)[4], __m512i index) {
    const __m512i below = _mm512_permutex2var_epi8(table[0], index, table[1]);
    const __m512i above = _mm512_permutex2var_epi8(table[2], index, table[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), below, above);
}

KV_ZRK_WIDE inline void LoadTable(__m512i (&table)[4], const std::uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) table[i] = _mm512_loadu_si512(bytes + 64 * i);
}

// Lanes a and b taken in turn: the first half of each (lanes 0..n/2-1 from
// both) into one vector, the second half into another, for n lanes of 8 bits
// (bit 6 of an index picks b) or 16 bits (bit 5).
template <int LaneBits>
constexpr std::array<std::uint8_t, 64> Interleave(int half) {
    std::array<std::uint8_t, 64> idx{};
    constexpr int lanes = 512 / LaneBits;
    for (int k = 0; k < lanes / 2; ++k) {
        const int from = half * lanes / 2 + k;
        if constexpr (LaneBits == 8) {
            idx[static_cast<std::size_t>(2 * k)] = static_cast<std::uint8_t>(from);
            idx[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::uint8_t>(from + lanes);
        } else {
            // 16-bit indices, stored little-endian.
            const auto put = [&](int lane, int value) {
                idx[static_cast<std::size_t>(2 * lane)] = static_cast<std::uint8_t>(value);
                idx[static_cast<std::size_t>(2 * lane + 1)] = 0;
            };
            put(2 * k, from);
            put(2 * k + 1, from + lanes);
        }
    }
    return idx;
}

alignas(64) constexpr std::array<std::uint8_t, 64> kBytesFirst = Interleave<8>(0);
alignas(64) constexpr std::array<std::uint8_t, 64> kBytesSecond = Interleave<8>(1);
alignas(64) constexpr std::array<std::uint8_t, 64> kWordsFirst = Interleave<16>(0);
alignas(64) constexpr std::array<std::uint8_t, 64> kWordsSecond = Interleave<16>(1);

// The code each 16-bit lane takes where the 64-byte windows work out 32
// codes' slots, so that the in-lane unpacks of their from and to offsets give
// the slots of codes 0..15 and 16..31 in order, with no permute across lanes:
// lanes 0..3 of 128-bit lane l hold codes 4 l .. 4 l + 3, lanes 4..7 codes
// 16 + 4 l .. 16 + 4 l + 3.
constexpr int SlotCode(int lane) {
    const int l = lane / 8, i = lane % 8;
    return i < 4 ? 4 * l + i : 16 + 4 * l + i - 4;
}

// Those codes' places, as byte offsets from the first code's.
alignas(64) constexpr std::array<std::uint16_t, 32> kSlotPlaces = [] {
    std::array<std::uint16_t, 32> at{};
    for (int i = 0; i < 32; ++i) at[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(4 * SlotCode(i));
    return at;
}();

// Byte indices of the same codes' entries among the codes 32 h .. 32 h + 31
// of a window, in each lane's low byte.
alignas(64) constexpr std::array<std::array<std::uint16_t, 32>, 2> kSlotEntries = [] {
    std::array<std::array<std::uint16_t, 32>, 2> idx{};
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < 32; ++i)
            idx[static_cast<std::size_t>(h)][static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(32 * h + SlotCode(i));
    return idx;
}();

// What the windows of both channels share: the step table's bytes, the index
// vectors and the slots' lane layout.
struct Shared {
    __m512i low[2], high[2], middle;
    __m512i define, escape, pair;
    __m512i bytesFirst, bytesSecond;
    __m512i places, spread[2], zero;
};

KV_ZRK_WIDE inline void LoadShared(Shared& k) {
    const StepBytes& bytes = GetStepBytes();
    for (int i = 0; i < 2; ++i) {
        k.low[i] = _mm512_load_si512(bytes.low.data() + 64 * i);
        k.high[i] = _mm512_load_si512(bytes.high.data() + 64 * i);
    }
    k.middle = _mm512_set1_epi8(static_cast<char>(kMiddleIndex));
    k.define = _mm512_set1_epi8(static_cast<char>(kZrkDefineCode));
    k.escape = _mm512_set1_epi8(static_cast<char>(kFirstEscape));
    k.pair = _mm512_set1_epi8(kPairSteps);
    k.bytesFirst = _mm512_load_si512(kBytesFirst.data());
    k.bytesSecond = _mm512_load_si512(kBytesSecond.data());
    k.zero = _mm512_setzero_si512();
    k.places = _mm512_load_si512(kSlotPlaces.data());
    for (int h = 0; h < 2; ++h) k.spread[h] = _mm512_load_si512(kSlotEntries[static_cast<std::size_t>(h)].data());
}

// One channel's windows: each code of the windows taken, in order, in a
// 4-byte slot of two 16-bit byte offsets from the entries, where the code's
// pair comes from (low half) and where it goes (high half): a definition's
// from its place in the steps, where its window put it, into its entry; a
// played code's from its entry into its place in the steps. Gathered for many
// windows first, so that the loop that plays them runs long and ends once,
// not once a window. Against 8-byte slots of 32-bit offsets, the 64-byte
// windows work out twice as many slots in one go (about a twelfth off a
// decode), and the 32-byte windows keep half the slots' bytes in the
// first-level cache and store eight codes' slots at once rather than in two
// stores after four shuffles (about a thirtieth).
struct Gathered {
    // Codes the windows take at most before they are played: enough for a
    // block, and the last window's.
    static constexpr std::size_t kMostCodes = kMostPendingCodes + kZrkPairWindow;
    alignas(64) std::uint32_t code[kMostCodes + kZrkPairWindow];
    std::size_t at = 0, codes = 0, wantCodes = 0;
    bool refused = false;
};

// Whether a turn's steps lie behind the entries within the reach of the
// slots' 16-bit offsets (the decoder keeps both in one object, the steps
// last, some 20 KB behind the entries). Where they do not, the windows refuse
// and the codes go the checked way.
inline bool StepsNearEntries(const ZrkPairWindows& w) {
    constexpr auto kMostSteps = static_cast<std::intptr_t>(sizeof(std::int16_t) * kPairSteps * Gathered::kMostCodes);
    const auto distance = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(w.steps + w.pending) -
                                                     reinterpret_cast<std::uintptr_t>(w.entries));
    return distance >= 0 && distance <= UINT16_MAX - kMostSteps;
}

inline void Begin(const ZrkPairWindows& w, Gathered& g) {
    g.at = w.at;
    g.codes = 0;
    g.wantCodes = w.want > w.pending ? std::min((w.want - w.pending + 1) / kPairSteps, kMostPendingCodes) : 0;
    g.refused = false;
}

// 32 codes' slots, those of codes 32 h .. 32 h + 31 of the window's entries:
// place is the first one's place in the steps as a byte offset from the
// entries, and own has a bit for each lane (as SlotCode lays them out) whose
// code is a definition.
KV_ZRK_WIDE inline void PutSlots(const Shared& k, std::uint32_t* slots, std::uint16_t place, __mmask32 own,
                                 __m512i entries, int h) {
    constexpr __mmask64 kLowBytes = 0x5555555555555555;
    // GCC takes the unmasked forms' lanes for undefined and warns.
    constexpr __mmask32 kAll = 0xFFFFFFFF;
    const __m512i offsets =
        _mm512_maskz_slli_epi16(kAll, _mm512_maskz_permutexvar_epi8(kLowBytes, k.spread[h], entries), 4);
    const __m512i at = _mm512_add_epi16(_mm512_set1_epi16(static_cast<short>(place)), k.places);
    const __m512i from = _mm512_mask_blend_epi16(own, offsets, at), to = _mm512_mask_blend_epi16(own, at, offsets);
    _mm512_storeu_si512(slots, _mm512_maskz_unpacklo_epi16(kAll, from, to));
    _mm512_storeu_si512(slots + 16, _mm512_maskz_unpackhi_epi16(kAll, from, to));
}

// The pairs of 32 codes, by their two index bytes each side by side (the
// first code's first index in the lowest byte), into the steps from out.
KV_ZRK_WIDE inline void PutPairs(const Shared& k, std::int16_t* out, __m512i indices) {
    // |index - 128| as a byte: index 0 gives 128, whose low seven bits look up
    // the step of 128, zero as the step of 0 is.
    const __m512i from = _mm512_abs_epi8(_mm512_xor_si512(indices, k.middle));
    const __m512i low = _mm512_permutex2var_epi8(k.low[0], from, k.low[1]);
    const __m512i high = _mm512_permutex2var_epi8(k.high[0], from, k.high[1]);
    const std::uint64_t below = ~static_cast<std::uint64_t>(_mm512_movepi8_mask(indices));
    // Steps as words, codes 0..15 and 16..31, minus where the index is below 128.
    const __m512i a = _mm512_permutex2var_epi8(low, k.bytesFirst, high);
    const __m512i b = _mm512_permutex2var_epi8(low, k.bytesSecond, high);
    _mm512_storeu_si512(out, _mm512_mask_sub_epi16(a, static_cast<__mmask32>(below), k.zero, a));
    _mm512_storeu_si512(out + 32, _mm512_mask_sub_epi16(b, static_cast<__mmask32>(below >> 32), k.zero, b));
}

// One channel's entry counts as the wide windows take them, and whether its
// steps lie near enough the entries, the same for every window of a turn.
struct WideEntries {
    __m512i counts[4];
    bool near;
};

KV_ZRK_WIDE inline void LoadEntries(const ZrkPairWindows& w, WideEntries& e) {
    LoadTable(e.counts, w.counts);
    e.near = StepsNearEntries(w);
}

// Takes the next window, or answers false where the windows stop: enough
// codes gathered, fewer than a window's reach of bytes left, or a first code
// that does not go this way (g.refused).
KV_ZRK_WIDE inline bool Window(const Shared& k, const WideEntries& e, const ZrkPairWindows& w, Gathered& g) {
    if (g.codes >= g.wantCodes || g.at + kZrkPairWindowReach > w.end) return false;
    if (!e.near) [[unlikely]] {
        g.refused = true;
        return false;
    }
    std::int16_t* const out = w.steps + w.pending + kPairSteps * g.codes;
    const auto place = reinterpret_cast<std::uintptr_t>(out) - reinterpret_cast<std::uintptr_t>(w.entries);
    const std::uint8_t* c = w.codes + g.at;
    const __m512i x0 = _mm512_loadu_si512(c), x1 = _mm512_loadu_si512(c + 1);
    const __m512i x2 = _mm512_loadu_si512(c + 2), x3 = _mm512_loadu_si512(c + 3);
    // The window starts at a code; with no definition byte within three
    // bytes behind another, every definition byte starts a definition and
    // the three bytes behind it are its operands.
    const __mmask64 definitions = _mm512_cmpeq_epi8_mask(x0, k.define);
    const __mmask64 operands = (definitions << 1) | (definitions << 2) | (definitions << 3);
    const __mmask64 escapes = _mm512_cmpge_epu8_mask(x0, k.escape) & ~definitions;
    const __m512i entry = _mm512_mask_blend_epi8(definitions, x0, x1);
    const __mmask64 notPairs = _mm512_cmpneq_epi8_mask(Lookup(e.counts, entry), k.pair);
    // The window is taken up to the first code that does not go this way
    // (or up to the first definition byte inside a definition: the codes
    // before it are told apart rightly).
    std::uint64_t starts = ~operands;
    const std::uint64_t stops = (definitions & operands) | ((escapes | notPairs) & starts);
    if (stops) {
        starts &= (std::uint64_t{1} << __builtin_ctzll(stops)) - 1;
        if (!starts) {
            g.refused = true;
            return false;
        }
    }
    const std::uint64_t defines = _pext_u64(definitions, starts);

    const __m512i entries = _mm512_maskz_compress_epi8(starts, entry);
    const __m512i first = _mm512_maskz_compress_epi8(starts, x2);
    const __m512i second = _mm512_maskz_compress_epi8(starts, x3);
    // The codes' pairs put at their places in the steps, the second half's
    // only where the window has more than 32 codes (of a busy chunk's windows
    // most are sixteen or so definitions, and a few some 60 played codes): a
    // definition's pair is copied from there into its entry, and a played
    // code's place, which holds its next bytes looked up as steps, takes its
    // entry's pair when it is played. Then the codes' slots, 32 at a time.
    std::uint32_t* const slots = g.code + g.codes;
    // Each code's definition bit in its lane's place.
    const std::uint64_t own = _pdep_u64(_pext_u64(defines, 0x0000FFFF0000FFFF), 0x0F0F0F0F0F0F0F0F) |
                              _pdep_u64(_pext_u64(defines, 0xFFFF0000FFFF0000), 0xF0F0F0F0F0F0F0F0);
    const auto n = static_cast<unsigned>(__builtin_popcountll(starts));
    const auto at = static_cast<std::uint16_t>(place);
    PutPairs(k, out, _mm512_permutex2var_epi8(first, k.bytesFirst, second));
    PutSlots(k, slots, at, static_cast<__mmask32>(own), entries, 0);
    if (n > kZrkPairWindow / 2) {
        PutPairs(k, out + 64, _mm512_permutex2var_epi8(first, k.bytesSecond, second));
        PutSlots(k, slots + 32, static_cast<std::uint16_t>(at + 128), static_cast<__mmask32>(own >> 32), entries, 1);
    }
    g.codes += n;
    // The next code lies behind the last one taken, which may be a
    // definition reaching past the window.
    const int last = 63 - __builtin_clzll(starts);
    g.at += static_cast<std::size_t>(last) + 1 + 3 * ((definitions >> last) & 1);
    return true;
}

// The windows' codes played in order, each copying one pair as its slot says.
// Only definitions write entries: a played code writes no scratch entry but
// its own steps, and a code's one load and one store are all the entries and
// steps see. Against a scratch entry store for every code, that took about a
// twentieth off a decode in the 32-byte windows and about a seventh in the
// 64-byte ones. The loop is a third of a decode's time and bound by its one
// store a code: fewer loads or instructions a code, or stores that cannot
// alias the loads, did not make it faster.
inline void PlaySlot(std::uint8_t* table, std::uint32_t slot) {
    std::uint32_t pair;
    std::memcpy(&pair, table + (slot & 0xFFFF), sizeof pair);
    std::memcpy(table + (slot >> 16), &pair, sizeof pair);
}

inline void Play(ZrkPairWindows& w, const Gathered& g) {
    std::uint8_t* const table = w.entries;
    const std::size_t codes = g.codes;
    std::size_t j = 0;
    // Eight codes a turn of the loop: against four, about a seventieth off a
    // decode once the slots were 4 bytes.
    for (; j + 8 <= codes; j += 8) {
        PlaySlot(table, g.code[j]);
        PlaySlot(table, g.code[j + 1]);
        PlaySlot(table, g.code[j + 2]);
        PlaySlot(table, g.code[j + 3]);
        PlaySlot(table, g.code[j + 4]);
        PlaySlot(table, g.code[j + 5]);
        PlaySlot(table, g.code[j + 6]);
        PlaySlot(table, g.code[j + 7]);
    }
    for (; j < codes; ++j) PlaySlot(table, g.code[j]);
    w.pending += kPairSteps * g.codes;
    w.at = g.at;
}

// One channel's windows (take(0, w, g) takes the next), gathered, then played.
template <class Take>
bool TakeAlone(const Take& take, ZrkPairWindows& w) {
    Gathered g;
    Begin(w, g);
    while (take(0, w, g)) {
    }
    Play(w, g);
    return g.refused;
}

// Both channels' windows taken in turn: the position of one channel's next
// window waits on its last one, so the other's runs meanwhile.
template <class Take>
void TakeTurns(const Take& take, ZrkPairWindows& a, ZrkPairWindows& b, bool& refusedA, bool& refusedB) {
    Gathered ga, gb;
    Begin(a, ga);
    Begin(b, gb);
    bool moreA = true, moreB = true;
    while (moreA && moreB) {
        moreA = take(0, a, ga);
        moreB = take(1, b, gb);
    }
    while (moreA) moreA = take(0, a, ga);
    while (moreB) moreB = take(1, b, gb);
    Play(a, ga);
    Play(b, gb);
    refusedA = ga.refused;
    refusedB = gb.refused;
}

// The same windows for processors with 32-byte byte vectors but no byte
// permutes across them (AVX2): the code boundaries, the stops and the entries
// that do not hold two steps come out of compares and in-lane byte shuffles
// over two 32-byte halves; the codes' bytes are packed together by bit
// extracts eight window bytes at a time, and only a definition's two steps
// are looked up, code by code.
#define KV_ZRK_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))
// Frames the AVX2 summing takes at a time.
constexpr std::size_t kAvx2Frames = 16;
// The AVX2 windows ask for the code bytes this far (eight windows) ahead of
// the window they take, into the first-level cache, which the windows'
// entries, steps and slots crowd: with the processor's own prefetching alone
// a window's loads of its code bytes were often waiting, and this took about
// a seventieth off a decode. Past the chunk's end it is only a hint, which
// never faults.
constexpr std::size_t kAvx2CodesAhead = 512;

struct Avx2Shared {
    __m256i define, escape, low5, low3, bits, spreadLow, spreadHigh;
    const std::int16_t* delta;
};

KV_ZRK_AVX2 inline void LoadAvx2Shared(Avx2Shared& k) {
    k.define = _mm256_set1_epi8(static_cast<char>(kZrkDefineCode));
    k.escape = _mm256_set1_epi8(static_cast<char>(kFirstEscape));
    k.low5 = _mm256_set1_epi8(0x1F);
    k.low3 = _mm256_set1_epi8(0x07);
    k.bits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128,
                              1, 2, 4, 8, 16, 32, 64, -128);
    // Bytes 0..3 (4..7) of a 64-bit word, each eight times.
    k.spreadLow = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3,
                                   3, 3, 3, 3);
    k.spreadHigh = _mm256_add_epi8(k.spreadLow, _mm256_set1_epi8(4));
    k.delta = ZrkBuildTables().delta.data();
}

// One channel's entries that do not hold two steps, a bit each: bytes 0..15
// and 16..31 of the bit map, each in both 16-byte lanes for byte shuffles.
struct Avx2Entries {
    __m256i below, above;
    bool near;  // StepsNearEntries, the same for every window of a turn: asked once
};

KV_ZRK_AVX2 inline void LoadAvx2Entries(const ZrkPairWindows& w, Avx2Entries& e) {
    alignas(32) std::uint32_t map[8];
    const __m256i pair = _mm256_set1_epi8(kPairSteps);
    for (int i = 0; i < 8; ++i) {
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w.counts + 32 * i));
        map[i] = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(n, pair)));
    }
    e.below = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(map)));
    e.above = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(map + 4)));
    e.near = StepsNearEntries(w);
}

// For 32 entry bytes, whether each does not hold two steps: its bit map byte
// (index bit 4 choosing the shuffle) and its bit in that byte.
KV_ZRK_AVX2 inline __m256i NotPairs(const Avx2Shared& k, const Avx2Entries& e, __m256i entry) {
    const __m256i index = _mm256_and_si256(_mm256_srli_epi16(entry, 3), k.low5);
    const __m256i byte = _mm256_blendv_epi8(_mm256_shuffle_epi8(e.below, index), _mm256_shuffle_epi8(e.above, index),
                                            _mm256_slli_epi16(index, 3));
    const __m256i bit = _mm256_shuffle_epi8(k.bits, _mm256_and_si256(entry, k.low3));
    return _mm256_cmpeq_epi8(_mm256_and_si256(byte, bit), bit);
}

// 32 bytes, each holding a byte of bits: all ones where its own bit in it
// (bit i % 8 of byte i) is set, zero elsewhere.
KV_ZRK_AVX2 inline __m256i BitBytes(const Avx2Shared& k, __m256i bits) {
    return _mm256_cmpeq_epi8(_mm256_and_si256(bits, k.bits), k.bits);
}

// A bit for every byte of two 32-byte halves.
KV_ZRK_AVX2 inline std::uint64_t Bits(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

KV_ZRK_AVX2 inline bool Avx2Window(const Avx2Shared& k, const Avx2Entries& e, const ZrkPairWindows& w, Gathered& g) {
    if (g.codes >= g.wantCodes || g.at + kZrkPairWindowReach > w.end) return false;
    if (!e.near) [[unlikely]] {
        g.refused = true;
        return false;
    }
    const std::uint8_t* c = w.codes + g.at;
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(c) + kAvx2CodesAhead), _MM_HINT_T0);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 32));
    const __m256i lowDefines = _mm256_cmpeq_epi8(low, k.define), highDefines = _mm256_cmpeq_epi8(high, k.define);
    const std::uint64_t definitions = Bits(lowDefines, highDefines);
    const std::uint64_t operands = (definitions << 1) | (definitions << 2) | (definitions << 3);
    const std::uint64_t escapes = Bits(_mm256_cmpeq_epi8(_mm256_max_epu8(low, k.escape), low),
                                       _mm256_cmpeq_epi8(_mm256_max_epu8(high, k.escape), high)) &
                                  ~definitions;
    const __m256i lowEntries =
        _mm256_blendv_epi8(low, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 1)), lowDefines);
    const __m256i highEntries =
        _mm256_blendv_epi8(high, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 33)), highDefines);
    const std::uint64_t notPairs = Bits(NotPairs(k, e, lowEntries), NotPairs(k, e, highEntries));
    std::uint64_t starts = ~operands;
    const std::uint64_t stops = (definitions & operands) | ((escapes | notPairs) & starts);
    if (stops) {
        starts &= (std::uint64_t{1} << __builtin_ctzll(stops)) - 1;
        if (!starts) {
            g.refused = true;
            return false;
        }
    }
    // The codes' entry bytes packed together, eight window bytes at a time.
    alignas(32) std::uint8_t entryBytes[kZrkPairWindow];
    _mm256_store_si256(reinterpret_cast<__m256i*>(entryBytes), lowEntries);
    _mm256_store_si256(reinterpret_cast<__m256i*>(entryBytes + 32), highEntries);
    alignas(32) std::uint8_t entries[kZrkPairWindow + 16];
    // The bit extracts' masks, a byte of all ones for each window byte that
    // starts a code, come from the start bits by byte shuffles and compares
    // for all 64 at once rather than by a bit deposit and a multiply for each
    // eight.
    alignas(32) std::uint64_t startBytes[kZrkPairWindow / 8];
    const __m256i all = _mm256_set1_epi64x(static_cast<long long>(starts));
    _mm256_store_si256(reinterpret_cast<__m256i*>(startBytes), BitBytes(k, _mm256_shuffle_epi8(all, k.spreadLow)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(startBytes + 4), BitBytes(k, _mm256_shuffle_epi8(all, k.spreadHigh)));
    unsigned n = 0;
    for (unsigned i = 0; i < kZrkPairWindow; i += 8) {
        std::uint64_t e;
        std::memcpy(&e, entryBytes + i, 8);
        e = _pext_u64(e, startBytes[i / 8]);
        std::memcpy(entries + n, &e, 8);
        n += static_cast<unsigned>(__builtin_popcountll((starts >> i) & 0xFF));
    }
    // The codes' slots, eight codes at a time: a code's place in the steps
    // and its entry, as byte offsets, in the order its copy takes them.
    const std::uint64_t defines = _pext_u64(definitions, starts);
    std::int16_t* const out = w.steps + w.pending + kPairSteps * g.codes;
    const auto place =
        static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(out) - reinterpret_cast<std::uintptr_t>(w.entries));
    const __m256i places = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    // Each code's definition bit shifted to the top of its lane, where the
    // blends read their mask, rather than compared into a whole lane; and the
    // places moved on by an add rather than broadcast anew.
    const __m256i tops = _mm256_setr_epi32(31, 30, 29, 28, 27, 26, 25, 24);
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(place), places);
    std::uint32_t* const slots = g.code + g.codes;
    for (unsigned i = 0; i < n; i += 8) {
        const __m256i offsets =
            _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(entries + i))), 4);
        const __m256 own =
            _mm256_castsi256_ps(_mm256_sllv_epi32(_mm256_set1_epi32(static_cast<int>(defines >> i)), tops));
        const __m256i from =
            _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(offsets), _mm256_castsi256_ps(at), own));
        const __m256i to =
            _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(at), _mm256_castsi256_ps(offsets), own));
        at = _mm256_add_epi32(at, _mm256_set1_epi32(static_cast<int>(sizeof(std::int16_t) * kPairSteps * 8)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(slots + i), _mm256_or_si256(from, _mm256_slli_epi32(to, 16)));
    }
    // A definition's steps, by the two index bytes behind its entry, go to its
    // place: the code it is counts the codes that start before it.
    for (std::uint64_t d = definitions & starts; d; d &= d - 1) {
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(d));
        const auto code = static_cast<unsigned>(__builtin_popcountll(_bzhi_u64(starts, at)));
        const std::uint32_t pair = static_cast<std::uint16_t>(k.delta[c[at + 2]]) |
                                   static_cast<std::uint32_t>(static_cast<std::uint16_t>(k.delta[c[at + 3]])) << 16;
        std::memcpy(out + kPairSteps * code, &pair, sizeof pair);
    }
    g.codes += n;
    // The next code lies behind the last one taken, which may be a
    // definition reaching past the window.
    const int last = 63 - __builtin_clzll(starts);
    g.at += static_cast<std::size_t>(last) + 1 + 3 * ((definitions >> last) & 1);
    return true;
}

// The windows of one target: the shared vectors and both channels' entries
// (a lone channel's twice), and the next window of a channel.
struct Avx2Take {
    Avx2Shared k;
    Avx2Entries e[2];
    KV_ZRK_AVX2 Avx2Take(const ZrkPairWindows& a, const ZrkPairWindows& b) {
        LoadAvx2Shared(k);
        LoadAvx2Entries(a, e[0]);
        LoadAvx2Entries(b, e[1]);
    }
    KV_ZRK_AVX2 bool operator()(int channel, const ZrkPairWindows& w, Gathered& g) const {
        return Avx2Window(k, e[channel], w, g);
    }
};

struct WideTake {
    Shared k;
    WideEntries e[2];
    KV_ZRK_WIDE WideTake(const ZrkPairWindows& a, const ZrkPairWindows& b) {
        LoadShared(k);
        LoadEntries(a, e[0]);
        LoadEntries(b, e[1]);
    }
    KV_ZRK_WIDE bool operator()(int channel, const ZrkPairWindows& w, Gathered& g) const {
        return Window(k, e[channel], w, g);
    }
};

KV_ZRK_AVX2 KV_ZRK_FLAT bool ExpandAvx2(ZrkPairWindows& w) { return TakeAlone(Avx2Take(w, w), w); }

KV_ZRK_AVX2 KV_ZRK_FLAT void ExpandAvx2Both(ZrkPairWindows& a, ZrkPairWindows& b, bool& refusedA, bool& refusedB) {
    TakeTurns(Avx2Take(a, b), a, b, refusedA, refusedB);
}

KV_ZRK_WIDE KV_ZRK_FLAT bool ExpandWide(ZrkPairWindows& w) { return TakeAlone(WideTake(w, w), w); }

KV_ZRK_WIDE KV_ZRK_FLAT void ExpandWideBoth(ZrkPairWindows& a, ZrkPairWindows& b, bool& refusedA, bool& refusedB) {
    TakeTurns(WideTake(a, b), a, b, refusedA, refusedB);
}

// Eight steps summed along each 128-bit lane, then the lanes' sums carried
// into the lanes above, then the running value added: 32 samples' values,
// wrapping as v wraps; as samples 4 v limited to 16 bits (two saturating
// doublings). run takes the last value in every lane.
KV_ZRK_WIDE inline __m512i Samples(__m512i x, __m512i& run, __m512i lanesBefore, __m512i lanesTwoBefore, __m512i last) {
    constexpr __mmask32 kAboveFirstLane = 0xFFFFFF00, kAboveSecondLane = 0xFFFF0000;
    x = _mm512_add_epi16(x, _mm512_bslli_epi128(x, 2));
    x = _mm512_add_epi16(x, _mm512_bslli_epi128(x, 4));
    x = _mm512_add_epi16(x, _mm512_bslli_epi128(x, 8));
    x = _mm512_add_epi16(x, _mm512_maskz_permutexvar_epi16(kAboveFirstLane, lanesBefore, x));
    x = _mm512_add_epi16(x, _mm512_maskz_permutexvar_epi16(kAboveSecondLane, lanesTwoBefore, x));
    x = _mm512_add_epi16(x, run);
    run = _mm512_permutexvar_epi16(last, x);
    const __m512i twice = _mm512_adds_epi16(x, x);
    return _mm512_adds_epi16(twice, twice);
}

// Word indices: the last word of the lane one (two) below each word's lane.
constexpr std::array<std::uint8_t, 64> LastOfLaneBelow(int below) {
    std::array<std::uint8_t, 64> idx{};
    for (int i = 0; i < 32; ++i) {
        const int lane = i / 8;
        idx[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(lane >= below ? 8 * (lane - below) + 7 : 0);
    }
    return idx;
}
alignas(64) constexpr std::array<std::uint8_t, 64> kLanesBefore = LastOfLaneBelow(1);
alignas(64) constexpr std::array<std::uint8_t, 64> kLanesTwoBefore = LastOfLaneBelow(2);

// The 64-byte summing asks for the two lines of output this many bytes ahead
// of the 32 frames it writes, into the second-level cache, as the AVX2 summing
// does and for the same reason: that took about a tenth off a decode into an
// output just cleared, a sixth into one out of the caches; 4096 bytes gave a
// little less, 16384 as much.
constexpr std::uintptr_t kWideWriteAhead = 8192;

KV_ZRK_WIDE void SumFrames(const std::int16_t* a, const std::int16_t* b, std::int16_t* frames, std::size_t n,
                           std::int16_t& va, std::int16_t& vb) {
    const __m512i lanesBefore = _mm512_load_si512(kLanesBefore.data());
    const __m512i lanesTwoBefore = _mm512_load_si512(kLanesTwoBefore.data());
    const __m512i last = _mm512_set1_epi16(31);
    const __m512i wordsFirst = _mm512_load_si512(kWordsFirst.data());
    const __m512i wordsSecond = _mm512_load_si512(kWordsSecond.data());
    __m512i runA = _mm512_set1_epi16(va), runB = _mm512_set1_epi16(vb);
    for (std::size_t k = 0; k + 32 <= n; k += 32) {
        const __m512i x = Samples(_mm512_loadu_si512(a + k), runA, lanesBefore, lanesTwoBefore, last);
        const __m512i y = Samples(_mm512_loadu_si512(b + k), runB, lanesBefore, lanesTwoBefore, last);
        const auto ahead = reinterpret_cast<std::uintptr_t>(frames + 2 * k) + kWideWriteAhead;
        _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T1);
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 64), _MM_HINT_T1);
        _mm512_storeu_si512(frames + 2 * k, _mm512_permutex2var_epi16(x, wordsFirst, y));
        _mm512_storeu_si512(frames + 2 * k + 32, _mm512_permutex2var_epi16(x, wordsSecond, y));
    }
    va = static_cast<std::int16_t>(_mm512_cvtsi512_si32(runA));
    vb = static_cast<std::int16_t>(_mm512_cvtsi512_si32(runB));
}

// The AVX2 summing below asks for the output's lines this many bytes ahead of
// those it writes, into the second-level cache: a long decode's frames are out
// of the caches, the processor's own prefetching does not keep up with the
// stores, and this took about a thirtieth off a decode. Past the output's end
// it is only a hint, which neither faults nor writes.
constexpr std::uintptr_t kAvx2WriteAhead = 4096;

// The frames summed 16 at a time with AVX2, the two channels interleaved
// first, so that one prefix sum serves both: the unpacks leave frames 0..3 and
// 8..11 in one vector, 4..7 and 12..15 in the other, a frame a 32-bit lane.
// Each group of four is summed within its lane, the group totals carried into
// the groups behind them, and the running values added last; the next running
// values are the old ones plus the 16 frames' totals, so that the carried
// dependency from 16 frames to the next is a single add. That is 12 shuffles
// for 16 frames where summing each channel on its own and interleaving the
// samples took 22, and about a fiftieth off a decode.
KV_ZRK_AVX2 void Avx2SumFrames(const std::int16_t* a, const std::int16_t* b, std::int16_t* frames, std::size_t n,
                               std::int16_t& va, std::int16_t& vb) {
    const auto runs = static_cast<int>(static_cast<std::uint16_t>(va) |
                                       static_cast<std::uint32_t>(static_cast<std::uint16_t>(vb)) << 16);
    __m256i run = _mm256_set1_epi32(runs);
    for (std::size_t k = 0; k + kAvx2Frames <= n; k += kAvx2Frames) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(frames + 2 * k) + kAvx2WriteAhead),
                     _MM_HINT_T1);
        __m256i low = _mm256_unpacklo_epi16(x, y), high = _mm256_unpackhi_epi16(x, y);
        low = _mm256_add_epi16(low, _mm256_slli_si256(low, 4));
        high = _mm256_add_epi16(high, _mm256_slli_si256(high, 4));
        low = _mm256_add_epi16(low, _mm256_slli_si256(low, 8));
        high = _mm256_add_epi16(high, _mm256_slli_si256(high, 8));
        // Each group's total in every frame of its lane; high's groups follow low's.
        const __m256i lowTotals = _mm256_shuffle_epi32(low, 0xFF);
        const __m256i laneTotals = _mm256_add_epi16(lowTotals, _mm256_shuffle_epi32(high, 0xFF));
        high = _mm256_add_epi16(high, lowTotals);
        // The first 128-bit lane's total into the second, zero into the first.
        const __m256i before = _mm256_add_epi16(run, _mm256_permute2x128_si256(laneTotals, laneTotals, 0x08));
        low = _mm256_add_epi16(low, before);
        high = _mm256_add_epi16(high, before);
        run = _mm256_add_epi16(run,
                               _mm256_add_epi16(laneTotals, _mm256_permute2x128_si256(laneTotals, laneTotals, 0x01)));
        low = _mm256_adds_epi16(low, low);
        high = _mm256_adds_epi16(high, high);
        low = _mm256_adds_epi16(low, low);
        high = _mm256_adds_epi16(high, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(frames + 2 * k), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(frames + 2 * k + 16),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    const auto last = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(run));
    va = static_cast<std::int16_t>(last & 0xFFFF);
    vb = static_cast<std::int16_t>(last >> 16);
}

// Whether this processor runs the 64-byte windows; a build may leave them
// out to hold the 32-byte ones to the tests on any processor.
bool HasWide() {
#if defined(KV_ZRK_NO_WIDE_WINDOWS)
    return false;
#else
    static const bool has = [] {
        __builtin_cpu_init();  // in case a static constructor asks first
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
    }();
    return has;
#endif
}

}  // namespace

bool ZrkHasPairWindows() {
    static const bool has = [] {
        __builtin_cpu_init();
        return HasWide() || (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"));
    }();
    return has;
}

bool ZrkExpandPairWindows(ZrkPairWindows& w) { return HasWide() ? ExpandWide(w) : ExpandAvx2(w); }

void ZrkExpandPairWindows(ZrkPairWindows& a, ZrkPairWindows& b, bool& refusedA, bool& refusedB) {
    if (HasWide()) {
        ExpandWideBoth(a, b, refusedA, refusedB);
    } else {
        ExpandAvx2Both(a, b, refusedA, refusedB);
    }
}

std::size_t ZrkSumFramesWide(const std::int16_t* a, const std::int16_t* b, std::int16_t* frames, std::size_t n,
                             std::int16_t& va, std::int16_t& vb) {
    if (!HasWide()) {
        const std::size_t whole = n / kAvx2Frames * kAvx2Frames;
        Avx2SumFrames(a, b, frames, whole, va, vb);
        return whole;
    }
    const std::size_t whole = n / kZrkWideFrames * kZrkWideFrames;
    SumFrames(a, b, frames, whole, va, vb);
    return whole;
}

#else

bool ZrkHasPairWindows() { return false; }
bool ZrkExpandPairWindows(ZrkPairWindows&) { return true; }
void ZrkExpandPairWindows(ZrkPairWindows&, ZrkPairWindows&, bool& refusedA, bool& refusedB) {
    refusedA = refusedB = true;
}
std::size_t ZrkSumFramesWide(const std::int16_t*, const std::int16_t*, std::int16_t*, std::size_t, std::int16_t&,
                             std::int16_t&) {
    return 0;
}

#endif

}  // namespace kv::legacy
