// The render path never allocates: every operator new on the rendering
// thread is counted while a song with every effect on is rendered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "EngineFixture.h"
#include "modules/audio/Renderer.h"
#include "modules/audio/SnapshotBuilder.h"

namespace {
// Thread-local, so work on other threads cannot disturb the count made around the render loop.
thread_local bool tCounting = false;
thread_local int tAllocations = 0;
}  // namespace

// Replaces the global operator for the whole program, so allocations inside library templates are
// counted too. A size of 0 asks malloc for 1 byte, because malloc(0) may return null and that
// would be taken for exhausted memory.
void* operator new(std::size_t size) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which counts, so an array allocation adds one and not two.
void* operator new[](std::size_t size) { return operator new(size); }
// Counts for itself and hands a null back to the caller instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (tCounting) ++tAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The deletes below match the malloc used by the forms above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kv::audio::test {
namespace {

using NoAllocTest = EngineTest;

TEST_F(NoAllocTest, RenderingASongWithEveryEffectAllocatesNothing) {
    std::vector<std::int16_t> noise(30000);
    // A repeatable pattern from -10000 to 9999: i = 1 gives -2081, i = 3 gives 23757 % 20000 -
    // 10000 = -6243.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
    IPropertyObj* sound = Sound(MakeWav("n.wav", noise));
    for (int t = 0; t < 4; ++t) {
        IArrangeObj* track = AddTrack(t == 3 ? KvId::BassTrack : KvId::AudioTrack);
        Set(track, KvId::TrackReverb, 0.5);
        Set(track, KvId::TrackEcho, 0.5);
        Set(track, KvId::TrackChorus, 0.5);
        if (t < 3) {
            AddClip(track, KvId::AudioClip, t, 2.0, 0.25, sound);
        } else {
            IArrangeObj* clip = AddClip(track, KvId::BassClip, 0.0, 4.0, 0.0, sound);
            Set(AddStroke(clip, KvId::BassStroke, 0.5, 1.0), KvId::StrokeSlide, 1.0);
            Set(AddStroke(clip, KvId::BassStroke, 1.5, 1.0), KvId::StrokePitch, 1.5);
        }
    }
    for (const KVGUID& sw : {KvId::MasterReverbSwitch, KvId::MasterEchoSwitch, KvId::MasterChorusSwitch,
                             KvId::MasterCompressorUse, KvId::StereoWideUse})
        module_->SetParam(sw, UniInt(1));
    float* block = nullptr;
    module_->SetParam(KvId::MasterMixerControl, UniPointer(&block));
    for (int b = 0; b < 10; ++b) {
        // Strips are 19 floats apart after two leading ones; the last, b = 9, writes at 175, 184
        // and 191.
        block[2 + 19 * b + 2] = block[2 + 19 * b + 11] = 1.0f;
        block[2 + 19 * b + 18] = 1.0f;
    }
    const std::int32_t on = 1;
    // Copies the integer's bits into the float slot; an assignment would store 1.0f, whose bits
    // differ.
    std::memcpy(&block[196], &on, sizeof on);
    // Declared before the renderer, which is given its address, so it is destroyed after it.
    Snapshot snap;
    SnapshotBuilder builder(snap);
    builder.AddSong(module_->Model());
    builder.SetMaster(module_->Params());
    builder.SetMetronome(module_->Metronome(), false);
    builder.Finish();
    Renderer renderer;
    renderer.SetSong(&snap);
    renderer.SetPlaying(true);
    renderer.SetWriteMeters(true);
    renderer.SetMixerBlock(&module_->MixerBlock());
    renderer.SetLoop(true, 0.5, 3.5);
    renderer.SetTempo(2.0);
    renderer.StartPreview(&snap);
    // Two floats a frame for at most 3000 frames, allocated before counting starts.
    std::vector<float> out(2 * 3000);
    // The counter sees allocations on this thread.
    tCounting = true;
    // One known allocation proves that the counter works; without it a count of 0 below would show
    // nothing.
    auto probe = std::make_unique<int>(1);
    // Counting stops before the assertion, so that the test library's own allocations stay out.
    tCounting = false;
    ASSERT_EQ(tAllocations, 1);
    tAllocations = 0;
    tCounting = true;
    // Block sizes vary from call to call: 1, 38, 75 and so on up to 2998 at i = 81, then 35 at i =
    // 82.
    for (int i = 0; i < 200; ++i) renderer.Render(out.data(), 1 + (i * 37) % 3000);
    tCounting = false;
    EXPECT_EQ(tAllocations, 0);
}

}  // namespace
}  // namespace kv::audio::test
