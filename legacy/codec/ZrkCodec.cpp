/*
 * Turns 16-bit samples into step codes and back. The encoder tracks the decoder's running value:
 * for a pair of samples it picks two step indices, looks for a code number already bound to them
 * or to a neighbour, and otherwise binds one and writes its definition into the stream. The
 * decoder refills its slots from those definitions, so codes must be read in stream order. Both
 * sides use one step table, which makes its exact values part of the format.
 */
#include "legacy/codec/ZrkCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/ByteReader.h"
#include "common/ByteWriter.h"

namespace kv::legacy {

namespace {

constexpr double kStepStart = 2.2;
constexpr double kGrowthStart = 1.0565;
constexpr double kStepBias = 0.52;
constexpr double kGrowthDecay = 0.00022;
constexpr int kLinearSteps = 5;  // steps 1..5 are 1..5 exactly
constexpr int kQuantiseCeiling = 32764;
constexpr int kOutOfRange = 8192;
constexpr int kNeighbourLow = 3;
constexpr int kNeighbourHigh = 253;
constexpr int kMinIndex = 1;
constexpr int kMaxIndex = 254;

ZrkTables MakeTables() {
    ZrkTables t;
    auto& D = t.delta;
    D.fill(0);
    double b = kStepStart;
    double c = kGrowthStart;
    for (int i = 1; i <= 127; ++i) {
        if (i <= kLinearSteps) {
            D[128 + i] = static_cast<std::int16_t>(i);
        } else {
            // Truncation toward zero of the double sum is part of the format.
            D[128 + i] = static_cast<std::int16_t>(static_cast<double>(D[127 + i]) + b - kStepBias);
        }
        // b and c also advance during the exact steps, so the sixth step already uses a b of about
        // 2.89: 5 + 2.89 - 0.52 truncates to 7.
        b = b * c;
        c = c - kGrowthDecay;
    }
    for (int j = 1; j <= 127; ++j) D[128 - j] = static_cast<std::int16_t>(-D[128 + j]);
    D[0] = 0;

    // The map yields 1..254, so ZrkBestCode can look at index k + 1 without leaving the table.
    t.nearest.fill(kMaxIndex);
    int k = kMinIndex;
    // The steps rise with the index and d only grows, so k never has to move back. On a tie the
    // lower index stays: a difference of 6, halfway between the steps 5 and 7, maps to 133, the
    // step 5.
    for (int d = -kZrkMapBias; d <= kZrkMapSize - 1 - kZrkMapBias; ++d) {
        while (k < kMaxIndex && std::abs(D[k + 1] - d) < std::abs(D[k] - d)) ++k;
        if (k >= kMaxIndex) break;  // the rest keep 254
        t.nearest[static_cast<std::size_t>(d + kZrkMapBias)] = static_cast<std::uint8_t>(k);
    }
    return t;
}

}  // namespace

const ZrkTables& ZrkBuildTables() {
    static const ZrkTables tables = MakeTables();
    return tables;
}

std::int16_t ZrkQuantise(std::int32_t x) {
    std::int32_t s = 2 * x;
    if (s > kQuantiseCeiling) {
        s = kQuantiseCeiling;
    } else if (s < -kQuantiseCeiling) {
        s = -kQuantiseCeiling;
    } else {
        // Adding 3 makes the shift round up: 3 gives 9 >> 2 = 2, and -3 gives -3 >> 2 = -1.
        s = s + 3;
    }
    return static_cast<std::int16_t>(s >> 2);  // arithmetic shift (C++20)
}

int ZrkBestCode(std::int16_t v, std::int32_t target) {
    const auto& t = ZrkBuildTables();
    const std::int32_t d = std::clamp<std::int32_t>(target - v, -kZrkMapBias, kZrkMapSize - 1 - kZrkMapBias);
    int k = t.nearest[static_cast<std::size_t>(d + kZrkMapBias)];
    // If the nearest step leaves the range, an adjacent index replaces it. With v 8176 and target
    // 8191 the difference 15 maps to the step 16 and reaches 8192; the next step, 19, is out too,
    // so the step 13 is taken and gives 8189.
    if (std::abs(v + t.delta[k]) >= kOutOfRange) {
        if (std::abs(v + t.delta[k + 1]) < kOutOfRange || k == kMinIndex) {
            k = k + 1;
        } else {
            k = k - 1;
        }
    }
    return k;
}

void ZrkEncoderState::Reset() {
    first.fill(0);
    second.fill(0);
    std::fill(pairIndex.begin(), pairIndex.end(), std::uint8_t{0});
    counter = 0;
}

int ZrkPairCode(ZrkEncoderState& s, int i1, int i2) {
    if (int c = s.Pair(i1, i2); c != 0) return c;
    // A neighbour costs one byte instead of a four-byte definition, at the price of a slightly
    // different step. The search order decides which neighbour wins, so changing it changes the
    // encoded bytes.
    if (i1 >= kNeighbourLow && i1 <= kNeighbourHigh && i2 >= kNeighbourLow && i2 <= kNeighbourHigh) {
        for (int c : {s.Pair(i1 + 1, i2), s.Pair(i1, i2 + 1), s.Pair(i1 - 1, i2), s.Pair(i1, i2 - 1)}) {
            if (c != 0) return c;
        }
    }
    return 0;
}

// Call this only after ZrkPairCode returned 0. A pair bound to two numbers would lose its newer
// entry when the older number is reused.
int ZrkDefineCode(ZrkEncoderState& s, int i1, int i2) {
    s.counter = static_cast<std::int16_t>(s.counter + 1);
    if (s.counter >= kZrkLastCodeNumber + 1) s.counter = 1;
    const int c = s.counter;
    // The old pair must be unbound before its slot is overwritten, or it would still find c and
    // play the new steps. An unused slot clears Pair(0, 0), which ZrkBestCode's indices never
    // reach.
    s.Pair(s.first[c], s.second[c]) = 0;
    s.first[c] = static_cast<std::uint8_t>(i1);
    s.second[c] = static_cast<std::uint8_t>(i2);
    s.Pair(i1, i2) = static_cast<std::uint8_t>(c);
    return c;
}

std::vector<std::uint8_t> ZrkEncode(std::span<const std::int16_t> x, std::string_view textInfo, int sourceRate) {
    const auto& t = ZrkBuildTables();
    const auto& D = t.delta;
    ZrkEncoderState state;
    state.Reset();

    // The text info ends at its first zero byte, and is cut to what readers accept.
    textInfo = textInfo.substr(0, std::min(textInfo.find('\0'), textInfo.size()));
    if (textInfo.size() > static_cast<std::size_t>(kZrkMaxTextInfo)) textInfo = textInfo.substr(0, kZrkMaxTextInfo);
    const auto n = static_cast<int>(textInfo.size()) + 1;
    const auto N = static_cast<std::int32_t>(std::min<std::size_t>(x.size(), 0x7FFFFFFF));

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(n + kZrkHeaderFixed) + x.size() / 2 + 16);
    for (std::uint8_t b : kZrkMagic) out.push_back(b);
    out.push_back(static_cast<std::uint8_t>(n));
    for (char ch : textInfo) out.push_back(static_cast<std::uint8_t>(ch));
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(std::clamp(sourceRate / kZrkRateDivisor, 0, 255)));
    kv::AppendLeU32(out, static_cast<std::uint32_t>(N));
    const std::int16_t start = N > 0 ? ZrkQuantise(x[0]) : std::int16_t{0};
    kv::AppendLeU16(out, static_cast<std::uint16_t>(start));

    auto q = [&](std::int32_t i) { return ZrkQuantise(x[static_cast<std::size_t>(i)]); };
    std::int16_t v = start;
    std::int32_t i = 0;
    // i is the last sample coded and v the decoder's value there. A pair needs i + 1 and i + 2, so
    // with N = 4 sample 3 stays uncoded and decodes as 0.
    while (i < N - 2) {
        const std::int16_t a = q(i + 1);
        const std::int16_t b = q(i + 2);
        const int i1 = ZrkBestCode(v, a);
        const int i2 = ZrkBestCode(ZrkStep(v, D[i1]), b);
        // Five samples equal to v become one byte, and v stays as it is. The bound on i + 4 must
        // be tested before q(i + 5) reads that sample.
        if (i1 == kZrkZeroStep && i2 == kZrkZeroStep && i + 4 < N - 1 && q(i + 3) == a && q(i + 4) == a &&
            q(i + 5) == a) {
            out.push_back(kZrkRunCode);
            i += kZrkRunLength;
            continue;
        }
        int c = ZrkPairCode(state, i1, i2);
        if (c != 0) {
            out.push_back(static_cast<std::uint8_t>(c));
        } else {
            c = ZrkDefineCode(state, i1, i2);
            // The definition also plays its pair, so no separate code byte follows.
            out.push_back(kZrkDefineCode);
            out.push_back(static_cast<std::uint8_t>(c));
            out.push_back(static_cast<std::uint8_t>(i1));
            out.push_back(static_cast<std::uint8_t>(i2));
        }
        // Advance by the slot's steps, not by i1 and i2: c may be a neighbour's code, and v must
        // match what the decoder will hold.
        v = ZrkStep(v, D[state.first[c]]);
        v = ZrkStep(v, D[state.second[c]]);
        i += 2;
    }
    return out;
}

ZrkStatus ZrkReadFields(std::span<const std::uint8_t> p, int samplesPerCode, ZrkHeader& h) {
    if (p.size() < kZrkMagic.size() + 1) return ZrkStatus::TooShort;
    // Length bytes 128..255 turn negative here and are refused.
    const int n = static_cast<std::int8_t>(p[4]);
    if (n < 1) return ZrkStatus::BadTextLength;
    const auto codeOffset = static_cast<std::size_t>(n) + kZrkHeaderFixed;
    if (p.size() < codeOffset) return ZrkStatus::BadTextLength;
    const std::int32_t N = kv::LeI32(p.data() + n + 6);
    const auto codeBytes = p.size() - codeOffset;
    // Start sample, the coded ones, and one uncoded sample at an odd end.
    const auto reachable = static_cast<std::uint64_t>(codeBytes) * static_cast<std::uint64_t>(samplesPerCode) + 2;
    // Ten code bytes at five samples each allow a count of up to 52. This also bounds what
    // ZrkDecode allocates.
    if (N < 0 || static_cast<std::uint64_t>(N) > reachable) return ZrkStatus::BadSampleCount;
    const auto* text = reinterpret_cast<const char*>(p.data() + 5);
    const auto textLen =
        static_cast<std::size_t>(std::find(p.begin() + 5, p.begin() + 5 + (n - 1), std::uint8_t{0}) - (p.begin() + 5));
    // The header is filled only after the last check, so a failure leaves it unchanged.
    h.textLength = n;
    h.textInfo = std::string_view(text, textLen);
    h.rateCode = p[static_cast<std::size_t>(n) + 5];
    h.sampleCount = N;
    h.startValue = kv::LeI16(p.data() + n + 10);
    h.codeOffset = codeOffset;
    return ZrkStatus::Ok;
}

ZrkStatus ZrkReadHeader(std::span<const std::uint8_t> p, ZrkHeader& h) {
    if (p.size() < kZrkMagic.size() + 1) return ZrkStatus::TooShort;
    if (!std::equal(kZrkMagic.begin(), kZrkMagic.end(), p.begin())) return ZrkStatus::BadMagic;
    return ZrkReadFields(p, kZrkMostSamplesPerCode, h);
}

ZrkStatus ZrkDecode(std::span<const std::uint8_t> p, std::vector<std::int16_t>& out) {
    ZrkHeader h;
    if (auto st = ZrkReadHeader(p, h); st != ZrkStatus::Ok) return st;
    const auto& D = ZrkBuildTables().delta;
    // Every stream starts from empty slots (index 0, a step of 0), so a code
    // used before its definition plays the same thing whatever was decoded before.
    std::array<std::uint8_t, 256> first{};
    std::array<std::uint8_t, 256> second{};

    const auto N = static_cast<std::size_t>(h.sampleCount);
    out.assign(N, 0);
    if (N == 0) return ZrkStatus::Ok;
    // With start value 100, the bytes 245, 1, 133, 123 bind code 1 to the steps 5 and -5 and play
    // 105 and 100, giving samples 420 and 400 after the first, 400.
    std::int16_t v = h.startValue;
    std::size_t o = 0;
    out[o++] = ZrkOutput(v);
    std::size_t i = h.codeOffset;
    const std::size_t end = p.size();
    while (i < end && o < N) {
        std::uint8_t c = p[i++];
        if (c == kZrkRunCode) {
            const auto s = ZrkOutput(v);
            for (int r = 0; r < kZrkRunLength && o < N; ++r) out[o++] = s;
            continue;
        }
        if (c == kZrkDefineCode) {
            if (end - i < 3) break;  // a definition cut short ends the data
            // The slot number may be any byte, which the 256-entry arrays can hold; c then falls
            // through to be played.
            c = p[i];
            first[c] = p[i + 1];
            second[c] = p[i + 2];
            i += 3;
        }
        v = ZrkStep(v, D[first[c]]);
        out[o++] = ZrkOutput(v);
        if (o >= N) break;
        v = ZrkStep(v, D[second[c]]);
        out[o++] = ZrkOutput(v);
    }
    // Codes that run out early still count as Ok, and the samples they did not reach stay zero.
    return ZrkStatus::Ok;
}

}  // namespace kv::legacy
