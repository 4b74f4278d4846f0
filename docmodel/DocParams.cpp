// Parameters by identifier: player, arranger (module) and object parameters.
// The document keeps no values; it finds who lists an identifier and asks it.
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"

namespace {
// Leaves out untouched when the index lies outside the set. The walk starts at the smallest
// identifier: with three identifiers index 2 reaches the largest and index 3 is refused.
void NthOf(const std::set<KVGUID>& ids, int index, KVGUID& out) {
    if (index < 0 || index >= static_cast<int>(ids.size())) return;
    out = *std::next(ids.begin(), index);
}

template <class Rec>
std::vector<IParamObj*> PartsOf(const Rec& rec) {
    std::vector<IParamObj*> parts;
    for (const auto& entry : rec.parts) parts.push_back(entry.second);
    return parts;
}
}  // namespace

// ---------------------------------------------------------------- players

namespace {
std::vector<IParamObj*> PlayersOf(const std::vector<IModule*>& modules) {
    std::vector<IParamObj*> players;
    for (IModule* m : modules) players.push_back(m->GetPlayer());
    return players;
}
}  // namespace

// Counts distinct identifiers, since ListedIds merges the lists into one set: players listing A, B
// and B, C give 3, not 4.
int CDoc::GetPlayerParamCnt() { return static_cast<int>(ListedIds(PlayersOf(EveryModule())).size()); }

// Picks from the same merged set that GetPlayerParamCnt measures, so 0 to count minus 1 are valid
// as long as no module or listing changes between the calls.
void CDoc::GetPlayerParamGUID(int index, KVGUID& out) { NthOf(ListedIds(PlayersOf(EveryModule())), index, out); }

// The first player that lists the identifier answers, in the order of EveryModule; when none does,
// out keeps the caller's value.
void CDoc::GetPlayerParam(const KVGUID& id, UNIPARAM& out) {
    for (IParamObj* p : PlayersOf(EveryModule()))
        if (Lists(p, id)) {
            p->GetParam(id, out);
            return;
        }
}

void CDoc::SetPlayerParam(const KVGUID& id, const UNIPARAM& value) {
    for (IParamObj* p : PlayersOf(EveryModule()))
        if (Lists(p, id)) {
            p->SetParam(id, value);
            return;
        }
}

PARAMTYPE CDoc::GetPlayerParamType(const KVGUID& id) {
    for (IParamObj* p : PlayersOf(EveryModule())) {
        int index = 0;
        // Lists writes the identifier's place in that player's own listing, which is what
        // GetParamType takes; an index for GetPlayerParamGUID counts in the merged set and would
        // not fit here.
        if (Lists(p, id, &index)) return p->GetParamType(index);
    }
    // An identifier that no player lists also reads as PT_INT, so the answer alone does not show
    // that it exists.
    return PT_INT;
}

void CDoc::RealizePlayerParam() {
    for (const auto& entry : displayModules_)
        if (IPlayer* p = entry.first->GetPlayer()) p->RealizeParam();
}

// ---------------------------------------------------------------- modules

namespace {
std::vector<IParamObj*> AsParamObjs(const std::vector<IModule*>& modules) {
    return std::vector<IParamObj*>(modules.begin(), modules.end());
}
}  // namespace

int CDoc::GetArrangerParamCnt() { return static_cast<int>(ListedIds(AsParamObjs(EveryModule())).size()); }

void CDoc::GetArrangerParamGUID(int index, KVGUID& out) { NthOf(ListedIds(AsParamObjs(EveryModule())), index, out); }

void CDoc::GetArrangerParam(const KVGUID& id, UNIPARAM& out) {
    for (IModule* m : EveryModule())
        if (Lists(m, id)) {
            m->GetParam(id, out);
            return;
        }
}

// Every module that lists the identifier gets the value, so modules that share one stay in
// agreement, while GetArrangerParam asks just the first.
void CDoc::SetArrangerParam(const KVGUID& id, const UNIPARAM& value) {
    for (IModule* m : EveryModule())
        if (Lists(m, id)) m->SetParam(id, value);
}

PARAMTYPE CDoc::GetArrangerParamType(const KVGUID& id) {
    for (IModule* m : EveryModule()) {
        int index = 0;
        if (Lists(m, id, &index)) return m->GetParamType(index);
    }
    return PT_INT;
}

void CDoc::RealizeArrangerParam() {
    for (IModule* m : EveryModule()) m->RealizeParam();
}

// ---------------------------------------------------------------- objects

namespace {
// Calls fn at most once, with a copied list of the parts. An object wins over a property object;
// with both null fn is not called, so callers must set their default result beforehand.
template <class Fn>
void WithParts(CDocArrangeObj* a, CDocPropertyObj* p, Fn fn) {
    if (a != nullptr)
        fn(PartsOf(*a));
    else if (p != nullptr)
        fn(PartsOf(*p));
}
}  // namespace

// The parts of the object or property object behind a handle, in the order
// the modules were asked, for calls made once per value of a song (a load
// sets every value through here): no list is built, and the property
// objects are searched only for a handle that names no object.
template <class Fn>
void CDoc::ForEachPart(void* handle, Fn fn) {
    if (CDocArrangeObj* a = FindObj(handle)) {
        // fn returns true to go on to the next part and false to stop.
        for (const auto& entry : a->parts)
            if (!fn(static_cast<IParamObj*>(entry.second))) return;
    } else if (CDocPropertyObj* p = FindProp(handle)) {
        for (const auto& entry : p->parts)
            if (!fn(static_cast<IParamObj*>(entry.second))) return;
    }
}

int CDoc::GetObjParamCnt(void* obj) {
    int count = 0;
    WithParts(FindObj(obj), FindProp(obj),
              [&](const auto& parts) { count = static_cast<int>(ListedIds(parts).size()); });
    return count;
}

void CDoc::GetObjParamGUID(void* obj, int index, KVGUID& out) {
    WithParts(FindObj(obj), FindProp(obj), [&](const auto& parts) { NthOf(ListedIds(parts), index, out); });
}

int CDoc::GetObjTypeParamCnt(const KVGUID& type) {
    std::set<KVGUID> ids;
    // Only a type is given, so a short-lived object is made in each module that offers it, and its
    // listing is read. The result is a union: modules listing A, B and B, C give 3.
    for (IModule* m : DistinctModules()) {
        bool arrange = false;
        for (int i = 0, n = m->GetArrangeObjCnt(); i < n && !arrange; ++i) {
            KVGUID g{};
            m->GetArrangeObjGUID(i, g);
            arrange = g == type;
        }
        if (arrange) {
            if (IArrangeObj* tmp = factory_->CreateArrangeObj(m, type)) {
                // The identifiers are copied into a set of values before the object that listed
                // them is destroyed.
                const auto listed = ListedIds(std::vector<IParamObj*>{tmp});
                factory_->DestroyArrangeObj(m, tmp);
                ids.insert(listed.begin(), listed.end());
            }
        }
        bool property = false;
        for (int i = 0, n = m->GetPropertyCnt(); i < n && !property; ++i) {
            KVGUID g{};
            m->GetPropertyGUID(i, g);
            property = g == type;
        }
        if (property) {
            if (IPropertyObj* tmp = factory_->CreatePropertyObj(m, type, "")) {
                const auto listed = ListedIds(std::vector<IParamObj*>{tmp});
                factory_->DestroyPropertyObj(m, tmp);
                ids.insert(listed.begin(), listed.end());
            }
        }
    }
    return static_cast<int>(ids.size());
}

void CDoc::GetObjParam(void* obj, const KVGUID& id, UNIPARAM& out) {
    ForEachPart(obj, [&](IParamObj* part) {
        if (!Lists(part, id)) return true;
        part->GetParam(id, out);
        return false;
    });
}

void CDoc::SetObjParam(void* obj, const KVGUID& id, const UNIPARAM& value) {
    // Unlike the reading calls this does not ask Lists first: the value goes to each part, and
    // returning true keeps the walk going.
    ForEachPart(obj, [&](IParamObj* part) {
        part->SetParam(id, value);
        return true;
    });
}

PARAMTYPE CDoc::GetObjParamType(void* obj, const KVGUID& id) {
    PARAMTYPE type = PT_INT;
    ForEachPart(obj, [&](IParamObj* part) {
        int index = 0;
        if (!Lists(part, id, &index)) return true;
        type = part->GetParamType(index);
        return false;
    });
    return type;
}

// Lets the first part that lists the identifier decide before anything is set, so a mismatch
// changes no part. A listed PT_INT accepts a value of whatever type; another listed type must
// equal the given one. When no part lists the identifier, the value still goes to all parts, as in
// SetObjParam.
void CDoc::SetObjParamOfType(void* obj, const KVGUID& id, const UNIPARAM& value, PARAMTYPE type) {
    const auto set = [&](const auto& parts) {
        for (const auto& entry : parts) {
            int index = 0;
            if (!Lists(entry.second, id, &index)) continue;
            const PARAMTYPE listed = entry.second->GetParamType(index);
            if (listed != PT_INT && listed != type) return;
            break;
        }
        for (const auto& entry : parts) entry.second->SetParam(id, value);
    };
    if (CDocArrangeObj* a = FindObj(obj))
        set(a->parts);
    else if (CDocPropertyObj* p = FindProp(obj))
        set(p->parts);
}

void CDoc::RealizeParam(void* obj) {
    if (CDocArrangeObj* rec = FindObj(obj)) {
        for (const auto& entry : rec->parts) entry.second->RealizeParam();
    } else if (CDocPropertyObj* prop = FindProp(obj)) {
        for (const auto& entry : prop->parts) {
            entry.second->SetParamByIndex(0, UniInt(0));
            entry.second->RealizeParam();
        }
    }
}
