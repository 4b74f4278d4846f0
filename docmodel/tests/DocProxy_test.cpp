/*
 * Checks that edits made through a CDocProxy can be undone and redone exactly, mostly by comparing
 * the bytes the document saves. Undoable builds a small song straight on the document, so the undo
 * list starts out empty; a test then edits through the proxy and calls BeginUndo where a new step
 * is to start. Undo and redo can bring objects and placements back under new handles, so tests
 * look handles up again or catch them through the proxy's hooks. Hooked collects those hook calls
 * in the shared g_hooks, which its constructor clears.
 */
#include "docmodel/DocProxy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/KvException.h"
#include "docmodel/tests/TestDoc.h"
#include "testing/TempFolder.h"

namespace {
// A document with a song in it (made directly, not recorded) and a proxy.
struct Undoable : TestDoc {
    // doc belongs to the base class and so exists before the proxy and the handles below, which
    // are initialised in the order they stand here.
    CDocProxy proxy{doc};
    void* wave = doc.CreatePropertyObj(KvId::Wave, "w.wav");
    void* track = doc.CreateArrangeObj(KvId::AudioTrack);
    void* track2 = doc.CreateArrangeObj(KvId::AudioTrack);
    void* clipA = doc.CreateArrangeObj(KvId::AudioClip);
    void* clipB = doc.CreateArrangeObj(KvId::AudioClip);
    // Placement handles, as opposed to the object handles above: posA and posB are the places of
    // the clips on track, top is the place of track at the document's top level. They are null
    // until the constructor has inserted the objects.
    void* posA = nullptr;
    void* posB = nullptr;
    void* top = nullptr;

    // Clip A gets a text, a volume and a bound wave, so that undoing its deletion has both
    // parameters and a binding to bring back. Clip B has a different text and an empty wave slot,
    // which the binding case fills.
    Undoable() {
        doc.SetObjParam(clipA, KvId::ClipText, UniText("A"));
        doc.SetObjParam(clipB, KvId::ClipText, UniText("B"));
        doc.SetObjParam(clipA, KvId::ClipVolume, UniDouble(0.5));
        doc.SetPropertyObj(clipA, KvId::WaveSlot, wave);
        // The first number is the position and the second the length: clip A covers 0 to 4, clip B
        // 8 to 10.
        posA = doc.InsertArrangeObj(clipA, track, 0.0, 4.0, 0.0);
        posB = doc.InsertArrangeObj(clipB, track, 8.0, 2.0, 1.0);
        top = doc.InsertArrangeObj(track, -1);
        doc.InsertArrangeObj(track2, -1);
        doc.SetInfo("d", "a", "c", KvId::Vimba5ID, "n");
    }
    // Stands for the whole state of the document in comparisons. Handles that changed during an
    // undo must not show in it, or the round trips below could not give equal bytes.
    std::vector<unsigned char> Bytes() { return doc.SaveToBytes(); }
};

using Edit = std::function<void(Undoable&, ILoaderTarget&)>;
}  // namespace

TEST(DocProxy, EveryEditIsUndoneAndRedoneExactly) {
    // The text is added to the failure messages, since the cases share one loop and could not be
    // told apart otherwise.
    struct Case {
        const char* what;
        Edit edit;
    };
    const Case cases[] = {
        {"create a clip and place it",
         [](Undoable& u, ILoaderTarget& d) {
             void* c = d.CreateArrangeObj(KvId::AudioClip);
             d.SetObjParam(c, KvId::ClipText, UniText("new"));
             d.InsertArrangeObj(c, u.track, 12.0, 4.0, 0.0);
         }},
        {"delete a clip",
         [](Undoable& u, ILoaderTarget& d) {
             // Removal comes before destruction, so undo has to work backwards: rebuild the clip
             // with its parameters and wave first, then place it on the track again.
             d.RemoveArrangeObj(u.track, u.posA);
             d.DestroyArrangeObj(u.clipA);
         }},
        {"move a clip", [](Undoable& u, ILoaderTarget& d) { d.MoveArrangeObj(u.track, u.posB, 16.0, 3.0, 0.5); }},
        {"move a clip to another track",
         [](Undoable& u, ILoaderTarget& d) { d.MoveArrangeObjToOther(u.track, u.posA, u.track2, 4.0, 4.0, 0.0); }},
        {"copy a clip and place the copy",
         [](Undoable& u, ILoaderTarget& d) {
             void* c = d.CopyArrangeObj(u.clipA);
             d.InsertArrangeObj(c, u.track2, 0.0, 4.0, 0.0);
         }},
        {"empty a track", [](Undoable& u, ILoaderTarget& d) { d.EmptyArrangeObj(u.track); }},
        {"set an int parameter",
         [](Undoable& u, ILoaderTarget& d) { d.SetObjParam(u.clipB, KvId::ClipColour, UniInt(9)); }},
        {"set a double parameter",
         [](Undoable& u, ILoaderTarget& d) { d.SetObjParam(u.track, KvId::TrackVolume, UniDouble(0.3)); }},
        {"set a text parameter",
         [](Undoable& u, ILoaderTarget& d) { d.SetObjParam(u.clipA, KvId::ClipText, UniText("renamed")); }},
        {"set a property parameter",
         [](Undoable& u, ILoaderTarget& d) { d.SetObjParam(u.wave, KvId::ZRKByteLength, UniInt(5)); }},
        {"set arranger parameters",
         [](Undoable&, ILoaderTarget& d) {
             d.SetArrangerParam(KvId::MasterVolume, UniDouble(0.9));
             d.SetArrangerParam(KvId::LogFileName, UniText("other.log"));
         }},
        {"bind a property", [](Undoable& u, ILoaderTarget& d) { d.SetPropertyObj(u.clipB, KvId::WaveSlot, u.wave); }},
        {"unbind a property",
         [](Undoable& u, ILoaderTarget& d) { d.SetPropertyObj(u.clipA, KvId::WaveSlot, nullptr); }},
        {"new property bound in place of the old",
         [](Undoable& u, ILoaderTarget& d) {
             // Undo must put the old wave back in the slot. Redo has to create the new wave again
             // and bind that one, not the handle that was recorded the first time.
             void* w = d.CreatePropertyObj(KvId::Wave, "other.wav");
             d.SetObjParam(w, KvId::ZRKFileName, UniText("z"));
             d.SetPropertyObj(u.clipA, KvId::WaveSlot, w);
         }},
        {"destroy an unused property",
         [](Undoable& u, ILoaderTarget& d) {
             // Clip A is the user of the wave, so the slot is cleared first and the wave is unused
             // when it is destroyed.
             d.SetPropertyObj(u.clipA, KvId::WaveSlot, nullptr);
             d.DestroyPropertyObj(u.wave);
         }},
        {"set the info",
         [](Undoable&, ILoaderTarget& d) { d.SetInfo("2027", "someone else", "", KvId::Arranger, "x"); }},
        {"add a track at the top",
         [](Undoable&, ILoaderTarget& d) { d.InsertArrangeObj(d.CreateArrangeObj(KvId::AudioTrack), 0); }},
        {"move a track", [](Undoable& u, ILoaderTarget& d) { d.MoveArrangeObj(u.top, 1); }},
        {"remove and destroy a track",
         [](Undoable& u, ILoaderTarget& d) {
             // Goes from the outside in: the track's own placement, then its clips, then the track
             // itself. Undo has to rebuild the track before it can place the clips or the track
             // again.
             d.RemoveArrangeObj(u.top);
             d.EmptyArrangeObj(u.track);
             d.DestroyArrangeObj(u.track);
         }},
    };
    for (const Case& c : cases) {
        Undoable u;
        const auto before = u.Bytes();
        u.proxy.BeginUndo();
        c.edit(u, u.proxy);
        const auto after = u.Bytes();
        // Without this check an edit that did nothing would pass the undo and redo comparisons
        // below.
        EXPECT_NE(after, before) << c.what;
        EXPECT_EQ(u.proxy.IsModified(), 1) << c.what;
        // The second round undoes what a redo has built, when handles recorded by the first run
        // may already have been replaced.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(u.proxy.CanUndo(), 1) << c.what;
            u.proxy.Undo();
            EXPECT_EQ(u.Bytes(), before) << c.what << " undone, round " << round;
            // BeginUndo was called once, so one Undo takes back the whole edit, however many
            // commands it recorded.
            EXPECT_EQ(u.proxy.CanUndo(), 0) << c.what;
            ASSERT_EQ(u.proxy.CanRedo(), 1) << c.what;
            u.proxy.Redo();
            EXPECT_EQ(u.Bytes(), after) << c.what << " redone, round " << round;
            EXPECT_EQ(u.proxy.CanRedo(), 0) << c.what;
        }
    }
}

TEST(DocProxy, StepsFollowBeginUndo) {
    Undoable u;
    CDocProxy& p = u.proxy;
    EXPECT_EQ(p.CanRedo(), 0);
    p.BeginUndo();
    p.BeginUndo();  // twice: still one step
    void* c = p.CreateArrangeObj(KvId::AudioClip);
    p.InsertArrangeObj(c, u.track, 20, 1, 0);
    p.BeginUndo();
    p.SetObjParam(c, KvId::ClipColour, UniInt(3));
    // The count is of commands, not steps: create, insert and set make 3, although they form two
    // steps.
    EXPECT_EQ(p.GetUndoCount(), 3);

    p.Undo();  // the parameter only
    EXPECT_EQ(u.doc.GetChildPosCnt(u.track), 3);
    EXPECT_EQ(p.CanUndo(), 1);
    p.Undo();  // the insertion and the creation
    EXPECT_EQ(u.doc.GetChildPosCnt(u.track), 2);
    EXPECT_EQ(p.CanUndo(), 0);
    EXPECT_EQ(p.CanRedo(), 1);
    p.Redo();  // creation and insertion, not the parameter
    EXPECT_EQ(u.doc.GetChildPosCnt(u.track), 3);
    EXPECT_EQ(p.CanRedo(), 1);

    // A new command cuts what could be redone.
    p.SetObjParam(u.clipB, KvId::ClipColour, UniInt(1));
    EXPECT_EQ(p.CanRedo(), 0);
    // The redone creation and insertion stay, the undone parameter command is cut and the new one
    // is added: 2 + 1 = 3.
    EXPECT_EQ(p.GetUndoCount(), 3);
}

TEST(DocProxy, WithoutBeginUndoEverythingIsOneStep) {
    Undoable u;
    const auto before = u.Bytes();
    u.proxy.SetObjParam(u.clipA, KvId::ClipColour, UniInt(1));
    u.proxy.MoveArrangeObj(u.track, u.posB, 30, 1, 0);
    u.proxy.SetInfo("x", "y", "z", KvId::Red, "w");
    const auto after = u.Bytes();
    // The three edits were recorded with no BeginUndo between them, so this one call takes them
    // all back.
    u.proxy.Undo();
    EXPECT_EQ(u.Bytes(), before);
    u.proxy.Redo();
    EXPECT_EQ(u.Bytes(), after);
}

TEST(DocProxy, ModifiedFlag) {
    Undoable u;
    kv::test::TempFolder dir("kvdoc");
    CDocProxy& p = u.proxy;
    EXPECT_EQ(p.IsModified(), 0);
    p.Undo();  // nothing to undo: still marks the document
    EXPECT_EQ(p.IsModified(), 1);
    p.EmptyUndoList();
    EXPECT_EQ(p.IsModified(), 0);
    p.RealizeParam(u.clipA);
    EXPECT_EQ(p.IsModified(), 1);
    EXPECT_EQ(p.SaveDocument(dir.File("m.mix").c_str(), 0), 1);
    EXPECT_EQ(p.IsModified(), 0);
    p.SetTempo(3.0);  // passed on, not recorded
    EXPECT_EQ(p.IsModified(), 0);
    EXPECT_EQ(p.GetUndoCount(), 0);
    EXPECT_EQ(p.GetChildPosCnt(&p), 2);  // the proxy stands for the document's top level
    // Placement handles pass through the proxy unchanged, which is why these tests can mix handles
    // from u.doc and from the proxy.
    EXPECT_EQ(p.GetChildPos(&p, 0), u.doc.GetChildPos(&u.doc, 0));
    CDocProxy copy(p);
    EXPECT_EQ(copy.IsModified(), 0);
    EXPECT_EQ(copy.GetUndoCount(), 0);
}

TEST(DocProxy, LongChainsUndoToTheStart) {
    Undoable u;
    CDocProxy& p = u.proxy;
    const auto start = u.Bytes();
    std::vector<void*> clips;
    for (int i = 0; i < 1000; ++i) {
        p.BeginUndo();
        switch (i % 5) {
            case 0: {
                void* c = p.CreateArrangeObj(KvId::AudioClip);
                // Here i is a multiple of 5, so the tracks take turns: i = 0 puts a clip on track2
                // at 0, i = 5 one on track at 20.
                p.InsertArrangeObj(c, i % 2 ? u.track : u.track2, 4.0 * i, 2.0, 0.0);
                clips.push_back(c);
                break;
            }
            case 1:
                // The clip made one turn earlier: i = 6 renames the clip that i = 5 created.
                p.SetObjParam(clips.back(), KvId::ClipText, UniText(std::to_string(i).c_str()));
                break;
            case 2:
                p.SetObjParam(u.track, KvId::TrackVolume, UniDouble(i / 1000.0));
                break;
            case 3: {
                // A move can give the placement a new handle, so it is looked up afresh each time.
                // At i = 3 the clip at 0 moves to 4 * 3 + 1 = 13.
                void* pos = p.GetChildPos(u.track2, 0);
                if (pos != nullptr) p.MoveArrangeObj(u.track2, pos, 4.0 * i + 1, 1.0, 0.0);
                break;
            }
            default:
                // i = 4 binds the wave to the clip made at i = 0. i = 9 clears a slot that is
                // already empty, and this still has to count as a step for the total of 1000.
                p.SetPropertyObj(clips.back(), KvId::WaveSlot, i % 10 == 4 ? u.wave : nullptr);
                break;
        }
    }
    const auto end = u.Bytes();
    int steps = 0;
    while (p.CanUndo()) {
        p.Undo();
        ++steps;
    }
    EXPECT_EQ(steps, 1000);
    EXPECT_EQ(u.Bytes(), start);
    while (p.CanRedo()) p.Redo();
    EXPECT_EQ(u.Bytes(), end);
}

namespace {
// Hook calls in the order they arrived. The hooks are free functions with no argument that leads
// back to the test, so the log is global.
std::vector<std::string> g_hooks;
// A handle as a decimal number, so that a line can be compared, or a handle cut out of it, even
// after the object is gone.
std::string H(void* h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); }
// The type logged here is the parent's: the tests expect AudioTrack when a clip leaves a track.
// The last value is the child object, whereas OnReload gets a placement handle.
void OnDispose(void* parent, KVGUID& type, void* child) {
    g_hooks.push_back("dispose " + H(parent) + " " + KvGuidName(type) + " " + H(child));
}
void OnReload(void* parent, KVGUID& type, void* pos) {
    g_hooks.push_back("reload " + H(parent) + " " + KvGuidName(type) + " " + H(pos));
}
void OnParam(void* obj, KVGUID&, KVGUID& param) { g_hooks.push_back("param " + H(obj) + " " + KvGuidName(param)); }
void OnProp(void* obj, KVGUID&, KVGUID& slot) { g_hooks.push_back("prop " + H(obj) + " " + KvGuidName(slot)); }
// Logs the old object handle, then the one that replaces it. Tests depend on this order when they
// take the new handle from the end of the line.
void OnHandle(void* o, void* n) { g_hooks.push_back("handle " + H(o) + " " + H(n)); }
// Logs a placement in parent whose handle changed from o to n. The first argument is left out.
void OnLocation(void*, void* parent, void* o, void* n) {
    g_hooks.push_back("location " + H(parent) + " " + H(o) + " " + H(n));
}
// The base constructor has built the song before the hooks are set, so the log begins with the
// test's own edits.
struct Hooked : Undoable {
    Hooked() {
        g_hooks.clear();
        proxy.SetDisposeFunc(OnDispose);
        proxy.SetReloadFunc(OnReload);
        proxy.SetParamChangedFunc(OnParam);
        proxy.SetPropChangedFunc(OnProp);
        proxy.SetHandleReplacer(OnHandle);
        proxy.SetLocationReplacer(OnLocation);
    }
};
}  // namespace

TEST(DocProxy, RemovedChildComesBackWithHooksInOrder) {
    Hooked u;
    u.proxy.BeginUndo();
    u.proxy.RemoveArrangeObj(u.track, u.posA);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"dispose " + H(u.track) + " AudioTrack " + H(u.clipA)}));
    g_hooks.clear();
    u.proxy.Undo();
    // The clip was taken off the track but not destroyed, so it keeps its object handle. Only the
    // placement is made again, and that gets a new handle.
    void* e4 = u.doc.GetChildPos(u.track, 0);
    EXPECT_NE(e4, u.posA);
    EXPECT_EQ(u.doc.GetArrangeObjAt(u.track, e4), u.clipA);
    EXPECT_EQ(u.doc.GetLength(u.track, e4), 4.0);
    // The location line has to come first: a listener that still holds posA learns of its
    // replacement before reload names the new handle.
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"location " + H(u.track) + " " + H(u.posA) + " " + H(e4),
                                                 "reload " + H(u.track) + " AudioTrack " + H(e4)}));
}

TEST(DocProxy, RedoneCreationRetargetsLaterCommands) {
    Hooked u;
    u.proxy.BeginUndo();
    void* a = u.proxy.CreateArrangeObj(KvId::AudioClip);
    u.proxy.SetObjParam(a, KvId::ClipText, UniText("p"));
    u.proxy.Undo();
    g_hooks.clear();
    u.proxy.Redo();
    // The new object got the parameters it had at undo, and the parameter
    // command then acted on the new handle.
    ASSERT_EQ(g_hooks.size(), 2u);
    // rfind with a start of 0 can match only at the beginning, so this is a prefix test. The rest
    // of the line is the new handle, which the test cannot know beforehand.
    EXPECT_EQ(g_hooks[0].rfind("handle " + H(a) + " ", 0), 0u) << g_hooks[0];
    // Takes what follows the last space: "handle 100 200" would give "200".
    const std::string a2 = g_hooks[0].substr(g_hooks[0].rfind(' ') + 1);
    EXPECT_NE(a2, H(a));
    EXPECT_EQ(g_hooks[1], "param " + a2 + " ClipText");
}

TEST(DocProxy, RedoneInsertCarriesTheMoveAlong) {
    Hooked u;
    // Made on the document directly, so undoing both steps removes the placement but leaves the
    // clip in existence.
    void* c = u.doc.CreateArrangeObj(KvId::AudioClip);
    u.proxy.BeginUndo();
    void* e = u.proxy.InsertArrangeObj(c, u.track2, 0, 1, 0);
    u.proxy.BeginUndo();
    void* e2 = u.proxy.MoveArrangeObj(u.track2, e, 5, 1, 0);
    // The move was recorded with e as its source. Once both steps are undone, e is gone for good,
    // so the redone insert must pass its new handle on to the move command or the second Redo
    // would find nothing to move.
    EXPECT_NE(e2, e);
    u.proxy.Undo();
    u.proxy.Undo();
    EXPECT_EQ(u.doc.GetChildPosCnt(u.track2), 0);
    u.proxy.Redo();  // the insert: a new child position E3
    void* e3 = u.doc.GetChildPos(u.track2, 0);
    EXPECT_EQ(u.doc.GetPosition(u.track2, e3), 0.0);
    u.proxy.Redo();  // the move moves E3
    void* moved = u.doc.GetChildPos(u.track2, 0);
    EXPECT_EQ(u.doc.GetPosition(u.track2, moved), 5.0);
    EXPECT_EQ(u.doc.GetChildPosCnt(u.track2), 1);
}

TEST(DocProxy, UndoAfterAReloadCannotTouchTheNewSong) {
    kv::test::TempFolder dir("kvdoc");
    const std::string path = dir.File("song.mix");
    Undoable u;
    u.proxy.BeginUndo();
    u.proxy.SetObjParam(u.clipA, KvId::ClipText, UniText("edited"));
    u.proxy.RemoveArrangeObj(u.track, u.posB);
    // Clip B is gone from the saved song. Undoing this step after the reload would wrongly bring
    // the clip back.
    u.proxy.DestroyArrangeObj(u.clipB);
    ASSERT_EQ(u.doc.SaveDocument(path.c_str(), 0), 1);

    // The bridge empties and reloads the document without going through the proxy.
    u.doc.EmptyAll();
    ASSERT_EQ(u.doc.OpenDocument(path.c_str()), 1);
    const auto loaded = u.Bytes();
    // The recorded commands hold handles of the old song, so they must no longer be on offer,
    // although the proxy itself was not told of the reload.
    EXPECT_EQ(u.proxy.CanUndo(), 0);
    u.proxy.Undo();
    EXPECT_EQ(u.Bytes(), loaded);
    EXPECT_EQ(u.proxy.CanRedo(), 0);

    // A command about an object of the old song names nothing in the new one.
    u.proxy.BeginUndo();
    u.proxy.SetObjParam(u.clipA, KvId::ClipText, UniText("stale"));
    u.proxy.Undo();
    u.proxy.Redo();
    EXPECT_EQ(u.Bytes(), loaded);
}

TEST(DocProxy, MiniMixThroughTheProxyIsOneStep) {
    kv::test::TempFolder dir("kvdoc");
    const std::string path = dir.File("mini.mix");
    {
        // The source song lives in its own block, so it is torn down before the target is built.
        Undoable src;
        ASSERT_EQ(src.doc.SaveDocument(path.c_str(), 0), 1);
    }
    Undoable u;
    const auto before = u.Bytes();
    u.proxy.BeginUndo();
    EXPECT_EQ(u.proxy.OpenMiniMix(dir.File("none/").c_str()), nullptr);
    // The failed open returned null and must leave no commands behind, or the Undo below would
    // have more to take back than the mix.
    EXPECT_EQ(u.proxy.GetUndoCount(), 0);
    void* last = u.proxy.OpenMiniMix(path.c_str());
    ASSERT_NE(last, nullptr);
    // The mix is recorded as many single commands, but they all fall into the step begun above, so
    // one Undo removes them.
    EXPECT_GT(u.proxy.GetUndoCount(), 5);
    u.proxy.Undo();
    EXPECT_EQ(u.Bytes(), before);
}

TEST(DocProxy, OpenDocumentEmptiesTheListEvenWhenReadingFails) {
    kv::test::TempFolder dir("kvdoc");
    const std::string bad = dir.File("bad.mix");
    { std::ofstream(bad) << "garbage that is no mix"; }
    Undoable u;
    u.proxy.SetObjParam(u.clipA, KvId::ClipColour, UniInt(2));
    // The hook is a global, so it is switched off just for the read that is meant to fail and put
    // back straight after.
    KvErrorReportProc old = ErrorReportHook;
    ErrorReportHook = nullptr;
    EXPECT_EQ(u.proxy.OpenDocument(bad.c_str()), 0);
    ErrorReportHook = old;
    EXPECT_EQ(u.proxy.CanUndo(), 0);
    EXPECT_EQ(u.proxy.CanRedo(), 0);
    // The flag was set by the edit above. A failed open empties the list but does not clear the
    // flag.
    EXPECT_EQ(u.proxy.IsModified(), 1);
}

TEST(DocProxy, AFailedOrThrowingOpenKeepsTheModifiedFlag) {
    kv::test::TempFolder dir("kvdoc");
    const std::string bad = dir.File("bad.mix");
    { std::ofstream(bad) << "garbage that is no mix"; }
    const std::string missing = dir.File("missing.mix");
    // Both starting values are needed: 0 shows that a failed open does not set the flag, 1 that it
    // does not clear it.
    for (int modified : {0, 1}) {
        Undoable u;
        if (modified == 1) u.proxy.SetObjParam(u.clipA, KvId::ClipColour, UniInt(2));
        ASSERT_EQ(u.proxy.IsModified(), modified);
        KvErrorReportProc old = ErrorReportHook;
        ErrorReportHook = nullptr;
        EXPECT_EQ(u.proxy.OpenDocument(bad.c_str()), 0);
        ErrorReportHook = old;
        EXPECT_EQ(u.proxy.IsModified(), modified) << "failed read";
        // A file with unreadable contents makes OpenDocument return 0, while a missing file makes
        // it throw. The flag has to survive both ways out.
        EXPECT_THROW(u.proxy.OpenDocument(missing.c_str()), CKvSystemException);
        EXPECT_EQ(u.proxy.IsModified(), modified) << "throwing open";
    }
}

TEST(DocProxy, MovedChildHooksComeDisposeThenReload) {
    Hooked u;
    u.proxy.BeginUndo();
    void* e2 = u.proxy.MoveArrangeObj(u.track, u.posB, 12, 2, 1);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"dispose " + H(u.track) + " AudioTrack " + H(u.clipB),
                                                 "reload " + H(u.track) + " AudioTrack " + H(e2)}));
    g_hooks.clear();
    // Undoing a move is a move back, so dispose and reload are called again, this time after the
    // change of handle.
    u.proxy.Undo();
    ASSERT_EQ(g_hooks.size(), 3u);  // the old position got a new handle first
    EXPECT_EQ(g_hooks[0].rfind("location ", 0), 0u) << g_hooks[0];
    EXPECT_EQ(g_hooks[1], "dispose " + H(u.track) + " AudioTrack " + H(u.clipB));
    // The handle of the restored placement is not known here, so only the start of the line is
    // compared.
    EXPECT_EQ(g_hooks[2].rfind("reload " + H(u.track) + " AudioTrack ", 0), 0u) << g_hooks[2];
}

TEST(DocProxy, RecordedTextsSurviveTheCallersBuffer) {
    Undoable u;
    std::string text = "first";
    u.proxy.BeginUndo();
    u.proxy.SetObjParam(u.clipA, KvId::ClipText, UniText(text.c_str()));
    // After these three calls the caller's storage no longer holds "first". A command that had
    // kept only the pointer could not restore the text on redo.
    text.assign(100, 'x');
    text.clear();
    text.shrink_to_fit();
    u.proxy.Undo();
    UNIPARAM v = UniText(nullptr);
    u.doc.GetObjParam(u.clipA, KvId::ClipText, v);
    EXPECT_STREQ(v.szVal, "A");
    u.proxy.Redo();
    u.doc.GetObjParam(u.clipA, KvId::ClipText, v);
    EXPECT_STREQ(v.szVal, "first");
}

TEST(DocProxy, RedoneCopyIsTheCopyWithoutChildren) {
    Undoable u;
    u.proxy.BeginUndo();
    void* copy = u.proxy.CopyArrangeObj(u.track);
    EXPECT_EQ(u.doc.GetChildPosCnt(copy), 2);
    u.proxy.Undo();
    u.proxy.Redo();
    // The first copy is gone for good; the redone one is a new object of the
    // copy's type and parameters, and without the children.
    KVGUID type{};
    // The old handle names nothing any more, so type is expected to be the empty KVGUID.
    u.doc.GetObjGUID(copy, type);
    EXPECT_EQ(type, KVGUID{});
    u.proxy.BeginUndo();
    // This is a step of its own, so two undos are needed to get back to the copy.
    u.proxy.SetObjParam(u.track, KvId::TrackNumber, UniInt(1));  // a later edit, to find the handle by
    void* redone = nullptr;
    u.proxy.SetHandleReplacer(nullptr);
    u.proxy.Undo();  // the parameter
    u.proxy.Undo();  // the copy again
    // Static, so that the lambda can write to it without a capture. The replacer is set only after
    // the undos, so s_new receives what the redo of the copy reports.
    static void* s_new = nullptr;
    u.proxy.SetHandleReplacer([](void*, void* n) { s_new = n; });
    // Redoes the copy only; the parameter step after it stays undone.
    u.proxy.Redo();
    redone = s_new;
    ASSERT_NE(redone, nullptr);
    u.doc.GetObjGUID(redone, type);
    EXPECT_EQ(type, KvId::AudioTrack);
    EXPECT_EQ(u.doc.GetChildPosCnt(redone), 0);
}

TEST(DocProxy, MoveBackIntoASourceThatWasRebuilt) {
    Undoable u;
    CDocProxy& p = u.proxy;
    p.BeginUndo();
    void* moved = p.MoveArrangeObjToOther(u.track, u.posB, u.track2, 2, 2, 0);
    p.BeginUndo();
    // Removing the clip and destroying track2 leaves the earlier move with a dead target track and
    // a dead placement. Undoing this step must hand the move command both new handles, or it could
    // not bring the clip back.
    p.RemoveArrangeObj(u.track2, moved);
    p.EmptyArrangeObj(u.track2);
    p.DestroyArrangeObj(u.track2);
    p.Undo();  // the second track is rebuilt under a new handle, the clip placed in it again
    p.Undo();  // the move is undone from the rebuilt track
    EXPECT_EQ(u.doc.GetChildPosCnt(u.track), 2);
    // Clip A sits at 0 and clip B returns to 8, so the restored placement is the second one.
    void* back = u.doc.GetChildPos(u.track, 1);
    EXPECT_EQ(u.doc.GetArrangeObjAt(u.track, back), u.clipB);
    EXPECT_EQ(u.doc.GetPosition(u.track, back), 8.0);
}

TEST(DocProxy, TrackPlacedMovedAndRemovedUndoesAndRedoesWhole) {
    // A move at top level keeps its placement handle: the commands on either
    // side of it must still learn when an undo or redo gives that placement a
    // new handle.
    Undoable u;
    CDocProxy& p = u.proxy;
    const auto start = u.Bytes();
    void* track = nullptr;
    void* pos = nullptr;
    // The lambdas share track and pos by reference, so each step works on the handle the one
    // before it stored. Every step is preceded by its own BeginUndo, and after[i] holds the bytes
    // that followed step i.
    const std::vector<std::function<void()>> steps = {
        [&] { track = p.CreateArrangeObj(KvId::AudioTrack); },
        [&] { pos = p.InsertArrangeObj(track, 0); },
        [&] { pos = p.MoveArrangeObj(pos, 2); },
        [&] { p.RemoveArrangeObj(pos); },
    };
    std::vector<std::vector<unsigned char>> after;
    for (const auto& step : steps) {
        p.BeginUndo();
        step();
        after.push_back(u.Bytes());
    }
    for (int round = 0; round < 2; ++round) {
        // Counts down from 3 to 0. Undoing step 3 must give after[2], and undoing step 0, which
        // has no step before it, must give start.
        for (std::size_t i = steps.size(); i-- > 0;) {
            ASSERT_EQ(p.CanUndo(), 1);
            p.Undo();
            EXPECT_TRUE(u.Bytes() == (i > 0 ? after[i - 1] : start)) << "undo to step " << i << ", round " << round;
        }
        // Only the fixture's two tracks are left at the top level.
        EXPECT_EQ(u.doc.GetChildPosCnt(&u.doc), 2) << "round " << round;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(p.CanRedo(), 1);
            p.Redo();
            EXPECT_TRUE(u.Bytes() == after[i]) << "redo of step " << i << ", round " << round;
        }
    }
}

TEST(DocProxy, EmptiedTrackUndoneBeforeItsInsertUndoesWhole) {
    // Undoing an empty places the children again under new handles; the
    // commands before it must still reach them.
    Undoable u;
    CDocProxy& p = u.proxy;
    void* c = u.doc.CreateArrangeObj(KvId::AudioClip);  // not recorded: only its placement is
    const auto start = u.Bytes();
    p.BeginUndo();
    p.InsertArrangeObj(c, u.track, 20.0, 2.0, 0.0);
    const auto placed = u.Bytes();
    p.BeginUndo();
    // Takes all three clips off the track, including the two that were placed without the proxy.
    // Undo must bring those back too.
    p.EmptyArrangeObj(u.track);
    const auto emptied = u.Bytes();
    for (int round = 0; round < 2; ++round) {
        p.Undo();
        EXPECT_TRUE(u.Bytes() == placed) << "round " << round;
        // The insert recorded a handle that the emptying made stale. Unless the undo above passed
        // the new one on, this call would not find the clip to take off.
        p.Undo();
        EXPECT_TRUE(u.Bytes() == start) << "round " << round;
        EXPECT_EQ(u.doc.GetChildPosCnt(u.track), 2) << "round " << round;
        p.Redo();
        EXPECT_TRUE(u.Bytes() == placed) << "round " << round;
        p.Redo();
        EXPECT_TRUE(u.Bytes() == emptied) << "round " << round;
    }
}

TEST(DocProxy, CommandsFarApartFollowEachOthersHandlesAcrossBranchesAndHalfUndos) {
    // Each clip is made in one step and edited, moved and taken out many steps
    // later, so a redone creation or placement must reach commands far down
    // the list; a new step after undoing half cuts the rest away.
    Undoable u;
    CDocProxy& p = u.proxy;
    const auto start = u.Bytes();
    std::vector<void*> clips;
    // Finds the present placement of a clip, or null if the parent does not hold it. It searches
    // on every call because moves, undos and redos replace placement handles.
    auto placeOf = [&](void* parent, void* clip) -> void* {
        for (int j = 0; j < p.GetChildPosCnt(parent); ++j)
            if (p.GetArrangeObjAt(parent, p.GetChildPos(parent, j)) == clip) return p.GetChildPos(parent, j);
        return nullptr;
    };
    auto step = [&](int i) {
        p.BeginUndo();
        void* c = p.CreateArrangeObj(KvId::AudioClip);
        clips.push_back(c);
        p.InsertArrangeObj(c, i % 2 ? u.track : u.track2, 4.0 * i, 2.0, 0.0);
        if (i >= 40) {
            // The new clip is already in the list, so this is the one made 40 steps earlier: at i
            // = 40 the size is 41 and the index 0.
            void* old = clips[clips.size() - 41];
            p.SetObjParam(old, KvId::ClipText, UniText(std::to_string(i).c_str()));
            // The same odd and even rule as for the insertion, applied to the step that made the
            // old clip, so it names the track the clip was put on.
            void* parent = (i - 40) % 2 ? u.track : u.track2;
            void* place = placeOf(parent, old);
            // A clip is revisited once, so it must still be on its track. A failure here leaves
            // only the lambda, not the whole test.
            ASSERT_NE(place, nullptr);
            // i = 40 removes its old clip, i = 41 only renames one, and i = 42 moves one to 4 * 42
            // + 1 = 169.
            if (i % 3 == 0)
                p.MoveArrangeObj(parent, place, 4.0 * i + 1, 1.0, 0.0);
            else if (i % 3 == 1)
                p.RemoveArrangeObj(parent, place);
        }
    };
    for (int i = 0; i < 200; ++i) step(i);
    for (int i = 0; i < 100; ++i) p.Undo();
    const auto half = u.Bytes();
    for (int i = 0; i < 100; ++i) p.Redo();
    const auto full = u.Bytes();
    for (int i = 0; i < 100; ++i) p.Undo();
    // Steps 100 to 199 were undone, redone and undone again, so the state must be the one after
    // step 99.
    EXPECT_EQ(u.Bytes(), half);

    // A new step replaces the undone half; its own commands are found after it.
    clips.resize(100);
    // Step 100 goes back to clip 60, step 139 to clip 99. Those clips were made in steps that were
    // not undone, so their handles are still good. From step 140 on, the old clips are ones this
    // branch made, which is why the list had to be cut to 100 first.
    for (int i = 100; i < 160; ++i) step(i);
    const auto branch = u.Bytes();
    EXPECT_NE(branch, full);
    for (int round = 0; round < 2; ++round) {
        while (p.CanUndo()) p.Undo();
        // All the way back crosses the point where the branch began, so commands from before and
        // after the cut must agree on the handles.
        EXPECT_EQ(u.Bytes(), start);
        while (p.CanRedo()) p.Redo();
        EXPECT_EQ(u.Bytes(), branch);
    }
}
