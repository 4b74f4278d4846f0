// Counts heap allocations made on this thread while a flag is up, and checks
// that rendering a busy chord chain makes none: stroke starts, voice stealing,
// loop wraps, and catching up with changes made between blocks.

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "bridge/audio/RenderPlayer.h"
#include "bridge/audio/tests/LocalTestObjects.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/AllocationCounter.h"

using localtest::Sound;
using localtest::Stroke;

TEST(RenderNoAllocation, TheCounterSeesAllocations) {
    kv::test::ResetAllocationCount();
    kv::test::CountAllocations(true);
    // Called directly: clang leaves out a new-expression whose result goes unused.
    ::operator delete(::operator new(1));
    kv::test::CountAllocations(false);
    EXPECT_EQ(kv::test::CountedAllocations(), 1);
}

TEST(RenderNoAllocation, BusyChordChainRendersWithoutTouchingTheHeap) {
    constexpr int kBlock = 2048;
    kv::sound::NullSoundDevice device;
    RenderPlayer player(&device, kBlock);
    CLocalChordTrack track;
    Sound sound(std::vector<std::int16_t>(400000, 1000), 44100, 2);
    Sound other(std::vector<std::int16_t>(400000, 500), 22050, 1);
    std::vector<std::unique_ptr<Stroke>> strokes;
    track.InsertArrangeObj(&track.Clip(), 0.0, 400.0, 0.0);
    track.Clip().SetPropertyObj(KvId::WaveSlot, &sound);
    // More strokes than voices, spread over the loop, several on one position.
    for (int i = 0; i < 200; ++i) {
        strokes.push_back(std::make_unique<Stroke>(0.5 + 0.01 * (i % 50), 0.1));
        track.Clip().InsertArrangeObj(strokes.back().get(), 0.05 * (i / 4), 1.0, 0.0);
    }
    track.Volume().SetVolume(0.8);
    for (auto e : {EffectNode::SoftAttack, EffectNode::Staccato, EffectNode::Vibrato}) track.Effects().Enable(e, true);
    track.Transport().Loop().SetLoop(0.0, 2.5);
    track.Transport().Loop().EnableLoop(true);
    track.AttachTo(player);
    player.SetTempo(7.0 / 3.0);
    track.Transport().Restart(0.0);

    std::vector<std::int16_t> out(2 * kBlock);
    int total = 0;
    for (int block = 0; block < 200; ++block) {
        if (block == 60) {
            strokes.push_back(std::make_unique<Stroke>(1.0, 0.5));
            track.Clip().InsertArrangeObj(strokes.back().get(), 1.0, 0.5, 0.0);
        }
        if (block == 120) track.Clip().SetPropertyObj(KvId::WaveSlot, &other);
        kv::test::ResetAllocationCount();
        kv::test::CountAllocations(true);
        player.Render(out.data(), kBlock);
        kv::test::CountAllocations(false);
        total += kv::test::CountedAllocations();
        ASSERT_EQ(kv::test::CountedAllocations(), 0) << "block " << block;
    }
    EXPECT_EQ(total, 0);
    EXPECT_GT(track.Sequencer().Voices().Count(), 0);
}
