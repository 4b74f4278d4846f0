/*
 * Add keeps three containers in step: entries_ and ids_ share their indices, and index_ maps each
 * GUID to that same index.
 */
#include "modules/trackview/arrange/ParamTable.h"

namespace kv::trackview {

void CParamTable::Add(const ParamDesc& desc) {
    if (!desc.guid) return;
    // emplace refuses a GUID that is already a key, so a duplicate leaves all three containers
    // unchanged.
    if (!index_.emplace(*desc.guid, int(entries_.size())).second) return;
    entries_.push_back(desc);
    ids_.push_back(*desc.guid);
}

void CParamTable::Merge(const CParamTable& other) {
    for (const ParamDesc& d : other.entries_) Add(d);
}

const ParamDesc* CParamTable::At(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &entries_[size_t(index)];
}

int CParamTable::IndexOf(const KVGUID& guid) const {
    if (GetCount() <= kWalkedEntries) {
        for (int i = 0, n = GetCount(); i < n; ++i)
            if (ids_[size_t(i)] == guid) return i;
        return -1;
    }
    const auto it = index_.find(guid);
    return it == index_.end() ? -1 : it->second;
}

}  // namespace kv::trackview
