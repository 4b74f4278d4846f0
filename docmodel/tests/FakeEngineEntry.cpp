// The test engine module as a plug-in library.
#include "common/ModuleLibrary.h"
#include "docmodel/tests/FakeIds.h"
#include "docmodel/tests/FakeModule.h"

KV_MODULE_EXPORT KVGUID* GetDLLGUID(KVGUID* out) {
    if (out != nullptr) *out = FakeId::Engine;
    return out;
}
KV_MODULE_EXPORT IModule* CreateModule() { return NewFakeModule(false); }
KV_MODULE_EXPORT void DestroyModule(IModule* module) { DeleteFakeModule(module); }
