/*
 * Exercises the arrangement containers: how entries are ordered, moved, measured and removed,
 * which sounds a clip's slot takes, what cloning leaves out, and how edits are counted on the
 * render lock. Inserting hands back an opaque entry pointer, and the later position, length, move
 * and remove calls take that pointer rather than an index or the child. The children are stack
 * objects owned by the tests. The last two tests need KV_THREAD_CHECKS and are skipped without it.
 */
#include "bridge/audio/LocalArrangeObj.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "bridge/audio/tests/LocalTestObjects.h"

using localtest::Sound;
using localtest::Stroke;

TEST(CLocalArrangeObj, EqualPositionsKeepInsertionOrder) {
    CLocalChordClip clip;
    Stroke a, b, c;
    clip.InsertArrangeObj(&a, 2.0, 0.25, 0.0);
    clip.InsertArrangeObj(&b, 1.0, 0.25, 0.0);
    clip.InsertArrangeObj(&c, 2.0, 0.25, 0.0);
    ASSERT_EQ(clip.GetChildCnt(), 3);
    // Positions 2.0, 1.0, 2.0 sort to b, a, c: b leads by position, and a stays before c because
    // it was inserted earlier.
    EXPECT_EQ(clip.GetChildObj(clip.GetChild(0)), &b);
    EXPECT_EQ(clip.GetChildObj(clip.GetChild(1)), &a);
    EXPECT_EQ(clip.GetChildObj(clip.GetChild(2)), &c);
    EXPECT_EQ(clip.GetChild(3), nullptr);
}

TEST(CLocalArrangeObj, TotalLengthIgnoresEntriesBeyond4000Beats) {
    CLocalChordClip clip;
    Stroke a, b, far;
    EXPECT_EQ(clip.GetTotalLength(), 0.0);
    clip.InsertArrangeObj(&a, 0.0, 1.0, 0.0);
    clip.InsertArrangeObj(&b, 3.0, 0.5, 0.0);
    // The length is the furthest end, 3.0 + 0.5 = 3.5. Counting the entry added next would make it
    // 5004.
    EXPECT_EQ(clip.GetTotalLength(), 3.5);
    clip.InsertArrangeObj(&far, 5000.0, 4.0, 0.0);
    EXPECT_EQ(clip.GetTotalLength(), 3.5);
    CLocalChordClip holders;
    // 4010 lies past the limit too, so a clip with no nearer entry measures 0.0, just like an
    // empty one.
    holders.InsertArrangeObj(&far, 4010.0, 4.0, 0.0);
    EXPECT_EQ(holders.GetTotalLength(), 0.0);
}

TEST(CLocalArrangeObj, MovingToTheSamePositionKeepsTheOrder) {
    CLocalChordClip clip;
    Stroke a, b;
    void* ea = clip.InsertArrangeObj(&a, 1.0, 0.25, 0.0);
    clip.InsertArrangeObj(&b, 1.0, 0.25, 0.0);
    // The position is unchanged, so ea keeps its place before b, while its length and offset are
    // still updated.
    EXPECT_EQ(clip.MoveArrangeObj(ea, 1.0, 2.0, 0.5), ea);
    EXPECT_EQ(clip.GetChild(0), ea);
    EXPECT_EQ(clip.GetLength(ea), 2.0);
    EXPECT_EQ(clip.GetOffset(ea), 0.5);
    // Moving beyond b at 1.0 re-sorts ea to index 1. The entry pointer stays usable across a move
    // within the same parent.
    clip.MoveArrangeObj(ea, 3.0, 2.0, 0.5);
    EXPECT_EQ(clip.GetChild(1), ea);
    EXPECT_EQ(clip.GetPosition(ea), 3.0);
}

TEST(CLocalArrangeObj, MoveToOtherParentAndRemove) {
    CLocalChordClip from, to;
    Stroke a;
    void* e = from.InsertArrangeObj(&a, 1.0, 0.5, 0.25);
    // The move returns the entry to use with the new parent, and the test reads through that
    // instead of e. Length and offset travel along; the position is replaced.
    void* moved = from.MoveArrangeObjToOther(e, &to, 2.0);
    EXPECT_EQ(from.GetChildCnt(), 0);
    ASSERT_EQ(to.GetChildCnt(), 1);
    EXPECT_EQ(to.GetPosition(moved), 2.0);
    EXPECT_EQ(to.GetLength(moved), 0.5);
    EXPECT_EQ(to.GetOffset(moved), 0.25);
    // An entry of another parent is not this parent's to remove.
    from.RemoveArrangeObj(moved);
    EXPECT_EQ(to.GetChildCnt(), 1);
    to.RemoveArrangeObj(moved);
    EXPECT_EQ(to.GetChildCnt(), 0);
    EXPECT_EQ(from.InsertArrangeObj(nullptr, 0.0, 1.0, 0.0), nullptr);
}

TEST(CLocalArrangeObj, SoundSlotAcceptsWavesAndPadsOnly) {
    CLocalChordClip clip;
    Sound wave({0}, 44100, 1, KvId::Wave), pad({0}, 44100, 1, KvId::Pad), texture({0}, 44100, 1, KvId::Texture);
    // Both the slot and the kind of property have to fit: a wave offered to the Texture slot is
    // refused, and so is a texture offered to the wave slot.
    struct Case {
        KVGUID slot;
        IPropertyObj* prop;
        int accepted;
    } cases[] = {{KvId::WaveSlot, &wave, 1},
                 {KvId::WaveSlot, &pad, 1},
                 {KvId::Texture, &wave, 0},
                 {KvId::WaveSlot, &texture, 0},
                 {KvId::WaveSlot, nullptr, 0}};
    for (const auto& c : cases) EXPECT_EQ(clip.AcceptsPropertyObj(c.slot, c.prop), c.accepted);
    EXPECT_EQ(clip.GetPropertySlotCnt(), 1);
    EXPECT_STREQ(clip.GetPropertySlotDescr(0), "Wave played by clip");
    KVGUID slot;
    clip.GetPropertySlotGUID(0, slot);
    EXPECT_EQ(slot, KvId::WaveSlot);
}

TEST(CLocalArrangeObj, SoundIsStoredForTheWaveSlotOnly) {
    CLocalChordClip clip;
    Sound wave({0}, 44100, 1);
    // A sound set under another slot's identifier is dropped, not stored in the one slot the clip
    // has.
    clip.SetPropertyObj(KvId::Texture, &wave);
    EXPECT_EQ(clip.GetPropertyObj(KvId::WaveSlot), nullptr);
    clip.SetPropertyObj(KvId::WaveSlot, &wave);
    EXPECT_EQ(clip.GetPropertyObj(KvId::WaveSlot), &wave);
    // Sound derives from both WaveFile and IPropertyObj, so the same object has a different
    // address through each base. The clip has to hand back the WaveFile side.
    EXPECT_EQ(clip.PlayedSound(), static_cast<WaveFile*>(&wave));
    // The index is not held to the slot count of 1: passing null at 7 still clears the sound.
    clip.SetPropertyObjByIndex(7, nullptr);
    EXPECT_EQ(clip.PlayedSound(), nullptr);
}

TEST(CLocalArrangeObj, ReleaseAnswers42AndTheObjectStays) {
    CLocalChordTrack track;
    // Release gives the same number twice and the track is used afterwards, so it neither counts
    // down nor destroys.
    EXPECT_EQ(track.Release(), 42);
    EXPECT_EQ(track.Release(), 42);
    KVGUID id;
    track.GetGUID(id);
    EXPECT_EQ(id, KvId::ChordTrack);
    track.GetModuleGUID(id);
    EXPECT_EQ(id, KvId::AudioEngine);
    EXPECT_EQ(track.IsDropable(KvId::HyperClip), 1);
    EXPECT_EQ(track.Clip().IsDropable(KvId::HyperStroke), 1);
    EXPECT_EQ(track.Clip().IsDropable(KvId::HyperClip), 0);
    // The track has no property slots.
    EXPECT_EQ(track.GetPropertySlotCnt(), 0);
    // What is thrown is a plain const char*, which a handler for std::exception would not catch.
    EXPECT_THROW(track.GetPropertyObjByIndex(0), const char*);
}

TEST(CLocalArrangeObj, ClonesCopyParametersAndSettingsButNoChildrenOrSound) {
    CLocalChordTrack track;
    Stroke s;
    Sound wave({0}, 44100, 1);
    track.Clip().InsertArrangeObj(&s, 0.0, 1.0, 0.0);
    track.Clip().SetPropertyObj(KvId::WaveSlot, &wave);
    track.Volume().SetVolume(0.5);
    track.Effects().Enable(EffectNode::Vibrato, true);
    track.Transport().Loop().SetLoop(1.0, 5.0);
    // Clone hands over a new object that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<IArrangeObj> clipCopy(track.Clip().Clone());
    EXPECT_EQ(clipCopy->GetChildCnt(), 0);
    EXPECT_EQ(clipCopy->GetPropertyObj(KvId::WaveSlot), nullptr);
    std::unique_ptr<CLocalChordTrack> copy(static_cast<CLocalChordTrack*>(track.Clone()));
    EXPECT_EQ(copy->Volume().Gain(), 0.5f);
    EXPECT_TRUE(copy->Effects().IsEnabled(EffectNode::Vibrato));
    EXPECT_EQ(copy->Transport().Loop().LoopEnd(), 5.0);
    EXPECT_EQ(copy->Clip().GetChildCnt(), 0);
    // Pitch 2.0 differs from the constructor's default of 1.0, so reading 2.0 from the clone
    // proves a copy and not a fresh stroke.
    Stroke strokeCopySource(2.0, 0.5);
    std::unique_ptr<IArrangeObj> strokeCopy(strokeCopySource.Clone());
    UNIPARAM v{};
    strokeCopy->GetParamByIndex(0, v);
    EXPECT_EQ(v.dVal, 2.0);
}

TEST(CLocalArrangeObj, ChangesAreCountedOnTheTracksLock) {
    CLocalChordTrack track;
    Stroke s;
    Sound wave({0}, 44100, 1);
    // Starting counts are taken first, so the checks do not depend on what building the track
    // counted.
    const auto changes = track.RenderLock().Changes();
    const auto cuts = track.RenderLock().Cuts();
    track.Clip().InsertArrangeObj(&s, 0.0, 1.0, 0.0);
    EXPECT_EQ(track.RenderLock().Changes(), changes + 1);
    EXPECT_EQ(track.RenderLock().Cuts(), cuts);
    track.Clip().SetPropertyObj(KvId::WaveSlot, &wave);
    // Giving the clip another sound counts as a cut, while inserting a stroke above was a change
    // without one.
    EXPECT_EQ(track.RenderLock().Cuts(), cuts + 1);
    track.InsertArrangeObj(&track.Clip(), 0.0, 400.0, 0.0);
    EXPECT_EQ(track.RenderLock().Cuts(), cuts + 2);
}

// A change counted without the render lock could race the feeder reading the
// counts: the Debug build stops there.
TEST(EventLockRules, ChangeWithoutTheLockStopsTheDebugBuild) {
#if defined(KV_THREAD_CHECKS)
    // The threadsafe style runs the death test in a freshly started process, which matters in a
    // program that has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EventLock lock;
    // The failing call dies in a child process, so it leaves this lock's counts at 0; the locked
    // call below then brings both to 1.
    EXPECT_DEATH(lock.NoteChange(false), "not held");
    {
        std::lock_guard guard(lock);
        lock.NoteChange(true);
        EXPECT_TRUE(lock.HeldByThisThread());
    }
    EXPECT_FALSE(lock.HeldByThisThread());
    EXPECT_EQ(lock.Changes(), 1u);
    EXPECT_EQ(lock.Cuts(), 1u);
    // Held by another thread is not held by this one.
    std::thread other([&] {
        std::lock_guard guard(lock);
        EXPECT_TRUE(lock.HeldByThisThread());
    });
    other.join();
    // A track's structural changes take the lock themselves.
    CLocalChordTrack track;
    Stroke s;
    track.Clip().InsertArrangeObj(&s, 0.0, 1.0, 0.0);
    // The insertion and this Edit count one change each, which makes the 2 expected below.
    track.Edit([] {}, false);
    EXPECT_EQ(track.RenderLock().Changes(), 2u);
#else
    GTEST_SKIP() << "thread checks are compiled in Debug builds only";
#endif
}

// The render-side view of the children is read with the render lock held: a
// change made meanwhile may move or free the entries. Without a lock (objects
// no player renders) the view is free to read.
TEST(LocalArrangeObjRules, RenderViewWithoutTheLockStopsTheDebugBuild) {
#if defined(KV_THREAD_CHECKS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CLocalChordTrack track;
    Stroke s;
    track.InsertArrangeObj(&track.Clip(), 0.0, 4.0, 0.0);
    track.Clip().InsertArrangeObj(&s, 1.0, 1.0, 0.0);
    // The reads are wrapped in functions so that each can run, and stop, in a death test of its
    // own while the track here stays usable.
    const struct {
        const char* name;
        std::function<void()> read;
    } cases[] = {
        {"track count", [&] { (void)track.EntryCount(); }},
        {"track entry", [&] { (void)track.EntryAt(0); }},
        {"clip count", [&] { (void)track.Clip().EntryCount(); }},
        {"clip entry", [&] { (void)track.Clip().EntryAt(0); }},
    };
    for (const auto& c : cases) EXPECT_DEATH(c.read(), "children read without the render lock") << c.name;
    {
        std::lock_guard guard(track.RenderLock());
        EXPECT_EQ(track.EntryCount(), 1);
        EXPECT_EQ(track.Clip().EntryAt(0).position, 1.0);
    }
    CLocalChordClip unlocked;
    Stroke t;
    unlocked.InsertArrangeObj(&t, 2.0, 1.0, 0.0);
    EXPECT_EQ(unlocked.EntryCount(), 1);
#else
    GTEST_SKIP() << "thread checks are compiled in Debug builds only";
#endif
}
