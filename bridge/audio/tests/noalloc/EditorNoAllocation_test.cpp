// The sample editor's blocks, once warmed up, never touch the heap: every
// effect on, harmonies, the vocoder with its carrier, a loop wrap and the
// metronome.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bridge/audio/editor/EditorEngine.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/AllocationCounter.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

TEST(EditorNoAllocation, AWarmEditorRendersWithoutTouchingTheHeap) {
    using kv::editor::EditorEffectChain;
    kv::test::TempFolder dir("editor-noalloc");
    kv::sound::NullSoundDevice device;
    kv::editor::EditorEngine editor(&device);
    std::vector<std::int16_t> pad(44100);
    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
    kv::test::WriteWav(dir.File("carrier.wav"), pad, 1);
    kv::test::WriteWav(dir.File("click.wav"), std::vector<std::int16_t>(18900, 300), 1);
    constexpr int kFrames = 30000;
    // The buffer is interleaved stereo, so 30000 frames are filled as 60000 values.
    std::int16_t* b = editor.AllocateEditSample(kFrames);
    for (int i = 0; i < 2 * kFrames; ++i) b[i] = static_cast<std::int16_t>(6000 * std::sin(i * 0.013));
    editor.SetSampleRate(44100);
    // Walks the enumeration by number, so an effect added below kEffects is switched on here
    // without a change to the test.
    for (int e = 0; e < EditorEffectChain::kEffects; ++e)
        editor.Chain().Use(static_cast<EditorEffectChain::Effect>(e), true);
    editor.Chain().Eq().SetFader(3, 0.9);
    editor.Chain().EchoEffect().SetTime(0.3);
    editor.AddHarmonizerVoice(7);
    editor.AddHarmonizerVoice(-12);
    editor.UseHarmonizer(true);
    editor.SetMetronomeSample(dir.File("click.wav"));
    editor.UseMetronome(true);
    editor.SetNewRate(180);
    editor.Loop(true);
    ASSERT_TRUE(editor.Play(1));
    editor.Stop();  // the blocks below are rendered on this thread

    constexpr int kBlock = 2048;
    std::vector<std::int16_t> out(2 * kBlock);
    // Four blocks outside the count, so that whatever is set up on first use is in place before
    // measuring starts.
    for (int i = 0; i < 4; ++i) editor.BlockSource().Render(out.data(), kBlock);
    int total = 0;
    // 60 blocks of 2048 are 122880 output frames, far more than the 30000 in the sample, and
    // looping keeps it playing past its end.
    for (int block = 0; block < 60; ++block) {
        // Halfway through, the carrier is loaded and the vocoder switched on. That may allocate,
        // so it and two warming blocks stay outside the count; 30 blocks are measured without the
        // vocoder and 30 with it.
        if (block == 30) {
            editor.VocoderSetSound(dir.File("carrier.wav"));
            editor.VocoderUse(true);
            for (int i = 0; i < 2; ++i) editor.BlockSource().Render(out.data(), kBlock);
        }
        // The count starts from zero for each block and covers the render alone. It is switched
        // off before being read and added up, and the check waits until after the loop, so the
        // test's own work is not counted.
        kv::test::ResetAllocationCount();
        kv::test::CountAllocations(true);
        editor.BlockSource().Render(out.data(), kBlock);
        kv::test::CountAllocations(false);
        total += kv::test::CountedAllocations();
    }
    EXPECT_EQ(total, 0);
}
