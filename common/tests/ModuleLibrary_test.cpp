/*
 * Loads a plugin with dlopen and drives it through three functions found by name, which give its
 * identifier, create a module and destroy one. Arrange objects are made and destroyed through a
 * module, and modules go back to the library's own destroy function before it is unloaded.
 */
#include "common/ModuleLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "common/KvIds.h"

namespace {
struct Library {
    // RTLD_NOW makes an unresolved function fail here and not at a later call, and RTLD_LOCAL
    // keeps the plugin's symbols out of look-ups by others.
    void* handle = dlopen(KV_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle != nullptr) dlclose(handle);
    }
    template <class F>
    F Get(const char* name) const {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};
}  // namespace

TEST(ModuleLibrary, EntryPointsDriveAPlugin) {
    // The code of the modules lies in this library, so it has to stay loaded until both are
    // destroyed.
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    auto getId = lib.Get<KvGetDLLGUIDProc>(kKvGetDLLGUIDName);
    auto create = lib.Get<KvCreateModuleProc>(kKvCreateModuleName);
    auto destroy = lib.Get<KvDestroyModuleProc>(kKvDestroyModuleName);
    ASSERT_TRUE(getId && create && destroy);

    // The identifier is there before any module exists.
    KVGUID id{};
    EXPECT_EQ(getId(&id), &id);
    EXPECT_NE(id, KVGUID{});

    IModule* first = create();
    IModule* second = create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    KVGUID reported{};
    first->GetGUID(reported);
    EXPECT_EQ(reported, id);
    ASSERT_NE(first->GetPlayer(), nullptr);

    // An unknown type gives no part.
    EXPECT_EQ(first->CreateArrangeObj(KvId::Skybox), nullptr);
    IArrangeObj* parent = first->CreateArrangeObj(KvId::AudioTrack);
    IArrangeObj* other = first->CreateArrangeObj(KvId::AudioTrack);
    IArrangeObj* child = first->CreateArrangeObj(KvId::AudioTrack);
    void* entry = parent->InsertArrangeObj(child, 4.0, 2.0, 0.0);
    // Moving to the part itself is a move within it.
    void* same = parent->MoveArrangeObjToOther(entry, parent, 8.0);
    EXPECT_EQ(parent->GetChildCnt(), 1);
    EXPECT_EQ(parent->GetPosition(same), 8.0);
    // Each move returns the entry to use from then on, and after a move to another part it is that
    // part which must be asked about it.
    void* moved = parent->MoveArrangeObjToOther(same, other, 1.0);
    EXPECT_EQ(parent->GetChildCnt(), 0);
    EXPECT_EQ(other->GetChildObj(moved), child);
    first->DestroyArrangeObj(child);
    first->DestroyArrangeObj(other);
    first->DestroyArrangeObj(parent);

    destroy(second);
    destroy(first);
}

TEST(ModuleLibrary, ALibraryWithoutEntryPointsHasNone) {
    // Our own test program is a valid shared object but no module.
    void* self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    // A look-up through this handle also covers libraries loaded with RTLD_GLOBAL, which the
    // plugin is not.
    EXPECT_EQ(dlsym(self, kKvCreateModuleName), nullptr);
    dlclose(self);
}
