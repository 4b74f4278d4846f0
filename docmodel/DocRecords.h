#pragma once
// The records behind the handles that the document hands out. Each record
// carries a handle number of its own; numbers are never reused within one
// document, so a stale handle can never reach a newer object.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "docmodel/ChildList.h"
#include "docmodel/SmallList.h"
#include "docmodel/SmallMap.h"

struct CDocArrangeObj;
struct CDocPropertyObj;

// One placement of an object in a parent, or at top level (parent null).
struct CDocChildPos {
    std::uintptr_t handle = 0;
    CDocArrangeObj* child = nullptr;
    CDocArrangeObj* parent = nullptr;
    double position = 0.0;  // where the parent lists it
    // Per module, the entry the module returned when it placed the part
    // (null when it refused), in the order the modules were asked.
    SmallList<std::pair<IModule*, void*>> entries;

    void* EntryOf(IModule* m) const {
        for (const auto& [module, entry] : entries)
            if (module == m) return entry;
        return nullptr;
    }
    bool HasEntryFor(IModule* m) const {
        for (const auto& e : entries)
            if (e.first == m) return true;
        return false;
    }
};

struct CDocArrangeObj {
    std::uintptr_t handle = 0;
    // Per module its part, in the order the modules were asked.
    SmallList<std::pair<IModule*, IArrangeObj*>> parts;
    // Child positions that place this object, in insertion order.
    SmallList<CDocChildPos*> usages;
    // Children by start position; equal positions keep their insertion order.
    ChildList<CDocChildPos> children;
    // Property bindings by slot, in identifier order.
    SmallMap<KVGUID, CDocPropertyObj*> bindings;
    // Marks of the document's cycle check: the number of the last search
    // that reached this object going down, and going up.
    unsigned downMark = 0, upMark = 0;

    IArrangeObj* PartOf(IModule* m) const {
        for (const auto& [module, part] : parts)
            if (module == m) return part;
        return nullptr;
    }
};

struct CDocPropertyObj {
    std::uintptr_t handle = 0;
    std::vector<std::pair<IModule*, IPropertyObj*>> parts;
    // One element per successful binding.
    std::vector<CDocArrangeObj*> users;
    // The path it is registered under; empty when none.
    std::string path;
    int useCount = 0;

    IPropertyObj* PartOf(IModule* m) const {
        for (const auto& [module, part] : parts)
            if (module == m) return part;
        return nullptr;
    }
};
