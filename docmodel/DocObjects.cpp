// The object tree: arrange objects with their placements (child positions),
// property objects with their path registry and bindings.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <unordered_set>
#include <vector>

#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"

// ---------------------------------------------------------------- records

CDocArrangeObj* CDoc::FindObjInTable(std::uintptr_t h) const {
    CDocArrangeObj* rec = arrangeObjs_.Find(h);
    // Only a hit is noted: a miss leaves whatever NoteFound remembered before as it was.
    if (rec != nullptr) NoteFound(rec);
    return rec;
}

CDocPropertyObj* CDoc::FindProp(void* handle) const {
    return propertyObjs_.Find(reinterpret_cast<std::uintptr_t>(handle));
}

namespace {
// The table's own walking order is not relied on: pointers to the records are collected first and
// then sorted by handle, so callers get the same order however the table stores its entries. The
// result points at live records and is stale once one of them is erased.
template <class Rec>
std::vector<Rec*> ByHandle(const HandleTable<Rec>& records) {
    std::vector<Rec*> order;
    order.reserve(records.Size());
    records.ForEach([&](Rec& rec) { order.push_back(&rec); });
    std::sort(order.begin(), order.end(), [](const Rec* a, const Rec* b) { return a->handle < b->handle; });
    return order;
}
}  // namespace

std::vector<CDocArrangeObj*> CDoc::ObjsByHandle() const { return ByHandle<CDocArrangeObj>(arrangeObjs_); }

std::vector<CDocPropertyObj*> CDoc::PropsByHandle() const { return ByHandle<CDocPropertyObj>(propertyObjs_); }

CDocChildPos* CDoc::FindChildPos(void* handle) const {
    return childPositions_.Find(reinterpret_cast<std::uintptr_t>(handle));
}

// Makes a bare record with no parts, placements or bindings. CreateArrangeObj and CopyRecursive
// fill it in afterwards.
CDocArrangeObj* CDoc::NewObj() {
    const std::uintptr_t handle = NextHandle();
    CDocArrangeObj* rec = &arrangeObjs_.Emplace(handle);
    rec->handle = handle;
    // A load sets the values of the object it made next.
    NoteFound(rec);
    return rec;
}

// Links one placement into three places: the table that owns it, the child's usages, and either
// the parent's children or topLevel_ when parent is null. The modules are not told here, so the
// caller fills entries itself. DropChildPos is the exact reverse.
CDocChildPos* CDoc::NewChildPos(CDocArrangeObj* child, CDocArrangeObj* parent, double position) {
    const std::uintptr_t handle = NextHandle();
    // The raw address is kept in usages, children and topLevel_, so a record has to stay where it
    // is while others are added to the table.
    CDocChildPos* cp = &childPositions_.Emplace(handle);
    cp->handle = handle;
    cp->child = child;
    cp->parent = parent;
    // The children are ordered by position: a key that is not a number would
    // compare false both ways and break that order, so it is listed at 0.
    cp->position = std::isnan(position) ? 0.0 : position;
    child->usages.push_back(cp);
    // The position must be set before this, as Insert sorts by it. It must not be changed while
    // the record is in the list either, which is why a move drops the record and makes a new one.
    if (parent != nullptr)
        parent->children.Insert(cp);  // after equal positions
    else
        topLevel_.emplace(cp->handle, cp);
    return cp;
}

// Undoes NewChildPos only. The entries held by the modules are lost with the record, so callers
// remove or carry over those entries first. After the call cp is dangling and its handle finds
// nothing.
void CDoc::DropChildPos(CDocChildPos* cp) {
    // Searched from the end: the newest placement goes first when edits are
    // undone, and an object's placements are dropped from the last one.
    auto& usages = cp->child->usages;
    // A reverse iterator's base() lies one element further on, hence the std::next. With usages a,
    // b, c and cp equal to b, next(it) stands on a and its base() on b, the element to erase.
    if (auto it = std::find(usages.rbegin(), usages.rend(), cp); it != usages.rend())
        usages.erase(std::next(it).base());
    if (cp->parent != nullptr) {
        cp->parent->children.Erase(cp);
    } else {
        topLevel_.erase(cp->handle);
    }
    const std::uintptr_t handle = cp->handle;  // the record goes with its entry
    childPositions_.Erase(handle);
}

// Tells whether target is root itself or lies anywhere below it. The insert and move methods ask
// this before they place root under target, since a yes would close a loop.
bool CDoc::IsWithin(CDocArrangeObj* root, CDocArrangeObj* target) {
    // Searched from both ends at once, down from root and up from target, one
    // link of each in turn: the search ends as soon as either side has no
    // link left, so it costs at most twice the smaller side. Placing a leaf,
    // or placing a whole subtree under a parent near the top, is checked in
    // constant time however large the tree is. Marks carry a number of their
    // own per search, so no set is built.
    if (root == target) return true;
    // Nothing lies below a leaf: a clip placed into a track is checked at once.
    if (root->children.empty()) return false;
    const unsigned stamp = ++searchStamp_;
    // Zero is the value old marks are reset to, so it can't serve as a search number. After the
    // reset the call starts over and gets stamp 1, which no object carries.
    if (stamp == 0) {  // the numbers wrapped: old marks could match again
        arrangeObjs_.ForEach([](CDocArrangeObj& obj) { obj.downMark = obj.upMark = 0; });
        return IsWithin(root, target);
    }
    using Children = ChildList<CDocChildPos>::const_iterator;
    // Each side is a depth-first stack. An entry remembers how far its node has been worked
    // through: a pair of iterators going down, and a node with the index of its next usage going
    // up.
    std::vector<std::pair<Children, Children>> down{{root->children.begin(), root->children.end()}};
    std::vector<std::pair<CDocArrangeObj*, std::size_t>> up{{target, 0}};
    root->downMark = stamp;
    target->upMark = stamp;
    // Either side running dry proves the answer is no: everything below root, or everything above
    // target, has then been seen without a meeting. If root has a single leaf child, the down side
    // is empty after three rounds (push the leaf, pop it, pop root), whatever target has above it.
    while (!down.empty() && !up.empty()) {
        if (auto& [it, end] = down.back(); it == end) {
            down.pop_back();
        } else {
            // The iterator is advanced before anything is pushed, because emplace_back may
            // reallocate the stack and leave the references it and end dangling.
            CDocArrangeObj* child = (*it++)->child;
            // Meeting a mark of the other side means a path runs from root through this object to
            // target. Both start nodes are marked beforehand, so reaching target or root directly
            // counts as well.
            if (child->upMark == stamp) return true;
            // An object can be placed many times; the mark makes sure its subtree is walked once
            // per search.
            if (child->downMark != stamp) {
                child->downMark = stamp;
                down.emplace_back(child->children.begin(), child->children.end());
            }
        }
        if (auto& [node, next] = up.back(); next == node->usages.size()) {
            up.pop_back();
        } else {
            CDocArrangeObj* parent = node->usages[next++]->parent;
            // The index was already advanced, so continue goes on with the next usage and does not
            // loop on this one.
            if (parent == nullptr) continue;  // placed at top level
            if (parent->downMark == stamp) return true;
            if (parent->upMark != stamp) {
                parent->upMark = stamp;
                up.emplace_back(parent, 0);
            }
        }
    }
    return false;
}

namespace {
// Takes away a single occurrence and does nothing when the value is absent. That matters for the
// users of a property object, where an arrange object stands once for each slot it is bound to.
template <class Container>
void EraseOne(Container& c, const typename Container::value_type& v) {
    // From the back: objects are mostly taken away newest first (undo, and
    // the rollback of a failed read), so the search ends at once.
    if (auto it = std::find(c.rbegin(), c.rend(), v); it != c.rend()) c.erase(std::next(it).base());
}
}  // namespace

// ---------------------------------------------------------------- type lists

namespace {
// The union of one kind of type list over every module, sorted by identifier.
std::set<KVGUID> UnionOfTypes(const std::vector<IModule*>& modules, int (IModule::*count)(),
                              void (IModule::*get)(int, KVGUID&)) {
    // The set drops types that several modules list and gives a fixed order, so an index means the
    // same type from one call to the next while the modules' lists stay the same. If one module
    // lists A and B and another B and C, the count is 3 and, sorted in that order, index 2 is C.
    std::set<KVGUID> types;
    for (IModule* m : modules) {
        const int n = (m->*count)();
        for (int i = 0; i < n; ++i) {
            KVGUID g{};
            (m->*get)(i, g);
            types.insert(g);
        }
    }
    return types;
}

// An index out of range leaves out untouched, so a caller should give it a known value first.
void NthType(const std::set<KVGUID>& types, int index, KVGUID& out) {
    if (index < 0 || index >= static_cast<int>(types.size())) return;
    out = *std::next(types.begin(), index);
}
}  // namespace

int CDoc::GetArrangeObjCnt() {
    return static_cast<int>(
        UnionOfTypes(EveryModule(), &IModule::GetArrangeObjCnt, &IModule::GetArrangeObjGUID).size());
}

// The union is built anew on each call, so listing n types through this method queries the modules
// n times.
void CDoc::GetArrangeObjGUID(int index, KVGUID& out) {
    NthType(UnionOfTypes(EveryModule(), &IModule::GetArrangeObjCnt, &IModule::GetArrangeObjGUID), index, out);
}

int CDoc::GetPropertyCnt() {
    return static_cast<int>(UnionOfTypes(EveryModule(), &IModule::GetPropertyCnt, &IModule::GetPropertyGUID).size());
}

void CDoc::GetPropertyGUID(int index, KVGUID& out) {
    NthType(UnionOfTypes(EveryModule(), &IModule::GetPropertyCnt, &IModule::GetPropertyGUID), index, out);
}

// The first module that lists the type, as an arrange object or as a property, gives the
// description. Its answer is final: even if it is null, later modules are not asked. A type nobody
// lists gives null.
const char* CDoc::GetGUIDDescription(const KVGUID& type) {
    for (IModule* m : EveryModule()) {
        bool listed = false;
        for (int i = 0, n = m->GetArrangeObjCnt(); i < n && !listed; ++i) {
            KVGUID g{};
            m->GetArrangeObjGUID(i, g);
            listed = g == type;
        }
        // The listed flag is part of both loop conditions, so a hit among the arrange types skips
        // this search altogether.
        for (int i = 0, n = m->GetPropertyCnt(); i < n && !listed; ++i) {
            KVGUID g{};
            m->GetPropertyGUID(i, g);
            listed = g == type;
        }
        if (listed) return m->GetGUIDDescription(type);
    }
    return nullptr;
}

// ---------------------------------------------------------------- arrange objects

void CDoc::GetObjGUID(void* obj, KVGUID& out) {
    // The handle is tried as an arrange object first and as a property object second. The first
    // part answers for the whole object; with no parts, or an unknown handle, out stays as the
    // caller left it.
    if (CDocArrangeObj* rec = FindObj(obj)) {
        if (!rec->parts.empty()) rec->parts.front().second->GetGUID(out);
    } else if (CDocPropertyObj* prop = FindProp(obj)) {
        if (!prop->parts.empty()) prop->parts.front().second->GetGUID(out);
    }
}

// Builds one document object from the parts of several modules. The object exists, and its handle
// is returned, even when no module made a part. It is not placed anywhere yet: that takes one of
// the InsertArrangeObj calls.
void* CDoc::CreateArrangeObj(const KVGUID& type) {
    CDocArrangeObj* rec = NewObj();
    rec->parts.reserve(DistinctModules().size());
    for (IModule* m : DistinctModules()) {
        IArrangeObj* part = factory_->CreateArrangeObj(m, type);
        if (part == nullptr) continue;
        // The part learns the handle of the document object it belongs to, the same handle for the
        // parts of all modules.
        part->SetDocHandle(AsHandle(rec->handle));
        // Modules that made no part are left out, so parts.front() belongs to the first module
        // that did. GetObjGUID and GetTotalLength ask that one.
        rec->parts.emplace_back(m, part);
    }
    return AsHandle(rec->handle);
}

// The modules let go first, each giving back the reference that the top-level InsertArrangeObj
// took on the child's part. The record goes last because the loop is still reading its entries.
void CDoc::RemoveTopLevel(CDocChildPos* cp) {
    for (const auto& [m, entry] : cp->entries) {
        m->RemoveArrangeObj(entry);
        if (IArrangeObj* part = cp->child->PartOf(m)) part->Release();
    }
    DropChildPos(cp);
}

// Counterpart of RemoveTopLevel for a placement inside a parent: here the parent's part in each
// module removes the entry, not the module itself. The child object stays alive even if this was
// its last placement.
void CDoc::RemoveChild(CDocArrangeObj* parent, CDocChildPos* cp) {
    for (const auto& [m, entry] : cp->entries) {
        IArrangeObj* pp = parent->PartOf(m);
        IArrangeObj* cpart = cp->child->PartOf(m);
        if (pp == nullptr || cpart == nullptr) continue;
        pp->RemoveArrangeObj(entry);
        cpart->Release();
    }
    DropChildPos(cp);
}

// Takes the object apart from the outside in: its placements in others, its own children, its
// bindings, its parts and last its record. Parts are destroyed only after their entries are gone
// from parents and modules. Children merely lose their placement here and are not destroyed.
void CDoc::DestroyArrangeObj(void* obj) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr) return;
    // A copy is needed, as every removal below erases from rec->usages through DropChildPos. Going
    // backwards lets that search from the end succeed at its first step.
    const std::vector<CDocChildPos*> usages(rec->usages.begin(), rec->usages.end());
    for (auto it = usages.rbegin(); it != usages.rend(); ++it) {
        CDocChildPos* cp = *it;
        if (cp->parent != nullptr)
            RemoveChild(cp->parent, cp);
        else
            RemoveTopLevel(cp);
    }
    EmptyArrangeObj(obj);
    // Property objects outlive their users. The object is taken out of users and the count is
    // lowered, so that DestroyPropertyObj can later find the count at zero.
    for (const auto& [slot, prop] : rec->bindings) {
        EraseOne(prop->users, rec);
        --prop->useCount;
    }
    rec->bindings.clear();
    for (const auto& [m, part] : rec->parts) factory_->DestroyArrangeObj(m, part);
    // These two remembered pointers must be cleared before the record is erased, or they would
    // point at freed memory.
    if (lastObj_ == rec) lastObj_ = nullptr;
    if (lastButOneObj_ == rec) lastButOneObj_ = nullptr;
    const std::uintptr_t handle = rec->handle;  // the record goes with its entry
    arrangeObjs_.Erase(handle);
}

void CDoc::PlayArrangeObj(void*) {}

// The copy is returned without a placement; the caller inserts it where it is wanted.
void* CDoc::CopyArrangeObj(void* obj) {
    CDocArrangeObj* src = FindObj(obj);
    if (src == nullptr) return nullptr;
    return AsHandle(CopyRecursive(src)->handle);
}

// Copies the whole subtree: each placement gets its own copy of the child, so a child placed twice
// in the source becomes two separate objects. Property objects are not copied but shared. The
// recursion ends because the insert and move methods refuse to place an object inside itself.
CDocArrangeObj* CDoc::CopyRecursive(CDocArrangeObj* src) {
    CDocArrangeObj* copy = NewObj();
    for (const auto& [m, part] : src->parts) {
        // A module whose part can't be cloned is skipped, so the copy may have fewer parts than
        // its source.
        IArrangeObj* clone = part->Clone();
        if (clone == nullptr) continue;
        clone->RealizeParam();
        copy->parts.emplace_back(m, clone);
        clone->SetDocHandle(AsHandle(copy->handle));
    }
    if (!src->parts.empty()) {
        // The part that knows the most children decides the placements.
        IArrangeObj* best = nullptr;
        int bestCount = -1;
        for (const auto& [m, part] : src->parts) {
            const int n = part->GetChildCnt();
            // Starting from -1 means even a part with no children is chosen, so best is never null
            // below. On a tie the earlier part stays: counts of 2, 5 and 5 pick the second.
            if (n > bestCount) {
                best = part;
                bestCount = n;
            }
        }
        const std::vector<CDocChildPos*> sourceChildren(src->children.begin(), src->children.end());
        // Bounded by both lists, as the same index i is used to ask the part and to pick the
        // document's child. If the part knows 5 children and the document 3, then 3 are copied.
        const int count = std::min<int>(bestCount, static_cast<int>(sourceChildren.size()));
        for (int i = 0; i < count; ++i) {
            void* e = best->GetChild(i);
            const double position = best->GetPosition(e);
            const double length = best->GetLength(e);
            const double offset = best->GetOffset(e);
            CDocArrangeObj* childCopy = CopyRecursive(sourceChildren[static_cast<std::size_t>(i)]->child);
            // Children are added in the source's order, and equal positions go in after one
            // another, so siblings at the same position keep their order in the copy.
            CDocChildPos* cp = NewChildPos(childCopy, copy, position);
            for (const auto& [m, part] : copy->parts) {
                IArrangeObj* childPart = childCopy->PartOf(m);
                if (childPart == nullptr) continue;  // a module is never handed a null child
                cp->entries.emplace_back(m, part->InsertArrangeObj(childPart, position, length, offset));
                // One reference for each entry made, given back by RemoveChild when the placement
                // is removed.
                childPart->AddRef();
            }
        }
    }
    for (const auto& [slot, prop] : src->bindings)
        if (BindInto(copy, slot, prop)) ++prop->useCount;
    return copy;
}

// Removes the placements, not the children themselves, which keep their handles and any placements
// elsewhere.
void CDoc::EmptyArrangeObj(void* obj) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr) return;
    // Taken out whole and removed first to last: a list that closed up
    // behind each child removed from its front would move the rest each time.
    for (CDocChildPos* cp : rec->children.TakeAll()) RemoveChild(rec, cp);
}

// Gives the number of placements rather than a plain yes or no; an unknown handle counts as 0.
int CDoc::IsArrangeObjUsed(void* obj) {
    CDocArrangeObj* rec = FindObj(obj);
    return rec != nullptr ? static_cast<int>(rec->usages.size()) : 0;
}

// ---------------------------------------------------------------- top level

void* CDoc::InsertArrangeObj(void* obj, int index) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr) return nullptr;
    // The record's position is a mere filler at top level. The index goes to the modules only, and
    // GetPosition asks them for it later.
    CDocChildPos* cp = NewChildPos(rec, nullptr, 0.0);
    for (const auto& [m, part] : rec->parts) {
        cp->entries.emplace_back(m, m->InsertArrangeObj(part, index));
        part->AddRef();
    }
    return AsHandle(cp->handle);
}

void CDoc::RemoveArrangeObj(void* topLevelChildPos) {
    CDocChildPos* cp = FindChildPos(topLevelChildPos);
    // A placement inside a parent is refused here; it has to go through the overload that takes
    // the parent as well.
    if (cp == nullptr || cp->parent != nullptr) return;
    RemoveTopLevel(cp);
}

// The record and its handle stay the same, unlike a move inside a parent, because topLevel_ is
// keyed by handle and not by index.
void* CDoc::MoveArrangeObj(void* topLevelChildPos, int index) {
    CDocChildPos* cp = FindChildPos(topLevelChildPos);
    if (cp == nullptr || cp->parent != nullptr) return nullptr;
    for (const auto& [m, entry] : cp->entries) m->MoveArrangeObj(entry, index);
    return topLevelChildPos;
}

int CDoc::GetPosition(void* topLevelChildPos) {
    CDocChildPos* cp = FindChildPos(topLevelChildPos);
    if (cp == nullptr || cp->parent != nullptr) return -1;
    // The first module holding an entry for this placement answers. The result is -1 for an
    // unknown handle, a placement inside a parent, or one that no module has an entry for.
    for (IModule* m : EveryModule())
        if (void* entry = cp->EntryOf(m)) return m->GetPosition(entry);
    return -1;
}

void* CDoc::GetArrangeObjAt(void* topLevelChildPos) {
    CDocChildPos* cp = FindChildPos(topLevelChildPos);
    if (cp == nullptr || cp->parent != nullptr) return nullptr;
    return AsHandle(cp->child->handle);
}

// ---------------------------------------------------------------- children

void* CDoc::InsertArrangeObj(void* child, void* parent, double position, double length, double offset) {
    CDocArrangeObj* c = FindObj(child);
    CDocArrangeObj* p = FindObj(parent);
    if (c == nullptr || p == nullptr) return nullptr;
    // An object inside itself would make every walk of the tree endless.
    if (IsWithin(c, p)) return nullptr;
    CDocChildPos* cp = NewChildPos(c, p, position);
    cp->entries.reserve(p->parts.size());
    // An entry is made only in modules where both parent and child have a part. The placement is
    // recorded in the document even if there is no such module; GetPosition then falls back on the
    // position stored in the record.
    for (const auto& [m, pp] : p->parts) {
        IArrangeObj* cpart = c->PartOf(m);
        if (cpart == nullptr) continue;
        cp->entries.emplace_back(m, pp->InsertArrangeObj(cpart, position, length, offset));
        cpart->AddRef();
    }
    return AsHandle(cp->handle);
}

void CDoc::RemoveArrangeObj(void* parent, void* childPos) {
    CDocArrangeObj* p = FindObj(parent);
    CDocChildPos* cp = FindChildPos(childPos);
    // Requiring cp->parent to be p stops a handle from being removed through a parent it doesn't
    // belong to.
    if (p == nullptr || cp == nullptr || cp->parent != p) return;
    RemoveChild(p, cp);
}

// Returns a new handle, and the old one finds nothing afterwards, so callers must go on with the
// result. Null means that nothing was moved.
void* CDoc::MoveArrangeObj(void* parent, void* childPos, double position, double length, double offset) {
    CDocArrangeObj* p = FindObj(parent);
    CDocChildPos* cp = FindChildPos(childPos);
    if (p == nullptr || cp == nullptr || cp->parent != p) return nullptr;
    for (const auto& [m, entry] : cp->entries) {
        IArrangeObj* pp = p->PartOf(m);
        if (pp != nullptr && cp->child->PartOf(m) != nullptr) pp->MoveArrangeObj(entry, position, length, offset);
    }
    // The entries are copied out before the record is dropped and then handed to the new one. The
    // new record is what sorts the child by its new position; among equal positions it comes last.
    auto entries = cp->entries;
    CDocArrangeObj* child = cp->child;
    DropChildPos(cp);
    CDocChildPos* moved = NewChildPos(child, p, position);
    moved->entries = std::move(entries);
    return AsHandle(moved->handle);
}

// Moves a placement to another parent and returns a new handle for it. No references are added or
// released, as the one held for the old entry goes along to the new one. Length and offset are not
// used.
void* CDoc::MoveArrangeObjToOther(void* parent, void* childPos, void* newParent, double position, double, double) {
    CDocArrangeObj* p = FindObj(parent);
    CDocArrangeObj* np = FindObj(newParent);
    CDocChildPos* cp = FindChildPos(childPos);
    if (p == nullptr || np == nullptr || cp == nullptr || cp->parent != p) return nullptr;
    CDocArrangeObj* child = cp->child;
    // Checked before any module is told, so a refusal changes nothing. Within the same parent the
    // check can be left out: the child is already placed there, so no new loop can arise.
    if (np != p && IsWithin(child, np)) return nullptr;
    decltype(cp->entries) entries;
    for (const auto& [m, entry] : cp->entries) {
        IArrangeObj* oldPart = p->PartOf(m);
        IArrangeObj* newPart = np->PartOf(m);
        if (oldPart == nullptr || newPart == nullptr || child->PartOf(m) == nullptr) continue;
        entries.emplace_back(m, oldPart->MoveArrangeObjToOther(entry, newPart, position));
    }
    DropChildPos(cp);
    CDocChildPos* moved = NewChildPos(child, np, position);
    moved->entries = std::move(entries);
    return AsHandle(moved->handle);
}

// With several base classes, a pointer to the ILoaderTarget part may hold another address than the
// document itself. A caller may pass either as the root of the tree, so both are compared.
bool CDoc::IsTopLevelHandle(void* handle) const {
    return handle == static_cast<const void*>(this) ||
           handle == static_cast<const void*>(static_cast<const ILoaderTarget*>(this));
}

int CDoc::GetChildPosCnt(void* obj) {
    if (IsTopLevelHandle(obj)) return static_cast<int>(topLevel_.size());
    CDocArrangeObj* rec = FindObj(obj);
    return rec != nullptr ? static_cast<int>(rec->children.size()) : 0;
}

void* CDoc::GetChildPos(void* obj, int index) {
    // A negative index is treated as 0: -3 gives the first placement. An index past the end gives
    // null.
    if (index < 0) index = 0;
    if (IsTopLevelHandle(obj)) {
        if (index >= static_cast<int>(topLevel_.size())) return nullptr;
        return AsHandle(std::next(topLevel_.begin(), index)->first);
    }
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr || index >= static_cast<int>(rec->children.size())) return nullptr;
    return AsHandle(rec->children[static_cast<std::size_t>(index)]->handle);
}

// Resolves a pair of handles for the getters below. A top-level placement is never returned, since
// its parent is null while p is not, so a result can be used without testing cp->parent.
CDocChildPos* CDoc::PlacementIn(void* parent, void* childPos) const {
    CDocArrangeObj* p = FindObj(parent);
    CDocChildPos* cp = FindChildPos(childPos);
    return p != nullptr && cp != nullptr && cp->parent == p ? cp : nullptr;
}

namespace {
// The parent's part in the module that placed the child first, which answers
// for the placement; null when no module placed it.
IArrangeObj* AnsweringPart(const CDocChildPos& cp) {
    // The parent is used unchecked, so only placements obtained from PlacementIn may be passed in.
    return cp.entries.empty() ? nullptr : cp.parent->PartOf(cp.entries.front().first);
}
}  // namespace

void* CDoc::GetArrangeObjAt(void* parent, void* childPos) {
    CDocChildPos* cp = PlacementIn(parent, childPos);
    return cp != nullptr ? AsHandle(cp->child->handle) : nullptr;
}

double CDoc::GetPosition(void* parent, void* childPos) {
    CDocChildPos* cp = PlacementIn(parent, childPos);
    if (cp == nullptr) return -1.0;
    IArrangeObj* pp = AnsweringPart(*cp);
    // The module's own value is preferred; the recorded one serves when no module placed the
    // child. An unknown pair gives -1.0, whereas GetLength and GetOffset give 0.0.
    return pp != nullptr ? pp->GetPosition(cp->entries.front().second) : cp->position;
}

double CDoc::GetLength(void* parent, void* childPos) {
    CDocChildPos* cp = PlacementIn(parent, childPos);
    IArrangeObj* pp = cp != nullptr ? AnsweringPart(*cp) : nullptr;
    return pp != nullptr ? pp->GetLength(cp->entries.front().second) : 0.0;
}

double CDoc::GetOffset(void* parent, void* childPos) {
    CDocChildPos* cp = PlacementIn(parent, childPos);
    IArrangeObj* pp = cp != nullptr ? AnsweringPart(*cp) : nullptr;
    return pp != nullptr ? pp->GetOffset(cp->entries.front().second) : 0.0;
}

// Gathers what the single getters return with one lookup of the handles. For an unknown pair the
// result is as KvPlacement is constructed, so the position is not set to the -1.0 that GetPosition
// gives.
KvPlacement CDoc::GetPlacement(void* parent, void* childPos) {
    KvPlacement out;
    CDocChildPos* cp = PlacementIn(parent, childPos);
    if (cp == nullptr) return out;
    out.child = AsHandle(cp->child->handle);
    out.position = cp->position;
    if (IArrangeObj* pp = AnsweringPart(*cp)) {
        void* entry = cp->entries.front().second;
        out.position = pp->GetPosition(entry);
        out.length = pp->GetLength(entry);
        out.offset = pp->GetOffset(entry);
    }
    return out;
}

double CDoc::GetTotalLength(void* obj) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr || rec->parts.empty()) return 0.0;
    return rec->parts.front().second->GetTotalLength();
}

// The return value and the list differ on purpose of use: the list gets only the placements in the
// given parent, the count covers all of them. For an object placed twice in A and once at top
// level, asking with A appends 2 handles and returns 3. A null parent selects the top-level
// placements.
int CDoc::GetUsages(void* parent, void* obj, KvHandleVector* out) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr) return 0;
    if (out != nullptr) {
        for (CDocChildPos* cp : rec->usages) {
            void* owner = cp->parent != nullptr ? AsHandle(cp->parent->handle) : nullptr;
            if (owner == parent) out->push_back(AsHandle(cp->handle));
        }
    }
    return static_cast<int>(rec->usages.size());
}

int CDoc::GetArrangeObjParents(void* obj, KvHandleVector* out) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr) return 0;
    // One element per placement, so a parent that holds the object twice appears twice, and a
    // top-level placement appears as null. The elements are appended to what the vector already
    // holds.
    if (out != nullptr)
        for (CDocChildPos* cp : rec->usages)
            out->push_back(cp->parent != nullptr ? AsHandle(cp->parent->handle) : nullptr);
    return static_cast<int>(rec->usages.size());
}

int CDoc::ArrangeObjDropable(void* child, void* parent) {
    CDocArrangeObj* c = FindObj(child);
    CDocArrangeObj* p = FindObj(parent);
    if (c == nullptr || p == nullptr) return 0;
    // Only the modules in engineModules_ are asked, and one that agrees is enough. A module
    // lacking a part for either object has no say.
    for (const auto& entry : engineModules_) {
        IArrangeObj* cpart = c->PartOf(entry.first);
        IArrangeObj* ppart = p->PartOf(entry.first);
        if (cpart == nullptr || ppart == nullptr) continue;
        KVGUID type{};
        cpart->GetGUID(type);
        if (ppart->IsDropable(type) == 1) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- property objects

void* CDoc::CreatePropertyObj(const KVGUID& type, const char* path) {
    const std::string key = path != nullptr ? path : "";
    if (!key.empty()) {
        if (auto it = propertyPaths_.find(key); it != propertyPaths_.end()) return AsHandle(it->second->handle);
    }
    const std::uintptr_t handle = NextHandle();
    CDocPropertyObj* prop = &propertyObjs_.Emplace(handle);
    prop->handle = handle;
    for (IModule* m : DistinctModules()) {
        IPropertyObj* part = factory_->CreatePropertyObj(m, type, path);
        if (part == nullptr) continue;
        part->SetDocHandle(AsHandle(prop->handle));
        prop->parts.emplace_back(m, part);
    }
    if (!key.empty()) {
        prop->path = key;
        propertyPaths_[key] = prop;
    }
    return AsHandle(prop->handle);
}

void CDoc::FreePropertyRecord(CDocPropertyObj* prop) {
    if (!prop->path.empty()) {
        auto it = propertyPaths_.find(prop->path);
        // The entry is erased only if it still leads to this object, so a name that now belongs to
        // another one is kept.
        if (it != propertyPaths_.end() && it->second == prop) propertyPaths_.erase(it);
    }
    const std::uintptr_t handle = prop->handle;  // the record goes with its entry
    propertyObjs_.Erase(handle);
}

void CDoc::DestroyPropertyObj(void* handle) {
    CDocPropertyObj* prop = FindProp(handle);
    // An object still in use is left untouched, without a report to the caller.
    if (prop == nullptr || prop->useCount > 0) return;
    // An object bound through two slots is listed twice in users. Each pass erases one binding and
    // stops, as the iterator is invalid after the erase; the second pass takes the other.
    for (CDocArrangeObj* user : prop->users) {
        for (auto it = user->bindings.begin(); it != user->bindings.end(); ++it)
            if (it->second == prop) {
                user->bindings.erase(it);
                break;
            }
    }
    for (const auto& [m, part] : prop->parts) factory_->DestroyPropertyObj(m, part);
    FreePropertyRecord(prop);
}

// Answers with the use count: 0 means loaded but bound nowhere, and -1 means that no object has
// this path.
int CDoc::IsPropertyLoaded(const char* path) {
    if (path == nullptr) return -1;
    auto it = propertyPaths_.find(path);
    return it != propertyPaths_.end() ? it->second->useCount : -1;
}

void* CDoc::GetPropertyObj(const char* path) {
    if (path == nullptr) return nullptr;
    auto it = propertyPaths_.find(path);
    return it != propertyPaths_.end() ? AsHandle(it->second->handle) : nullptr;
}

// The pointer leads into the record's own string, so it is valid only until the path changes or
// the object is destroyed.
const char* CDoc::GetPropertyFilePath(void* handle) {
    CDocPropertyObj* prop = FindProp(handle);
    return prop != nullptr && !prop->path.empty() ? prop->path.c_str() : nullptr;
}

void CDoc::SetPropertyFilePath(void* handle, const char* path) {
    CDocPropertyObj* prop = FindProp(handle);
    if (prop == nullptr) return;
    const std::string key = path != nullptr ? path : "";
    // One path names one object: the old name is given up, and an object that
    // held the new name loses it.
    if (!prop->path.empty()) {
        auto it = propertyPaths_.find(prop->path);
        if (it != propertyPaths_.end() && it->second == prop) propertyPaths_.erase(it);
    }
    prop->path = key;
    if (!key.empty()) {
        // try_emplace leaves an existing entry alone and reports it. If X holds "a" and Y is
        // renamed to "a", inserted is false, X's path is cleared and the entry is turned over to
        // Y. A null or empty path skips this and leaves the object nameless.
        auto [it, inserted] = propertyPaths_.try_emplace(key, prop);
        if (!inserted) {
            if (it->second != prop) it->second->path.clear();
            it->second = prop;
        }
    }
    for (const auto& [m, part] : prop->parts) part->SetFilePath(path);
}

int CDoc::GetNumPropertyObjRefs(void* handle) {
    CDocPropertyObj* prop = FindProp(handle);
    return prop != nullptr ? prop->useCount : -1;
}

// Counts the slots that are bound now; GetPropertySlotCnt counts those the parts offer, bound or
// not.
int CDoc::GetPropertyCnt(void* obj) {
    CDocArrangeObj* rec = FindObj(obj);
    return rec != nullptr ? static_cast<int>(rec->bindings.size()) : 0;
}

void CDoc::GetPropertyGUID(void* obj, int index, KVGUID& out) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr || index < 0 || index >= static_cast<int>(rec->bindings.size())) return;
    out = std::next(rec->bindings.begin(), index)->first;
}

namespace {
// Slots offered by several parts are counted once, and the sorted set keeps the index given to
// GetPropertySlotGUID in a fixed order.
std::set<KVGUID> SlotsOf(const CDocArrangeObj& rec) {
    std::set<KVGUID> slots;
    for (const auto& [m, part] : rec.parts)
        for (int i = 0, n = part->GetPropertySlotCnt(); i < n; ++i) {
            KVGUID g{};
            part->GetPropertySlotGUID(i, g);
            slots.insert(g);
        }
    return slots;
}
}  // namespace

int CDoc::GetPropertySlotCnt(void* obj) {
    CDocArrangeObj* rec = FindObj(obj);
    return rec != nullptr ? static_cast<int>(SlotsOf(*rec).size()) : 0;
}

void CDoc::GetPropertySlotGUID(void* obj, int index, KVGUID& out) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr) return;
    const std::set<KVGUID> slots = SlotsOf(*rec);
    if (index < 0 || index >= static_cast<int>(slots.size())) return;
    out = *std::next(slots.begin(), index);
}

void* CDoc::GetPropertyObj(void* obj, const KVGUID& slot) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr) return nullptr;
    auto it = rec->bindings.find(slot);
    return it != rec->bindings.end() ? AsHandle(it->second->handle) : nullptr;
}

const char* CDoc::GetPropertyDescr(void*, const KVGUID&) { return nullptr; }

// Offers the property object to each part whose module also has a part of it, and records the
// binding if at least one accepts. The caller must have emptied the slot, as the map entry is
// simply overwritten, and must raise useCount when the result is true.
bool CDoc::BindInto(CDocArrangeObj* obj, const KVGUID& slot, CDocPropertyObj* prop) {
    bool accepted = false;
    for (const auto& [m, part] : obj->parts) {
        IPropertyObj* pp = prop->PartOf(m);
        if (pp == nullptr || part->AcceptsPropertyObj(slot, pp) != 1) continue;
        part->SetPropertyObj(slot, pp);
        pp->AddRef();
        accepted = true;
    }
    if (accepted) {
        obj->bindings[slot] = prop;
        prop->users.push_back(obj);
    }
    return accepted;
}

// Clears the slot in the parts, then in the records, and lowers the use count itself, unlike
// BindInto. An unbound slot is left as it is.
void CDoc::Unbind(CDocArrangeObj* obj, const KVGUID& slot) {
    auto it = obj->bindings.find(slot);
    if (it == obj->bindings.end()) return;
    // Kept in a local because the iterator is gone after the erase below, while users and useCount
    // are still to be updated.
    CDocPropertyObj* bound = it->second;
    bool told = false;
    for (const auto& [m, part] : obj->parts) {
        IPropertyObj* pp = bound->PartOf(m);
        if (pp == nullptr) continue;
        part->SetPropertyObj(slot, nullptr);
        pp->Release();
        told = true;
    }
    obj->bindings.erase(it);
    if (told) EraseOne(bound->users, obj);
    --bound->useCount;
}

void CDoc::SetPropertyObj(void* obj, const KVGUID& slot, void* prop) {
    CDocArrangeObj* rec = FindObj(obj);
    if (rec == nullptr) return;
    if (prop == nullptr) {
        Unbind(rec, slot);
        return;
    }
    CDocPropertyObj* p = FindProp(prop);
    // An unknown property handle leaves the present binding in place. A known one that every part
    // rejects does not: the slot has been emptied by then and stays empty.
    if (p == nullptr) return;
    // A slot holds one object: the one bound before gives its use back first,
    // so that no record keeps a user it no longer has.
    Unbind(rec, slot);
    // Only a binding that some part took is a use: one that no part accepts
    // leaves nothing to give back, and would keep the object alive for good.
    if (BindInto(rec, slot, p)) ++p->useCount;
}
