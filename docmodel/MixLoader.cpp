#include "docmodel/MixLoader.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/KvException.h"
#include "common/KvFile.h"
#include "common/KvString.h"
#include "docmodel/Doc.h"

namespace {
// A value from the file reaches a parameter only when it has the type the
// owner lists for it: a number read as a text or a pointer would be followed
// as an address. Parameters nobody lists keep the owner's own rules.
bool TypeFits(PARAMTYPE listed, PARAMTYPE inFile) { return listed == PT_INT || listed == inFile; }
}  // namespace

CMixLoader::CMixLoader(ILoaderTarget& target, CDoc* types, Limits limits)
    : target_(target),
      types_(types),
      loadsIntoTypes_(types != nullptr && static_cast<ILoaderTarget*>(types) == &target),
      limits_(limits) {}

void CMixLoader::FinishCurrent() {
    if (current_ != nullptr && !currentRealized_) target_.RealizeParam(current_);
    currentRealized_ = true;
}

void* CMixLoader::Lookup(std::int32_t id) const {
    void* object = nullptr;
    return ids_.Find(id, object) ? object : nullptr;
}

void CMixLoader::OnParameter(const KVGUID* id, const UNIPARAM* value, PARAMTYPE type) {
    if (section_ == Section::Object && current_ != nullptr) {
        // Read into the document itself, every value of a song comes here:
        // it finds the object once for the type and the value.
        if (loadsIntoTypes_)
            types_->SetObjParamOfType(current_, *id, *value, type);
        else if (TypeFits(target_.GetObjParamType(current_, *id), type))
            target_.SetObjParam(current_, *id, *value);
    } else if (section_ == Section::Player && types_ != nullptr) {
        if (types_->GetPlayerParamType(*id) == type) {
            playerParams_.emplace_back(*id, ParamValue{});
            playerParams_.back().second.Set(type, *value);
        }
    }
}

void CMixLoader::OnInfoName(const char* date, const char* author, const char* comment, const KVGUID* app,
                            const char* appName) {
    const char* texts[4] = {date, author, comment, appName};
    for (int i = 0; i < 4; ++i) info_[i] = texts[i] != nullptr ? texts[i] : "";
    app_ = *app;
    hasInfo_ = true;
}

void CMixLoader::OnMasterclock(const KVGUID* module) {
    if (void* m = target_.GetModule(*module)) clock_ = m;
}

void CMixLoader::CountPlacement(std::int32_t id) {
    if (++placements_ > limits_.placements) throw CKvSystemException("mix places more objects than a song can hold");
    // No object is placed more often than all of them together: the count
    // of each is kept only once the total could pass the limit of one, from
    // the placements read so far.
    if (placements_ <= limits_.placementsPerObject) return;
    if (!countingEach_) {
        countingEach_ = true;
        for (const auto& entry : pending_) ++placementsOf_[entry.second.childId];
        for (std::int32_t track : trackIds_) ++placementsOf_[track];
    }
    if (++placementsOf_[id] > limits_.placementsPerObject)
        throw CKvSystemException("mix places one object more often than a song can hold");
}

void CMixLoader::OnInsertTrack(std::int32_t id) {
    FinishCurrent();
    CountPlacement(id);
    trackIds_.push_back(id);
    void* track = nullptr;
    if (!ids_.Find(id, track)) throw CKvSystemException("unknown track object in mix");
    target_.InsertArrangeObj(track, topLevelCount_++);
}

void CMixLoader::OnLoop(double start, double end, unsigned char flag) {
    loopStart_ = start;
    loopEnd_ = end;
    loopFlag_ = flag;
    hasLoop_ = true;
}

void CMixLoader::OnArrObj(std::int32_t id, const KVGUID* type) {
    FinishCurrent();
    void* obj = target_.CreateArrangeObj(*type);
    createdObjs_.push_back(obj);
    current_ = lastArrObj_ = obj;
    currentRealized_ = false;
    ids_.Add(id, obj);  // an id already there keeps its first object
    section_ = Section::Object;
}

void CMixLoader::OnSetProperty(const KVGUID* slot, std::int32_t propId) {
    void* prop = nullptr;
    if (!ids_.Find(propId, prop)) throw CKvSystemException("unknown property object in mix");
    target_.SetPropertyObj(current_, *slot, prop);
}

void CMixLoader::OnInsertArrObj(std::int32_t childId, double position, double length, double offset) {
    CountPlacement(childId);
    pending_.emplace_back(current_, PendingChild{childId, position, length, offset});
}

void CMixLoader::OnStreamSize(std::uint64_t bytes) {
    // Room for what a file of this size typically holds (a clip takes about
    // 200 bytes: its object, values, binding and placement), never more than
    // the smallest chunks could make of it or a song can hold, so that the
    // tables do not grow step by step through a large song.
    constexpr std::uint64_t kBytesPerObject = 128;
    const auto expected =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes / kBytesPerObject, limits_.placements));
    ids_.Reserve(expected);
    pending_.reserve(expected);
    createdObjs_.reserve(expected);
}

void CMixLoader::OnPropObj(std::int32_t id, const KVGUID* type, const char* path) {
    FinishCurrent();
    void* prop = nullptr;
    if (path != nullptr && *path != '\0' && target_.IsPropertyLoaded(path) != -1) {
        prop = target_.GetPropertyObj(path);
        RememberValues(prop);
    } else {
        prop = target_.CreatePropertyObj(*type, path);
        createdProps_.push_back(prop);
    }
    ids_.Assign(id, prop);
    current_ = prop;
    currentRealized_ = false;
    section_ = Section::Object;
}

void CMixLoader::RememberValues(void* obj) {
    if (obj == nullptr || !reusedSet_.insert(obj).second) return;
    std::vector<std::pair<KVGUID, ParamValue>> values;
    const int n = target_.GetObjParamCnt(obj);
    for (int i = 0; i < n; ++i) {
        KVGUID id{};
        target_.GetObjParamGUID(obj, i, id);
        const PARAMTYPE type = target_.GetObjParamType(obj, id);
        if (!IsStoredParamType(type)) continue;
        UNIPARAM v{};
        target_.GetObjParam(obj, id, v);
        values.emplace_back(id, ParamValue{});
        values.back().second.Set(type, v);
    }
    reused_.emplace_back(obj, std::move(values));
}

void CMixLoader::ApplySettings() {
    if (hasInfo_) target_.SetInfo(info_[0].c_str(), info_[1].c_str(), info_[2].c_str(), app_, info_[3].c_str());
    if (clock_ != nullptr) target_.SetMasterClock(clock_);
    if (hasTempo_) target_.SetTempo(tempo_);
    if (hasLoop_) {
        target_.SetLoop(loopStart_, loopEnd_);
        target_.UseLoop(loopFlag_);
    }
}

int CMixLoader::OnFinish() {
    // Everything that can fail is checked before the first setting is applied.
    for (const auto& entry : pending_)
        if (Lookup(entry.second.childId) == nullptr) return 0;
    for (const auto& [id, value] : playerParams_) target_.SetPlayerParam(id, value.Get());
    target_.RealizePlayerParam();
    FinishCurrent();
    const auto byParent = [](const auto& a, const auto& b) { return std::less<void*>()(a.first, b.first); };
    // A file read into a new song lists each object's children together and
    // makes its objects in file order, so the list is mostly in order already.
    if (!std::is_sorted(pending_.begin(), pending_.end(), byParent))
        std::stable_sort(pending_.begin(), pending_.end(), byParent);
    for (const auto& [parent, child] : pending_)
        target_.InsertArrangeObj(Lookup(child.childId), parent, child.position, child.length, child.offset);
    ApplySettings();
    return 1;
}

void CMixLoader::Rollback() {
    for (auto it = createdObjs_.rbegin(); it != createdObjs_.rend(); ++it) target_.DestroyArrangeObj(*it);
    for (auto it = createdProps_.rbegin(); it != createdProps_.rend(); ++it) target_.DestroyPropertyObj(*it);
    for (const auto& [obj, values] : reused_) {
        bool changed = false;
        for (const auto& [id, value] : values) {
            UNIPARAM now{};
            target_.GetObjParam(obj, id, now);
            const UNIPARAM was = value.Get();
            if (value.isText)
                changed |= std::strcmp(now.szVal != nullptr ? now.szVal : "", was.szVal) != 0;
            else
                changed |= std::memcmp(&now, &was, sizeof now) != 0;
        }
        if (!changed) continue;
        // Realized with the old values again; realizing clears a property
        // object's first value, which is then put back as well.
        for (const auto& [id, value] : values) target_.SetObjParam(obj, id, value.Get());
        target_.RealizeParam(obj);
        for (const auto& [id, value] : values) target_.SetObjParam(obj, id, value.Get());
    }
    createdObjs_.clear();
    createdProps_.clear();
    reused_.clear();
    reusedSet_.clear();
    ids_.Clear();
    pending_.clear();
    current_ = lastArrObj_ = nullptr;
}

int LoadMixFile(ILoaderTarget& target, const char* path, void** lastArrObj, CDoc* types) {
    if (lastArrObj != nullptr) *lastArrObj = nullptr;
    if (path == nullptr || CKvString::FileNamePart(path).GetLength() == 0) return 0;
    CMixLoader loader(target, types);
    CKvFile file;
    file.Open(path, KV_OPEN_READ, 0);
    int result = 0;
    try {
        result = ReadMixChunks(file, loader);
    } catch (...) {
        loader.Rollback();
        throw;
    }
    file.Close();
    if (result != 1) {
        loader.Rollback();
        return 0;
    }
    if (lastArrObj != nullptr) *lastArrObj = loader.GetLastArrangeObj();
    return result;
}

int LoadMixBytes(ILoaderTarget& target, const unsigned char* data, std::size_t size, void** lastArrObj, CDoc* types) {
    if (lastArrObj != nullptr) *lastArrObj = nullptr;
    CMixLoader loader(target, types);
    int result = 0;
    try {
        result = ReadMixChunks(data, size, loader);
    } catch (...) {
        loader.Rollback();
        throw;
    }
    if (result != 1) {
        loader.Rollback();
        return 0;
    }
    if (lastArrObj != nullptr) *lastArrObj = loader.GetLastArrangeObj();
    return result;
}
