#pragma once
// The arranger module made by the module factory from the real library, and
// freed again at the end of the test's scope.
#include "common/KvIds.h"
#include "docmodel/ModuleFactory.h"

namespace kv::trackview::test {

struct LoadedArranger {
    CModuleFactory& factory = CModuleFactory::GetTheInstance();
    IModule* module = nullptr;

    LoadedArranger() {
        factory.Load(KV_TRACKVIEW_MODULE);
        module = factory.CreateModule(KvId::Arranger);
    }
    ~LoadedArranger() { factory.DestroyModule(module); }
    LoadedArranger(const LoadedArranger&) = delete;
    LoadedArranger& operator=(const LoadedArranger&) = delete;
};

}  // namespace kv::trackview::test
