// The feeder's render of the voices allocates nothing once the voices exist.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "legacy/engine/VoiceMixer.h"
#include "testing/AllocationCounter.h"

TEST(VoiceMixerAllocations, RenderingAllocatesNothing) {
    kv::legacy::VoiceMixer mixer(nullptr);
    // Stereo and mono voices, each with its own rate and pan, put varied work into the measured
    // renders.
    for (int v = 1; v < kv::legacy::VoiceMixer::kVoices; ++v) {
        ASSERT_TRUE(mixer.Create(v, v <= 3 ? 2 : 1, 151200));
        mixer.SetFrequency(v, 30000 + 1000 * v);
        mixer.SetPan(v, -5000 + 300 * v);
        ASSERT_TRUE(mixer.Play(v, true));
    }
    std::vector<std::int16_t> block(2 * 4096);
    mixer.Render(block);  // warm-up
    // Counting begins only after the first render and ends before the check, so neither buffers
    // set up on first use nor the test macros are counted.
    kv::test::ResetAllocationCount();
    kv::test::CountAllocations(true);
    for (int i = 0; i < 50; ++i) mixer.Render(block);
    kv::test::CountAllocations(false);
    EXPECT_EQ(kv::test::CountedAllocations(), 0);
}
