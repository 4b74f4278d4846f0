#include "modules/trackview/arrange/ArrangeObj.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackStack.h"
#include "modules/trackview/framework/CachedCast.h"
#include "modules/trackview/framework/Services.h"

namespace kv::trackview {

const CSkinSettings& DefaultLook() {
    static const CSkinSettings look;
    return look;
}

namespace {

void ForgetEach(CScreenObj* root, CScreenObj* object) {
    root->ObjectDestroyed(object);
    for (CScreenObj* c : object->children) ForgetEach(root, c);
}

// Tells the root that the object and everything under it leave its tree
// (hover, capture, timers and the selection may hold any of them). A root
// that holds none of them is asked once, not once for each clip of a track.
void ForgetSubtree(CScreenObj* root, CScreenObj* object) {
    if (!root || root == object || !root->ListsObjects()) return;
    ForgetEach(root, object);
}

}  // namespace

void CArrangeObj::SetOwner(CArrangeObjOwner* owner) {
    if (owner_ == owner) return;
    if (owner_ != nullptr) owner_->Forget(this);
    owner_ = owner;
    if (owner_ != nullptr) owner_->Adopt(this);
}

CArrangeObj::~CArrangeObj() {
    if (owner_ != nullptr) owner_->Forget(this);
    // Children this object does not own (the document's) outlive it and
    // must not point back at it; in one pass, however many clips a track holds.
    std::erase_if(children, [](CScreenObj* c) {
        if (c->owned) return false;
        c->parent = nullptr;
        return true;
    });
    visibleChildren.clear();
    if (parent) {
        parent->RemoveChild(this);
        GetRoot()->ObjectDestroyed(this);
        auto& visible = parent->visibleChildren;
        visible.erase(std::remove(visible.begin(), visible.end(), this), visible.end());
        parent = nullptr;
    }
}

CArrangeObj* CArrangeObj::FromEntry(void* entry) { return FromPart(static_cast<IArrangeObj*>(entry)); }

CArrangeObj* CArrangeObj::FromPart(IArrangeObj* part) { return CachedCast<CArrangeObj>(part); }

CArrangeObj* CArrangeObj::ChildFromEntry(void* entry) {
    // The parent link tells: a search of the children would cost a pass over
    // a track's clips for every clip asked about.
    CArrangeObj* object = FromEntry(entry);
    if (!object || object->parent != this) return nullptr;
    return object;
}

void CArrangeObj::GetParamGUID(int index, KVGUID& out) {
    if (const ParamDesc* d = GetParamTable().At(index)) out = *d->guid;
}

void CArrangeObj::GetParam(const KVGUID& id, UNIPARAM& out) {
    const int index = GetParamTable().IndexOf(id);
    if (index >= 0) GetParamByIndex(index, out);
}

PARAMTYPE CArrangeObj::GetParamType(int index) {
    const ParamDesc* d = GetParamTable().At(index);
    return d ? PARAMTYPE(d->type) : PT_INT;
}

const char* CArrangeObj::GetParamDescr(int index) {
    const ParamDesc* d = GetParamTable().At(index);
    return d ? d->name.c_str() : "";
}

void CArrangeObj::SetParam(const KVGUID& id, const UNIPARAM& value) {
    const int index = GetParamTable().IndexOf(id);
    if (index < 0) return;
    // Counted as a view change by SetParamByIndex: every class that lists
    // parameters counts there, once, and a load sets every value of a song.
    SetParamByIndex(index, value);
}

const CParamTable& CArrangeObj::GetParamTable() const {
    static const CParamTable empty;
    return empty;
}

void CArrangeObj::RemoveAllChildren() {
    NoteViewChange();
    while (!children.empty()) Detach(children.back());
    ChildrenChanged();
}

void* CArrangeObj::GetChild(int index) {
    if (index < 0 || size_t(index) >= children.size()) return nullptr;
    return EntryOf(dynamic_cast<CArrangeObj*>(children[size_t(index)]));
}

double CArrangeObj::GetLength(void* entry) {
    CArrangeObj* child = ChildFromEntry(entry);
    return child ? child->GetPlacedLength() : 0.0;
}

double CArrangeObj::GetPosition(void* entry) {
    CArrangeObj* child = ChildFromEntry(entry);
    return child ? double(child->rect.x0) : 0.0;
}

double CArrangeObj::GetOffset(void* entry) {
    CArrangeObj* child = ChildFromEntry(entry);
    return child ? child->GetStartOffset() : 0.0;
}

void* CArrangeObj::MoveArrangeObj(void* entry, double position, double, double) {
    NoteViewChange();
    CArrangeObj* child = ChildFromEntry(entry);
    if (!child) return nullptr;
    child->MoveTo(float(position), child->rect.y0);
    std::stable_sort(children.begin(), children.end(),
                     [](const CScreenObj* a, const CScreenObj* b) { return a->rect.x0 < b->rect.x0; });
    return entry;
}

void* CArrangeObj::MoveArrangeObjToOther(void* entry, IArrangeObj* newParent, double position) {
    NoteViewChange();
    CArrangeObj* child = ChildFromEntry(entry);
    if (!child || !newParent) return nullptr;
    if (newParent == static_cast<IArrangeObj*>(this))
        return MoveArrangeObj(entry, position, child->GetPlacedLength(), child->GetStartOffset());
    const double length = child->GetPlacedLength();
    const double offset = child->GetStartOffset();
    RemoveArrangeObj(entry);
    return newParent->InsertArrangeObj(child, position, length, offset);
}

void CArrangeObj::RemoveArrangeObj(void* entry) {
    NoteViewChange();
    CArrangeObj* child = ChildFromEntry(entry);
    if (!child) return;
    Detach(child);
    ChildrenChanged();
}

CArrangeObj* CArrangeObj::GetParentObj() { return dynamic_cast<CArrangeObj*>(parent); }

void* CArrangeObj::GetParentDocHandle() {
    // A part with no document object of its own (a track's lane) stands for
    // the object it belongs to: a clip's pair names its track.
    for (CArrangeObj* p = GetParentObj(); p; p = p->GetParentObj())
        if (void* handle = p->GetDocHandle()) return handle;
    return nullptr;
}

CTrackStack* CArrangeObj::Stack() {
    // Only the stack marks itself (it is final).
    for (CScreenObj* o = this; o; o = o->parent)
        if (o->HeadsLook()) return static_cast<CTrackStack*>(o);
    return nullptr;
}

const CSkinSettings& CArrangeObj::Look() {
    CTrackStack* stack = Stack();
    return stack && stack->Settings() ? *stack->Settings() : DefaultLook();
}

const CLookTextureSet* CArrangeObj::Textures() {
    CTrackStack* stack = Stack();
    return stack ? stack->Textures() : nullptr;
}

void CArrangeObj::NoteTouched() {
    if (CTrackStack* stack = Stack()) stack->NoteTouched(this);
}

void CArrangeObj::Detach(CScreenObj* child) {
    if (!child) return;
    // The tree it leaves forgets it (hover, capture, timers, selection): the
    // document may free it before it is placed again.
    ForgetSubtree(GetRoot(), child);
    RemoveChild(child);
    visibleChildren.erase(std::remove(visibleChildren.begin(), visibleChildren.end(), child), visibleChildren.end());
    child->parent = nullptr;
    child->owned = false;
}

void CArrangeObj::ChildrenChanged() {}

}  // namespace kv::trackview
