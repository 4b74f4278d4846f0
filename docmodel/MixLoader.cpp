#include "docmodel/MixLoader.h"

#include <cstring>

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
        if (m_types->GetPlayerParamType(*id) == type) {
            m_playerParams.emplace_back(*id, ParamValue{});
            m_playerParams.back().second.Set(type, *value);
        }
    }
}

void CMixLoader::OnInfoName(const char* date, const char* author, const char* comment, const KVGUID* app,
                            const char* appName) {
    const char* texts[4] = {date, author, comment, appName};
    for (int i = 0; i < 4; ++i) m_info[i] = texts[i] != nullptr ? texts[i] : "";
    m_app = *app;
    m_hasInfo = true;
}

void CMixLoader::OnMasterclock(const KVGUID* module) {
    if (void* m = m_target.GetModule(*module)) m_clock = m;
}

void CMixLoader::OnInsertTrack(std::int32_t id) {
    FinishCurrent();
    auto it = m_ids.find(id);
    if (it == m_ids.end()) throw CKvSystemException("unknown track object in mix");
    m_target.InsertArrangeObj(it->second, m_topLevelCount++);
}

void CMixLoader::OnLoop(double start, double end, unsigned char flag) {
    m_loopStart = start;
    m_loopEnd = end;
    m_loopFlag = flag;
    m_hasLoop = true;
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
        RememberValues(prop);
    } else {
        prop = m_target.CreatePropertyObj(*type, path);
        m_createdProps.push_back(prop);
    }
    m_ids[id] = prop;
    m_current = prop;
    m_currentRealized = false;
    m_section = Section::Object;
}

void CMixLoader::RememberValues(void* obj) {
    if (obj == nullptr || !m_reusedSet.insert(obj).second) return;
    std::vector<std::pair<KVGUID, ParamValue>> values;
    const int n = m_target.GetObjParamCnt(obj);
    for (int i = 0; i < n; ++i) {
        KVGUID id{};
        m_target.GetObjParamGUID(obj, i, id);
        const PARAMTYPE type = m_target.GetObjParamType(obj, id);
        if (!IsStoredParamType(type)) continue;
        UNIPARAM v{};
        m_target.GetObjParam(obj, id, v);
        values.emplace_back(id, ParamValue{});
        values.back().second.Set(type, v);
    }
    m_reused.emplace_back(obj, std::move(values));
}

void CMixLoader::ApplySettings() {
    if (m_hasInfo) m_target.SetInfo(m_info[0].c_str(), m_info[1].c_str(), m_info[2].c_str(), m_app, m_info[3].c_str());
    if (m_clock != nullptr) m_target.SetMasterClock(m_clock);
    if (m_hasTempo) m_target.SetTempo(m_tempo);
    if (m_hasLoop) {
        m_target.SetLoop(m_loopStart, m_loopEnd);
        m_target.UseLoop(m_loopFlag);
    }
}

int CMixLoader::OnFinish() {
    // Everything that can fail is checked before the first setting is applied.
    for (const auto& entry : m_pending)
        if (Lookup(entry.second.childId) == nullptr) return 0;
    for (const auto& [id, value] : m_playerParams) m_target.SetPlayerParam(id, value.Get());
    m_target.RealizePlayerParam();
    FinishCurrent();
    for (const auto& [parent, child] : m_pending)
        m_target.InsertArrangeObj(Lookup(child.childId), parent, child.position, child.length, child.offset);
    ApplySettings();
    return 1;
}

void CMixLoader::Rollback() {
    for (auto it = m_createdObjs.rbegin(); it != m_createdObjs.rend(); ++it) m_target.DestroyArrangeObj(*it);
    for (auto it = m_createdProps.rbegin(); it != m_createdProps.rend(); ++it) m_target.DestroyPropertyObj(*it);
    for (const auto& [obj, values] : m_reused) {
        bool changed = false;
        for (const auto& [id, value] : values) {
            UNIPARAM now{};
            m_target.GetObjParam(obj, id, now);
            const UNIPARAM was = value.Get();
            if (value.isText)
                changed |= std::strcmp(now.szVal != nullptr ? now.szVal : "", was.szVal) != 0;
            else
                changed |= std::memcmp(&now, &was, sizeof now) != 0;
        }
        if (!changed) continue;
        // Realized with the old values again; realizing clears a property
        // object's first value, which is then put back as well.
        for (const auto& [id, value] : values) m_target.SetObjParam(obj, id, value.Get());
        m_target.RealizeParam(obj);
        for (const auto& [id, value] : values) m_target.SetObjParam(obj, id, value.Get());
    }
    m_createdObjs.clear();
    m_createdProps.clear();
    m_reused.clear();
    m_reusedSet.clear();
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
