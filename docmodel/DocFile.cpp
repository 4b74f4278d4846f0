// Emptying, loading and saving the document as a mix chunk stream.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <list>
#include <string>
#include <unordered_set>

#include "common/AtomicFile.h"
#include "common/KvException.h"
#include "common/KvFile.h"
#include "common/KvString.h"
#include "docmodel/Doc.h"
#include "docmodel/MixChunks.h"
#include "docmodel/MixLoader.h"
#include "docmodel/ModuleFactory.h"

void CDoc::EmptyAll() {
    ++generation_;
    lastObj_ = lastButOneObj_ = nullptr;
    topLevel_.clear();
    childPositions_.Clear();
    arrangeObjs_.Clear();
    propertyPaths_.clear();
    // A module keeps no list of the property objects it made: each belongs to
    // the document until it is handed back, so forgetting the records alone
    // would leak them. They go back before the modules empty themselves, so a
    // module that also frees what it still holds never sees one twice; a part
    // of a module no longer registered has no one to go back to.
    const std::vector<CDocPropertyObj*> order = PropsByHandle();
    HandleTable<CDocPropertyObj> props;  // no longer found while they go back
    props.Swap(propertyObjs_);
    for (CDocPropertyObj* prop : order)
        for (const auto& [m, part] : prop->parts)
            if (IsModule(m)) factory_->DestroyPropertyObj(m, part);
    props.Clear();
    for (IModule* m : EveryModule()) m->EmptyAll();
}

void CDoc::NewDocument() { EmptyAll(); }

int CDoc::OpenDocument(const char* path) { return LoadMixFile(*this, path, nullptr, this); }

void* CDoc::OpenMiniMix(const char* path) {
    void* last = nullptr;
    return LoadMixFile(*this, path, &last, this) == 1 ? last : nullptr;
}

// ---------------------------------------------------------------- writing

void CDoc::WriteObjParams(CMixChunkWriter& w, const std::vector<IParamObj*>& parts) {
    for (const KVGUID& id : ListedIds(parts)) {
        for (IParamObj* part : parts) {
            int index = 0;
            if (!Lists(part, id, &index)) continue;
            const PARAMTYPE type = part->GetParamType(index);
            if (IsStoredParamType(type)) {
                UNIPARAM value{};
                part->GetParam(id, value);
                w.PutParameter(id, type, value);
            }
            break;
        }
    }
}

std::vector<CDocChildPos*> CDoc::ModuleOrder(IModule* m) {
    std::vector<CDocChildPos*> held;
    for (const auto& [h, cp] : topLevel_)
        if (cp->EntryOf(m) != nullptr) held.push_back(cp);
    if (held.empty()) return held;
    // One pass over the module's roots finds every track: asking each track
    // for its index would go over the module's list once per track.
    std::unordered_map<IArrangeObj*, std::vector<CDocChildPos*>> byPart;
    for (auto it = held.rbegin(); it != held.rend(); ++it) byPart[(*it)->child->PartOf(m)].push_back(*it);
    std::vector<CDocChildPos*> order;
    order.reserve(held.size());
    const int n = m->GetRootObjCnt();
    for (int i = 0; i < n && order.size() < held.size(); ++i) {
        auto it = byPart.find(m->GetRootObj(i));
        if (it == byPart.end() || it->second.empty()) continue;
        order.push_back(it->second.back());  // an object placed twice: its placements in the order made
        it->second.pop_back();
    }
    if (order.size() == held.size()) return order;

    // A module that does not list its roots: by the index it reports for
    // each; equal indices keep the order in which the tracks were placed.
    struct Track {
        int index;
        CDocChildPos* cp;
    };
    std::vector<Track> tracks;
    tracks.reserve(held.size());
    for (CDocChildPos* cp : held) tracks.push_back({m->GetPosition(cp->EntryOf(m)), cp});
    std::stable_sort(tracks.begin(), tracks.end(), [](const Track& a, const Track& b) { return a.index < b.index; });
    order.clear();
    for (const Track& t : tracks) order.push_back(t.cp);
    return order;
}

std::vector<CDocChildPos*> CDoc::TrackOrder() {
    // The first display module decides the order of the tracks it holds.
    // Every further module (display modules first) adds the tracks only it
    // holds, each right after the track it follows there, or first. So one
    // module's index numbers are never compared with another's, and the
    // order depends on the modules' lists only, not on how the tracks came
    // about. Tracks that no module took come last, in the order placed.
    std::list<CDocChildPos*> order;
    std::unordered_map<CDocChildPos*, std::list<CDocChildPos*>::iterator> where;
    for (IModule* m : DistinctModules()) {
        auto next = order.begin();
        for (CDocChildPos* cp : ModuleOrder(m)) {
            if (auto it = where.find(cp); it != where.end()) {
                next = std::next(it->second);
                continue;
            }
            where.emplace(cp, order.insert(next, cp));
        }
    }
    for (const auto& [h, cp] : topLevel_)
        if (where.count(cp) == 0) order.push_back(cp);
    return std::vector<CDocChildPos*>(order.begin(), order.end());
}

namespace {
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

template <class T>
void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
}  // namespace

std::string CDoc::PropContent(CDocPropertyObj* prop) {
    if (prop->parts.empty()) return {};
    IPropertyObj* first = prop->parts.front().second;
    KVGUID type{};
    first->GetGUID(type);
    CMixChunkWriter w;
    w.PutGuid(type);
    w.PutText(first->GetFilePath());
    std::vector<IParamObj*> parts;
    for (const auto& entry : prop->parts) parts.push_back(entry.second);
    WriteObjParams(w, parts);
    const auto& bytes = w.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

std::vector<CDocPropertyObj*> CDoc::PropsInContentOrder(const std::vector<CDocPropertyObj*>& props) {
    std::vector<std::pair<std::string, CDocPropertyObj*>> keyed;
    keyed.reserve(props.size());
    for (CDocPropertyObj* prop : props) keyed.emplace_back(PropContent(prop), prop);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CDocPropertyObj*> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed) order.push_back(entry.second);
    return order;
}

std::vector<CDocArrangeObj*> CDoc::UnplacedInContentOrder(const std::vector<CDocArrangeObj*>& roots) {
    // An object's key: its type, values and bindings as written, and per
    // child its placement and a hash of the child's key. Keys are made
    // children first, without recursion (a chain can be very deep).
    std::unordered_map<CDocArrangeObj*, std::string> keys;
    std::unordered_map<CDocPropertyObj*, std::uint64_t> propHashes;
    std::vector<std::pair<CDocArrangeObj*, bool>> stack;
    for (CDocArrangeObj* root : roots) {
        stack.emplace_back(root, false);
        while (!stack.empty()) {
            auto [obj, childrenDone] = stack.back();
            stack.pop_back();
            if (keys.count(obj) != 0) continue;
            if (!childrenDone) {
                stack.emplace_back(obj, true);
                for (const CDocChildPos* cp : obj->children)
                    if (keys.count(cp->child) == 0) stack.emplace_back(cp->child, false);
                continue;
            }
            CMixChunkWriter w;
            if (!obj->parts.empty()) {
                KVGUID type{};
                obj->parts.front().second->GetGUID(type);
                w.PutGuid(type);
                std::vector<IParamObj*> parts;
                for (const auto& entry : obj->parts) parts.push_back(entry.second);
                WriteObjParams(w, parts);
            }
            const auto& bytes = w.Bytes();
            std::string key(bytes.begin(), bytes.end());
            for (const auto& [slot, prop] : obj->bindings) {
                auto [it, fresh] = propHashes.try_emplace(prop, 0);
                if (fresh) it->second = Fnv1a(PropContent(prop));
                Append(key, slot);
                Append(key, it->second);
            }
            for (CDocChildPos* cp : obj->children) {
                Append(key, cp->position);
                Append(key, GetLength(AsHandle(obj->handle), AsHandle(cp->handle)));
                Append(key, GetOffset(AsHandle(obj->handle), AsHandle(cp->handle)));
                auto child = keys.find(cp->child);
                Append(key, child != keys.end() ? Fnv1a(child->second) : std::uint64_t{0});
            }
            keys.emplace(obj, std::move(key));
        }
    }
    std::vector<CDocArrangeObj*> order = roots;
    std::stable_sort(order.begin(), order.end(),
                     [&](CDocArrangeObj* a, CDocArrangeObj* b) { return keys[a] < keys[b]; });
    return order;
}

std::vector<unsigned char> CDoc::SaveToBytes() {
    CMixChunkWriter w;

    w.Open(KvChunk::InfoName);
    w.PutText(date_.c_str());
    w.PutText(author_.c_str());
    w.PutText(comment_.c_str());
    w.PutGuid(app_);
    w.PutText(appName_.c_str());
    w.Close();

    w.Open(KvChunk::PlayerParams);
    w.Close();

    if (clock_ != nullptr) {
        KVGUID id{};
        clock_->GetGUID(id);
        w.Open(KvChunk::Masterclock);
        w.PutGuid(id);
        w.Close();
    }

    w.Open(KvChunk::ModuleParams);
    {
        const int n = GetArrangerParamCnt();
        for (int i = 0; i < n; ++i) {
            KVGUID id{};
            GetArrangerParamGUID(i, id);
            const PARAMTYPE type = GetArrangerParamType(id);
            if (!IsStoredParamType(type)) continue;
            UNIPARAM value{};
            GetArrangerParam(id, value);
            w.PutParameter(id, type, value);
        }
    }
    w.Close();

    // Objects are written in the order of the song: the tracks in their
    // order, each followed by its children in position order (depth first),
    // then objects placed nowhere with their children, in the order of their
    // content; property objects in the order the written objects bind them,
    // then the unbound ones in the order of their content. Ids are
    // numbered in write order and name objects within this file only. So a
    // song gives the same bytes however its objects came about (loaded,
    // edited, undone and redone). Objects without parts are not written, and
    // nothing refers to them.
    const std::vector<CDocChildPos*> tracks = TrackOrder();
    std::vector<CDocArrangeObj*> objOrder;
    std::unordered_set<CDocArrangeObj*> seenObj;
    auto walk = [&](CDocArrangeObj* root) {
        std::vector<CDocArrangeObj*> stack{root};
        while (!stack.empty()) {
            CDocArrangeObj* obj = stack.back();
            stack.pop_back();
            if (!seenObj.insert(obj).second) continue;
            objOrder.push_back(obj);
            for (auto it = obj->children.rbegin(); it != obj->children.rend(); ++it) stack.push_back((*it)->child);
        }
    };
    for (CDocChildPos* cp : tracks) walk(cp->child);
    // Every object that is not in a track lies below one that is placed nowhere.
    std::vector<CDocArrangeObj*> unplaced;
    const std::vector<CDocArrangeObj*> allObjs = ObjsByHandle();
    for (CDocArrangeObj* obj : allObjs)
        if (obj->usages.empty() && seenObj.count(obj) == 0) unplaced.push_back(obj);
    for (CDocArrangeObj* obj : UnplacedInContentOrder(unplaced)) walk(obj);
    for (CDocArrangeObj* obj : allObjs) walk(obj);
    std::vector<CDocPropertyObj*> propOrder;
    std::unordered_set<CDocPropertyObj*> seenProp;
    for (CDocArrangeObj* obj : objOrder)
        for (const auto& [slot, prop] : obj->bindings)
            if (seenProp.insert(prop).second) propOrder.push_back(prop);
    std::vector<CDocPropertyObj*> unbound;
    for (CDocPropertyObj* prop : PropsByHandle())
        if (seenProp.count(prop) == 0) unbound.push_back(prop);
    for (CDocPropertyObj* prop : PropsInContentOrder(unbound)) propOrder.push_back(prop);

    std::unordered_map<std::uintptr_t, std::int32_t> ids;
    std::int32_t nextId = 1;
    for (CDocPropertyObj* prop : propOrder)
        if (!prop->parts.empty()) ids.emplace(prop->handle, nextId++);
    for (CDocArrangeObj* obj : objOrder)
        if (!obj->parts.empty()) ids.emplace(obj->handle, nextId++);
    auto idOf = [&](std::uintptr_t h, std::int32_t& out) {
        auto it = ids.find(h);
        if (it == ids.end()) return false;
        out = it->second;
        return true;
    };

    for (CDocPropertyObj* prop : propOrder) {
        if (prop->parts.empty()) continue;
        const std::uintptr_t h = prop->handle;
        IPropertyObj* first = prop->parts.front().second;
        KVGUID type{};
        first->GetGUID(type);
        w.Open(KvChunk::PropObj);
        w.PutI32(ids.at(h));
        w.PutGuid(type);
        w.PutText(first->GetFilePath());
        std::vector<IParamObj*> parts;
        for (const auto& entry : prop->parts) parts.push_back(entry.second);
        WriteObjParams(w, parts);
        w.Close();
    }

    for (CDocArrangeObj* obj : objOrder) {
        if (obj->parts.empty()) continue;
        const std::uintptr_t h = obj->handle;
        KVGUID type{};
        obj->parts.front().second->GetGUID(type);
        w.Open(KvChunk::ArrObj);
        w.PutI32(ids.at(h));
        w.PutGuid(type);
        std::vector<IParamObj*> parts;
        for (const auto& entry : obj->parts) parts.push_back(entry.second);
        WriteObjParams(w, parts);
        for (const CDocChildPos* cp : obj->children) {
            std::int32_t childId = 0;
            if (!idOf(cp->child->handle, childId)) continue;
            w.Open(KvChunk::InsertArrObj);
            w.PutI32(childId);
            w.PutDouble(cp->position);
            w.PutDouble(GetLength(AsHandle(h), AsHandle(cp->handle)));
            w.PutDouble(GetOffset(AsHandle(h), AsHandle(cp->handle)));
            w.Close();
        }
        for (const auto& [slot, prop] : obj->bindings) {
            std::int32_t propId = 0;
            if (!idOf(prop->handle, propId)) continue;
            w.Open(KvChunk::SetProperty);
            w.PutGuid(slot);
            w.PutI32(propId);
            w.Close();
        }
        w.Close();
    }

    std::vector<std::int32_t> trackIds;
    for (CDocChildPos* cp : tracks) {
        std::int32_t id = 0;
        if (idOf(cp->child->handle, id)) trackIds.push_back(id);
    }
    w.Open(KvChunk::InsertTrack);
    w.PutI32(static_cast<std::int32_t>(trackIds.size()));
    for (std::int32_t id : trackIds) w.PutI32(id);
    w.Close();

    w.Open(KvChunk::Tempo);
    w.PutDouble(tempo_);
    w.Close();
    w.Open(KvChunk::Loop);
    w.PutDouble(loopStart_);
    w.PutDouble(loopEnd_);
    w.PutU8(looping_ != 0 ? 1 : 0);
    w.Close();
    return w.Take();
}

int CDoc::SaveDocument(const char* path, int) {
    if (path == nullptr || CKvString::FileNamePart(path).GetLength() == 0) throw CKvSystemException(EINVAL);
    // Everything the modules answer is gathered before the disk is touched.
    const std::vector<unsigned char> bytes = SaveToBytes();

    // The previous mix stays intact until the new one is complete on disk.
    int error = 0;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!kv::WriteFileAtomically(path, text, kv::SavePolicy::UserWork, &error)) throw CKvSystemException(error);
    return 1;
}
