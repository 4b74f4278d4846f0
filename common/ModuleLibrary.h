#pragma once
// The three C entry points every plug-in module library exports. A module
// source defines them with KV_MODULE_ENTRY_POINTS(ModuleClass, moduleId).

#include "common/ModuleInterfaces.h"

extern "C" {
using KvGetDLLGUIDProc = KVGUID* (*)(KVGUID* out);
using KvCreateModuleProc = IModule* (*)();
using KvDestroyModuleProc = void (*)(IModule* module);
}

inline constexpr const char* kKvGetDLLGUIDName = "GetDLLGUID";
inline constexpr const char* kKvCreateModuleName = "CreateModule";
inline constexpr const char* kKvDestroyModuleName = "DestroyModule";

#define KV_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// No exception may leave a module library: creation answers null on failure.
#define KV_MODULE_ENTRY_POINTS(ModuleClass, moduleId)  \
    KV_MODULE_EXPORT KVGUID* GetDLLGUID(KVGUID* out) { \
        if (out != nullptr) *out = (moduleId);         \
        return out;                                    \
    }                                                  \
    KV_MODULE_EXPORT IModule* CreateModule() {         \
        try {                                          \
            return new ModuleClass();                  \
        } catch (...) {                                \
            return nullptr;                            \
        }                                              \
    }                                                  \
    KV_MODULE_EXPORT void DestroyModule(IModule* module) { delete module; }
