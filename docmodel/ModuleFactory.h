#pragma once
// Loads module libraries and creates modules by identifier; forwards the
// creation and destruction of parts to the module that owns them.

#include "common/ModuleLibrary.h"

class CModuleFactory {
public:
    virtual ~CModuleFactory();

    // The library's own instance, alive while the library is loaded.
    static CModuleFactory& GetTheInstance();

    // Loads one module library. A second library reporting an identifier that
    // is already loaded is unloaded again and ignored. Throws
    // CKvSystemException when the file cannot be loaded or lacks an entry point.
    void Load(const char* path);

    // A new module of the first library with this identifier, or null.
    IModule* CreateModule(const KVGUID& id);
    // Hands the module back to the library that reports its identifier; does
    // nothing when no library does.
    void DestroyModule(IModule* module);

    IArrangeObj* CreateArrangeObj(IModule* module, const KVGUID& type);
    void DestroyArrangeObj(IModule* module, IArrangeObj* obj);
    IPropertyObj* CreatePropertyObj(IModule* module, const KVGUID& type, const char* path);
    void DestroyPropertyObj(IModule* module, IPropertyObj* obj);

    // Number of libraries with a record.
    int GetLibraryCount() const { return count_; }

    static CModuleFactory mps_cTheInstance;
    static const char* mps_lpszGetGUID;
    static const char* mps_lpszCreateModule;
    static const char* mps_lpszDestroyModule;

protected:
    CModuleFactory() = default;
    // A copy starts with no libraries of its own.
    CModuleFactory(const CModuleFactory&) {}
    CModuleFactory& operator=(const CModuleFactory&) { return *this; }

private:
    struct LibraryRecord {
        KvCreateModuleProc create = nullptr;
        KvDestroyModuleProc destroy = nullptr;
        void* library = nullptr;
        KVGUID id{};
        LibraryRecord* prev = nullptr;
        LibraryRecord* next = nullptr;
    };
    LibraryRecord* Find(const KVGUID& id) const;

    LibraryRecord* first_ = nullptr;
    LibraryRecord* last_ = nullptr;
    int count_ = 0;
};
