// The master equaliser reads the bands the bridge writes into the mixer
// block while it renders: a band is taken whole or not at all, and a design
// that would not decay is refused in favour of the last good one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "modules/audio/MasterChain.h"

namespace kv::audio::test {
namespace {

constexpr int kBand = 3;

// Two stable peaking designs whose coefficients, mixed word by word, give
// poles outside the unit circle (a1 of the first with a2 of the second).
EqBandDesign Design(float a1, float a2, float b0, float gainDb) {
    EqBandDesign d;
    d.left = d.right = {a1, a2, b0, a1, a2 + (b0 - 1.0f)};
    d.gainDb = gainDb;
    return d;
}
const EqBandDesign kA = Design(-1.98f, 0.985f, 1.01f, 6.0f);
const EqBandDesign kB = Design(1.2f, 0.25f, 0.9f, -6.0f);

void SwitchOn(MasterMixerBlock& block) {
    const std::int32_t on = 1;
    std::memcpy(&block.words[MasterMixerBlock::kSwitchIndex], &on, sizeof on);
}

// n frames of the equaliser alone over `in`.
std::vector<float> Equalise(MasterChain& chain, const MasterMixerBlock& block, std::vector<float> in) {
    const int n = static_cast<int>(in.size() / 2);
    std::vector<float> bus(in.size(), 0.0f);
    chain.Process(in.data(), bus.data(), bus.data(), bus.data(), n, MasterSettings{}, &block);
    return in;
}

std::vector<float> Noise(int frames, unsigned seed) {
    std::vector<float> v(static_cast<std::size_t>(frames) * 2);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return v;
}

// The reader must take designs while the writer runs, on any machine: on a
// busy one the writer could otherwise finish all its writes before the
// reader ran once, or keep a write under way at every look. So the writer
// hands over: after each round of writes it waits until the reader took a
// design (the reader keeps reading during the rounds, where a torn read
// would show).
TEST(EqualiserBlockTest, DesignsWrittenWhileReadAreNeverMixed) {
    ASSERT_FALSE(Design(kA.left[0], kB.left[1], 1.0f, 0.0f).Stable() &&
                 Design(kB.left[0], kA.left[1], 1.0f, 0.0f).Stable())
        << "the two designs must not mix into a stable one";
    constexpr int kRounds = 100, kWritesPerRound = 2000;
    MasterMixerBlock block;
    block.StoreBand(kBand, kA);
    std::atomic<bool> done{false};
    std::atomic<int> taken{0};
    int handedOver = 0;
    std::thread writer([&] {
        // Only a reader that can never take a band (a broken lock) keeps the
        // writer waiting this long; a busy machine costs a wait for the
        // reader's turn each round, so the rounds are few.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kWritesPerRound; ++i) block.StoreBand(kBand, i % 2 == 0 ? kB : kA);
            const int before = taken.load();
            while (taken.load() == before && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
            if (taken.load() == before) break;
            ++handedOver;
        }
        done.store(true);
    });
    int mixed = 0;
    while (!done.load()) {
        EqBandDesign d;
        if (!block.LoadBand(kBand, d)) continue;
        taken.fetch_add(1);
        if (!(d == kA || d == kB)) ++mixed;
    }
    writer.join();
    EXPECT_EQ(mixed, 0) << "of " << taken.load() << " designs taken";
    EXPECT_EQ(handedOver, kRounds) << "the reader took no design while the writer waited";
}

// The peak of the equaliser's output over 400 blocks of noise while `write`
// runs on another thread (or once before, when `concurrent` is false).
template <typename Write>
float PeakWhile(Write write, bool concurrent) {
    MasterMixerBlock block;
    SwitchOn(block);
    block.StoreBand(kBand, kA);
    std::atomic<bool> stop{false};
    std::thread writer;
    if (concurrent)
        writer = std::thread([&] {
            for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) write(block, i);
        });
    else
        write(block, 0);
    MasterChain chain;
    float peak = 0.0f;
    for (int b = 0; b < 400; ++b) {
        const std::vector<float> out = Equalise(chain, block, Noise(256, static_cast<unsigned>(b)));
        for (float x : out) peak = std::isfinite(x) ? std::max(peak, std::fabs(x)) : INFINITY;
    }
    stop.store(true);
    if (writer.joinable()) writer.join();
    return peak;
}

TEST(EqualiserBlockTest, OutputStaysBoundedWhileTheBandIsRewritten) {
    const float alone = std::max(PeakWhile([](MasterMixerBlock& b, int) { b.StoreBand(kBand, kA); }, false),
                                 PeakWhile([](MasterMixerBlock& b, int) { b.StoreBand(kBand, kB); }, false));
    const float switching =
        PeakWhile([](MasterMixerBlock& b, int i) { b.StoreBand(kBand, i % 2 == 0 ? kB : kA); }, true);
    // Switching designs between blocks may ring a little; a mixed design
    // runs away without end (no number at all within these blocks).
    EXPECT_LT(switching, 10.0f * alone) << "alone " << alone;
}

struct BadDesign {
    const char* name;
    EqBandDesign design;
};

TEST(EqualiserBlockTest, UnstableOrNonFiniteDesignKeepsTheLastGoodOne) {
    EqBandDesign nanB0 = kA;
    nanB0.left[2] = NAN;
    EqBandDesign infGain = kA;
    infGain.gainDb = INFINITY;
    EqBandDesign rightOnly = kA;
    rightOnly.right[1] = 1.0f;
    const BadDesign cases[] = {
        {"pole on the unit circle", Design(-1.5f, 1.0f, 1.0f, 3.0f)},
        {"a1 beyond 1 + a2", Design(-1.95f, 0.9f, 1.0f, 3.0f)},
        {"negative a2 beyond -1", Design(0.0f, -1.2f, 1.0f, 3.0f)},
        {"nan coefficient", nanB0},
        {"nan a1", Design(NAN, 0.5f, 1.0f, 3.0f)},
        {"infinite gain", infGain},
        {"right channel unstable", rightOnly},
    };
    const std::vector<float> first = Noise(512, 1), second = Noise(512, 2);
    MasterMixerBlock good;
    SwitchOn(good);
    good.StoreBand(kBand, kA);
    MasterChain reference;
    Equalise(reference, good, first);
    const std::vector<float> expected = Equalise(reference, good, second);
    for (const BadDesign& c : cases) {
        EXPECT_FALSE(c.design.Stable()) << c.name;
        MasterMixerBlock block;
        SwitchOn(block);
        block.StoreBand(kBand, kA);
        MasterChain chain;
        Equalise(chain, block, first);
        block.StoreBand(kBand, c.design);
        EXPECT_TRUE(Equalise(chain, block, second) == expected) << c.name;
    }
}

TEST(EqualiserBlockTest, SampleThatIsNoNumberDoesNotStayInTheBand) {
    MasterMixerBlock block;
    SwitchOn(block);
    block.StoreBand(kBand, kA);
    MasterChain chain;
    std::vector<float> in = Noise(256, 3);
    in[10] = NAN;
    Equalise(chain, block, in);
    for (float x : Equalise(chain, block, Noise(256, 4))) ASSERT_TRUE(std::isfinite(x));
}

}  // namespace
}  // namespace kv::audio::test
