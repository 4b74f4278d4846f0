/*
 * Opens module libraries at run time and keeps one record per library identifier in a linked list,
 * through which modules are created and given back. Load finds the three entry points by name,
 * asks the library for its identifier and appends a record. CreateModule and DestroyModule then go
 * through Find to the library's own functions, so Load has to come first. Parts of a module need
 * no record: those calls go straight to the module.
 */
#include "docmodel/ModuleFactory.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "common/KvException.h"

CModuleFactory CModuleFactory::mps_cTheInstance;
const char* CModuleFactory::mps_lpszGetGUID = kKvGetDLLGUIDName;
const char* CModuleFactory::mps_lpszCreateModule = kKvCreateModuleName;
const char* CModuleFactory::mps_lpszDestroyModule = kKvDestroyModuleName;

namespace {
// dlerror hands out its text once and clears it, so this has to run before any further loader
// call. ENOENT stands in when there is no text.
CKvSystemException LoaderError() {
    const char* text = dlerror();
    return text != nullptr ? CKvSystemException(text) : CKvSystemException(ENOENT);
}
}  // namespace

CModuleFactory::~CModuleFactory() {
    // Libraries stay loaded: modules made from them may still be alive.
    for (LibraryRecord* r = first_; r != nullptr;) {
        LibraryRecord* next = r->next;
        delete r;
        r = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
}

CModuleFactory& CModuleFactory::GetTheInstance() { return mps_cTheInstance; }

CModuleFactory::LibraryRecord* CModuleFactory::Find(const KVGUID& id) const {
    for (LibraryRecord* r = first_; r != nullptr; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

void CModuleFactory::Load(const char* path) {
    if (path == nullptr || *path == '\0') throw CKvSystemException(ENOENT);
    // A bare name would make the loader search the system's library folders.
    std::string file = path;
    if (file.find('/') == std::string::npos) file = "./" + file;

    // Clears an error left by an earlier loader call, which LoaderError could otherwise report.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call. RTLD_LOCAL keeps the
    // entry points, named alike in every library, out of the symbol lookup of libraries opened
    // afterwards.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw LoaderError();

    // A lookup runs only if the one before it succeeded, so the error text belongs to the first
    // name that is missing.
    auto getId = reinterpret_cast<KvGetDLLGUIDProc>(dlsym(library, mps_lpszGetGUID));
    auto create = getId ? reinterpret_cast<KvCreateModuleProc>(dlsym(library, mps_lpszCreateModule)) : nullptr;
    auto destroy = create ? reinterpret_cast<KvDestroyModuleProc>(dlsym(library, mps_lpszDestroyModule)) : nullptr;
    if (getId == nullptr || create == nullptr || destroy == nullptr) {
        // Taken before dlclose, which may replace the message.
        CKvSystemException error = LoaderError();
        // Nothing from a library without its entry points can be in use.
        dlclose(library);
        throw error;
    }

    KVGUID id{};
    getId(&id);
    if (Find(id) != nullptr) {
        // dlopen counts references: when the same file is opened twice, this drops only the second
        // one and the recorded library stays loaded.
        dlclose(library);
        return;
    }

    auto* record = new (std::nothrow) LibraryRecord;
    if (record == nullptr) {
        CKvNoMemoryException error;
        KvReportError(error);
        dlclose(library);
        throw error;
    }
    record->create = create;
    record->destroy = destroy;
    record->library = library;
    record->id = id;
    record->prev = last_;
    if (last_ != nullptr)
        last_->next = record;
    else
        first_ = record;
    last_ = record;
    ++count_;
}

IModule* CModuleFactory::CreateModule(const KVGUID& id) {
    LibraryRecord* r = Find(id);
    return r != nullptr ? r->create() : nullptr;
}

void CModuleFactory::DestroyModule(IModule* module) {
    if (module == nullptr) return;
    KVGUID id{};
    module->GetGUID(id);
    if (LibraryRecord* r = Find(id)) r->destroy(module);
}

IArrangeObj* CModuleFactory::CreateArrangeObj(IModule* module, const KVGUID& type) {
    return module->CreateArrangeObj(type);
}

void CModuleFactory::DestroyArrangeObj(IModule* module, IArrangeObj* obj) { module->DestroyArrangeObj(obj); }

IPropertyObj* CModuleFactory::CreatePropertyObj(IModule* module, const KVGUID& type, const char* path) {
    return module->CreatePropertyObj(type, path);
}

void CModuleFactory::DestroyPropertyObj(IModule* module, IPropertyObj* obj) { module->DestroyPropertyObj(obj); }
