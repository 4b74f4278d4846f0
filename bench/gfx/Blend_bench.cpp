// Cross-fade of a 1024 x 768 picture, one frame per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/blender/TransitionBlender.h"

namespace {

// Three bytes a pixel and no padding between rows: 1024 * 3 = 3072 bytes.
constexpr int32_t kWidth = 1024, kHeight = 768, kPitch = kWidth * 3;

void BlendFrame(benchmark::State& state, int32_t mode) {
    std::vector<uint8_t> a(size_t(kPitch) * kHeight), b(a.size()), d(a.size());
    // Both patterns wrap at 256; at i = 40 they give 24 and 13. Their difference, 6i + 5, is odd,
    // so the two pictures differ in every byte.
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = uint8_t(i * 7);
        b[i] = uint8_t(i * 13 + 5);
    }
    kv::gfx::ClockSeededRandom random;
    kv::gfx::TransitionBlender blender(random);
    blender.SetDimensions(kWidth, kHeight);
    blender.SetSource0(a.data(), kPitch, 0, 0);
    blender.SetSource1(b.data(), kPitch, 0, 0);
    blender.SetDestination(d.data(), kPitch, 0, 0);
    blender.SetParam("Mode", mode);
    // Run once here, after the size and mode are set, so that its cost stays out of the per-frame
    // time; BM_BuildMask1024x768 times it alone.
    blender.begin();
    float position = 0.0f;
    for (auto _ : state) {
        blender.Blend(position);
        benchmark::DoNotOptimize(d.data());
        position += 0.01f;
        // Starting again at 0 keeps every position passed to Blend within 0 to 1, however many
        // iterations run.
        if (position > 1.0f) position = 0.0f;
    }
    // Counts the picture size three times, for the two sources and the destination: 7,077,888
    // bytes a frame.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()) * 3);
}

void BM_CrossFade1024x768(benchmark::State& state) { BlendFrame(state, 16); }
void BM_PatternFade1024x768(benchmark::State& state) { BlendFrame(state, 14); }

void BM_BuildMask1024x768(benchmark::State& state) {
    kv::gfx::ClockSeededRandom random;
    kv::gfx::TransitionBlender blender(random);
    blender.SetDimensions(kWidth, kHeight);
    blender.SetParam("Mode", int32_t(state.range(0)));
    for (auto _ : state) blender.begin();
}

}  // namespace

BENCHMARK(BM_CrossFade1024x768)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatternFade1024x768)->Unit(benchmark::kMicrosecond);
// 14 and 16 are the modes of the two fades above, so their setup can be read beside their cost per
// frame.
BENCHMARK(BM_BuildMask1024x768)->Arg(0)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond);
