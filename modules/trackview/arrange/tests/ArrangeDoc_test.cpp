// The arranger serving a real document: songs built, edited, undone, redone
// and saved through the document and its undo proxy.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/DocProxy.h"
#include "docmodel/MixLoader.h"
#include "docmodel/ModuleFactory.h"
#include "modules/trackview/arrange/tests/ArrangeTestModule.h"
#include "modules/trackview/tests/GoldenPicture.h"
#include "platform/window/OffscreenGlContext.h"

namespace kv::trackview {
namespace {

// The proxy is built from doc, so doc has to be declared before it. The raw arranger pointer
// belongs to the factory, which is why the destructor hands it back there and does not delete it.
struct ArrangedDoc {
    CModuleFactory& factory = CModuleFactory::GetTheInstance();
    IModule* arranger = nullptr;
    CDoc doc;
    CDocProxy proxy{doc};

    ArrangedDoc() {
        factory.Load(KV_ARRANGE_TEST_MODULE);
        arranger = factory.CreateModule(kArrangeTestModuleId);
        doc.AddDisplayModule(arranger);
    }
    ~ArrangedDoc() {
        // Teardown runs the constructor backwards: the contents go while the module that made them
        // is still attached, then the module is detached, and it is destroyed last. The member doc
        // dies only after this body, so it must not hold the module any longer by then.
        doc.EmptyAll();
        doc.RemoveDisplayModule(arranger);
        factory.DestroyModule(arranger);
    }
    std::string View() {
        UNIPARAM v = UniText(nullptr);
        arranger->GetParam(kArrangeTestViewParam, v);
        // The text belongs to the module, which overwrites it at the next query, so it is copied
        // out here. A module that does not answer leaves the null from the line above, which
        // becomes an empty string.
        return v.szVal ? v.szVal : "";
    }
    int Live() {
        // Starts at -1, so an unanswered query cannot pass for a count of zero.
        UNIPARAM v = UniInt(-1);
        arranger->GetParam(kArrangeTestLiveParam, v);
        return v.iVal;
    }
    std::vector<unsigned char> Bytes() { return doc.SaveToBytes(); }
};

// Two audio tracks and a drum track with clips, made directly (not recorded).
struct Song : ArrangedDoc {
    // These initialisers run after the base constructor, so the module is already attached to the
    // document when the first object is asked for. The six objects made here are the six that the
    // live count starts from.
    void* audio = doc.CreateArrangeObj(KvId::AudioTrack);
    void* audio2 = doc.CreateArrangeObj(KvId::AudioTrack);
    void* drum = doc.CreateArrangeObj(KvId::DrumTrack);
    void* clipA = doc.CreateArrangeObj(KvId::AudioClip);
    void* clipB = doc.CreateArrangeObj(KvId::AudioClip);
    void* beat = doc.CreateArrangeObj(KvId::DrumClip);
    void* posA = nullptr;
    void* posB = nullptr;
    void* posBeat = nullptr;
    void* topAudio = nullptr;

    Song() {
        doc.SetObjParam(clipA, KvId::ClipText, UniText("A"));
        doc.SetObjParam(clipB, KvId::ClipText, UniText("B"));
        doc.SetObjParam(clipB, KvId::ClipColourByIndex, UniInt(2));
        doc.SetObjParam(clipA, KvId::ClipStartSize, UniDouble(8.0));
        // Clips are placed while their tracks are still outside the song; the tracks follow below
        // with index -1, which appends them. Only the first track's handle is kept, since the
        // tests move and remove no other track by handle.
        posA = doc.InsertArrangeObj(clipA, audio, 0.0, 4.0, 0.0);
        posB = doc.InsertArrangeObj(clipB, audio, 8.0, 2.0, 1.0);
        posBeat = doc.InsertArrangeObj(beat, drum, 4.0, 4.0, 0.0);
        topAudio = doc.InsertArrangeObj(audio, -1);
        doc.InsertArrangeObj(audio2, -1);
        doc.InsertArrangeObj(drum, -1);
    }
};

TEST(ArrangeDoc, TheViewShowsTheSong) {
    Song s;
    // Rows lie one track height apart, so the third starts at 2 x 2.46667 = 4.93333. The drum clip
    // has no text, which leaves two spaces before its colour number.
    EXPECT_EQ(s.View(),
              "A  00 y0: [0..4 len 4 off 0 A #0] [8..10 len 2 off 1 B #2]\n"
              "A  01 y2.46667:\n"
              "D  02 y4.93333: [4..8 len 4 off 0  #0]\n");
    // The end of the last clip: B starts at 8 and is 2 long, while the drum clip already ends at
    // 8.
    EXPECT_EQ(s.doc.GetLength(), 10.0);
    EXPECT_EQ(s.doc.GetLength(s.audio, s.posB), 2.0);
    EXPECT_EQ(s.doc.GetOffset(s.audio, s.posB), 1.0);
    UNIPARAM v = UniInt(0);
    s.doc.GetObjParam(s.clipB, KvId::ClipColourByIndex, v);
    EXPECT_EQ(v.iVal, 2);
}

using Edit = std::function<void(Song&, ILoaderTarget&)>;

TEST(ArrangeDoc, EveryEditIsUndoneAndRedoneInViewAndFile) {
    struct Case {
        const char* what;
        // The edit works on the target it is given, which is the undo proxy; the Song only
        // supplies the handles.
        Edit edit;
    } cases[] = {
        {"insert a clip",
         [](Song& s, ILoaderTarget& d) {
             void* c = d.CreateArrangeObj(KvId::AudioClip);
             d.InsertArrangeObj(c, s.audio2, 2.0, 3.0, 0.0);
         }},
        {"move a clip", [](Song& s, ILoaderTarget& d) { d.MoveArrangeObj(s.audio, s.posB, 16.0, 2.0, 1.0); }},
        {"move a clip before another",
         [](Song& s, ILoaderTarget& d) { d.MoveArrangeObj(s.audio, s.posB, -2.0, 2.0, 1.0); }},
        {"resize a clip", [](Song& s, ILoaderTarget& d) { d.MoveArrangeObj(s.audio, s.posA, 0.0, 6.5, 0.5); }},
        {"move across tracks",
         [](Song& s, ILoaderTarget& d) { d.MoveArrangeObjToOther(s.audio, s.posA, s.audio2, 4.0, 4.0, 0.0); }},
        {"remove a clip", [](Song& s, ILoaderTarget& d) { d.RemoveArrangeObj(s.audio, s.posB); }},
        {"empty a track", [](Song& s, ILoaderTarget& d) { d.EmptyArrangeObj(s.audio); }},
        {"rename a clip", [](Song& s, ILoaderTarget& d) { d.SetObjParam(s.clipA, KvId::ClipText, UniText("new")); }},
        {"recolour a clip",
         [](Song& s, ILoaderTarget& d) { d.SetObjParam(s.clipA, KvId::ClipColourByIndex, UniInt(3)); }},
        {"insert a track", [](Song&, ILoaderTarget& d) { d.InsertArrangeObj(d.CreateArrangeObj(KvId::BassTrack), 0); }},
        {"move a track", [](Song& s, ILoaderTarget& d) { d.MoveArrangeObj(s.topAudio, 2); }},
        {"remove a track", [](Song& s, ILoaderTarget& d) { d.RemoveArrangeObj(s.topAudio); }},
        {"remove and destroy a track",
         [](Song& s, ILoaderTarget& d) {
             // These three calls share the one BeginUndo made before the edit, so a single Undo
             // has to bring back the object, its clips and its row together.
             d.RemoveArrangeObj(s.topAudio);
             d.EmptyArrangeObj(s.audio);
             d.DestroyArrangeObj(s.audio);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Song s;
        // Bytes and view are compared separately: the bytes show what the document keeps, the view
        // what the module holds, and one could be restored without the other.
        const auto before = s.Bytes();
        const std::string viewBefore = s.View();
        s.proxy.BeginUndo();
        c.edit(s, s.proxy);
        const auto after = s.Bytes();
        const std::string viewAfter = s.View();
        // An edit that changed nothing would pass all the undo checks below, so it has to show in
        // both the file and the view first.
        EXPECT_NE(after, before);
        EXPECT_NE(viewAfter, viewBefore);
        // The second round undoes an edit that was itself redone, so the redo must leave a step
        // that can be undone again.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(s.proxy.CanUndo(), 1);
            s.proxy.Undo();
            EXPECT_EQ(s.Bytes(), before) << "undone, round " << round;
            EXPECT_EQ(s.View(), viewBefore) << "undone, round " << round;
            ASSERT_EQ(s.proxy.CanRedo(), 1);
            s.proxy.Redo();
            EXPECT_EQ(s.Bytes(), after) << "redone, round " << round;
            EXPECT_EQ(s.View(), viewAfter) << "redone, round " << round;
        }
    }
}

// An undone resize shows and saves the old length; a length below the
// drawn minimum stays the song's length.
TEST(ArrangeDoc, UndoneResizeShowsAndSavesTheOldLength) {
    Song s;
    const auto before = s.Bytes();
    s.proxy.BeginUndo();
    s.proxy.MoveArrangeObj(s.audio, s.posB, 8.0, 0.25, 1.0);
    // The position is looked up by child index and not taken from posB, so the check does not
    // depend on the handle surviving the move.
    EXPECT_EQ(s.doc.GetLength(s.audio, s.doc.GetChildPos(s.audio, 1)), 0.25);
    // The drawn span is 8.75 - 8 = 0.75 long, the minimum, while len still gives the 0.25 the
    // document was told.
    EXPECT_NE(s.View().find("[8..8.75 len 0.25 off 1 B #2]"), std::string::npos) << s.View();
    s.proxy.Undo();
    EXPECT_EQ(s.doc.GetLength(s.audio, s.doc.GetChildPos(s.audio, 1)), 2.0);
    EXPECT_NE(s.View().find("[8..10 len 2 off 1 B #2]"), std::string::npos) << s.View();
    EXPECT_EQ(s.Bytes(), before);
}

TEST(ArrangeDoc, SavedSongLoadsIntoTheSameView) {
    std::vector<unsigned char> bytes;
    std::string view;
    {
        // The first song and its module are destroyed at the end of this block, so the loaded view
        // can come only from the bytes.
        Song s;
        bytes = s.Bytes();
        view = s.View();
    }
    ArrangedDoc loaded;
    ASSERT_EQ(LoadMixBytes(loaded.doc, bytes.data(), bytes.size(), nullptr, &loaded.doc), 1);
    EXPECT_EQ(loaded.View(), view);
    // Saving the loaded song must give the same bytes again, which also covers saved values the
    // view text does not print.
    EXPECT_EQ(loaded.Bytes(), bytes);
}

// A song edited through the document draws as its golden picture; undoing
// the edits draws the picture of the song as it was.
TEST(ArrangeDoc, EditedAndUndoneSongsMatchTheirGoldens) {
    constexpr int kW = 128, kH = 32;
    // Declared before the song, so the context is destroyed after it and exists for the module's
    // whole life.
    kv::window::OffscreenGlContext gl(kW, kH);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    Song s;
    auto draw = [&] {
        glClearColor(0.05f, 0.05f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UNIPARAM v = UniInt(0);
        // The query itself does the drawing; nothing is written to v. The picture is then read
        // back from the context.
        s.arranger->GetParam(kArrangeTestDrawParam, v);
        return gl.ReadRgba();
    };
    const std::string data = KV_ARRANGE_TEST_DATA;
    const std::string before = s.View();
    EXPECT_TRUE(MatchesGoldenPixels(draw(), kW, kH, GoldenPixels::Rgba, data + "/doc-song.png", kGlGoldenTolerance));
    // Each edit gets its own BeginUndo, which makes three separate steps and is why the loops
    // below run three times.
    s.proxy.BeginUndo();
    s.proxy.MoveArrangeObjToOther(s.audio, s.posA, s.audio2, 12.0, 4.0, 0.0);
    s.proxy.BeginUndo();
    s.proxy.MoveArrangeObj(s.drum, s.posBeat, 20.0, 6.0, 0.0);
    s.proxy.BeginUndo();
    s.proxy.SetObjParam(s.clipB, KvId::ClipColourByIndex, UniInt(0));
    EXPECT_TRUE(
        MatchesGoldenPixels(draw(), kW, kH, GoldenPixels::Rgba, data + "/doc-song-edited.png", kGlGoldenTolerance));
    for (int i = 0; i < 3; ++i) s.proxy.Undo();
    EXPECT_EQ(s.View(), before);

    EXPECT_TRUE(MatchesGoldenPixels(draw(), kW, kH, GoldenPixels::Rgba, data + "/doc-song.png", kGlGoldenTolerance));
    for (int i = 0; i < 3; ++i) s.proxy.Redo();
    EXPECT_TRUE(
        MatchesGoldenPixels(draw(), kW, kH, GoldenPixels::Rgba, data + "/doc-song-edited.png", kGlGoldenTolerance));
}

TEST(ArrangeDoc, DestroyingObjectsFreesThemInTheModule) {
    Song s;
    EXPECT_EQ(s.Live(), 6);
    // Only the track leaves the count, 6 to 5: its two clips stay alive without a lane and have to
    // be destroyed on their own.
    s.doc.DestroyArrangeObj(s.audio);  // with its clips still placed
    EXPECT_EQ(s.Live(), 5);
    EXPECT_EQ(s.View().find("A  00 y0: [0..4"), std::string::npos);
    s.doc.DestroyArrangeObj(s.clipA);
    s.doc.DestroyArrangeObj(s.beat);
    // Left are the second audio track, the drum track and clip B. Clip B sits in no lane, so the
    // view below does not show it, and both remaining tracks have moved up one row.
    EXPECT_EQ(s.Live(), 3);
    EXPECT_EQ(s.View(), "A  00 y0:\nD  01 y2.46667:\n");
}

}  // namespace
}  // namespace kv::trackview
