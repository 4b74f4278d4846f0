#include "docmodel/MixLoader.h"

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

void CMixLoader::FinishCurrent() {
    if (m_current != nullptr && !m_currentRealized) m_target.RealizeParam(m_current);
    m_currentRealized = true;
}

void* CMixLoader::Lookup(std::int32_t id) const {
    auto it = m_ids.find(id);
    return it != m_ids.end() ? it->second : nullptr;
}

void CMixLoader::OnParameter(const KVGUID* id, const UNIPARAM* value, PARAMTYPE type) {
    if (m_section == Section::Object && m_current != nullptr) {
        if (TypeFits(m_target.GetObjParamType(m_current, *id), type)) m_target.SetObjParam(m_current, *id, *value);
    } else if (m_section == Section::Player && m_types != nullptr) {
        if (m_types->GetPlayerParamType(*id) == type) m_target.SetPlayerParam(*id, *value);
    }
}

void CMixLoader::OnInfoName(const char* date, const char* author, const char* comment, const KVGUID* app,
                            const char* appName) {
    m_target.SetInfo(date, author, comment, *app, appName);
}

void CMixLoader::OnMasterclock(const KVGUID* module) {
    if (void* m = m_target.GetModule(*module)) m_target.SetMasterClock(m);
}

void CMixLoader::OnInsertTrack(std::int32_t id) {
    FinishCurrent();
    auto it = m_ids.find(id);
    if (it == m_ids.end()) throw CKvSystemException("unknown track object in mix");
    m_target.InsertArrangeObj(it->second, m_topLevelCount++);
}

void CMixLoader::OnLoop(double start, double end, unsigned char flag) {
    m_target.SetLoop(start, end);
    m_target.UseLoop(flag);
}

void CMixLoader::OnArrObj(std::int32_t id, const KVGUID* type) {
    FinishCurrent();
    void* obj = m_target.CreateArrangeObj(*type);
    m_createdObjs.push_back(obj);
    m_current = m_lastArrObj = obj;
    m_currentRealized = false;
    m_ids.emplace(id, obj);  // an id already there keeps its first object
    m_section = Section::Object;
}

void CMixLoader::OnSetProperty(const KVGUID* slot, std::int32_t propId) {
    auto it = m_ids.find(propId);
    if (it == m_ids.end()) throw CKvSystemException("unknown property object in mix");
    m_target.SetPropertyObj(m_current, *slot, it->second);
}

void CMixLoader::OnInsertArrObj(std::int32_t childId, double position, double length, double offset) {
    m_pending.emplace(m_current, PendingChild{childId, position, length, offset});
}

void CMixLoader::OnPropObj(std::int32_t id, const KVGUID* type, const char* path) {
    FinishCurrent();
    void* prop = nullptr;
    if (path != nullptr && *path != '\0' && m_target.IsPropertyLoaded(path) != -1) {
        prop = m_target.GetPropertyObj(path);
    } else {
        prop = m_target.CreatePropertyObj(*type, path);
        m_createdProps.push_back(prop);
    }
    m_ids[id] = prop;
    m_current = prop;
    m_currentRealized = false;
    m_section = Section::Object;
}

int CMixLoader::OnFinish() {
    m_target.RealizePlayerParam();
    FinishCurrent();
    for (const auto& [parent, child] : m_pending) {
        void* obj = Lookup(child.childId);
        if (obj == nullptr) return 0;
        m_target.InsertArrangeObj(obj, parent, child.position, child.length, child.offset);
    }
    return 1;
}

void CMixLoader::Rollback() {
    for (auto it = m_createdObjs.rbegin(); it != m_createdObjs.rend(); ++it) m_target.DestroyArrangeObj(*it);
    for (auto it = m_createdProps.rbegin(); it != m_createdProps.rend(); ++it) m_target.DestroyPropertyObj(*it);
    m_createdObjs.clear();
    m_createdProps.clear();
    m_ids.clear();
    m_pending.clear();
    m_current = m_lastArrObj = nullptr;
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

int LoadMixBytes(ILoaderTarget& target, const unsigned char* data, std::size_t size, void** lastArrObj,
                 CDoc* types) {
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
