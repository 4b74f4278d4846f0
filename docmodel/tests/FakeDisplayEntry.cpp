// The test display module as a plug-in library.
#include "common/ModuleLibrary.h"
#include "docmodel/tests/FakeIds.h"
#include "docmodel/tests/FakeModule.h"

KV_MODULE_EXPORT KVGUID* GetDLLGUID(KVGUID* out) {
    if (out != nullptr) *out = FakeId::Display;
    return out;
}
KV_MODULE_EXPORT IModule* CreateModule() { return NewFakeModule(true); }
KV_MODULE_EXPORT void DestroyModule(IModule* module) { DeleteFakeModule(module); }
