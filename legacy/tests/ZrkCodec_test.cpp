#include "legacy/codec/ZrkCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/ByteWriter.h"

using namespace kv::legacy;

namespace {

std::vector<std::uint8_t> Header(const std::string& text, std::int32_t n, std::int16_t start, int rate = 84) {
    std::vector<std::uint8_t> h = {'t', 'Z', 'r', 'K', static_cast<std::uint8_t>(text.size() + 1)};
    h.insert(h.end(), text.begin(), text.end());
    h.push_back(0);
    h.push_back(static_cast<std::uint8_t>(rate));
    kv::AppendLeU32(h, static_cast<std::uint32_t>(n));
    kv::AppendLeU16(h, static_cast<std::uint16_t>(start));
    return h;
}

std::vector<std::int16_t> Decode(const std::vector<std::uint8_t>& packed) {
    std::vector<std::int16_t> out;
    EXPECT_EQ(ZrkDecode(packed, out), ZrkStatus::Ok);
    return out;
}

}  // namespace

TEST(ZrkTablesTest, DeltaTableHasTheFormatsValues) {
    const std::vector<int> upper = {
        1,    2,    3,    4,    5,    7,    9,    11,   13,    16,    19,    22,    25,    28,    32,   36,
        40,   44,   49,   54,   59,   65,   71,   77,   84,    91,    99,    107,   115,   124,   133,  143,
        153,  164,  176,  188,  201,  215,  229,  244,  260,   277,   294,   312,   331,   351,   372,  394,
        417,  441,  467,  494,  522,  551,  582,  614,  648,   683,   720,   758,   798,   840,   884,  930,
        978,  1028, 1080, 1134, 1190, 1249, 1310, 1374, 1440,  1509,  1581,  1656,  1734,  1815,  1899, 1987,
        2078, 2173, 2271, 2373, 2479, 2589, 2704, 2823, 2946,  3074,  3207,  3345,  3488,  3636,  3789, 3948,
        4112, 4282, 4458, 4641, 4830, 5025, 5227, 5436, 5652,  5876,  6107,  6346,  6593,  6848,  7111, 7383,
        7663, 7952, 8250, 8558, 8876, 9203, 9541, 9889, 10247, 10616, 10996, 11388, 11791, 12206, 12633};
    const auto& D = ZrkBuildTables().delta;
    ASSERT_EQ(upper.size(), 127u);
    EXPECT_EQ(D[0], 0);
    EXPECT_EQ(D[128], 0);
    for (int i = 1; i <= 127; ++i) {
        EXPECT_EQ(D[128 + i], upper[i - 1]) << "index " << 128 + i;
        EXPECT_EQ(D[128 - i], -upper[i - 1]) << "index " << 128 - i;
    }
    EXPECT_EQ(D[1], -12633);
    EXPECT_EQ(D[127], -1);
}

TEST(ZrkTablesTest, NearestMapPicksTheNearestStepLowerOnTies) {
    const auto& t = ZrkBuildTables();
    for (int d = -16383; d <= 16384; ++d) {
        int best = 1;
        for (int k = 2; k <= 254; ++k) {
            if (std::abs(t.delta[k] - d) < std::abs(t.delta[best] - d)) best = k;
        }
        ASSERT_EQ(t.nearest[static_cast<std::size_t>(d + 16383)], best) << "difference " << d;
    }
}

TEST(ZrkQuantiseTest, CeilingOfHalfLimitedToFourteenBits) {
    for (int x = -32768; x <= 32767; ++x) {
        const int expected = std::clamp(static_cast<int>(std::ceil(x / 2.0)), -8191, 8191);
        ASSERT_EQ(ZrkQuantise(x), expected) << x;
    }
}

TEST(ZrkCodecTest, StartValueDecodesAsTheFormatSays) {
    const std::vector<std::pair<std::int16_t, std::int16_t>> cases = {
        {1, 4}, {2, 4}, {-1, 0}, {16383, 32764}, {32767, 32764}, {-16383, -32764}, {-32768, -32764}, {0, 0}};
    for (auto [x, expected] : cases) {
        const std::int16_t src[] = {x};
        const auto out = Decode(ZrkEncode(src, "", 44100));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], expected) << x;
    }
}

// Built by hand from the format's rules: start 5, a run of five, a new pair
// (+5, +9) defined as code 1, the same pair again as the bare byte 1, and the
// last sample of an odd count left uncoded.
TEST(ZrkCodecTest, GoldenBytesOfASmallSample) {
    const std::vector<std::int16_t> x = {10, 10, 10, 10, 10, 10, 20, 40, 48, 66, 99};
    auto expected = Header("ab", 11, 5);
    expected.insert(expected.end(), {0, 245, 1, 133, 135, 1});
    const auto packed = ZrkEncode(x, "ab", 44100);
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(Decode(packed), (std::vector<std::int16_t>{20, 20, 20, 20, 20, 20, 40, 76, 96, 132, 0}));
}

TEST(ZrkCodecTest, RateCodeIsTheRateOver525) {
    const std::int16_t x[] = {0, 0, 0};
    for (auto [rate, code] : std::vector<std::pair<int, int>>{{44100, 84}, {22050, 42}, {11025, 21}, {48000, 91}}) {
        ZrkHeader h;
        const auto packed = ZrkEncode(x, "t", rate);
        ASSERT_EQ(ZrkReadHeader(packed, h), ZrkStatus::Ok);
        EXPECT_EQ(h.rateCode, code);
    }
}

TEST(ZrkCodecTest, ShortSamplesAreTheHeaderAlone) {
    // N of 1 or 2: header only; the second sample comes back as 0.
    const std::int16_t two[] = {100, 100};
    const auto packed = ZrkEncode(two, "x", 44100);
    EXPECT_EQ(packed.size(), 2u + 12u);
    EXPECT_EQ(Decode(packed), (std::vector<std::int16_t>{200, 0}));
    EXPECT_EQ(Decode(ZrkEncode(std::span<const std::int16_t>{}, "", 44100)).size(), 0u);
}

TEST(ZrkCodecTest, OddAndEvenCountsEndAsTheEncoderLeavesThem) {
    for (int n : {7, 8}) {
        std::vector<std::int16_t> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(1000 * (i + 1));
        const auto out = Decode(ZrkEncode(x, "", 44100));
        ASSERT_EQ(out.size(), static_cast<std::size_t>(n));
        // Pairs cover samples 1..n-1 for odd n; one sample stays uncoded for even n.
        EXPECT_EQ(out.back() == 0, n % 2 == 0) << n;
    }
}

TEST(ZrkCodecTest, SilenceCostsOneBytePerFiveSamples) {
    const std::vector<std::int16_t> x(1 + 5 * 100, 0);
    const auto packed = ZrkEncode(x, "", 44100);
    EXPECT_EQ(packed.size(), 13u + 100u);
    for (std::size_t i = 13; i < packed.size(); ++i) ASSERT_EQ(packed[i], 0);
    EXPECT_EQ(Decode(packed), std::vector<std::int16_t>(x.size(), 0));
}

TEST(ZrkCodecTest, TextInfoIsCutToWhatReadersAccept) {
    const std::int16_t x[] = {0};
    for (auto [len, n] : std::vector<std::pair<std::size_t, int>>{{0, 1}, {126, 127}, {127, 127}, {300, 127}}) {
        const auto packed = ZrkEncode(x, std::string(len, 'a'), 44100);
        ZrkHeader h;
        ASSERT_EQ(ZrkReadHeader(packed, h), ZrkStatus::Ok) << len;
        EXPECT_EQ(h.textLength, n);
        EXPECT_EQ(h.textInfo.size(), static_cast<std::size_t>(n - 1));
    }
}

TEST(ZrkCodecTest, BestCodeStaysInsideTheFourteenBitRange) {
    const auto& D = ZrkBuildTables().delta;
    // The nearest rising step (201) would reach 8197: the next smaller one is taken.
    EXPECT_EQ(ZrkBestCode(7996, 8191), 164);
    EXPECT_EQ(D[164], 188);
    EXPECT_EQ(ZrkBestCode(-7996, -8191), 92);
    EXPECT_EQ(D[92], -188);
    // In range: the nearest step, lower index on a tie (9 and 11 are both 1 away from 10).
    EXPECT_EQ(ZrkBestCode(10, 20), 135);
}

TEST(ZrkCodecTest, PairCodeFallsBackToNeighboursOnlyInsideTheirRange) {
    ZrkEncoderState s;
    s.Reset();
    const int c = ZrkDefineCode(s, 140, 150);
    EXPECT_EQ(ZrkPairCode(s, 140, 150), c);
    EXPECT_EQ(ZrkPairCode(s, 139, 150), c);  // P[i1 + 1][i2]
    EXPECT_EQ(ZrkPairCode(s, 140, 149), c);  // P[i1][i2 + 1]
    EXPECT_EQ(ZrkPairCode(s, 141, 150), c);
    EXPECT_EQ(ZrkPairCode(s, 140, 151), c);
    EXPECT_EQ(ZrkPairCode(s, 142, 150), 0);
    const int edge = ZrkDefineCode(s, 2, 150);
    EXPECT_EQ(ZrkPairCode(s, 2, 150), edge);
    EXPECT_EQ(ZrkPairCode(s, 3, 150), edge) << "3 lies in range, so its neighbour 2 counts";
    EXPECT_EQ(ZrkPairCode(s, 1, 150), 0) << "1 lies outside 3..253: no neighbour";
}

TEST(ZrkCodecTest, The244thDefinitionRebindsCodeOne) {
    ZrkEncoderState s;
    s.Reset();
    for (int k = 1; k <= 243; ++k) ASSERT_EQ(ZrkDefineCode(s, 10 + (k % 200), 10 + k / 200), k);
    const int old1 = s.first[1], old2 = s.second[1];
    EXPECT_EQ(ZrkDefineCode(s, 200, 201), 1);
    EXPECT_EQ(s.Pair(old1, old2), 0) << "the old pair of code 1 is forgotten";
    EXPECT_EQ(s.Pair(200, 201), 1);
    EXPECT_EQ(s.first[1], 200);
    EXPECT_EQ(s.second[1], 201);
}

TEST(ZrkCodecTest, RedefinedCodeMeansTheNewPairInTheStream) {
    // Code 7 is used, redefined, and used again.
    auto p = Header("", 7, 0);
    p.insert(p.end(), {245, 7, 129, 129, 7, 245, 7, 127, 127});
    EXPECT_EQ(Decode(p), (std::vector<std::int16_t>{0, 4, 8, 12, 16, 12, 8}));
}

// Error the codec allows, in internal units (decoded / 4 against the quantised
// source): exact for silence and held levels; for moving signals about half a
// step gap, which grows with the step size.
TEST(ZrkCodecTest, RoundTripsStayWithinTheCodecsError) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> x;
        int maxError;  // worst sample, after the first 4 of an edge
        double maxRms;
    };
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> noise(-32768, 32767);
    std::vector<Case> cases;
    cases.push_back({"silence", std::vector<std::int16_t>(44101, 0), 0, 0.0});
    cases.push_back({"held level", std::vector<std::int16_t>(10001, -1234), 0, 0.0});
    {
        std::vector<std::int16_t> sq(44101);
        for (std::size_t i = 0; i < sq.size(); ++i) sq[i] = (i / 50) % 2 ? -32768 : 32767;
        cases.push_back({"full-scale square", sq, 300, 700.0});  // the edges dominate
    }
    {
        std::vector<std::int16_t> sine(44101);
        for (std::size_t i = 0; i < sine.size(); ++i)
            sine[i] = static_cast<std::int16_t>(std::lround(30000 * std::sin(2 * M_PI * 440.0 * double(i) / 44100.0)));
        cases.push_back({"sine 440 Hz", sine, 100, 30.0});
    }
    {
        std::vector<std::int16_t> n(44101);
        for (auto& s : n) s = static_cast<std::int16_t>(noise(rng));
        cases.push_back({"full-scale noise", n, 6000, 1600.0});
    }
    for (const auto& c : cases) {
        const auto out = Decode(ZrkEncode(c.x, c.name, 44100));
        ASSERT_EQ(out.size(), c.x.size()) << c.name;
        double sum = 0;
        int worst = 0;
        // The last sample of an even count is not coded; compare the rest.
        const std::size_t coded = c.x.size() % 2 ? c.x.size() : c.x.size() - 1;
        for (std::size_t i = 0; i < coded; ++i) {
            const int err = std::abs(out[i] / 4 - ZrkQuantise(c.x[i]));
            sum += double(err) * err;
            if (i >= 4 && (i % 50 >= 4 || std::string(c.name) != "full-scale square")) worst = std::max(worst, err);
        }
        const double rms = std::sqrt(sum / double(coded));
        EXPECT_LE(worst, c.maxError) << c.name;
        EXPECT_LE(rms, c.maxRms) << c.name;
        EXPECT_EQ(out[0] / 4, ZrkQuantise(c.x[0])) << c.name;
    }
}

TEST(ZrkDecodeTest, HostileHeadersFailCleanly) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ZrkStatus status;
    };
    auto withN = [](std::int32_t n, std::size_t codes) {
        auto h = Header("", n, 0);
        h.insert(h.end(), codes, 0);
        return h;
    };
    auto badText = [](std::uint8_t n) {
        auto h = Header("abc", 3, 0);
        h[4] = n;
        return h;
    };
    std::vector<Case> cases = {
        {"empty", {}, ZrkStatus::TooShort},
        {"magic only", {'t', 'Z', 'r', 'K'}, ZrkStatus::TooShort},
        {"wrong magic", {'t', 'Z', 'r', 'X', 1, 0, 84, 1, 0, 0, 0, 0, 0}, ZrkStatus::BadMagic},
        {"text length 0", badText(0), ZrkStatus::BadTextLength},
        {"text length taken as negative", badText(0xFF), ZrkStatus::BadTextLength},
        {"text length beyond the chunk", badText(100), ZrkStatus::BadTextLength},
        {"header cut in the count", std::vector<std::uint8_t>{'t', 'Z', 'r', 'K', 1, 0, 84, 1, 0},
         ZrkStatus::BadTextLength},
        {"negative count", withN(-5, 10), ZrkStatus::BadSampleCount},
        {"count beyond the codes", withN(5 * 10 + 3, 10), ZrkStatus::BadSampleCount},
        {"huge count", withN(0x7FFFFFFF, 0), ZrkStatus::BadSampleCount},
        {"largest reachable count", withN(5 * 10 + 2, 10), ZrkStatus::Ok},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> out = {1, 2, 3};
        EXPECT_EQ(ZrkDecode(c.bytes, out), c.status) << c.name;
        if (c.status != ZrkStatus::Ok) {
            EXPECT_EQ(out, (std::vector<std::int16_t>{1, 2, 3})) << c.name;
        }
    }
}

TEST(ZrkDecodeTest, TruncatedDefinitionEndsTheData) {
    for (std::size_t cut = 1; cut <= 3; ++cut) {
        auto p = Header("", 9, 1);
        p.insert(p.end(), {245, 3, 129, 130, 3, 245, 4, 130, 129});
        p.resize(p.size() - cut);
        const auto out = Decode(p);
        EXPECT_EQ(out, (std::vector<std::int16_t>{4, 8, 16, 20, 28, 0, 0, 0, 0})) << cut;
    }
}

TEST(ZrkDecodeTest, UndefinedCodesPlayZeroStepsWhateverWasDecodedBefore) {
    auto defines = Header("", 3, 0);
    defines.insert(defines.end(), {245, 9, 200, 200});
    Decode(defines);
    auto uses = Header("", 5, 2);
    uses.insert(uses.end(), {9, 250});
    EXPECT_EQ(Decode(uses), (std::vector<std::int16_t>{8, 8, 8, 8, 8}));
}

TEST(ZrkDecodeTest, OutputIsLimitedNeverWrapped) {
    auto p = Header("", 5, 8191);
    p.insert(p.end(), {245, 1, 255, 128, 245, 2, 1, 1});
    // 8191 + 12633 = 20824, limited on output; then back to 8191 and on to -4442.
    EXPECT_EQ(Decode(p), (std::vector<std::int16_t>{32764, 32767, 32767, 32764, -17768}));
}

TEST(ZrkDecodeTest, RunNearTheEndStopsAtTheSampleCount) {
    auto p = Header("", 3, 7);
    p.insert(p.end(), {0, 0});
    EXPECT_EQ(Decode(p), (std::vector<std::int16_t>{28, 28, 28}));
}
