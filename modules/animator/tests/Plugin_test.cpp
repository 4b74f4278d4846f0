// The plug-in as the program loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "common/KvIds.h"
#include "common/ModuleLibrary.h"

namespace {

TEST(AnimatorPlugin, TheLibraryMakesAndDestroysItsModule) {
    // RTLD_NOW resolves every undefined symbol here, so a missing one fails the load and not a
    // later call. RTLD_LOCAL keeps the library's names out of the global scope, hence the look-up
    // by dlsym.
    void* lib = dlopen(KV_ANIMATOR_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto getId = reinterpret_cast<KvGetDLLGUIDProc>(dlsym(lib, kKvGetDLLGUIDName));
    auto create = reinterpret_cast<KvCreateModuleProc>(dlsym(lib, kKvCreateModuleName));
    auto destroy = reinterpret_cast<KvDestroyModuleProc>(dlsym(lib, kKvDestroyModuleName));
    ASSERT_TRUE(getId && create && destroy);
    KVGUID id{};
    getId(&id);
    EXPECT_EQ(id, KvId::AnimatorModule);
    IModule* m = create();
    ASSERT_NE(m, nullptr);
    KVGUID mid{};
    m->GetGUID(mid);
    EXPECT_EQ(mid, KvId::AnimatorModule);
    EXPECT_EQ(m->GetParamCnt(), 8);
    EXPECT_NE(m->GetPlayer(), nullptr);
    EXPECT_NE(m->GetDisplayWindow(), nullptr);
    IArrangeObj* track = m->CreateArrangeObj(KvId::ObjectTrack);
    EXPECT_NE(m->InsertArrangeObj(track, -1), nullptr);
    EXPECT_EQ(m->GetRootObjCnt(), 2);
    m->DestroyArrangeObj(track);
    // The module goes back to the library that made it, after its track and before dlclose, since
    // its code may be unmapped from then on.
    destroy(m);
    dlclose(lib);
}

}  // namespace
