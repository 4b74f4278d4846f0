/*
 * Exercises the object side of CDoc: arrange objects placed in parents or at the top level,
 * property objects bound to their slots, and the release of both. An object is created first and
 * placed afterwards, and a placement has a handle of its own, which is passed together with the
 * parent. The tests change the document through some calls and check it through others, such as
 * use counts, child lists and the modules' own counters. Handles that name nothing are passed on
 * purpose and must give a neutral answer such as null, 0 or -1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "docmodel/tests/TestDoc.h"

namespace {
// The initializers run after the TestDoc base is built, so its modules are there to make parts for
// these three objects. None of them is placed yet; a test that needs a tree inserts them itself.
struct Tree : TestDoc {
    void* track = doc.CreateArrangeObj(KvId::AudioTrack);
    void* clipA = doc.CreateArrangeObj(KvId::AudioClip);
    void* clipB = doc.CreateArrangeObj(KvId::AudioClip);
};
}  // namespace

TEST(DocObjects, UnknownTypeGivesAnObjectWithoutParts) {
    TestDoc t;
    void* obj = t.doc.CreateArrangeObj(KvId::Skybox);
    ASSERT_NE(obj, nullptr);
    // Red serves as a marker: with no part to ask, GetObjGUID must leave its output alone.
    KVGUID type = KvId::Red;
    t.doc.GetObjGUID(obj, type);
    EXPECT_EQ(type, KvId::Red);
    void* copy = t.doc.CopyArrangeObj(obj);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(t.doc.GetChildPosCnt(copy), 0);
    EXPECT_EQ(t.doc.CopyArrangeObj(reinterpret_cast<void*>(0x777777)), nullptr);
}

TEST(DocObjects, TypeListsAndDescriptions) {
    TestDoc t;
    EXPECT_EQ(t.doc.GetArrangeObjCnt(), 4);  // the union, no duplicates
    EXPECT_EQ(t.doc.GetPropertyCnt(), 2);
    KVGUID first{}, past = KvId::Red;
    t.doc.GetArrangeObjGUID(0, first);
    t.doc.GetArrangeObjGUID(4, past);
    EXPECT_EQ(first, KvId::AudioTrack);  // word 0 0xADA0C24A is the most negative
    EXPECT_EQ(past, KvId::Red);
    EXPECT_STREQ(t.doc.GetGUIDDescription(KvId::AudioTrack), "display:AudioTrack");
    EXPECT_STREQ(t.doc.GetGUIDDescription(KvId::Texture), "display:Texture");  // a display property type
    EXPECT_STREQ(t.doc.GetGUIDDescription(KvId::Wave), "engine:Wave");
    EXPECT_EQ(t.doc.GetGUIDDescription(KvId::Skybox), nullptr);
}

TEST(DocObjects, ChildrenAtEqualPositionsKeepInsertionOrder) {
    Tree t;
    void* c = t.doc.CreateArrangeObj(KvId::AudioClip);
    // Inserted at 4.0, 4.0 and 0.0, the children must read back as pc, pa, pb: sorted by position,
    // with the later of two equal ones behind the earlier.
    void* pa = t.doc.InsertArrangeObj(t.clipA, t.track, 4.0, 2.0, 0.0);
    void* pb = t.doc.InsertArrangeObj(t.clipB, t.track, 4.0, 1.0, 0.5);
    void* pc = t.doc.InsertArrangeObj(c, t.track, 0.0, 1.0, 0.0);
    ASSERT_TRUE(pa && pb && pc);
    ASSERT_EQ(t.doc.GetChildPosCnt(t.track), 3);
    EXPECT_EQ(t.doc.GetChildPos(t.track, 0), pc);
    EXPECT_EQ(t.doc.GetChildPos(t.track, 1), pa);
    EXPECT_EQ(t.doc.GetChildPos(t.track, 2), pb);
    EXPECT_EQ(t.doc.GetChildPos(t.track, -1), pc);  // clamped to the first
    EXPECT_EQ(t.doc.GetChildPos(t.track, 5), nullptr);
    EXPECT_EQ(t.doc.GetArrangeObjAt(t.track, pb), t.clipB);
    EXPECT_EQ(t.doc.GetPosition(t.track, pb), 4.0);
    EXPECT_EQ(t.doc.GetLength(t.track, pb), 1.0);
    EXPECT_EQ(t.doc.GetOffset(t.track, pb), 0.5);
    EXPECT_EQ(t.doc.GetPosition(reinterpret_cast<void*>(0x99999), pb), -1.0);
    // The total is the furthest end and not a sum: 4.0 + 2.0 gives 6.0, while the other two
    // children end at 5.0 and 1.0.
    EXPECT_EQ(t.doc.GetTotalLength(t.track), 6.0);
    EXPECT_EQ(t.doc.IsArrangeObjUsed(t.clipA), 1);
    // Each placement raised the child part's use count.
    void* top = t.doc.InsertArrangeObj(t.track, 0);
    EXPECT_EQ(IntOf(t.engine->GetRootObj(0), FakeId::UseCount), 1);
    EXPECT_EQ(t.doc.GetArrangeObjAt(top), t.track);
    EXPECT_EQ(t.doc.GetChildPosCnt(&t.doc), 1);
    // The document itself stands for the top level when passed as a parent. A cast to a base class
    // may change the address, so both pointers have to be recognized.
    EXPECT_EQ(t.doc.GetChildPos(static_cast<ILoaderTarget*>(&t.doc), 0), top);
    EXPECT_EQ(t.doc.GetLength(), 6.0);
}

// Read in one, a placement answers what its four queries answer one by one,
// also for a child no module placed, a top-level placement and handles that
// name no placement of the parent asked.
TEST(DocObjects, APlacementReadInOneAnswersAsItsQueries) {
    Tree t;
    void* partless = t.doc.CreateArrangeObj(KvId::Skybox);
    void* other = t.doc.CreateArrangeObj(KvId::AudioTrack);
    void* clip = t.doc.InsertArrangeObj(t.clipA, t.track, 4.0, 2.0, 0.5);
    void* unplaced = t.doc.InsertArrangeObj(partless, t.track, 3.0, 1.0, 0.25);
    void* top = t.doc.InsertArrangeObj(t.track, 0);
    void* unknown = reinterpret_cast<void*>(0x99999);
    ASSERT_TRUE(clip && unplaced && top);
    // One ordinary placement is checked against fixed values first, since the loop below compares
    // two ways of asking and would pass if both were wrong alike.
    const KvPlacement read = t.doc.GetPlacement(t.track, clip);
    EXPECT_EQ(read.child, t.clipA);
    EXPECT_EQ(read.position, 4.0);
    EXPECT_EQ(read.length, 2.0);
    EXPECT_EQ(read.offset, 0.5);
    const struct {
        const char* what;
        void* parent;
        void* childPos;
    } cases[] = {
        {"a clip", t.track, clip},
        {"a child without parts", t.track, unplaced},
        {"another parent", other, clip},
        {"a top-level placement", t.track, top},
        {"an unknown placement", t.track, unknown},
        {"an unknown parent", unknown, clip},
    };
    for (const auto& c : cases) {
        const KvPlacement p = t.doc.GetPlacement(c.parent, c.childPos);
        EXPECT_EQ(p.child, t.doc.GetArrangeObjAt(c.parent, c.childPos)) << c.what;
        EXPECT_EQ(p.position, t.doc.GetPosition(c.parent, c.childPos)) << c.what;
        EXPECT_EQ(p.length, t.doc.GetLength(c.parent, c.childPos)) << c.what;
        EXPECT_EQ(p.offset, t.doc.GetOffset(c.parent, c.childPos)) << c.what;
    }
}

TEST(DocObjects, MovesGiveNewChildPositions) {
    Tree t;
    void* other = t.doc.CreateArrangeObj(KvId::AudioTrack);
    void* p = t.doc.InsertArrangeObj(t.clipA, t.track, 0.0, 2.0, 0.0);
    void* moved = t.doc.MoveArrangeObj(t.track, p, 8.0, 3.0, 1.0);
    ASSERT_NE(moved, nullptr);
    // A move inside a parent gives back a new handle and ends the old one, so a caller must go on
    // with the returned value, as the moves below do.
    EXPECT_NE(moved, p);
    EXPECT_EQ(t.doc.GetArrangeObjAt(t.track, p), nullptr);  // the old one is gone
    EXPECT_EQ(t.doc.GetPosition(t.track, moved), 8.0);
    EXPECT_EQ(t.doc.GetLength(t.track, moved), 3.0);

    // Into the same parent: a move within it.
    void* within = t.doc.MoveArrangeObjToOther(t.track, moved, t.track, 2.0, 0, 0);
    ASSERT_NE(within, nullptr);
    EXPECT_NE(within, moved);
    EXPECT_EQ(t.doc.GetPosition(t.track, within), 2.0);
    EXPECT_EQ(t.doc.GetChildPosCnt(t.track), 1);

    // The last two arguments are 0 here and in the move before, and still the length read below is
    // the 3.0 set by the first move.
    void* there = t.doc.MoveArrangeObjToOther(t.track, within, other, 5.0, 0, 0);
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(t.doc.GetChildPosCnt(t.track), 0);
    EXPECT_EQ(t.doc.GetArrangeObjAt(other, there), t.clipA);
    EXPECT_EQ(t.doc.GetPosition(other, there), 5.0);
    EXPECT_EQ(t.doc.GetLength(other, there), 3.0);  // the part keeps its length
    KvHandleVector parents;
    EXPECT_EQ(t.doc.GetArrangeObjParents(t.clipA, &parents), 1);
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0], other);
}

TEST(DocObjects, TopLevelInsertMoveRemove) {
    Tree t;
    void* a = t.doc.InsertArrangeObj(t.track, -1);
    void* second = t.doc.CreateArrangeObj(KvId::AudioTrack);
    void* b = t.doc.InsertArrangeObj(second, 0);
    EXPECT_EQ(t.doc.GetPosition(b), 0);
    EXPECT_EQ(t.doc.GetPosition(a), 1);
    // Unlike a move within a parent, a top-level move keeps the handle, so a stays usable.
    EXPECT_EQ(t.doc.MoveArrangeObj(a, 0), a);
    EXPECT_EQ(t.doc.GetPosition(a), 0);
    t.doc.RemoveArrangeObj(a);
    EXPECT_EQ(t.doc.GetPosition(a), -1);
    EXPECT_EQ(t.doc.GetChildPosCnt(&t.doc), 1);
    EXPECT_EQ(t.engine->GetRootObjCnt(), 1);
    EXPECT_EQ(t.display->GetRootObjCnt(), 1);
    KvHandleVector usages;
    EXPECT_EQ(t.doc.GetUsages(nullptr, second, &usages), 1);
    EXPECT_EQ(usages.size(), 1u);
}

TEST(DocObjects, NoObjectCanContainItself) {
    Tree t;
    EXPECT_EQ(t.doc.InsertArrangeObj(t.track, t.track, 0, 1, 0), nullptr);
    ASSERT_NE(t.doc.InsertArrangeObj(t.clipA, t.track, 0, 1, 0), nullptr);
    // The clip already lies in the track, so this would close the loop track > clip > track.
    EXPECT_EQ(t.doc.InsertArrangeObj(t.track, t.clipA, 0, 1, 0), nullptr);
    EXPECT_NE(t.doc.CopyArrangeObj(t.track), nullptr);
}

TEST(DocObjects, DeepCopyKeepsPlacementsParametersAndBindings) {
    Tree t;
    void* wave = t.doc.CreatePropertyObj(KvId::Wave, "loop.wav");
    t.doc.SetPropertyObj(t.clipA, KvId::WaveSlot, wave);
    t.doc.SetObjParam(t.clipA, KvId::ClipVolume, UniDouble(0.25));
    t.doc.InsertArrangeObj(t.clipA, t.track, 0.0, 4.0, 1.0);
    t.doc.InsertArrangeObj(t.clipB, t.track, 4.0, 2.0, 0.0);

    void* copy = t.doc.CopyArrangeObj(t.track);
    ASSERT_EQ(t.doc.GetChildPosCnt(copy), 2);
    void* p0 = t.doc.GetChildPos(copy, 0);
    void* c0 = t.doc.GetArrangeObjAt(copy, p0);
    EXPECT_NE(c0, t.clipA);
    EXPECT_EQ(t.doc.GetPosition(copy, p0), 0.0);
    EXPECT_EQ(t.doc.GetLength(copy, p0), 4.0);
    EXPECT_EQ(t.doc.GetOffset(copy, p0), 1.0);
    UNIPARAM v = UniDouble(0);
    t.doc.GetObjParam(c0, KvId::ClipVolume, v);
    EXPECT_EQ(v.dVal, 0.25);
    // The copy is deep for placed objects but shares property objects: the child is a new clip,
    // while its slot holds the same wave, whose use count goes from 1 to 2.
    EXPECT_EQ(t.doc.GetPropertyObj(c0, KvId::WaveSlot), wave);
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(wave), 2);
    void* p1 = t.doc.GetChildPos(copy, 1);
    EXPECT_EQ(t.doc.GetPosition(copy, p1), 4.0);
    EXPECT_EQ(t.doc.GetLength(copy, p1), 2.0);
}

TEST(DocObjects, DestroyRemovesPlacementsBindingsAndParts) {
    Tree t;
    const int before = LiveParts(t.engine);
    void* wave = t.doc.CreatePropertyObj(KvId::Wave, "w.wav");
    t.doc.SetPropertyObj(t.clipA, KvId::WaveSlot, wave);
    void* p = t.doc.InsertArrangeObj(t.clipA, t.track, 0, 1, 0);
    t.doc.InsertArrangeObj(t.track, 0);
    // Destroying the clip has to undo its place in the track, the placement handle and its use of
    // the wave. A use left behind would keep the wave from being destroyed later.
    t.doc.DestroyArrangeObj(t.clipA);
    EXPECT_EQ(t.doc.GetChildPosCnt(t.track), 0);
    EXPECT_EQ(t.doc.GetArrangeObjAt(t.track, p), nullptr);
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(wave), 0);
    EXPECT_EQ(LiveParts(t.engine), before);  // one clip part gone, one wave part made
    // Its handle is dead for good: nothing answers to it.
    KVGUID type = KvId::Red;
    t.doc.GetObjGUID(t.clipA, type);
    EXPECT_EQ(type, KvId::Red);
    EXPECT_EQ(t.doc.IsArrangeObjUsed(t.clipA), 0);
    t.doc.DestroyArrangeObj(t.track);
    EXPECT_EQ(t.doc.GetChildPosCnt(&t.doc), 0);
    EXPECT_EQ(t.engine->GetRootObjCnt(), 0);
}

TEST(DocObjects, EmptyArrangeObjKeepsBindingsAndParts) {
    Tree t;
    t.doc.InsertArrangeObj(t.clipA, t.track, 0, 1, 0);
    t.doc.InsertArrangeObj(t.clipB, t.track, 1, 1, 0);
    // Emptying takes the children out of the track but does not destroy them: clipA is unused
    // afterwards and still answers with its type.
    t.doc.EmptyArrangeObj(t.track);
    EXPECT_EQ(t.doc.GetChildPosCnt(t.track), 0);
    EXPECT_EQ(t.doc.IsArrangeObjUsed(t.clipA), 0);
    KVGUID type{};
    t.doc.GetObjGUID(t.clipA, type);
    EXPECT_EQ(type, KvId::AudioClip);
}

TEST(DocObjects, PropertyRegistryByPath) {
    Tree t;
    void* wave = t.doc.CreatePropertyObj(KvId::Wave, "a.wav");
    EXPECT_EQ(t.doc.CreatePropertyObj(KvId::Texture, "a.wav"), wave);  // the path decides, not the type
    // An empty path is no key: two calls with it give two separate objects, where a repeated named
    // path gives the same one.
    EXPECT_NE(t.doc.CreatePropertyObj(KvId::Wave, ""), t.doc.CreatePropertyObj(KvId::Wave, ""));
    // Three cases are told apart here: -1 for a path with no object, 0 for an object bound
    // nowhere, and 1 once the clip uses it.
    EXPECT_EQ(t.doc.IsPropertyLoaded("a.wav"), 0);
    EXPECT_EQ(t.doc.IsPropertyLoaded("b.wav"), -1);
    EXPECT_EQ(t.doc.GetPropertyObj("a.wav"), wave);
    EXPECT_STREQ(t.doc.GetPropertyFilePath(wave), "a.wav");

    t.doc.SetPropertyObj(t.clipA, KvId::WaveSlot, wave);
    EXPECT_EQ(t.doc.IsPropertyLoaded("a.wav"), 1);
    t.doc.DestroyPropertyObj(wave);  // in use: refused
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(wave), 1);
    EXPECT_EQ(t.doc.GetPropertyCnt(t.clipA), 1);
    KVGUID slot{};
    t.doc.GetPropertyGUID(t.clipA, 0, slot);
    EXPECT_EQ(slot, KvId::WaveSlot);
    EXPECT_EQ(t.doc.GetPropertySlotCnt(t.clipA), 2);  // WaveSlot of the engine, Texture1 of the display

    t.doc.SetPropertyFilePath(wave, "b.wav");
    EXPECT_EQ(t.doc.GetPropertyObj("a.wav"), nullptr);
    EXPECT_EQ(t.doc.GetPropertyObj("b.wav"), wave);
    EXPECT_EQ(t.doc.IsPropertyLoaded("b.wav"), 1);

    // Binding null frees the slot. With the use count back at 0, the destroy that was refused
    // above goes through.
    t.doc.SetPropertyObj(t.clipA, KvId::WaveSlot, nullptr);
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(wave), 0);
    EXPECT_EQ(t.doc.GetPropertyObj(t.clipA, KvId::WaveSlot), nullptr);
    t.doc.DestroyPropertyObj(wave);
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(wave), -1);
    EXPECT_EQ(t.doc.GetPropertyObj("b.wav"), nullptr);
}

TEST(DocObjects, BindingThatNoPartAcceptsIsNoUse) {
    // Counting it would leave a use that nothing ever gives back, and the
    // object could never be destroyed.
    Tree t;
    void* wave = t.doc.CreatePropertyObj(KvId::Wave, "a.wav");
    t.doc.SetPropertyObj(t.track, KvId::WaveSlot, wave);  // tracks have no wave slot
    EXPECT_EQ(t.doc.GetPropertyObj(t.track, KvId::WaveSlot), nullptr);
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(wave), 0);
    // The copy must not count the refused binding either; a use added here would make the
    // DestroyPropertyObj below refuse.
    void* copy = t.doc.CopyArrangeObj(t.track);
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(wave), 0);
    t.doc.DestroyArrangeObj(copy);
    t.doc.DestroyPropertyObj(wave);
    EXPECT_EQ(t.doc.IsPropertyLoaded("a.wav"), -1);
}

TEST(DocObjects, RebindingGivesThePreviousObjectItsUseBack) {
    Tree t;
    void* first = t.doc.CreatePropertyObj(KvId::Wave, "1.wav");
    void* second = t.doc.CreatePropertyObj(KvId::Wave, "2.wav");
    t.doc.SetPropertyObj(t.clipA, KvId::WaveSlot, first);
    t.doc.SetPropertyObj(t.clipA, KvId::WaveSlot, second);
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(first), 0);
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(second), 1);
    t.doc.DestroyArrangeObj(t.clipA);
    t.doc.DestroyPropertyObj(first);  // no user record may be left pointing at the clip
    EXPECT_EQ(t.doc.GetNumPropertyObjRefs(first), -1);
}

TEST(DocObjects, DropableIsAskedOfEngineModulesOnly) {
    Tree t;
    void* drums = t.doc.CreateArrangeObj(KvId::DrumTrack);
    void* drumClip = t.doc.CreateArrangeObj(KvId::DrumClip);
    EXPECT_EQ(t.doc.ArrangeObjDropable(t.clipA, t.track), 1);
    EXPECT_EQ(t.doc.ArrangeObjDropable(t.clipA, drums), 0);
    EXPECT_EQ(t.doc.ArrangeObjDropable(drumClip, drums), 1);
    EXPECT_EQ(t.doc.ArrangeObjDropable(drumClip, reinterpret_cast<void*>(0x5555)), 0);

    TestDoc displayOnly;
    // The same kind of pair gave 1 above and gives 0 with the display alone, so the display has no
    // say. The engine is added again at the end, before the TestDoc is torn down.
    displayOnly.doc.RemoveEngineModule(displayOnly.engine);
    void* track = displayOnly.doc.CreateArrangeObj(KvId::AudioTrack);
    void* clip = displayOnly.doc.CreateArrangeObj(KvId::AudioClip);
    EXPECT_EQ(displayOnly.doc.ArrangeObjDropable(clip, track), 0);
    displayOnly.doc.AddEngineModule(displayOnly.engine);
}

TEST(DocObjects, ChildrenAtPositionsThatAreNotANumberCanBeRemoved) {
    // Positions come from callers and from mix files; one that is not a
    // number must not leave a freed placement listed in its parent.
    Tree t;
    // NaN compares false with any number, itself included, so a search that relies on sorted
    // positions can stop at the wrong place. The repeated 1.0 and 2.0 also mean that a position
    // alone does not identify a child.
    const double positions[] = {1.0, 0.0, 2.0, std::nan(""), 2.0, 1.0};
    std::vector<void*> placed;
    for (double p : positions)
        placed.push_back(t.doc.InsertArrangeObj(t.doc.CreateArrangeObj(KvId::AudioClip), t.track, p, 1.0, 0.0));
    // Children are removed in the order they were inserted, so three removals have to work around
    // the NaN child before its own turn. Five must be left after the first removal and none after
    // the last.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        t.doc.RemoveArrangeObj(t.track, placed[i]);
        EXPECT_EQ(t.doc.GetChildPosCnt(t.track), static_cast<int>(placed.size() - i - 1)) << "after removing " << i;
    }
    for (double p : positions) t.doc.InsertArrangeObj(t.doc.CreateArrangeObj(KvId::AudioClip), t.track, p, 1.0, 0.0);
    void* moved = t.doc.MoveArrangeObj(t.track, t.doc.GetChildPos(t.track, 2), std::nan(""), 1.0, 0.0);
    EXPECT_NE(moved, nullptr);
    t.doc.EmptyArrangeObj(t.track);
    EXPECT_EQ(t.doc.GetChildPosCnt(t.track), 0);
}

TEST(DocObjects, NoObjectIsPlacedInsideItself) {
    // a > b > c > d, and e > d as well; a long chain below a fresh root.
    struct Case {
        const char* what;
        int child, parent;  // indices into the objects below
        bool placed;
    };
    // Children may be shared, but there must be no cycle, so a placement is refused when the
    // parent is the child itself or already lies below it. 4 under 3 fails because 4 holds 3,
    // whereas 0 under 4 just gives 3 a second way down.
    const Case cases[] = {
        {"the top under the bottom", 0, 3, false},
        {"a middle one under the bottom", 1, 3, false},
        {"one under itself", 2, 2, false},
        {"the second parent under the shared child", 4, 3, false},
        {"the top under the second parent", 0, 4, true},
        {"the second parent under a middle one", 4, 2, true},
        {"a middle one under the second parent", 2, 4, true},
        {"the chain's root under its leaf", 5, 6, false},
        {"the chain's leaf under its root again", 6, 5, true},
        {"the chain's root under the bottom", 5, 3, true},
    };
    for (const Case& c : cases) {
        // Everything is built anew for each case, since a placement that succeeds would change
        // later answers: with 0 under 4, placing 4 under 2 would close a loop.
        TestDoc t;
        std::vector<void*> objs;
        for (int i = 0; i < 5; ++i) objs.push_back(t.doc.CreateArrangeObj(KvId::AudioTrack));
        t.doc.InsertArrangeObj(objs[1], objs[0], 0, 1, 0);
        t.doc.InsertArrangeObj(objs[2], objs[1], 0, 1, 0);
        t.doc.InsertArrangeObj(objs[3], objs[2], 0, 1, 0);
        t.doc.InsertArrangeObj(objs[3], objs[4], 0, 1, 0);
        void* root = t.doc.CreateArrangeObj(KvId::AudioTrack);
        void* leaf = root;
        // This puts 2000 objects below the root in a single line, so the check for the root under
        // its leaf has to hold at that depth too.
        for (int i = 0; i < 2000; ++i) {
            void* next = t.doc.CreateArrangeObj(KvId::AudioTrack);
            ASSERT_NE(t.doc.InsertArrangeObj(next, leaf, 0, 1, 0), nullptr);
            leaf = next;
        }
        objs.push_back(root);
        objs.push_back(leaf);
        void* placed =
            t.doc.InsertArrangeObj(objs[static_cast<size_t>(c.child)], objs[static_cast<size_t>(c.parent)], 0, 1, 0);
        EXPECT_EQ(placed != nullptr, c.placed) << c.what;
        // Moving a placed object under another parent is checked the same way.
        if (c.child == 1 || c.child == 2) {
            void* parent = objs[static_cast<size_t>(c.child - 1)];
            void* pos = t.doc.GetChildPos(parent, 0);
            void* moved = t.doc.MoveArrangeObjToOther(parent, pos, objs[static_cast<size_t>(c.parent)], 0, 1, 0);
            EXPECT_EQ(moved != nullptr, c.placed) << c.what << " (moved)";
        }
    }
}

namespace {
// A module that keeps no list of the property objects it makes, as the
// animator does: what the document does not hand back stays alive, and a
// second hand-back of one object is counted, not freed twice.
class ListlessPropModule final : public IModule {
public:
    ~ListlessPropModule() override {
        for (IPropertyObj* p : live) delete p;
    }
    IPropertyObj* CreatePropertyObj(const KVGUID& type, const char*) override {
        if (type != KvId::Texture) return nullptr;
        auto* p = new IPropertyObj();
        // The module owns the object from here on, until it comes back through DestroyPropertyObj
        // or the module itself is destroyed.
        live.push_back(p);
        return p;
    }
    void DestroyPropertyObj(IPropertyObj* obj) override {
        // Just the address is compared, so a pointer whose object is already gone is not read
        // through. It ends up in the unknown count instead of being deleted again.
        auto it = std::find(live.begin(), live.end(), obj);
        if (it == live.end()) {
            ++unknown;
            return;
        }
        live.erase(it);
        delete obj;
        ++destroyed;
    }
    std::vector<IPropertyObj*> live;
    int destroyed = 0;
    int unknown = 0;
};
}  // namespace

TEST(DocObjects, EmptyingHandsEveryPropertyObjectBackOnce) {
    // Declared before the document so that it is destroyed after it; the document is given no more
    // than its address.
    ListlessPropModule module;
    CDoc doc;
    doc.AddEngineModule(&module);
    doc.CreatePropertyObj(KvId::Texture, "a");
    doc.CreatePropertyObj(KvId::Texture, "b");
    // This one has no path and is handed back before the emptying, so EmptyAll must bring the
    // count from 1 to 3 and no further.
    void* gone = doc.CreatePropertyObj(KvId::Texture, nullptr);
    doc.DestroyPropertyObj(gone);
    ASSERT_EQ(module.live.size(), 2u);
    ASSERT_EQ(module.destroyed, 1);

    doc.EmptyAll();
    EXPECT_TRUE(module.live.empty());
    EXPECT_EQ(module.destroyed, 3);
    EXPECT_EQ(module.unknown, 0);
    EXPECT_EQ(doc.GetPropertyObj("a"), nullptr);

    // Nothing is left to hand back a second time.
    doc.EmptyAll();
    EXPECT_EQ(module.destroyed, 3);
    EXPECT_EQ(module.unknown, 0);
    doc.RemoveEngineModule(&module);
}

TEST(DocObjects, EmptyingCallsNoModuleThatLeftTheDocument) {
    ListlessPropModule module;
    CDoc doc;
    doc.AddEngineModule(&module);
    doc.CreatePropertyObj(KvId::Texture, "a");
    // The property object is still in the document when its module leaves. EmptyAll must then make
    // no call to the module, so live keeps its one entry, which the module's destructor frees.
    doc.RemoveEngineModule(&module);
    doc.EmptyAll();
    EXPECT_EQ(module.destroyed, 0);
    EXPECT_EQ(module.unknown, 0);
    EXPECT_EQ(module.live.size(), 1u);
}

// Children asked for by index one after the other, with edits, other
// objects and the top level asked for in between: each answer is the child
// a walk from the first would reach.
TEST(DocObjects, ChildrenByIndexFollowEveryEdit) {
    Tree t;
    std::vector<void*> clips;
    for (int i = 0; i < 8; ++i) {
        clips.push_back(t.doc.CreateArrangeObj(KvId::AudioClip));
        // The clips lie at 0, 4, 8 and so on up to 28, which leaves room for an edit to slip a
        // child in at 2.0, between the first two.
        t.doc.InsertArrangeObj(clips.back(), t.track, 4.0 * i, 4.0, 0.0);
    }
    void* other = t.doc.CreateArrangeObj(KvId::AudioTrack);
    t.doc.InsertArrangeObj(t.clipA, other, 0.0, 1.0, 0.0);
    t.doc.InsertArrangeObj(t.clipB, other, 1.0, 1.0, 0.0);
    t.doc.InsertArrangeObj(t.track, 0);
    // The children read without the kept place: another object asked for
    // first, then from the last child down, so each is walked to afresh.
    auto expected = [&](void* parent) {
        t.doc.GetChildPos(other, 0);
        std::vector<void*> order(static_cast<std::size_t>(t.doc.GetChildPosCnt(parent)));
        for (int i = static_cast<int>(order.size()) - 1; i >= 0; --i)
            order[static_cast<std::size_t>(i)] = t.doc.GetChildPos(parent, i);
        return order;
    };
    // The walk before an edit ends at index 3, and the edits are laid out around that: the child
    // at 2.0 goes in at index 1 and shifts the one last read to 4, the removal hits index 3
    // itself, and the move takes index 5 to the front.
    const struct {
        const char* what;
        std::function<void()> edit;
    } cases[] = {
        {"nothing", [] {}},
        {"a child placed before the place kept", [&] { t.doc.InsertArrangeObj(t.clipA, t.track, 2.0, 1.0, 0.0); }},
        {"the child at the place kept removed",
         [&] { t.doc.RemoveArrangeObj(t.track, t.doc.GetChildPos(t.track, 3)); }},
        {"a child moved to the front",
         [&] { t.doc.MoveArrangeObj(t.track, t.doc.GetChildPos(t.track, 5), -1.0, 1.0, 0.0); }},
        {"another object walked", [&] { t.doc.GetChildPos(other, 1); }},
        {"the top level walked", [&] { t.doc.GetChildPos(&t.doc, 0); }},
        {"a child destroyed", [&] { t.doc.DestroyArrangeObj(clips[6]); }},
    };
    // The edits are not undone, so a case starts from the children the one before it left: 8 at
    // first, 9 after the insert, 8 after the removal and the move, and 7 once clips[6] is
    // destroyed.
    for (const auto& c : cases) {
        // Halfway through a walk, then the edit, then the walk again.
        for (int i = 0; i < 4; ++i) t.doc.GetChildPos(t.track, i);
        c.edit();
        const std::vector<void*> want = expected(t.track);
        for (int i = 0; i < static_cast<int>(want.size()); ++i) {
            EXPECT_EQ(t.doc.GetChildPos(t.track, i), want[static_cast<std::size_t>(i)]) << c.what << " " << i;
        }
        // Going back from the end in steps of two asks for children that are not next to the one
        // last read.
        for (int i = static_cast<int>(want.size()) - 1; i >= 0; i -= 2) {
            EXPECT_EQ(t.doc.GetChildPos(t.track, i), want[static_cast<std::size_t>(i)]) << c.what << " back " << i;
        }
        EXPECT_EQ(t.doc.GetChildPos(t.track, static_cast<int>(want.size())), nullptr) << c.what;
    }
    // Emptied and filled again: the new children, never the old.
    t.doc.GetChildPos(t.track, 2);
    // This ends the objects made so far, so the track and clip below are made afresh. Index 1 must
    // then give null: a place still kept from the old track would give a child that is gone.
    t.doc.EmptyAll();
    void* track = t.doc.CreateArrangeObj(KvId::AudioTrack);
    void* a = t.doc.CreateArrangeObj(KvId::AudioClip);
    void* pa = t.doc.InsertArrangeObj(a, track, 0.0, 1.0, 0.0);
    EXPECT_EQ(t.doc.GetChildPos(track, 0), pa);
    EXPECT_EQ(t.doc.GetChildPos(track, 1), nullptr);
}
