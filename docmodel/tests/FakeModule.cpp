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
    void GetGUID(KVGUID& out) override { out = type_; }
    int GetParamCnt() override { return static_cast<int>(params_.size()); }
    void GetParamGUID(int index, KVGUID& out) override {
        if (index >= 0 && index < GetParamCnt()) out = params_[static_cast<size_t>(index)].id;
    }
    void GetParam(const KVGUID& id, UNIPARAM& out) override {
        if (Hidden(id, out)) return;
        if (Param* p = Find(id)) out = Value(*p);
    }
    void GetParamByIndex(int index, UNIPARAM& out) override {
        if (index >= 0 && index < GetParamCnt()) out = Value(params_[static_cast<size_t>(index)]);
    }
    PARAMTYPE GetParamType(int index) override {
        return index >= 0 && index < GetParamCnt() ? params_[static_cast<size_t>(index)].type : PT_INT;
    }
    void RealizeParam() override { OnRealize(); }
    void SetDocHandle(void* handle) override { docHandle_ = handle; }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override {
        if (SetHidden(id, value)) return;
        if (Param* p = Find(id)) Store(*p, value);
    }
    void SetParamByIndex(int index, const UNIPARAM& value) override {
        if (index >= 0 && index < GetParamCnt()) Store(params_[static_cast<size_t>(index)], value);
    }

    void AddParam(const KVGUID& id, PARAMTYPE type) {
        Param p;
        p.id = id;
        p.type = type;
        params_.push_back(p);
    }
    std::vector<Param> params_;
    KVGUID type_{};
    void* docHandle_ = nullptr;

protected:
    virtual bool Hidden(const KVGUID&, UNIPARAM&) { return false; }
    virtual bool SetHidden(const KVGUID&, const UNIPARAM&) { return false; }
    virtual void OnRealize() {}

private:
    Param* Find(const KVGUID& id) {
        for (Param& p : params_)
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
    Prop(const KVGUID& type, const KVGUID& module, const char* path) : module_(module) {
        type_ = type;
        path_ = path != nullptr ? path : "";
        if (type == KvId::Wave) {
            AddParam(KvId::LoadZRK, PT_INT);  // the document clears the first parameter before realizing
            AddParam(KvId::ZRKFileName, PT_STRING);
            AddParam(KvId::ZRKByteLength, PT_INT);
        }
    }
    void GetModuleGUID(KVGUID& out) override { out = module_; }
    int AddRef() override { return ++refs_; }
    int Release() override { return --refs_; }
    void SetFilePath(const char* path) override { path_ = path != nullptr ? path : ""; }
    const char* GetFilePath() override { return path_.c_str(); }

    int refs_ = 0;

private:
    KVGUID module_;
    std::string path_;
};

class Part final : public WithParams<IArrangeObj> {
public:
    struct Entry {
        IArrangeObj* obj;
        double position, length, offset;
    };

    Part(const KVGUID& type, bool display, FakeModule* owner) : display_(display), owner_(owner) {
        type_ = type;
        const bool clip = IsClip(type);
        if (!display) {
            if (clip) {
                AddParam(KvId::ClipVolume, PT_DOUBLE);
                AddParam(KvId::ClipText, PT_STRING);
                AddParam(KvId::ClipColour, PT_INT);
                slot_ = KvId::WaveSlot;
                slotType_ = KvId::Wave;
            } else {
                AddParam(KvId::TrackVolume, PT_DOUBLE);
                AddParam(KvId::TrackNumber, PT_INT);
                AddParam(KvId::TrackBufferAdress, PT_POINTER);
            }
        } else if (clip) {
            AddParam(KvId::ClipColour, PT_INT);
            slot_ = KvId::Texture1;
            slotType_ = KvId::Texture;
        }
    }
    static bool IsClip(const KVGUID& t) { return t == KvId::AudioClip || t == KvId::DrumClip; }

    void GetModuleGUID(KVGUID& out) override { out = display_ ? FakeId::Display : FakeId::Engine; }
    int AddRef() override { return ++refs_; }
    IArrangeObj* Clone() override;
    void RemoveAllChildren() override { children_.clear(); }
    IArrangeObj* GetChildObj(void* e) override { return e != nullptr ? static_cast<Entry*>(e)->obj : nullptr; }
    void* GetChild(int i) override {
        return i >= 0 && i < GetChildCnt() ? children_[static_cast<size_t>(i)].get() : nullptr;
    }
    int GetChildCnt() override { return static_cast<int>(children_.size()); }
    double GetLength(void* e) override { return e != nullptr ? static_cast<Entry*>(e)->length : 0.0; }
    double GetTotalLength() override {
        double end = 0.0;
        for (const auto& c : children_) end = std::max(end, c->position + c->length);
        return end;
    }
    double GetPosition(void* e) override { return e != nullptr ? static_cast<Entry*>(e)->position : -1.0; }
    double GetOffset(void* e) override { return e != nullptr ? static_cast<Entry*>(e)->offset : 0.0; }
    IPropertyObj* GetPropertyObj(const KVGUID& slot) override { return slot == slot_ ? bound_ : nullptr; }
    IPropertyObj* GetPropertyObjByIndex(int index) override { return index == 0 ? bound_ : nullptr; }
    int GetPropertySlotCnt() override { return slot_ == KVGUID{} ? 0 : 1; }
    const char* GetPropertySlotDescr(int) override { return "slot"; }
    void GetPropertySlotGUID(int index, KVGUID& out) override {
        if (index == 0 && slot_ != KVGUID{}) out = slot_;
    }
    void* InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) override {
        if (child == nullptr) return nullptr;
        auto entry = std::make_unique<Entry>(Entry{child, position, length, offset});
        Entry* raw = entry.get();
        auto at = std::upper_bound(children_.begin(), children_.end(), position,
                                   [](double p, const std::unique_ptr<Entry>& e) { return p < e->position; });
        children_.insert(at, std::move(entry));
        return raw;
    }
    void* MoveArrangeObj(void* e, double position, double length, double offset) override {
        auto it = FindEntry(e);
        if (it == children_.end()) return nullptr;
        std::unique_ptr<Entry> entry = std::move(*it);
        children_.erase(it);
        entry->position = position;
        entry->length = length;
        entry->offset = offset;
        Entry* raw = entry.get();
        auto at = std::upper_bound(children_.begin(), children_.end(), position,
                                   [](double p, const std::unique_ptr<Entry>& x) { return p < x->position; });
        children_.insert(at, std::move(entry));
        return raw;
    }
    void* MoveArrangeObjToOther(void* e, IArrangeObj* newParent, double position) override {
        auto it = FindEntry(e);
        if (it == children_.end() || newParent == nullptr) return nullptr;
        Entry* entry = it->get();
        if (newParent == this) return MoveArrangeObj(e, position, entry->length, entry->offset);
        void* moved = newParent->InsertArrangeObj(entry->obj, position, entry->length, entry->offset);
        children_.erase(it);
        return moved;
    }
    int IsDropable(const KVGUID& type) override {
        if (type_ == KvId::AudioTrack) return type == KvId::AudioClip ? 1 : 0;
        if (type_ == KvId::DrumTrack) return type == KvId::DrumClip ? 1 : 0;
        return 0;
    }
    int IsChildDropable(void* e) override {
        if (e == nullptr) return 0;
        KVGUID t{};
        static_cast<Entry*>(e)->obj->GetGUID(t);
        return IsDropable(t);
    }
    int AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) override {
        if (prop == nullptr || slot != slot_) return 0;
        KVGUID t{};
        prop->GetGUID(t);
        return t == slotType_ ? 1 : 0;
    }
    int Release() override { return --refs_; }
    void RemoveArrangeObj(void* e) override {
        auto it = FindEntry(e);
        if (it != children_.end()) children_.erase(it);
    }
    void SetChildObj(void* e, IArrangeObj* obj) override {
        if (e != nullptr) static_cast<Entry*>(e)->obj = obj;
    }
    void SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) override {
        if (slot == slot_) bound_ = prop;
    }
    void SetPropertyObjByIndex(int index, IPropertyObj* prop) override {
        if (index == 0) bound_ = prop;
    }

protected:
    bool Hidden(const KVGUID& id, UNIPARAM& out) override {
        if (id == FakeId::UseCount) {
            out = UniInt(refs_);
            return true;
        }
        if (id == FakeId::BoundPath) {
            out = UniText(bound_ != nullptr ? bound_->GetFilePath() : "");
            return true;
        }
        return false;
    }
    void OnRealize() override;

private:
    std::vector<std::unique_ptr<Entry>>::iterator FindEntry(void* e) {
        return std::find_if(children_.begin(), children_.end(), [e](const auto& c) { return c.get() == e; });
    }

    bool display_;
    FakeModule* owner_;
    int refs_ = 0;
    KVGUID slot_{};
    KVGUID slotType_{};
    IPropertyObj* bound_ = nullptr;
    std::vector<std::unique_ptr<Entry>> children_;
    friend class FakeModule;
};

class Player final : public WithParams<IPlayer> {
public:
    explicit Player(bool display) {
        type_ = display ? FakeId::Display : FakeId::Engine;
        AddParam(KvId::AudioPlayerExportFile, PT_STRING);
        if (!display) AddParam(KvId::AudioPlayerPosition, PT_POINTER);
    }
    double GetPosition() override { return time_.load(); }
    void Play(int on) override { Log("Play(" + std::to_string(on) + ")"); }
    void Preview(IArrangeObj* ctx, IArrangeObj* obj) override {
        Log(std::string("Preview(") + (ctx ? "ctx" : "null") + "," + (obj ? "obj" : "null") + ")");
    }
    void Export(IArrangeObj* from, IArrangeObj* to) override {
        Log(std::string("Export(") + (from ? "from" : "null") + "," + (to ? "to" : "null") + ")");
    }
    int GetPlayerFlag() override { return 1; }
    void Seek(double time, MOVEMETHOD origin) override {
        time_.store(time);
        Log("Seek(" + Num(time) + "," + std::to_string(origin) + ")");
    }
    void SetMasterClock(ITimeConsumer* consumer) override {
        consumer_ = consumer;
        Log(consumer != nullptr ? "SetMasterClock(doc)" : "SetMasterClock(null)");
    }
    void SetLoop(double s, double e) override { Log("SetLoop(" + Num(s) + "," + Num(e) + ")"); }
    void SetTempo(double t) override { Log("SetTempo(" + Num(t) + ")"); }
    void UseLoop(int on) override { Log("UseLoop(" + std::to_string(on) + ")"); }
    void TimeIs(double beats) override {
        time_.store(beats);
        timeIs_.fetch_add(1);
    }

protected:
    bool Hidden(const KVGUID& id, UNIPARAM& out) override {
        if (id == FakeId::CallLog) {
            out = UniText(log_.c_str());
            return true;
        }
        if (id == FakeId::TimeIsCount) {
            out = UniInt(timeIs_.load());
            return true;
        }
        return false;
    }
    bool SetHidden(const KVGUID& id, const UNIPARAM&) override {
        if (id == FakeId::CallLog) {
            log_.clear();
            return true;
        }
        if (id == FakeId::TimeIsCount) {
            timeIs_.store(0);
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
    void Log(const std::string& call) { log_ += call + ";"; }

    std::string log_;
    std::atomic<int> timeIs_{0};
    std::atomic<double> time_{0.0};
    ITimeConsumer* consumer_ = nullptr;
};

class FakeModule final : public WithParams<IModule> {
public:
    explicit FakeModule(bool display) : display_(display), player_(display) {
        type_ = display ? FakeId::Display : FakeId::Engine;
        if (!display) {
            AddParam(KvId::MasterVolume, PT_DOUBLE);
            AddParam(KvId::MasterEchoType, PT_INT);
            AddParam(KvId::LogFileName, PT_STRING);
            AddParam(KvId::MasterMixerControl, PT_POINTER);
        }
        arrangeTypes_ = {KvId::AudioTrack, KvId::AudioClip};
        if (!display) {
            arrangeTypes_.push_back(KvId::DrumTrack);
            arrangeTypes_.push_back(KvId::DrumClip);
        }
        propTypes_ = {display ? KvId::Texture : KvId::Wave};
    }
    ~FakeModule() override { EmptyAll(); }

    void EmptyAll() override {
        roots_.clear();
        for (Part* p : parts_) delete p;
        for (Prop* p : props_) delete p;
        parts_.clear();
        props_.clear();
    }
    int GetRootObjCnt() override { return static_cast<int>(roots_.size()); }
    IArrangeObj* GetRootObj(int index) override {
        return index >= 0 && index < GetRootObjCnt() ? roots_[static_cast<size_t>(index)]->obj : nullptr;
    }
    IArrangeObj* ResolveRootObj(void* handle) override { return static_cast<IArrangeObj*>(handle); }
    int GetPosition(void* entry) override {
        if (sameIndex_) return 0;
        for (size_t i = 0; i < roots_.size(); ++i)
            if (roots_[i].get() == entry) return static_cast<int>(i);
        return -1;
    }
    double GetLength() override {
        double len = 0.0;
        for (const auto& r : roots_) len = std::max(len, r->obj->GetTotalLength());
        return len;
    }
    void* InsertArrangeObj(IArrangeObj* obj, int index) override {
        if (obj == nullptr) return nullptr;
        auto root = std::make_unique<Root>(Root{obj});
        Root* raw = root.get();
        if (index < 0 || index > GetRootObjCnt()) index = GetRootObjCnt();
        roots_.insert(roots_.begin() + index, std::move(root));
        return raw;
    }
    int MoveArrangeObj(void* entry, int index) override {
        auto it = FindRoot(entry);
        if (it == roots_.end()) return -1;
        std::unique_ptr<Root> root = std::move(*it);
        roots_.erase(it);
        if (index < 0 || index > GetRootObjCnt()) index = GetRootObjCnt();
        roots_.insert(roots_.begin() + index, std::move(root));
        return index;
    }
    void RemoveArrangeObj(void* entry) override {
        auto it = FindRoot(entry);
        if (it != roots_.end()) roots_.erase(it);
    }
    void GetArrangeObjGUID(int index, KVGUID& out) override {
        if (index >= 0 && index < GetArrangeObjCnt()) out = arrangeTypes_[static_cast<size_t>(index)];
    }
    int GetArrangeObjCnt() override { return static_cast<int>(arrangeTypes_.size()); }
    const char* GetGUIDDescription(const KVGUID& type) override {
        description_ = std::string(display_ ? "display:" : "engine:") + (KvGuidName(type) ? KvGuidName(type) : "?");
        return description_.c_str();
    }
    void GetPropertyGUID(int index, KVGUID& out) override {
        if (index >= 0 && index < GetPropertyCnt()) out = propTypes_[static_cast<size_t>(index)];
    }
    int GetPropertyCnt() override { return static_cast<int>(propTypes_.size()); }
    IPlayer* GetPlayer() override { return &player_; }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override {
        if (std::find(arrangeTypes_.begin(), arrangeTypes_.end(), type) == arrangeTypes_.end()) return nullptr;
        auto* part = new Part(type, display_, this);
        parts_.insert(part);
        return part;
    }
    void DestroyArrangeObj(IArrangeObj* obj) override {
        auto* part = static_cast<Part*>(obj);
        if (parts_.erase(part) != 0) delete part;
    }
    IPropertyObj* CreatePropertyObj(const KVGUID& type, const char* path) override {
        if (std::find(propTypes_.begin(), propTypes_.end(), type) == propTypes_.end()) return nullptr;
        auto* prop = new Prop(type, type_, path);
        props_.insert(prop);
        return prop;
    }
    void DestroyPropertyObj(IPropertyObj* obj) override {
        auto* prop = static_cast<Prop*>(obj);
        if (props_.erase(prop) != 0) delete prop;
    }

    Part* Adopt(Part* part) {
        parts_.insert(part);
        return part;
    }
    int realized_ = 0;

protected:
    bool Hidden(const KVGUID& id, UNIPARAM& out) override {
        if (id == FakeId::LiveParts) {
            out = UniInt(static_cast<int>(parts_.size() + props_.size()));
            return true;
        }
        if (id == FakeId::RealizeCount) {
            out = UniInt(realized_);
            return true;
        }
        return false;
    }
    bool SetHidden(const KVGUID& id, const UNIPARAM& v) override {
        if (id == FakeId::SameIndex) {
            sameIndex_ = v.iVal != 0;
            return true;
        }
        return false;
    }

private:
    struct Root {
        IArrangeObj* obj;
    };
    std::vector<std::unique_ptr<Root>>::iterator FindRoot(void* e) {
        return std::find_if(roots_.begin(), roots_.end(), [e](const auto& r) { return r.get() == e; });
    }

    bool display_;
    bool sameIndex_ = false;
    Player player_;
    std::vector<KVGUID> arrangeTypes_;
    std::vector<KVGUID> propTypes_;
    std::vector<std::unique_ptr<Root>> roots_;
    std::set<Part*> parts_;
    std::set<Prop*> props_;
    std::string description_;
};

IArrangeObj* Part::Clone() {
    auto* copy = new Part(type_, display_, owner_);
    copy->params_ = params_;
    return owner_->Adopt(copy);
}

void Part::OnRealize() { ++owner_->realized_; }
}  // namespace

IModule* NewFakeModule(bool display) { return new FakeModule(display); }
void DeleteFakeModule(IModule* module) { delete module; }
