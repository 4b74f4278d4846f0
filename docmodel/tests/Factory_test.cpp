/*
 * Drives a module factory through its life: load a library, make a module by identifier, make
 * parts through that module, then destroy the parts before their module. Failed loads, repeated
 * identifiers and a module of another factory are checked by what they leave unchanged. The
 * libraries are named by KV_ macros, which the build has to define as paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/KvException.h"
#include "common/KvIds.h"
#include "docmodel/ModuleFactory.h"
#include "docmodel/tests/FakeIds.h"

namespace {
// A factory of its own, so that each test starts without libraries.
class Factory : public CModuleFactory {};
}  // namespace

TEST(ModuleFactory, CreatesAndDestroysModulesOfLoadedLibraries) {
    Factory f;
    EXPECT_EQ(f.CreateModule(FakeId::Engine), nullptr);  // empty factory
    f.Load(KV_FAKE_ENGINE);
    f.Load(KV_FAKE_DISPLAY);
    EXPECT_EQ(f.GetLibraryCount(), 2);

    // One library, two modules (as the arranger view is made twice).
    IModule* a = f.CreateModule(FakeId::Engine);
    IModule* b = f.CreateModule(FakeId::Engine);
    IModule* d = f.CreateModule(FakeId::Display);
    ASSERT_TRUE(a && b && d);
    EXPECT_NE(a, b);
    KVGUID id{};
    d->GetGUID(id);
    EXPECT_EQ(id, FakeId::Display);

    IArrangeObj* part = f.CreateArrangeObj(a, KvId::AudioTrack);
    ASSERT_NE(part, nullptr);
    // The engine module would make this track, so a null here also shows that the request went to
    // the module passed in and not to whichever loaded library knows the type.
    EXPECT_EQ(f.CreateArrangeObj(d, KvId::DrumTrack), nullptr);  // unknown to the display module
    f.DestroyArrangeObj(a, part);
    IPropertyObj* wave = f.CreatePropertyObj(a, KvId::Wave, "x.wav");
    ASSERT_NE(wave, nullptr);
    EXPECT_STREQ(wave->GetFilePath(), "x.wav");
    f.DestroyPropertyObj(a, wave);

    f.DestroyModule(a);
    f.DestroyModule(b);
    f.DestroyModule(d);
}

TEST(ModuleFactory, SecondLibraryWithTheSameIdentifierIsIgnored) {
    Factory f;
    f.Load(KV_FAKE_ENGINE);
    f.Load(KV_FAKE_ENGINE);
    f.Load(KV_FAKE_ENGINE_TWIN);
    EXPECT_EQ(f.GetLibraryCount(), 1);
    IModule* m = f.CreateModule(FakeId::Engine);
    ASSERT_NE(m, nullptr);
    f.DestroyModule(m);
}

TEST(ModuleFactory, UnloadableFilesThrowWithTheLoadersText) {
    struct Case {
        const char* path;
        const char* textPart;
    };
    // A null textPart skips the search: the empty path has to throw with some text, whatever its
    // wording.
    const Case cases[] = {
        {"/nonexistent/folder/Missing.so", "Missing.so"},
        {KV_NO_ENTRY_POINTS, "GetDLLGUID"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        Factory f;
        try {
            f.Load(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const CKvSystemException& e) {
            ASSERT_NE(e.GetErrorText(), nullptr) << c.path;
            if (c.textPart != nullptr) {
                EXPECT_NE(std::string(e.GetErrorText()).find(c.textPart), std::string::npos) << e.GetErrorText();
            }
        }
        // A failed load must leave no half-listed library behind.
        EXPECT_EQ(f.GetLibraryCount(), 0);
    }
}

TEST(ModuleFactory, DestroyingAModuleOfAnUnknownLibraryDoesNothing) {
    Factory loaded;
    loaded.Load(KV_FAKE_ENGINE);
    IModule* m = loaded.CreateModule(FakeId::Engine);
    ASSERT_NE(m, nullptr);
    Factory other;
    other.DestroyModule(m);  // no record: the module survives
    KVGUID id{};
    // Reading the identifier needs a live object; had the other factory deleted the module, this
    // call would touch freed memory.
    m->GetGUID(id);
    EXPECT_EQ(id, FakeId::Engine);
    loaded.DestroyModule(m);
}

TEST(ModuleFactory, TheInstanceIsOneObject) {
    EXPECT_EQ(&CModuleFactory::GetTheInstance(), &CModuleFactory::mps_cTheInstance);
    EXPECT_STREQ(CModuleFactory::mps_lpszGetGUID, "GetDLLGUID");
    EXPECT_STREQ(CModuleFactory::mps_lpszCreateModule, "CreateModule");
    EXPECT_STREQ(CModuleFactory::mps_lpszDestroyModule, "DestroyModule");
}
