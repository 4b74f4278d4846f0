#include "docmodel/tests/FakeModule.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "docmodel/tests/FakeIds.h"

namespace {
struct Param {
    KVGUID id{};
    PARAMTYPE type = PT_INT;
    std::int32_t i = 0;
    double d = 0.0;
    std::string s;
    void* p = nullptr;
};

// The listed parameters of one object, stored by value.
template <class Base>
class WithParams : public Base {
public:
    void GetGUID(KVGUID& out) override { out = m_type; }
    int GetParamCnt() override { return static_cast<int>(m_params.size()); }
    void GetParamGUID(int index, KVGUID& out) override {
        if (index >= 0 && index < GetParamCnt()) out = m_params[static_cast<size_t>(index)].id;
    }
    void GetParam(const KVGUID& id, UNIPARAM& out) override {
        if (Hidden(id, out)) return;
        if (Param* p = Find(id)) out = Value(*p);
    }
    void GetParamByIndex(int index, UNIPARAM& out) override {
        if (index >= 0 && index < GetParamCnt()) out = Value(m_params[static_cast<size_t>(index)]);
    }
    PARAMTYPE GetParamType(int index) override {
        return index >= 0 && index < GetParamCnt() ? m_params[static_cast<size_t>(index)].type : PT_INT;
    }
    void RealizeParam() override { OnRealize(); }
    void SetDocHandle(void* handle) override { m_docHandle = handle; }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override {
        if (SetHidden(id, value)) return;
        if (Param* p = Find(id)) Store(*p, value);
    }
    void SetParamByIndex(int index, const UNIPARAM& value) override {
        if (index >= 0 && index < GetParamCnt()) Store(m_params[static_cast<size_t>(index)], value);
    }

    void AddParam(const KVGUID& id, PARAMTYPE type) {
        Param p;
        p.id = id;
        p.type = type;
        m_params.push_back(p);
    }
    std::vector<Param> m_params;
    KVGUID m_type{};
    void* m_docHandle = nullptr;

protected:
    virtual bool Hidden(const KVGUID&, UNIPARAM&) { return false; }
    virtual bool SetHidden(const KVGUID&, const UNIPARAM&) { return false; }
    virtual void OnRealize() {}

private:
    Param* Find(const KVGUID& id) {
        for (Param& p : m_params)
            if (p.id == id) return &p;
        return nullptr;
    }
    static UNIPARAM Value(const Param& p) {
        switch (p.type) {
            case PT_INT:
                return UniInt(p.i);
            case PT_DOUBLE:
                return UniDouble(p.d);
            case PT_STRING:
                return UniText(p.s.c_str());
            default:
                return UniPointer(p.p);
        }
    }
    static void Store(Param& p, const UNIPARAM& v) {
        switch (p.type) {
            case PT_INT:
                p.i = v.iVal;
                break;
            case PT_DOUBLE:
                p.d = v.dVal;
                break;
            case PT_STRING:
                p.s = v.szVal != nullptr ? v.szVal : "";
                break;
            default:
                p.p = v.pVal;
                break;
        }
    }
};

class FakeModule;

class Prop final : public WithParams<IPropertyObj> {
public:
    Prop(const KVGUID& type, const KVGUID& module, const char* path) : m_module(module) {
        m_type = type;
        m_path = path != nullptr ? path : "";
        if (type == KvId::Wave) {
            AddParam(KvId::LoadZRK, PT_INT);  // the document clears the first parameter before realizing
            AddParam(KvId::ZRKFileName, PT_STRING);
            AddParam(KvId::ZRKByteLength, PT_INT);
        }
    }
    void GetModuleGUID(KVGUID& out) override { out = m_module; }
    int AddRef() override { return ++m_refs; }
    int Release() override { return --m_refs; }
    void SetFilePath(const char* path) override { m_path = path != nullptr ? path : ""; }
    const char* GetFilePath() override { return m_path.c_str(); }

    int m_refs = 0;

private:
    KVGUID m_module;
    std::string m_path;
};

class Part final : public WithParams<IArrangeObj> {
public:
    struct Entry {
        IArrangeObj* obj;
        double position, length, offset;
    };

    Part(const KVGUID& type, bool display, FakeModule* owner) : m_display(display), m_owner(owner) {
        m_type = type;
        const bool clip = IsClip(type);
        if (!display) {
            if (clip) {
                AddParam(KvId::ClipVolume, PT_DOUBLE);
                AddParam(KvId::ClipText, PT_STRING);
                AddParam(KvId::ClipColour, PT_INT);
                m_slot = KvId::WaveSlot;
                m_slotType = KvId::Wave;
            } else {
                AddParam(KvId::TrackVolume, PT_DOUBLE);
                AddParam(KvId::TrackNumber, PT_INT);
                AddParam(KvId::TrackBufferAdress, PT_POINTER);
            }
        } else if (clip) {
            AddParam(KvId::ClipColour, PT_INT);
            m_slot = KvId::Texture1;
            m_slotType = KvId::Texture;
        }
    }
    static bool IsClip(const KVGUID& t) { return t == KvId::AudioClip || t == KvId::DrumClip; }

    void GetModuleGUID(KVGUID& out) override { out = m_display ? FakeId::Display : FakeId::Engine; }
    int AddRef() override { return ++m_refs; }
    IArrangeObj* Clone() override;
    void RemoveAllChildren() override { m_children.clear(); }
    IArrangeObj* GetChildObj(void* e) override { return e != nullptr ? static_cast<Entry*>(e)->obj : nullptr; }
    void* GetChild(int i) override {
        return i >= 0 && i < GetChildCnt() ? m_children[static_cast<size_t>(i)].get() : nullptr;
    }
    int GetChildCnt() override { return static_cast<int>(m_children.size()); }
    double GetLength(void* e) override { return e != nullptr ? static_cast<Entry*>(e)->length : 0.0; }
    double GetTotalLength() override {
        double end = 0.0;
        for (const auto& c : m_children) end = std::max(end, c->position + c->length);
        return end;
    }
    double GetPosition(void* e) override { return e != nullptr ? static_cast<Entry*>(e)->position : -1.0; }
    double GetOffset(void* e) override { return e != nullptr ? static_cast<Entry*>(e)->offset : 0.0; }
    IPropertyObj* GetPropertyObj(const KVGUID& slot) override { return slot == m_slot ? m_bound : nullptr; }
    IPropertyObj* GetPropertyObjByIndex(int index) override { return index == 0 ? m_bound : nullptr; }
    int GetPropertySlotCnt() override { return m_slot == KVGUID{} ? 0 : 1; }
    const char* GetPropertySlotDescr(int) override { return "slot"; }
    void GetPropertySlotGUID(int index, KVGUID& out) override {
        if (index == 0 && m_slot != KVGUID{}) out = m_slot;
    }
    void* InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) override {
        if (child == nullptr) return nullptr;
        auto entry = std::make_unique<Entry>(Entry{child, position, length, offset});
        Entry* raw = entry.get();
        auto at = std::upper_bound(m_children.begin(), m_children.end(), position,
                                   [](double p, const std::unique_ptr<Entry>& e) { return p < e->position; });
        m_children.insert(at, std::move(entry));
        return raw;
    }
    void* MoveArrangeObj(void* e, double position, double length, double offset) override {
        auto it = FindEntry(e);
        if (it == m_children.end()) return nullptr;
        std::unique_ptr<Entry> entry = std::move(*it);
        m_children.erase(it);
        entry->position = position;
        entry->length = length;
        entry->offset = offset;
        Entry* raw = entry.get();
        auto at = std::upper_bound(m_children.begin(), m_children.end(), position,
                                   [](double p, const std::unique_ptr<Entry>& x) { return p < x->position; });
        m_children.insert(at, std::move(entry));
        return raw;
    }
    void* MoveArrangeObjToOther(void* e, IArrangeObj* newParent, double position) override {
        auto it = FindEntry(e);
        if (it == m_children.end() || newParent == nullptr) return nullptr;
        Entry* entry = it->get();
        if (newParent == this) return MoveArrangeObj(e, position, entry->length, entry->offset);
        void* moved = newParent->InsertArrangeObj(entry->obj, position, entry->length, entry->offset);
        m_children.erase(it);
        return moved;
    }
    int IsDropable(const KVGUID& type) override {
        if (m_type == KvId::AudioTrack) return type == KvId::AudioClip ? 1 : 0;
        if (m_type == KvId::DrumTrack) return type == KvId::DrumClip ? 1 : 0;
        return 0;
    }
    int IsChildDropable(void* e) override {
        if (e == nullptr) return 0;
        KVGUID t{};
        static_cast<Entry*>(e)->obj->GetGUID(t);
        return IsDropable(t);
    }
    int AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) override {
        if (prop == nullptr || slot != m_slot) return 0;
        KVGUID t{};
        prop->GetGUID(t);
        return t == m_slotType ? 1 : 0;
    }
    int Release() override { return --m_refs; }
    void RemoveArrangeObj(void* e) override {
        auto it = FindEntry(e);
        if (it != m_children.end()) m_children.erase(it);
    }
    void SetChildObj(void* e, IArrangeObj* obj) override {
        if (e != nullptr) static_cast<Entry*>(e)->obj = obj;
    }
    void SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) override {
        if (slot == m_slot) m_bound = prop;
    }
    void SetPropertyObjByIndex(int index, IPropertyObj* prop) override {
        if (index == 0) m_bound = prop;
    }

protected:
    bool Hidden(const KVGUID& id, UNIPARAM& out) override {
        if (id == FakeId::UseCount) {
            out = UniInt(m_refs);
            return true;
        }
        if (id == FakeId::BoundPath) {
            out = UniText(m_bound != nullptr ? m_bound->GetFilePath() : "");
            return true;
        }
        return false;
    }
    void OnRealize() override;

private:
    std::vector<std::unique_ptr<Entry>>::iterator FindEntry(void* e) {
        return std::find_if(m_children.begin(), m_children.end(), [e](const auto& c) { return c.get() == e; });
    }

    bool m_display;
    FakeModule* m_owner;
    int m_refs = 0;
    KVGUID m_slot{};
    KVGUID m_slotType{};
    IPropertyObj* m_bound = nullptr;
    std::vector<std::unique_ptr<Entry>> m_children;
    friend class FakeModule;
};

class Player final : public WithParams<IPlayer> {
public:
    explicit Player(bool display) {
        m_type = display ? FakeId::Display : FakeId::Engine;
        AddParam(KvId::AudioPlayerExportFile, PT_STRING);
        if (!display) AddParam(KvId::AudioPlayerPosition, PT_POINTER);
    }
    double GetPosition() override { return m_time.load(); }
    void Play(int on) override { Log("Play(" + std::to_string(on) + ")"); }
    void Preview(IArrangeObj* ctx, IArrangeObj* obj) override {
        Log(std::string("Preview(") + (ctx ? "ctx" : "null") + "," + (obj ? "obj" : "null") + ")");
    }
    void Export(IArrangeObj* from, IArrangeObj* to) override {
        Log(std::string("Export(") + (from ? "from" : "null") + "," + (to ? "to" : "null") + ")");
    }
    int GetPlayerFlag() override { return 1; }
    void Seek(double time, MOVEMETHOD origin) override {
        m_time.store(time);
        Log("Seek(" + Num(time) + "," + std::to_string(origin) + ")");
    }
    void SetMasterClock(ITimeConsumer* consumer) override {
        m_consumer = consumer;
        Log(consumer != nullptr ? "SetMasterClock(doc)" : "SetMasterClock(null)");
    }
    void SetLoop(double s, double e) override { Log("SetLoop(" + Num(s) + "," + Num(e) + ")"); }
    void SetTempo(double t) override { Log("SetTempo(" + Num(t) + ")"); }
    void UseLoop(int on) override { Log("UseLoop(" + std::to_string(on) + ")"); }
    void TimeIs(double beats) override {
        m_time.store(beats);
        m_timeIs.fetch_add(1);
    }

protected:
    bool Hidden(const KVGUID& id, UNIPARAM& out) override {
        if (id == FakeId::CallLog) {
            out = UniText(m_log.c_str());
            return true;
        }
        if (id == FakeId::TimeIsCount) {
            out = UniInt(m_timeIs.load());
            return true;
        }
        return false;
    }
    bool SetHidden(const KVGUID& id, const UNIPARAM&) override {
        if (id == FakeId::CallLog) {
            m_log.clear();
            return true;
        }
        if (id == FakeId::TimeIsCount) {
            m_timeIs.store(0);
            return true;
        }
        return false;
    }
    void OnRealize() override { Log("Realize"); }

private:
    static std::string Num(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    void Log(const std::string& call) { m_log += call + ";"; }

    std::string m_log;
    std::atomic<int> m_timeIs{0};
    std::atomic<double> m_time{0.0};
    ITimeConsumer* m_consumer = nullptr;
};

class FakeModule final : public WithParams<IModule> {
public:
    explicit FakeModule(bool display) : m_display(display), m_player(display) {
        m_type = display ? FakeId::Display : FakeId::Engine;
        if (!display) {
            AddParam(KvId::MasterVolume, PT_DOUBLE);
            AddParam(KvId::MasterEchoType, PT_INT);
            AddParam(KvId::LogFileName, PT_STRING);
            AddParam(KvId::MasterMixerControl, PT_POINTER);
        }
        m_arrangeTypes = {KvId::AudioTrack, KvId::AudioClip};
        if (!display) {
            m_arrangeTypes.push_back(KvId::DrumTrack);
            m_arrangeTypes.push_back(KvId::DrumClip);
        }
        m_propTypes = {display ? KvId::Texture : KvId::Wave};
    }
    ~FakeModule() override { EmptyAll(); }

    void EmptyAll() override {
        m_roots.clear();
        for (Part* p : m_parts) delete p;
        for (Prop* p : m_props) delete p;
        m_parts.clear();
        m_props.clear();
    }
    int GetRootObjCnt() override { return static_cast<int>(m_roots.size()); }
    IArrangeObj* GetRootObj(int index) override {
        return index >= 0 && index < GetRootObjCnt() ? m_roots[static_cast<size_t>(index)]->obj : nullptr;
    }
    IArrangeObj* ResolveRootObj(void* handle) override { return static_cast<IArrangeObj*>(handle); }
    int GetPosition(void* entry) override {
        if (m_sameIndex) return 0;
        for (size_t i = 0; i < m_roots.size(); ++i)
            if (m_roots[i].get() == entry) return static_cast<int>(i);
        return -1;
    }
    double GetLength() override {
        double len = 0.0;
        for (const auto& r : m_roots) len = std::max(len, r->obj->GetTotalLength());
        return len;
    }
    void* InsertArrangeObj(IArrangeObj* obj, int index) override {
        if (obj == nullptr) return nullptr;
        auto root = std::make_unique<Root>(Root{obj});
        Root* raw = root.get();
        if (index < 0 || index > GetRootObjCnt()) index = GetRootObjCnt();
        m_roots.insert(m_roots.begin() + index, std::move(root));
        return raw;
    }
    int MoveArrangeObj(void* entry, int index) override {
        auto it = FindRoot(entry);
        if (it == m_roots.end()) return -1;
        std::unique_ptr<Root> root = std::move(*it);
        m_roots.erase(it);
        if (index < 0 || index > GetRootObjCnt()) index = GetRootObjCnt();
        m_roots.insert(m_roots.begin() + index, std::move(root));
        return index;
    }
    void RemoveArrangeObj(void* entry) override {
        auto it = FindRoot(entry);
        if (it != m_roots.end()) m_roots.erase(it);
    }
    void GetArrangeObjGUID(int index, KVGUID& out) override {
        if (index >= 0 && index < GetArrangeObjCnt()) out = m_arrangeTypes[static_cast<size_t>(index)];
    }
    int GetArrangeObjCnt() override { return static_cast<int>(m_arrangeTypes.size()); }
    const char* GetGUIDDescription(const KVGUID& type) override {
        m_description = std::string(m_display ? "display:" : "engine:") + (KvGuidName(type) ? KvGuidName(type) : "?");
        return m_description.c_str();
    }
    void GetPropertyGUID(int index, KVGUID& out) override {
        if (index >= 0 && index < GetPropertyCnt()) out = m_propTypes[static_cast<size_t>(index)];
    }
    int GetPropertyCnt() override { return static_cast<int>(m_propTypes.size()); }
    IPlayer* GetPlayer() override { return &m_player; }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override {
        if (std::find(m_arrangeTypes.begin(), m_arrangeTypes.end(), type) == m_arrangeTypes.end()) return nullptr;
        auto* part = new Part(type, m_display, this);
        m_parts.insert(part);
        return part;
    }
    void DestroyArrangeObj(IArrangeObj* obj) override {
        auto* part = static_cast<Part*>(obj);
        if (m_parts.erase(part) != 0) delete part;
    }
    IPropertyObj* CreatePropertyObj(const KVGUID& type, const char* path) override {
        if (std::find(m_propTypes.begin(), m_propTypes.end(), type) == m_propTypes.end()) return nullptr;
        auto* prop = new Prop(type, m_type, path);
        m_props.insert(prop);
        return prop;
    }
    void DestroyPropertyObj(IPropertyObj* obj) override {
        auto* prop = static_cast<Prop*>(obj);
        if (m_props.erase(prop) != 0) delete prop;
    }

    Part* Adopt(Part* part) {
        m_parts.insert(part);
        return part;
    }
    int m_realized = 0;

protected:
    bool Hidden(const KVGUID& id, UNIPARAM& out) override {
        if (id == FakeId::LiveParts) {
            out = UniInt(static_cast<int>(m_parts.size() + m_props.size()));
            return true;
        }
        if (id == FakeId::RealizeCount) {
            out = UniInt(m_realized);
            return true;
        }
        return false;
    }
    bool SetHidden(const KVGUID& id, const UNIPARAM& v) override {
        if (id == FakeId::SameIndex) {
            m_sameIndex = v.iVal != 0;
            return true;
        }
        return false;
    }

private:
    struct Root {
        IArrangeObj* obj;
    };
    std::vector<std::unique_ptr<Root>>::iterator FindRoot(void* e) {
        return std::find_if(m_roots.begin(), m_roots.end(), [e](const auto& r) { return r.get() == e; });
    }

    bool m_display;
    bool m_sameIndex = false;
    Player m_player;
    std::vector<KVGUID> m_arrangeTypes;
    std::vector<KVGUID> m_propTypes;
    std::vector<std::unique_ptr<Root>> m_roots;
    std::set<Part*> m_parts;
    std::set<Prop*> m_props;
    std::string m_description;
};

IArrangeObj* Part::Clone() {
    auto* copy = new Part(m_type, m_display, m_owner);
    copy->m_params = m_params;
    return m_owner->Adopt(copy);
}

void Part::OnRealize() { ++m_owner->m_realized; }
}  // namespace

IModule* NewFakeModule(bool display) { return new FakeModule(display); }
void DeleteFakeModule(IModule* module) { delete module; }
