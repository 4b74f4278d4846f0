#pragma once
// The parameters one arrange-object class lists: their order gives their
// indices, and a map finds the index of an identifier.
#include <map>
#include <string>
#include <vector>

#include "common/KvGuid.h"
#include "common/UniParam.h"

namespace kv::trackview {

struct ParamDesc {
    int type = PT_INT;
    std::string name;
    const KVGUID* guid = nullptr;  // a module-wide constant
};

class CParamTable {
public:
    // Appends the parameter; a GUID already listed keeps its first entry.
    void Add(const ParamDesc& desc);
    // Every parameter of other that this table does not list yet, in other's
    // order; into an empty table this is an exact copy, indices included.
    void Merge(const CParamTable& other);
    int GetCount() const { return int(entries_.size()); }
    // The entry at index, or null outside 0 .. count - 1.
    const ParamDesc* At(int index) const;
    // The index of the GUID, -1 when it is not listed.
    int IndexOf(const KVGUID& guid) const;

private:
    // Up to this many entries a walk of the list finds an identifier in
    // fewer steps than the map (a clip lists four).
    static constexpr int kWalkedEntries = 8;
    std::vector<ParamDesc> entries_;
    // The entries' identifiers side by side, in their order: a walk reads
    // them from one block instead of following each entry's pointer.
    std::vector<KVGUID> ids_;
    std::map<KVGUID, int> index_;
};

}  // namespace kv::trackview
