/*
 * Checks where a document sends parameters and where it reads them from: engine modules for
 * arranger parameters, players for player parameters, and the parts behind a handle for object
 * parameters. The tests write through the document and read back from a module, a player or the
 * document itself, which shows who got the value. Each test builds its own TestDoc, so no state
 * passes between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "docmodel/tests/TestDoc.h"

TEST(DocParams, ArrangerParametersReachEveryListingModule) {
    TestDoc t;
    IModule* second = t.factory.CreateModule(FakeId::Engine);
    t.doc.AddEngineModule(second);
    EXPECT_EQ(t.doc.GetArrangerParamCnt(), 4);  // the two engines list the same four
    t.doc.SetArrangerParam(KvId::MasterVolume, UniDouble(0.75));
    UNIPARAM v = UniDouble(0);
    second->GetParam(KvId::MasterVolume, v);
    EXPECT_EQ(v.dVal, 0.75);
    t.engine->GetParam(KvId::MasterVolume, v);
    EXPECT_EQ(v.dVal, 0.75);
    // Written to one engine directly, so the two now disagree and the next read shows which of
    // them the document asks.
    second->SetParam(KvId::MasterVolume, UniDouble(0.1));
    t.doc.GetArrangerParam(KvId::MasterVolume, v);
    EXPECT_EQ(v.dVal, t.engine < second ? 0.75 : 0.1);  // the first in map order answers
    EXPECT_EQ(t.doc.GetArrangerParamType(KvId::LogFileName), PT_STRING);
    EXPECT_EQ(t.doc.GetArrangerParamType(KvId::Red), PT_INT);  // nobody lists it
    KVGUID first{};
    t.doc.GetArrangerParamGUID(0, first);
    EXPECT_EQ(first, KvId::MasterEchoType);
    // The module leaves the document before the factory destroys it, so the document is not left
    // holding a dead pointer.
    t.doc.RemoveEngineModule(second);
    t.factory.DestroyModule(second);
}

TEST(DocParams, PlayerParametersGoToTheFirstListingPlayerOnly) {
    TestDoc t;
    EXPECT_EQ(t.doc.GetPlayerParamCnt(), 2);
    t.doc.SetPlayerParam(KvId::AudioPlayerExportFile, UniText("song.wav"));
    EXPECT_EQ(TextOf(t.display->GetPlayer(), KvId::AudioPlayerExportFile), "song.wav");
    EXPECT_EQ(TextOf(t.engine->GetPlayer(), KvId::AudioPlayerExportFile), "");
    UNIPARAM v = UniText(nullptr);
    t.doc.GetPlayerParam(KvId::AudioPlayerExportFile, v);
    EXPECT_STREQ(v.szVal, "song.wav");

    // Drops what the calls above logged, so that only the effect of RealizePlayerParam is
    // compared.
    ClearLog(t.engine);
    ClearLog(t.display);
    t.doc.RealizePlayerParam();
    EXPECT_EQ(CallLog(t.display), "Realize;");
    EXPECT_EQ(CallLog(t.engine), "");  // engine players are not asked
}

TEST(DocParams, ObjectParametersAreTheUnionOfTheParts) {
    TestDoc t;
    void* clip = t.doc.CreateArrangeObj(KvId::AudioClip);
    EXPECT_EQ(t.doc.GetObjParamCnt(clip), 3);  // ClipColour is listed by both parts, counted once
    // A made-up handle that names no object counts as having no parameters.
    EXPECT_EQ(t.doc.GetObjParamCnt(reinterpret_cast<void*>(0x4444)), 0);
    std::string text = "hello";
    t.doc.SetObjParam(clip, KvId::ClipText, UniText(text.c_str()));
    // Reading back "hello" after this shows that the stored value does not depend on the caller's
    // buffer.
    text = "changed";
    UNIPARAM v = UniText(nullptr);
    t.doc.GetObjParam(clip, KvId::ClipText, v);
    EXPECT_STREQ(v.szVal, "hello");
    EXPECT_EQ(t.doc.GetObjParamType(clip, KvId::ClipText), PT_STRING);
    EXPECT_EQ(t.doc.GetObjParamType(clip, KvId::Red), PT_INT);

    void* wave = t.doc.CreatePropertyObj(KvId::Wave, "w.wav");
    t.doc.SetObjParam(wave, KvId::ZRKByteLength, UniInt(99));
    t.doc.SetObjParam(wave, KvId::LoadZRK, UniInt(1));
    EXPECT_EQ(t.doc.GetObjParamCnt(wave), 3);
    t.doc.RealizeParam(wave);  // the first parameter is reset to 0 before realizing
    // Starts at -1 so that a read that leaves v untouched cannot pass for the expected 0.
    v = UniInt(-1);
    t.doc.GetObjParam(wave, KvId::LoadZRK, v);
    EXPECT_EQ(v.iVal, 0);
    t.doc.GetObjParam(wave, KvId::ZRKByteLength, v);
    EXPECT_EQ(v.iVal, 99);
}

TEST(DocParams, TypeParameterCountsLeaveNothingBehind) {
    TestDoc t;
    // Taken before the type queries: a part that a query created and left alive would raise the
    // later counts.
    const int engineParts = LiveParts(t.engine);
    const int displayParts = LiveParts(t.display);
    EXPECT_EQ(t.doc.GetObjTypeParamCnt(KvId::AudioClip), 3);
    EXPECT_EQ(t.doc.GetObjTypeParamCnt(KvId::AudioTrack), 3);
    EXPECT_EQ(t.doc.GetObjTypeParamCnt(KvId::Wave), 3);
    EXPECT_EQ(t.doc.GetObjTypeParamCnt(KvId::Skybox), 0);
    EXPECT_EQ(LiveParts(t.engine), engineParts);
    EXPECT_EQ(LiveParts(t.display), displayParts);
}
