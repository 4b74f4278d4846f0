// The song engine's send stages (chorus, echo and reverb): every room and
// every kind of repeat gives the samples it has always given, whatever the
// blocks it is fed in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "effects/floatsends/FloatSends.h"
#include "effects/tests/TestUtil.h"

namespace kv::floatsends {
namespace {

constexpr int kSendRate = 44100;
// Past the wrap of the longest ring (the reverb's predelay line).
constexpr int kSendFrames = 20000;
// Every stage recirculates, so a sample that differs anywhere shows in the
// frames kept after it.
constexpr int kKeepEvery = 32;

// Noise on the bus for the first 8000 frames, then the tails.
std::vector<float> NoiseThenSilence() {
    std::vector<float> v(static_cast<std::size_t>(2 * kSendFrames), 0.0f);
    std::uint32_t seed = 3;
    for (std::size_t i = 0; i < 2 * 8000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return v;
}

using Stage = std::function<void(float* mix, const float* bus, int n)>;

// The stage over the bus in blocks of uneven sizes, single frames among
// them; every kKeepEvery-th frame of the mix goes to `kept`.
void RunInBlocks(const Stage& stage, std::vector<float>& kept) {
    constexpr int kBlocks[] = {1, 3, 64, 511, 2, 1024, 77};
    const std::vector<float> bus = NoiseThenSilence();
    std::vector<float> mix(bus.size(), 0.0f);
    for (int done = 0, k = 0; done < kSendFrames; ++k) {
        const int n = std::min(kBlocks[k % 7], kSendFrames - done);
        stage(mix.data() + 2 * done, bus.data() + 2 * done, n);
        done += n;
    }
    for (std::size_t f = 0; f < static_cast<std::size_t>(kSendFrames); f += kKeepEvery) {
        kept.push_back(mix[2 * f]);
        kept.push_back(mix[2 * f + 1]);
    }
}

TEST(SendStages, EveryRoomAndRepeatGivesTheRecordedSamples) {
    std::vector<float> kept;
    for (int type = 0; type < 5; ++type) {
        SendReverb reverb(kSendRate);
        RunInBlocks([&](float* m, const float* b, int n) { reverb.Process(m, b, n, type, 0.5f, 0.05f, 0.8f); }, kept);
    }
    // A thirty-second note at 300 frames a beat (37 frames: shorter than
    // most blocks) and a quarter at 2000 frames a beat.
    const struct {
        float time;
        double framesPerBeat;
    } delays[] = {{0.05f, 300.0}, {0.5f, 2000.0}};
    for (int type = 0; type < 5; ++type)
        for (const auto& d : delays) {
            SendEcho echo(kSendRate);
            RunInBlocks([&](float* m, const float* b,
                            int n) { echo.Process(m, b, n, type, d.time, 0.7f, 0.8f, d.framesPerBeat); },
                        kept);
        }
    SendChorus chorus(kSendRate);
    RunInBlocks([&](float* m, const float* b, int n) { chorus.Process(m, b, n, 0.7f, 0.8f); }, kept);
    kv::test::CheckGolden("send_stages.f32", kept);
}

// A speed that is no number, or beyond all range, sweeps to nowhere: the
// taps still read inside the lines (the sanitizer build sees every read).
TEST(SendStages, ChorusSpeedOutOfAllRangeReadsInsideTheLines) {
    for (const float speed : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SendChorus chorus(kSendRate);
        std::vector<float> kept;
        RunInBlocks([&](float* m, const float* b, int n) { chorus.Process(m, b, n, speed, 0.8f); }, kept);
        EXPECT_EQ(kept.size(), static_cast<std::size_t>(2 * ((kSendFrames + kKeepEvery - 1) / kKeepEvery)));
    }
}

}  // namespace
}  // namespace kv::floatsends
