#include "legacy/codec/ZrkArchive.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "legacy/codec/ZrkPairWindows.h"
#include "testing/ArchiveChunks.h"
#include "testing/ZrkArchiveReference.h"

using namespace kv::legacy;

namespace {

std::vector<std::int16_t> Sine(std::size_t n, double hz, double amp = 20000) {
    std::vector<std::int16_t> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<std::int16_t>(std::lround(amp * std::sin(2 * M_PI * hz * double(i) / 44100.0)));
    return x;
}

std::vector<std::int16_t> Noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<std::int16_t> x(n);
    for (auto& s : x) s = static_cast<std::int16_t>(d(rng));
    return x;
}

std::vector<std::int16_t> Square(std::size_t n, std::size_t half) {
    std::vector<std::int16_t> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = (i / half) % 2 ? -32768 : 32767;
    return x;
}

std::vector<std::uint8_t> Encode(const std::vector<std::int16_t>& x) { return ZrkEncode(x, "test", 44100); }

std::vector<std::int16_t> Reference(const std::vector<std::uint8_t>& chunk) {
    std::vector<std::int16_t> out;
    ZrkDecode(chunk, out);
    return out;
}

std::vector<std::uint8_t> Chunk(std::int32_t n, std::int16_t start, std::vector<std::uint8_t> codes,
                                const std::string& name = "") {
    return kv::test::HandChunk(n, start, codes, name);
}

std::vector<std::int16_t> DecodeMono(const std::vector<std::uint8_t>& c, std::size_t samples, int* result = nullptr) {
    std::vector<std::int16_t> out(samples, 0);
    const int r = ZrkDecodeArchive(c, {}, out);
    if (result) *result = r;
    return out;
}

std::vector<std::uint8_t> HandChunkFor(std::int32_t n) { return kv::test::HandChunk(n, 0, {0}); }

// Codes of every kind in a random mix (plays of any entry, pair definitions,
// wider escapes, single steps, large steps that drive the value past full
// scale), about the given number of codes; the last code may be cut short.
std::vector<std::uint8_t> RandomCodes(std::size_t codes, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 9), entry(0, 243), wide(244, 254);
    std::vector<std::uint8_t> c;
    for (std::size_t n = 0; n < codes; ++n) {
        const int k = kind(rng);
        if (k < 5) {
            c.push_back(static_cast<std::uint8_t>(entry(rng)));
        } else if (k < 8) {
            c.insert(c.end(), {245, static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng)),
                               static_cast<std::uint8_t>(byte(rng))});
        } else if (k == 8) {
            const int code = wide(rng);
            c.push_back(static_cast<std::uint8_t>(code));
            c.push_back(static_cast<std::uint8_t>(byte(rng)));
            for (int s = 0; s < code - 243; ++s) c.push_back(static_cast<std::uint8_t>(byte(rng)));
        } else {
            c.insert(c.end(), {255, static_cast<std::uint8_t>(byte(rng))});
        }
    }
    c.resize(c.size() - static_cast<std::size_t>(byte(rng) % 3));
    return c;
}

// Codes mostly as the writer makes them (played pairs and pair definitions),
// with one code in `rareEvery` (0: none) of another kind: a run, an escape
// defining an entry of one to eleven steps, a single step, or a definition
// whose operands are definition bytes. Definitions also go to entry 0 and to
// entries an escape made wider. Steps take the indices lowestStep..highestStep.
std::vector<std::uint8_t> MostlyPairCodes(std::size_t codes, unsigned rareEvery, unsigned seed, int lowestStep = 100,
                                          int highestStep = 156) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255), entry(1, 243), step(lowestStep, highestStep), kind(0, 4),
        define(0, 9);
    std::vector<std::uint8_t> c;
    auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    for (std::size_t n = 0; n < codes; ++n) {
        if (rareEvery && rng() % rareEvery == 0) {
            switch (kind(rng)) {
                case 0:
                    c.push_back(0);
                    break;
                case 1: {
                    const int width = 244 + byte(rng) % 11;
                    c.push_back(u8(width));
                    c.push_back(u8(define(rng) == 0 ? 0 : entry(rng)));
                    for (int s = 0; s < width - 243; ++s) c.push_back(u8(step(rng)));
                    break;
                }
                case 2:
                    c.insert(c.end(), {255, u8(step(rng))});
                    break;
                case 3:
                    c.insert(c.end(), {245, 245, 245, 245});
                    break;
                default:
                    c.insert(c.end(), {245, 0, u8(step(rng)), u8(step(rng))});
                    break;
            }
        } else if (define(rng) < 4) {
            c.insert(c.end(), {245, u8(entry(rng)), u8(step(rng)), u8(step(rng))});
        } else {
            c.push_back(u8(entry(rng)));
        }
    }
    return c;
}

}  // namespace

// Chunks from the writer decode exactly as the codec's own reader decodes them,
// in mono and in stereo, including the final codes of the chunk.
TEST(ZrkArchiveTest, WriterChunksDecodeLikeTheCodec) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> left, right;  // right empty = mono
    };
    const std::vector<Case> cases = {
        {"mono silence", std::vector<std::int16_t>(4001, 0), {}},
        {"mono sine", Sine(44100, 440), {}},
        {"mono noise", Noise(9999, 7), {}},
        {"stereo square and sine", Square(20000, 64), Sine(20000, 1000)},
        {"stereo noise", Noise(30001, 1), Noise(30001, 2)},
        {"stereo, right shorter", Sine(1000, 100), Sine(600, 300)},
    };
    for (const auto& c : cases) {
        const auto l = Encode(c.left);
        const bool stereo = !c.right.empty();
        const auto r = stereo ? Encode(c.right) : std::vector<std::uint8_t>{};
        const std::size_t channels = stereo ? 2 : 1;
        std::vector<std::int16_t> out(c.left.size() * channels, 0);
        EXPECT_EQ(ZrkDecodeArchive(l, r, out), static_cast<int>(2 * c.left.size())) << c.name;
        const auto refL = Reference(l);
        const auto refR = stereo ? Reference(r) : std::vector<std::int16_t>{};
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            ASSERT_EQ(out[i * channels], refL[i]) << c.name << " left " << i;
            if (stereo) {
                ASSERT_EQ(out[i * 2 + 1], i < refR.size() ? refR[i] : 0) << c.name << " right " << i;
            }
        }
    }
}

// The archive's wider codes: an entry of four steps (escape 247), a single
// step (255), entry 0 redefined, and a defined entry used again.
TEST(ZrkArchiveTest, WiderCodesGolden) {
    const auto c = Chunk(14, 10,
                         {247, 20, 129, 130, 131, 132,  // +1 +2 +3 +4 (format units)
                          255, 127,                     // -1
                          20,                           // +1 +2 +3 +4 again
                          244, 0, 133,                  // entry 0 becomes one step of +5
                          0, 0});
    int result = 0;
    const auto out = DecodeMono(c, 14, &result);
    EXPECT_EQ(result, 28);
    const std::vector<int> v = {10, 11, 13, 16, 20, 19, 20, 22, 25, 29, 34, 39, 44, 0};
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(out[i], 4 * v[i]) << i;
}

// The last code bytes of a chunk count: the data runs to the chunk's end.
TEST(ZrkArchiveTest, CodesRunToTheEndOfTheChunk) {
    const auto c = Chunk(11, 0, {0, 245, 1, 129, 129, 1, 1});
    const auto out = DecodeMono(c, 11);
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 0, 0, 0, 0, 4, 8, 12, 16, 20}));
}

TEST(ZrkArchiveTest, OutputEndsWhereTheCallerSays) {
    // Room for 4 samples inside a guarded buffer: the run of five stops at the end.
    std::vector<std::int16_t> buffer(8, 77);
    const auto c = Chunk(12, 3, {0, 0, 0});
    ZrkDecodeArchive(c, {}, std::span<std::int16_t>(buffer).subspan(2, 4));
    EXPECT_EQ(buffer, (std::vector<std::int16_t>{77, 77, 12, 12, 12, 12, 77, 77}));
    // Stereo into an odd number of samples.
    std::vector<std::int16_t> odd(5, 0);
    ZrkDecodeArchive(Chunk(3, 1, {0}), Chunk(3, 2, {0}), odd);
    EXPECT_EQ(odd, (std::vector<std::int16_t>{4, 8, 4, 8, 4}));
}

TEST(ZrkArchiveTest, MalformedChunksFailOrStopWithoutOverread) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> left, right;
        int result;
        std::vector<std::int16_t> out;  // of 6 samples, mono unless right given
    };
    auto badName = [](std::uint8_t n) {
        auto c = Chunk(1, 0, {}, "abc");
        c[4] = n;
        return c;
    };
    auto wrongMagic = Chunk(1, 0, {});
    wrongMagic[3] = 'k';
    const std::vector<std::int16_t> untouched(6, 0);
    const std::vector<Case> cases = {
        {"empty left", {}, {}, -1, untouched},
        {"wrong magic", wrongMagic, {}, -1, untouched},
        {"magic only", {'t', 'Z', 'r', 'K'}, {}, -1, untouched},
        {"name length beyond the chunk", badName(60), {}, -1, untouched},
        {"name length taken as negative", badName(200), {}, -1, untouched},
        {"name length 0", badName(0), {}, -1, untouched},
        {"sample count beyond the chunk", Chunk(1000, 0, {0}), {}, -1, untouched},
        {"negative sample count", Chunk(-1, 0, {0}), {}, -1, untouched},
        {"right header cut short", Chunk(3, 1, {0}), {'x', 'y', 'z', 'w', 1, 0}, -1, untouched},
        {"right without magic decodes",
         Chunk(3, 1, {0}),
         [] {
             auto r = Chunk(3, 2, {0});
             r[0] = 'Q';
             return r;
         }(),
         6,
         {4, 8, 4, 8, 4, 8}},
        {"escape at the very end", Chunk(6, 1, {250}), {}, 12, {4, 0, 0, 0, 0, 0}},
        {"escape missing its last step", Chunk(6, 1, {246, 5, 129, 129}), {}, 12, {4, 0, 0, 0, 0, 0}},
        {"single step missing its index", Chunk(6, 1, {255}), {}, 12, {4, 0, 0, 0, 0, 0}},
        {"undefined entry plays two zero steps", Chunk(6, 1, {99, 255, 129}), {}, 12, {4, 4, 4, 8, 0, 0}},
    };
    for (const auto& c : cases) {
        // Exact-size heap copies, so that ASan sees any read past a chunk.
        auto l = std::make_unique<std::uint8_t[]>(c.left.size() + 1);
        std::copy(c.left.begin(), c.left.end(), l.get());
        auto r = std::make_unique<std::uint8_t[]>(c.right.size() + 1);
        std::copy(c.right.begin(), c.right.end(), r.get());
        std::vector<std::int16_t> out(6, 0);
        const int result = ZrkDecodeArchive({l.get(), c.left.size()}, {r.get(), c.right.size()}, out);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

// Chunks that use every code of the wider set, and steps past full scale,
// decode to the samples worked out by hand (full scale is held, never wrapped).
TEST(ZrkArchiveTest, HandChunksDecodeToTheirSamples) {
    for (const auto& [name, c] :
         {std::pair{"wide codes", kv::test::WideCodeSample()}, std::pair{"overshoot", kv::test::OvershootSample()}}) {
        std::vector<std::int16_t> out(c.samples.size(), 0);
        EXPECT_EQ(ZrkDecodeArchive(c.chunk, {}, out), static_cast<int>(2 * c.samples.size())) << name;
        EXPECT_EQ(out, c.samples) << name;
        EXPECT_EQ(ZrkArchiveSamples(c.chunk), static_cast<std::int32_t>(c.samples.size())) << name;
    }
}

TEST(ZrkArchiveTest, SampleCountNeedsAUsableHeader) {
    auto noMagic = HandChunkFor(3);
    noMagic[0] = 'Q';
    EXPECT_EQ(ZrkArchiveSamples(HandChunkFor(3)), 3);
    EXPECT_EQ(ZrkArchiveSamples(noMagic), kZrkArchiveFailed);
    EXPECT_EQ(ZrkArchiveSamples(noMagic, false), 3);
    EXPECT_EQ(ZrkArchiveSamples(kv::test::HandChunk(1000, 0, {0})), kZrkArchiveFailed);
    EXPECT_EQ(ZrkArchiveSamples({}), kZrkArchiveFailed);
}

// The block decoder against the plain one, sample for sample: chunks of many
// blocks with codes of every kind, outputs that end inside an entry, at the
// chunk's end or long after it, stereo pairs whose channels end at different
// places, odd stereo lengths. What the codes do not reach keeps its marker.
TEST(ZrkArchiveTest, BlockDecoderMatchesThePlainOneSampleForSample) {
    struct Case {
        const char* name;
        std::size_t leftCodes, rightCodes;  // rightCodes 0: mono
        std::size_t outSamples;
    };
    const std::vector<Case> cases = {
        {"mono, output ends long before the codes", 30000, 0, 4099},
        {"mono, codes end long before the output", 3000, 0, 40000},
        {"mono, a few samples", 3, 0, 7},
        {"stereo, same codes count", 20000, 20000, 2 * 30011},
        {"stereo, right ends first", 20000, 900, 2 * 30000},
        {"stereo, left ends first", 700, 20000, 2 * 30000},
        {"stereo, odd output", 5000, 5000, 2 * 2048 + 1},
        {"stereo, one sample", 10, 10, 1},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        for (int round = 0; round < 4; ++round, ++seed) {
            const auto l = Chunk(1, static_cast<std::int16_t>(seed * 977), RandomCodes(c.leftCodes, seed));
            const auto r = c.rightCodes
                               ? Chunk(1, static_cast<std::int16_t>(-seed * 31), RandomCodes(c.rightCodes, seed + 1000))
                               : std::vector<std::uint8_t>{};
            std::vector<std::int16_t> got(c.outSamples, 12345), want(c.outSamples, 12345);
            EXPECT_EQ(ZrkDecodeArchive(l, r, got), kv::test::ZrkDecodeArchiveReference(l, r, want)) << c.name;
            ASSERT_EQ(got, want) << c.name << ", round " << round;
        }
    }
}

// Long stretches of played pairs and definitions, broken now and then by codes
// of the other kinds, decode as the plain decoder decodes them: whatever a
// stretch's length, wherever it ends, in mono and stereo, with outputs ending
// inside a stretch.
TEST(ZrkArchiveTest, PairStretchesMatchThePlainDecoder) {
    struct Case {
        const char* name;
        unsigned rareEvery;  // one code in this many not a pair (0: none)
        std::size_t codes, outSamples;
        bool stereo;
        int lowestStep = 100, highestStep = 156;  // the step indices the codes take
    };
    const std::vector<Case> cases = {
        {"pairs only, mono", 0, 40000, 80003, false},
        {"pairs only, stereo, output ends inside", 0, 30000, 2 * 41111, true},
        {"a rare code in 500, stereo", 500, 40000, 2 * 80010, true},
        {"a rare code in 40, mono", 40, 40000, 90000, false},
        {"a rare code in 8, stereo", 8, 20000, 2 * 50000, true},
        // Every step index, 0 and 128 (both zero steps) and the table's ends among them.
        {"every step index, stereo", 0, 30000, 2 * 60000, true, 0, 255},
    };
    unsigned seed = 100;
    for (const auto& c : cases) {
        for (int round = 0; round < 3; ++round, seed += 2) {
            const auto l = Chunk(1, static_cast<std::int16_t>(seed * 7),
                                 MostlyPairCodes(c.codes, c.rareEvery, seed, c.lowestStep, c.highestStep));
            const auto r =
                c.stereo
                    ? Chunk(1, static_cast<std::int16_t>(-static_cast<int>(seed)),
                            MostlyPairCodes(c.codes + 17 * seed, c.rareEvery, seed + 1, c.lowestStep, c.highestStep))
                    : std::vector<std::uint8_t>{};
            std::vector<std::int16_t> got(c.outSamples, 12345), want(c.outSamples, 12345);
            EXPECT_EQ(ZrkDecodeArchive(l, r, got), kv::test::ZrkDecodeArchiveReference(l, r, want)) << c.name;
            ASSERT_EQ(got, want) << c.name << ", round " << round;
        }
    }
}

// The fast windows' slots hold 16-bit offsets from the entries, so a window
// takes codes only where the steps it writes lie close behind the entries;
// elsewhere it refuses and leaves every code to the checked path.
TEST(ZrkArchiveTest, FastWindowsRefuseStepsOutOfTheirSlotsReach) {
    if (!ZrkHasPairWindows()) GTEST_SKIP() << "no fast windows on this processor";
    constexpr std::size_t kEntries = 256 * 16;
    struct Case {
        const char* name;
        std::ptrdiff_t stepsFromEntries;  // in bytes
        bool taken;
    };
    const std::vector<Case> cases = {
        {"right behind the entries", static_cast<std::ptrdiff_t>(kEntries), true},
        {"ahead of the entries", -8192, false},
        {"64 KiB behind the entries", 65536, false},
    };
    const std::vector<std::uint8_t> codes(512, 1);  // entry 1 played over and over
    std::array<std::uint8_t, 256> counts{};
    counts.fill(2);
    for (const auto& c : cases) {
        // One block for both, the entries in the middle.
        std::vector<std::int16_t> block(3 * 65536 / sizeof(std::int16_t), 0);
        auto* entries = reinterpret_cast<std::uint8_t*>(block.data()) + 65536;
        ZrkPairWindows w;
        w.codes = codes.data();
        w.end = codes.size();
        w.steps = reinterpret_cast<std::int16_t*>(entries + c.stepsFromEntries);
        w.want = 200;
        w.entries = entries;
        w.counts = counts.data();
        const bool refused = ZrkExpandPairWindows(w);
        if (c.taken) {
            EXPECT_GE(w.pending, w.want) << c.name;
            EXPECT_EQ(w.at, w.pending / 2) << c.name;
        } else {
            EXPECT_TRUE(refused) << c.name;
            EXPECT_EQ(w.at, 0u) << c.name;
            EXPECT_EQ(w.pending, 0u) << c.name;
        }
    }
}
