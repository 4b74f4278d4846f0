#include "bridge/patterns/StrokeRecord.h"

namespace {
bool HasMirror(const StrokeParam& p) { return !(p.docParam == KVGUID{}); }
}  // namespace

double StrokeRecord::GetParam(int index) const {
    const auto it = params_.find(index);
    return it == params_.end() ? NO_VALUE : it->second->value;
}

const StrokeParam* StrokeRecord::FindParam(int index) const {
    const auto it = params_.find(index);
    return it == params_.end() ? nullptr : it->second.get();
}

void StrokeRecord::SetParam(ILoaderTarget* doc, double value, int index) {
    const auto it = params_.find(index);
    if (it == params_.end()) return;
    StrokeParam& p = *it->second;
    p.value = value;
    if (HasMirror(p) && doc != nullptr) doc->SetObjParam(object, p.docParam, UniDouble(value));
}

void StrokeRecord::AddParam(ILoaderTarget* doc, std::unique_ptr<StrokeParam> param, int index, double value) {
    if (!param) return;
    StrokeParam& p = *param;
    params_[index] = std::move(param);
    if (HasMirror(p) && doc != nullptr)
        doc->SetObjParam(object, p.docParam, UniDouble(value == NO_VALUE ? p.value : value));
}
