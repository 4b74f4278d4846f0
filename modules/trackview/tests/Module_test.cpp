// The module object as the factory makes it from the real library: its type
// registry, the objects it makes and frees, and its place in a document.
#include <gtest/gtest.h>

#include <iterator>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"
#include "modules/trackview/tests/LoadedArranger.h"

namespace {

using kv::trackview::test::LoadedArranger;

const KVGUID* const kExpectedTypes[] = {
    &KvId::AudioTrack,      &KvId::BassTrack,   &KvId::ChordTrack, &KvId::HyperTrack, &KvId::DrumTrack,
    &KvId::BackgroundTrack, &KvId::ObjectTrack, &KvId::AudioClip,  &KvId::BassClip,   &KvId::ChordClip,
    &KvId::HyperClip,       &KvId::DrumClip,    &KvId::Skywall,    &KvId::Skybox,     &KvId::AniFluids,
    &KvId::_3DSClip,        &KvId::VezezeVazev,
};

TEST(TrackviewModule, LibraryAndBothInstancesReportTheArrangerIdentifier) {
    LoadedArranger a;
    ASSERT_NE(a.module, nullptr);
    IModule* archive = a.factory.CreateModule(KvId::Arranger);
    ASSERT_NE(archive, nullptr);
    archive->SetParam(KvId::ArrangerIsArchive, UniInt(1));
    KVGUID first, second;
    a.module->GetGUID(first);
    archive->GetGUID(second);
    EXPECT_EQ(first, KvId::Arranger);
    EXPECT_EQ(second, KvId::Arranger);
    a.factory.DestroyModule(archive);
}

TEST(TrackviewModule, ListsItsSeventeenTypesInRegistrationOrder) {
    LoadedArranger a;
    ASSERT_EQ(a.module->GetArrangeObjCnt(), int(std::size(kExpectedTypes)));
    for (int i = 0; i < a.module->GetArrangeObjCnt(); ++i) {
        KVGUID type;
        a.module->GetArrangeObjGUID(i, type);
        EXPECT_EQ(type, *kExpectedTypes[i]) << "index " << i;
        EXPECT_STREQ(a.module->GetGUIDDescription(type), "");
    }
    // Outside the list nothing is written.
    for (int index : {-1, 17, 1000}) {
        KVGUID untouched = KvId::Texture;
        a.module->GetArrangeObjGUID(index, untouched);
        EXPECT_EQ(untouched, KvId::Texture) << "index " << index;
    }
}

TEST(TrackviewModule, EveryTypeMakesDistinctNewObjectsOfItsOwnType) {
    LoadedArranger a;
    for (const KVGUID* type : kExpectedTypes) {
        IArrangeObj* one = a.factory.CreateArrangeObj(a.module, *type);
        IArrangeObj* two = a.factory.CreateArrangeObj(a.module, *type);
        ASSERT_NE(one, nullptr) << KvGuidName(*type);
        ASSERT_NE(two, nullptr);
        EXPECT_NE(one, two);
        KVGUID got1, got2;
        one->GetGUID(got1);
        two->GetGUID(got2);
        EXPECT_EQ(got1, *type) << KvGuidName(*type);
        EXPECT_EQ(got2, *type);
        a.factory.DestroyArrangeObj(a.module, one);
        a.factory.DestroyArrangeObj(a.module, two);
    }
}

// The document copies a clip or a track with Clone (a paste, a Ctrl drag) and
// later hands the copy back to be destroyed: the module frees it (leak
// checker), once.
TEST(TrackviewModule, FreesTheCopiesTheDocumentMadeOnce) {
    LoadedArranger a;
    for (const KVGUID* type : {&KvId::AudioClip, &KvId::AudioTrack}) {
        IArrangeObj* original = a.factory.CreateArrangeObj(a.module, *type);
        ASSERT_NE(original, nullptr);
        IArrangeObj* copy = original->Clone();
        ASSERT_NE(copy, nullptr) << KvGuidName(*type);
        a.factory.DestroyArrangeObj(a.module, copy);
        a.module->DestroyArrangeObj(copy);  // refused, not repeated
        a.factory.DestroyArrangeObj(a.module, original);
    }
}

TEST(TrackviewModule, RefusesTypesItDoesNotMakeAndMakesNoProperties) {
    LoadedArranger a;
    for (const KVGUID* type : {&KvId::Texture, &KvId::Arranger, &KvId::AudioEngine}) {
        EXPECT_EQ(a.module->CreateArrangeObj(*type), nullptr) << KvGuidName(*type);
        EXPECT_EQ(a.module->CreatePropertyObj(*type, "x.png"), nullptr);
    }
    EXPECT_EQ(a.module->GetPropertyCnt(), 0);
    a.module->DestroyArrangeObj(nullptr);
    a.module->DestroyPropertyObj(nullptr);
}

TEST(TrackviewModule, ListsNoParameters) {
    LoadedArranger a;
    EXPECT_EQ(a.module->GetParamCnt(), 0);
    KVGUID untouched = KvId::Texture;
    a.module->GetParamGUID(0, untouched);
    EXPECT_EQ(untouched, KvId::Texture);
    EXPECT_EQ(a.module->GetParamType(5), PT_INT);
    EXPECT_STREQ(a.module->GetParamDescr(5), "");
    // Unlisted, yet written and read by identifier.
    a.module->SetParam(KvId::AutoScrollX, UniInt(0));
    UNIPARAM v = UniInt(7);
    a.module->GetParam(KvId::AutoScrollX, v);
    EXPECT_EQ(v.iVal, 0);
}

// The document saves the value of the first part that lists a parameter:
// the arranger, listing none, never stands in for the engine's.
TEST(TrackviewModule, AsDisplayModuleAddsNoDocumentParameter) {
    LoadedArranger a;
    CDoc doc;
    const int before = doc.GetArrangerParamCnt();
    void* handle = doc.AddDisplayModule(a.module);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(doc.GetArrangerParamCnt(), before);
    doc.RemoveDisplayModule(handle);
}

// Tracks and clips the document places, freed in any order or left to the
// module's end: nothing is freed twice or kept.
TEST(TrackviewModule, ObjectsFreedInAnyOrderOrLeftToTheModule) {
    enum Order { ClipThenTrack, TrackThenClip, LeftToModule };
    for (Order order : {ClipThenTrack, TrackThenClip, LeftToModule}) {
        LoadedArranger a;
        IArrangeObj* track = a.factory.CreateArrangeObj(a.module, KvId::DrumTrack);
        IArrangeObj* clip = a.factory.CreateArrangeObj(a.module, KvId::DrumClip);
        ASSERT_NE(a.module->InsertArrangeObj(track, -1), nullptr);
        ASSERT_NE(track->InsertArrangeObj(clip, 4.0, 4.0, 0.0), nullptr);
        EXPECT_EQ(a.module->GetRootObjCnt(), 1);
        EXPECT_EQ(track->GetChildCnt(), 1);
        EXPECT_DOUBLE_EQ(a.module->GetLength(), 8.0);
        if (order == ClipThenTrack) {
            a.factory.DestroyArrangeObj(a.module, clip);
            EXPECT_EQ(track->GetChildCnt(), 0);
            a.factory.DestroyArrangeObj(a.module, track);
            EXPECT_EQ(a.module->GetRootObjCnt(), 0);
        } else if (order == TrackThenClip) {
            a.factory.DestroyArrangeObj(a.module, track);
            EXPECT_EQ(a.module->GetRootObjCnt(), 0);
            a.factory.DestroyArrangeObj(a.module, clip);
        }
        // A second destruction of a freed object is refused, not repeated.
        if (order != LeftToModule) a.module->DestroyArrangeObj(track);
    }
}

TEST(TrackviewModule, TopLevelListForwardsToTheTrackStack) {
    LoadedArranger a;
    IArrangeObj* t0 = a.module->CreateArrangeObj(KvId::AudioTrack);
    IArrangeObj* t1 = a.module->CreateArrangeObj(KvId::ChordTrack);
    void* e0 = a.module->InsertArrangeObj(t0, -1);
    void* e1 = a.module->InsertArrangeObj(t1, 0);
    EXPECT_EQ(a.module->GetPosition(e1), 0);
    EXPECT_EQ(a.module->GetPosition(e0), 1);
    EXPECT_EQ(a.module->GetRootObj(0), t1);
    EXPECT_EQ(a.module->ResolveRootObj(e0), t0);
    EXPECT_EQ(a.module->MoveArrangeObj(e1, 1), 1);
    EXPECT_EQ(a.module->GetRootObj(0), t0);
    a.module->RemoveArrangeObj(e0);
    EXPECT_EQ(a.module->GetRootObjCnt(), 1);
    a.module->EmptyAll();
    EXPECT_EQ(a.module->GetRootObjCnt(), 0);
    a.module->DestroyArrangeObj(t0);
    a.module->DestroyArrangeObj(t1);
}

}  // namespace
