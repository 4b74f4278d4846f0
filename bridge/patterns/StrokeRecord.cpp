/*
 * Stores a stroke's numbered parameters in a small vector sorted by index and looks them up by
 * binary search. Reads touch only the record, while SetParam and AddParam also write the document
 * when the parameter has a mirror and a document is given.
 */
#include "bridge/patterns/StrokeRecord.h"

#include <algorithm>

namespace {
bool HasMirror(const StrokeParam& p) { return !(p.docParam == KVGUID{}); }
// The parameters a stroke usually has (row, step, length and one more).
constexpr std::size_t kUsualParams = 4;
// The first entry of a list sorted by index whose index is not below index.
template <class Entries>
auto FirstNotBelow(Entries& params, int index) {
    // Also yields the insertion point: with indexes 0, 1 and 6, asking for 2 gives the entry of 6.
    return std::lower_bound(params.begin(), params.end(), index, [](const auto& e, int i) { return e.first < i; });
}
}  // namespace

// The pointer holds only until the next AddParam, which may move the entries.
const StrokeRecord::Entry* StrokeRecord::Find(int index) const {
    const auto it = FirstNotBelow(params_, index);
    return it != params_.end() && it->first == index ? &*it : nullptr;
}

double StrokeRecord::GetParam(int index) const {
    const Entry* e = Find(index);
    return e == nullptr ? NO_VALUE : e->second->value;
}

const StrokeParam* StrokeRecord::FindParam(int index) const {
    const Entry* e = Find(index);
    return e == nullptr ? nullptr : e->second.get();
}

void StrokeRecord::SetParam(ILoaderTarget* doc, double value, int index) {
    const Entry* e = Find(index);
    if (e == nullptr) return;
    StrokeParam& p = *e->second;
    p.value = value;
    if (HasMirror(p) && doc != nullptr) doc->SetObjParam(object, p.docParam, UniDouble(value));
}

void StrokeRecord::AddParam(ILoaderTarget* doc, std::unique_ptr<StrokeParam> param, int index, double value) {
    if (!param) return;
    // The reference outlives the moves below, since moving the unique_ptr leaves the descriptor
    // where it is.
    StrokeParam& p = *param;
    const auto it = FirstNotBelow(params_, index);
    if (it != params_.end() && it->first == index) {
        it->second = std::move(param);
    } else {
        // Kept as a number because reserve may invalidate the iterator.
        const auto at = it - params_.begin();
        if (params_.empty()) params_.reserve(kUsualParams);
        params_.emplace(params_.begin() + at, index, std::move(param));
    }
    if (HasMirror(p) && doc != nullptr)
        doc->SetObjParam(object, p.docParam, UniDouble(value == NO_VALUE ? p.value : value));
}
