// Tracks: which clip is current, when clips are activated and stopped, the
// time a clip sees, and the default scene of the background track.
#include "modules/animator/Track.h"

#include <gtest/gtest.h>

#include "modules/animator/tests/FakeClip.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

using test::FakeClip;
using test::RecordingGl;

// Draws whole frames of an object track with two counting clips, then checks the background track
// and previews on their own. The track picks the entry that covers the song time, stops the clip
// it leaves and activates the one it enters, and the clips' counters show which calls reached
// them. Locate alone stops nothing; a clip left behind by it is stopped in the next Frame. Tests
// therefore insert entries first, then seek, draw and read the counters.
struct TrackFixture : ::testing::Test {
    // Declared before the track that is built from it, so it is also destroyed after it.
    ModuleLock lock;
    CAnimObjectTrack track{lock};
    RecordingGl gl;
    FakeClip a{"A"}, b{"B"};

    RenderContext At(double time) {
        RenderContext rc;
        rc.time = time;
        rc.gl = &gl;
        return rc;
    }
    // Both passes share one context, as in a real frame: the first raises a clip's drawn count,
    // the second its blended count.
    void Frame(double time) {
        RenderContext rc = At(time);
        track.DrawFirstPass(rc);
        track.DrawSecondPass(rc);
    }
};

TEST_F(TrackFixture, TheNextClipTakesOverAtItsStart) {
    track.InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    track.InsertArrangeObj(&b, 4.0, 4.0, 0.0);
    // An entry includes its start but not its end: 3.999 still belongs to A, while 4.0 is already
    // B's.
    Frame(3.999);
    EXPECT_EQ(a.drawn, 1);
    EXPECT_EQ(a.activated, 1);
    Frame(4.0);
    EXPECT_EQ(a.deactivated, 1);
    EXPECT_EQ(b.activated, 1);
    EXPECT_EQ(b.drawn, 1);
    Frame(5.0);
    EXPECT_EQ(b.activated, 1);  // once
    EXPECT_EQ(b.drawn, 2);
    EXPECT_EQ(b.blended, 2);
    Frame(10.0);  // after the last entry: nothing
    EXPECT_EQ(b.drawn, 2);
}

TEST_F(TrackFixture, AClipSeesSongTimePlusItsOffset) {
    track.InsertArrangeObj(&a, 8.0, 4.0, 2.0);
    Frame(9.0);
    // The offset is added to the song time, not to the time within the entry: 9 + 2 = 11, although
    // the entry starts at 8.
    EXPECT_DOUBLE_EQ(a.lastTime, 11.0);
    EXPECT_DOUBLE_EQ(a.lastBlendedTime, 11.0);
}

TEST_F(TrackFixture, AMutedTrackNeitherActivatesNorDraws) {
    track.InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    track.SetParam(KvId::Mute, UniInt(1));
    Frame(1.0);
    EXPECT_EQ(a.activated + a.drawn + a.blended, 0);
    // The mute is lifted here, so the clip's own switch is what keeps the second frame empty.
    a.SetSwitchedOff(1);
    track.SetParam(KvId::Mute, UniInt(0));
    Frame(1.0);
    EXPECT_EQ(a.activated + a.drawn + a.blended, 0);
}

TEST_F(TrackFixture, TheTrackWordsReachTheClip) {
    track.InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    track.SetParam(KvId::TrackBufferLen, UniInt(512));
    int word = 0;
    track.SetParam(KvId::TrackBufferAdress, UniPointer(&word));
    // Starts zeroed, so a match below shows that GetParam wrote the pointer.
    UNIPARAM out{};
    track.GetParam(KvId::TrackBufferAdress, out);
    EXPECT_EQ(out.pVal, &word);  // the whole pointer
    EXPECT_EQ(track.GetParamType(4), PT_POINTER);
    Frame(1.0);
    EXPECT_EQ(a.lastBufferLen, 512);
}

TEST_F(TrackFixture, SeekingInsideTheEntryKeepsTheClipActivated) {
    track.InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    track.InsertArrangeObj(&b, 4.0, 4.0, 0.0);
    Frame(3.0);
    track.Locate(1.0);  // back, same entry
    Frame(1.0);
    EXPECT_EQ(a.activated, 1);
    EXPECT_EQ(a.deactivated, 0);
}

TEST_F(TrackFixture, AClipLeftByASeekIsStoppedBeforeTheNextStarts) {
    track.InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    track.InsertArrangeObj(&b, 4.0, 4.0, 0.0);
    Frame(3.0);
    track.Locate(6.0);            // as the engine's clock does
    EXPECT_EQ(a.deactivated, 0);  // not on the clock thread
    Frame(6.0);
    EXPECT_EQ(a.deactivated, 1);
    EXPECT_EQ(b.activated, 1);
    track.Locate(2.0);
    Frame(2.0);
    EXPECT_EQ(b.deactivated, 1);
    // Coming back to an entry after another clip has run activates its clip again.
    EXPECT_EQ(a.activated, 2);
}

TEST_F(TrackFixture, StoppingTellsTheActiveClipOnceAndResumingKeepsIt) {
    track.InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    Frame(1.0);
    track.StopActive();
    EXPECT_EQ(a.deactivated, 1);
    // Still inside A's entry: the track keeps A as its current clip after the stop, so this frame
    // does not activate it a second time.
    Frame(1.5);
    EXPECT_EQ(a.activated, 1);
}

TEST_F(TrackFixture, EntriesAreOrderedAndEqualPositionsGoFirst) {
    FakeClip c{"C"};
    track.InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    track.InsertArrangeObj(&b, 8.0, 4.0, 0.0);
    // C shares position 8 with B but is inserted later, so it goes in front and the order is A, C,
    // B.
    void* ce = track.InsertArrangeObj(&c, 8.0, 2.0, 0.0);
    EXPECT_EQ(track.GetChild(1), ce);
    // An index out of range, below or above, gives the last entry.
    EXPECT_EQ(track.GetChildObj(track.GetChild(-1)), &b);
    EXPECT_EQ(track.GetChildObj(track.GetChild(7)), &b);
    EXPECT_EQ(track.GetChildCnt(), 3);
    // B ends last, at 8 + 4 = 12; C ends at 10.
    EXPECT_DOUBLE_EQ(track.GetTotalLength(), 12.0);
    // The handle stays valid through the move, though the entry changes its place in the order.
    track.MoveArrangeObj(ce, 20.0, 1.0, 0.0);
    EXPECT_EQ(track.GetChild(2), ce);
    EXPECT_DOUBLE_EQ(track.GetTotalLength(), 21.0);
    track.RemoveArrangeObj(ce);
    EXPECT_EQ(track.GetChildCnt(), 2);
    track.RemoveAllChildren();
    // With no entries left there is no last one to fall back on, so the result is null.
    EXPECT_EQ(track.GetChild(0), nullptr);
    EXPECT_DOUBLE_EQ(track.GetTotalLength(), 0.0);
}

TEST_F(TrackFixture, RemovingTheActiveEntryForgetsItsClip) {
    void* ae = track.InsertArrangeObj(&a, 0.0, 4.0, 0.0);
    Frame(1.0);
    track.RemoveArrangeObj(ae);
    track.StopActive();
    // Removing the entry does not stop its clip, and StopActive then finds no active clip to tell.
    EXPECT_EQ(a.deactivated, 0);
    Frame(1.0);
    EXPECT_EQ(a.drawn, 1);
}

TEST(Tracks, EachKindTakesItsOwnClips) {
    ModuleLock lock;
    CAnimObjectTrack objects(lock);
    CAnimBackgroundTrack background(lock);
    struct Case {
        const KVGUID* type;
        int object, back;
    };
    // No kind is taken by both tracks, and a track or a texture is taken by neither.
    const Case cases[] = {{&KvId::Skybox, 0, 1},        {&KvId::Skywall, 0, 1},     {&KvId::AniFluids, 0, 1},
                          {&KvId::_3DSClip, 1, 0},      {&KvId::VezezeVazev, 1, 0}, {&KvId::VimbarTunnel, 1, 0},
                          {&KvId::VimbarLSystem, 1, 0}, {&KvId::ObjectTrack, 0, 0}, {&KvId::Texture, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(objects.IsDropable(*c.type), c.object);
        EXPECT_EQ(background.IsDropable(*c.type), c.back);
    }
}

TEST(Tracks, WithoutAClipTheBackgroundShowsTheDefaultScene) {
    ModuleLock lock;
    CAnimBackgroundTrack background(lock);
    RecordingGl gl;
    RenderContext rc;
    rc.gl = &gl;
    rc.aspect = 1.5;
    rc.ambient = {0.2f, 0.2f, 0.2f, 0.2f};
    rc.diffuse = {0.7f, 0.7f, 0.7f, 0.7f};
    background.DrawFirstPass(rc);
    EXPECT_EQ(rc.camera, &background.Setup().camera);
    // The aspect comes from the context; the 90 degree field of view belongs to the default scene.
    EXPECT_TRUE(gl.Has("Perspective 90 1.5 1 1000"));
    EXPECT_TRUE(gl.Has("Translate 0 0 -100"));
    EXPECT_TRUE(gl.Has("Clear 4000"));
    EXPECT_TRUE(gl.Has("Lightfv 4000 1203 0 1000 1000 1"));
    EXPECT_TRUE(gl.Has("Lightfv 4000 1200 0.2 0.2 0.2 0.2"));

    FakeClip sky("sky", KvId::Skybox);
    background.InsertArrangeObj(&sky, 0.0, 4.0, 0.0);
    // A fresh context, so the default scene's camera is not carried over into this frame.
    RenderContext rc2;
    rc2.gl = &gl;
    background.DrawFirstPass(rc2);
    // With a clip the track hands out a separate camera, whose field of view is 45 degrees instead
    // of 90.
    EXPECT_EQ(sky.lastCamera, &background.ClipCamera());
    EXPECT_DOUBLE_EQ(background.ClipCamera().fieldOfView, 45.0);
}

TEST(Tracks, APreviewDrawsOnlyWhatTheTrackTakes) {
    ModuleLock lock;
    CAnimObjectTrack objects(lock);
    RecordingGl gl;
    RenderContext rc;
    rc.gl = &gl;
    FakeClip sky("sky", KvId::Skybox), ship("ship");
    objects.PreviewFirstPass(&sky, rc);
    objects.PreviewFirstPass(&ship, rc);
    objects.PreviewSecondPass(&ship, rc);
    EXPECT_EQ(sky.drawn, 0);
    EXPECT_EQ(ship.drawn, 1);
    EXPECT_EQ(ship.blended, 1);
    // A preview draws the clip directly, without an entry on the track, so it is never activated.
    EXPECT_EQ(ship.activated, 0);
}

}  // namespace
}  // namespace kv::animator
