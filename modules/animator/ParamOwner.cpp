/*
 * Answers the host's parameter and property calls from two lists that a clip fills by registering.
 * Each entry pairs an id with the clip's own get and set functions, reached either by id or by
 * place in the list. Unknown ids and indexes out of range are ignored or get a neutral answer, so
 * outputs then keep what the caller put in them.
 */
#include "modules/animator/ParamOwner.h"

#include "common/KvIds.h"

namespace kv::animator {

// The order of registration is the index order that callers see. Both functions must be callable,
// as they are invoked without a test.
void CParamOwner::RegisterParam(PARAMTYPE type, const char* descr, const KVGUID& id, Setter setter, Getter getter) {
    params_.push_back(Param{type, descr != nullptr ? descr : "", id, std::move(setter), std::move(getter)});
}

void CParamOwner::RegisterPropertySlot(const char* descr, const KVGUID& id, SlotSetter setter, SlotGetter getter) {
    slots_.push_back(Slot{descr != nullptr ? descr : "", id, std::move(setter), std::move(getter)});
}

// With two entries of the same id the first registered wins; the other is reachable by index only.
const CParamOwner::Param* CParamOwner::ParamOf(const KVGUID& id) const {
    for (const Param& p : params_)
        if (p.id == id) return &p;
    return nullptr;
}

const CParamOwner::Slot* CParamOwner::FindSlot(const KVGUID& id) const {
    for (const Slot& s : slots_)
        if (s.id == id) return &s;
    return nullptr;
}

void CParamOwner::GetParamGUID(int index, KVGUID& out) {
    if (index >= 0 && index < int(params_.size())) out = params_[std::size_t(index)].id;
}

void CParamOwner::GetParam(const KVGUID& id, UNIPARAM& out) {
    if (const Param* p = ParamOf(id)) p->get(out);
}

void CParamOwner::GetParamByIndex(int index, UNIPARAM& out) {
    if (index >= 0 && index < int(params_.size())) params_[std::size_t(index)].get(out);
}

PARAMTYPE CParamOwner::GetParamType(int index) {
    return index >= 0 && index < int(params_.size()) ? params_[std::size_t(index)].type : PT_INT;
}

// The pointer lasts only while the list is unchanged: another registration may move the strings. A
// null description was stored as empty text, so null here means a bad index.
const char* CParamOwner::GetParamDescr(int index) {
    return index >= 0 && index < int(params_.size()) ? params_[std::size_t(index)].descr.c_str() : nullptr;
}

void CParamOwner::SetParam(const KVGUID& id, const UNIPARAM& value) {
    if (const Param* p = ParamOf(id)) p->set(value);
}

void CParamOwner::SetParamByIndex(int index, const UNIPARAM& value) {
    if (index >= 0 && index < int(params_.size())) params_[std::size_t(index)].set(value);
}

void CParamOwner::GetModuleGUID(KVGUID& out) { out = KvId::AnimatorModule; }

IPropertyObj* CParamOwner::GetPropertyObj(const KVGUID& slot) {
    const Slot* s = FindSlot(slot);
    return s != nullptr ? s->get() : nullptr;
}

IPropertyObj* CParamOwner::GetPropertyObjByIndex(int index) {
    return index >= 0 && index < int(slots_.size()) ? slots_[std::size_t(index)].get() : nullptr;
}

const char* CParamOwner::GetPropertySlotDescr(int index) {
    return index >= 0 && index < int(slots_.size()) ? slots_[std::size_t(index)].descr.c_str() : nullptr;
}

void CParamOwner::GetPropertySlotGUID(int index, KVGUID& out) {
    if (index >= 0 && index < int(slots_.size())) out = slots_[std::size_t(index)].id;
}

// Judges by the property's type alone, so the answer is the same for every slot, even an unknown
// one.
int CParamOwner::AcceptsPropertyObj(const KVGUID& /*slot*/, IPropertyObj* prop) {
    if (prop == nullptr) return 0;
    KVGUID type{};
    prop->GetGUID(type);
    return type == KvId::Texture ? 1 : 0;
}

// The setter's result is dropped, and null never reaches it, so this cannot unbind a slot.
void CParamOwner::SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) {
    if (prop == nullptr) return;
    if (const Slot* s = FindSlot(slot)) s->set(prop);
}

void CParamOwner::SetPropertyObjByIndex(int index, IPropertyObj* prop) {
    if (prop != nullptr && index >= 0 && index < int(slots_.size())) slots_[std::size_t(index)].set(prop);
}

// The copy must have registered the same parameters in the same order, because values are matched
// by index. Bound properties and the use count are not carried over.
IArrangeObj* CParamOwner::FinishClone(CParamOwner* copy) {
    for (int i = 0; i < GetParamCnt(); ++i) {
        UNIPARAM v{};
        GetParamByIndex(i, v);
        copy->SetParamByIndex(i, v);
    }
    // Comes after the loop, so the copy realises the full set of values rather than a half-filled
    // one.
    copy->RealizeParam();
    copy->madeByModule_ = madeByModule_;
    return copy;
}

}  // namespace kv::animator
