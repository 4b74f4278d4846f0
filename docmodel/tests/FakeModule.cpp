/*
 * Implements the test modules in memory. A module makes parts and property parts and owns them,
 * and keeps a separate list of roots that only points at parts. Parameter calls pass first through
 * a template layer that answers the diagnostic identifiers and hands the others to the base class,
 * so tests read counters and logs through the normal interface. The player writes down the calls
 * it gets instead of playing. Parts hold a plain pointer to their module, which they use for
 * clones and for counting realize calls, so the module must outlive them.
 */
#include "docmodel/tests/FakeModule.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "docmodel/tests/FakeIds.h"
#include "testing/modules/FakeModuleParts.h"

namespace {
using kv::test::FakeParams;
using kv::test::FakePart;
using kv::test::FakePartRules;
using kv::test::FakeProp;

// The diagnostic parameters of FakeIds.h, answered before the listed ones and
// never listed themselves, and a hook for RealizeParam.
template <class Base>
class WithHidden : public Base {
public:
    using Base::Base;
    void GetParam(const KVGUID& id, UNIPARAM& out) override {
        // The base class sees the identifier only when the hook returned false; a hook that
        // returns true must have filled out.
        if (!Hidden(id, out)) Base::GetParam(id, out);
    }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override {
        if (!SetHidden(id, value)) Base::SetParam(id, value);
    }
    void RealizeParam() override { OnRealize(); }

protected:
    // A class that overrides none of the hooks behaves as its base does, except that RealizeParam
    // does nothing.
    virtual bool Hidden(const KVGUID&, UNIPARAM&) { return false; }
    virtual bool SetHidden(const KVGUID&, const UNIPARAM&) { return false; }
    virtual void OnRealize() {}
};

class FakeModule;

class Prop final : public FakeProp {
public:
    Prop(const KVGUID& type, const KVGUID& module, const char* path) : FakeProp(type, module, path) {
        if (type == KvId::Wave) {
            AddParam(KvId::LoadZRK, PT_INT);  // the document clears the first parameter before realizing
            AddParam(KvId::ZRKFileName, PT_STRING);
            AddParam(KvId::ZRKByteLength, PT_INT);
        }
    }
};

// Children kept in position order; an engine clip holds a wave, a display
// clip a texture, and a track only clips of its own kind.
class Part final : public WithHidden<FakePart> {
public:
    // The three parameter sets differ by kind: engine clips, engine tracks and display clips. A
    // display track gets none here.
    Part(const KVGUID& type, bool display, FakeModule* owner)
        : WithHidden(type, display ? FakeId::Display : FakeId::Engine, Rules(type, display)),
          display_(display),
          owner_(owner) {
        if (!display) {
            if (IsClip(type)) {
                AddParam(KvId::ClipVolume, PT_DOUBLE);
                AddParam(KvId::ClipText, PT_STRING);
                AddParam(KvId::ClipColour, PT_INT);
            } else {
                AddParam(KvId::TrackVolume, PT_DOUBLE);
                AddParam(KvId::TrackNumber, PT_INT);
                AddParam(KvId::TrackBufferAdress, PT_POINTER);
            }
        } else if (IsClip(type)) {
            AddParam(KvId::ClipColour, PT_INT);
        }
    }
    static bool IsClip(const KVGUID& t) { return t == KvId::AudioClip || t == KvId::DrumClip; }

    IArrangeObj* Clone() override;
    // A track takes the clip of its own kind and a clip takes nothing, so an audio clip on a drum
    // track gives 0.
    int IsDropable(const KVGUID& type) override {
        if (type_ == KvId::AudioTrack) return type == KvId::AudioClip ? 1 : 0;
        if (type_ == KvId::DrumTrack) return type == KvId::DrumClip ? 1 : 0;
        return 0;
    }
    int IsChildDropable(void* e) override {
        IArrangeObj* child = GetChildObj(e);
        // An entry that resolves to no child cannot be dropped, and without this test the next
        // call would go through null.
        if (child == nullptr) return 0;
        KVGUID t{};
        child->GetGUID(t);
        return IsDropable(t);
    }

protected:
    bool Hidden(const KVGUID& id, UNIPARAM& out) override {
        if (id == FakeId::UseCount) {
            out = UniInt(Refs());
            return true;
        }
        if (id == FakeId::BoundPath) {
            // A part with nothing in its slot answers with empty text, the same as one bound to a
            // property part with an empty path.
            out = UniText(Bound() != nullptr ? Bound()->GetFilePath() : "");
            return true;
        }
        return false;
    }
    void OnRealize() override;

private:
    // Static, because it runs while the base class is being constructed, when no member of the
    // part exists yet. Tracks keep the default slot values of FakePartRules.
    static FakePartRules Rules(const KVGUID& type, bool display) {
        FakePartRules rules;
        rules.sortedByPosition = true;
        rules.missingPosition = -1.0;
        if (IsClip(type)) {
            rules.slot = display ? KvId::Texture1 : KvId::WaveSlot;
            rules.slotType = display ? KvId::Texture : KvId::Wave;
        }
        return rules;
    }

    bool display_;
    FakeModule* owner_;
};

// Calls are appended to log_, a plain string, so calls that log must not overlap with each other
// or with a reading of the log. TimeIs touches only the two atomics and may therefore run on
// another thread while the position or the count is read.
class Player final : public WithHidden<FakeParams<IPlayer>> {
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
        // The time is stored as given, whatever the origin; the origin shows in the log alone.
        // Seek(2.0, 0) logs "Seek(2,0);" and GetPosition then gives 2.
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
    // Counted and not logged, so a running clock does not fill the call log that tests compare as
    // text.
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
    // The value is ignored: setting either identifier to anything resets it.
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
    // Shortens the six decimals of std::to_string. 0.5 becomes "0.500000", then "0.5"; 10.0
    // becomes "10.000000", then "10." and at last "10". The decimal point stops the stripping, so
    // the zero of the 10 stays.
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

// Owns what parts_ and props_ list, clones included. A Root is only a place in the top-level
// order: it never owns its object, and its address is the entry that callers hold.
class FakeModule final : public WithHidden<FakeParams<IModule>> {
public:
    explicit FakeModule(bool display) : display_(display), player_(display) {
        type_ = display ? FakeId::Display : FakeId::Engine;
        if (!display) {
            AddParam(KvId::MasterVolume, PT_DOUBLE);
            AddParam(KvId::MasterEchoType, PT_INT);
            AddParam(KvId::LogFileName, PT_STRING);
            AddParam(KvId::MasterMixerControl, PT_POINTER);
        }
        // The order here is the index order callers see: 0 is the audio track and 1 the audio clip
        // in both kinds, 2 and 3 are the drum types of the engine.
        arrangeTypes_ = {KvId::AudioTrack, KvId::AudioClip};
        if (!display) {
            arrangeTypes_.push_back(KvId::DrumTrack);
            arrangeTypes_.push_back(KvId::DrumClip);
        }
        propTypes_ = {display ? KvId::Texture : KvId::Wave};
    }
    ~FakeModule() override { EmptyAll(); }

    // Roots go first, as they point at the parts deleted next. Clearing the sets leaves no deleted
    // pointer listed, so the second run from the destructor finds nothing to delete.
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
    // The handle is read as the object pointer itself, not as a Root entry like those that
    // GetPosition and MoveArrangeObj take.
    IArrangeObj* ResolveRootObj(void* handle) override { return static_cast<IArrangeObj*>(handle); }
    int GetPosition(void* entry) override {
        // With the switch on, even an entry that is not listed gets 0; otherwise an unknown entry
        // gives -1.
        if (sameIndex_) return 0;
        for (size_t i = 0; i < roots_.size(); ++i)
            if (roots_[i].get() == entry) return static_cast<int>(i);
        return -1;
    }
    double GetLength() override {
        // The longest root decides, and a module without roots has length 0.
        double len = 0.0;
        for (const auto& r : roots_) len = std::max(len, r->obj->GetTotalLength());
        return len;
    }
    void* InsertArrangeObj(IArrangeObj* obj, int index) override {
        if (obj == nullptr) return nullptr;
        // Each Root has its own allocation, so the entry returned stays valid while the vector
        // grows or shifts.
        auto root = std::make_unique<Root>(Root{obj});
        Root* raw = root.get();
        // An index outside the list means the end: with three roots, both -1 and 5 become 3.
        if (index < 0 || index > GetRootObjCnt()) index = GetRootObjCnt();
        roots_.insert(roots_.begin() + index, std::move(root));
        return raw;
    }
    int MoveArrangeObj(void* entry, int index) override {
        auto it = FindRoot(entry);
        if (it == roots_.end()) return -1;
        // The Root is taken out of its slot before the erase, which would otherwise destroy it and
        // make the caller's entry invalid.
        std::unique_ptr<Root> root = std::move(*it);
        roots_.erase(it);
        // The index counts after the removal. Moving A of A, B, C to 2 gives B, C, A; asking for 3
        // is cut to 2, and 2 is returned.
        if (index < 0 || index > GetRootObjCnt()) index = GetRootObjCnt();
        roots_.insert(roots_.begin() + index, std::move(root));
        return index;
    }
    void RemoveArrangeObj(void* entry) override {
        auto it = FindRoot(entry);
        // Only the place in the order goes. The part lives on until DestroyArrangeObj or EmptyAll.
        if (it != roots_.end()) roots_.erase(it);
    }
    void GetArrangeObjGUID(int index, KVGUID& out) override {
        // An index out of range leaves out as the caller set it.
        if (index >= 0 && index < GetArrangeObjCnt()) out = arrangeTypes_[static_cast<size_t>(index)];
    }
    int GetArrangeObjCnt() override { return static_cast<int>(arrangeTypes_.size()); }
    const char* GetGUIDDescription(const KVGUID& type) override {
        // Kept in a member so that the returned pointer outlives the call; the next call
        // overwrites the text, so callers must use or copy it before.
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
        // Null, a part of another module or one already destroyed is not in the set and is left
        // alone. The roots are not searched: a part that is still a root has to be removed there
        // first, or GetLength would read a deleted object.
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

    // Lists a clone as if the module had made it, so it is counted, can be destroyed and is freed
    // by EmptyAll.
    Part* Adopt(Part* part) {
        parts_.insert(part);
        return part;
    }
    int realized_ = 0;

protected:
    bool Hidden(const KVGUID& id, UNIPARAM& out) override {
        if (id == FakeId::LiveParts) {
            // Property parts count too: two parts and one property part give 3.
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

// Defined here because it needs the complete FakeModule. The copy belongs to the same module but
// is no root until somebody inserts it.
IArrangeObj* Part::Clone() {
    auto* copy = new Part(type_, display_, owner_);
    copy->CopyValuesFrom(*this, kv::test::PointerValues::Copy);
    return owner_->Adopt(copy);
}

// One count for the whole module, clones included, since they share the owner.
void Part::OnRealize() { ++owner_->realized_; }
}  // namespace

IModule* NewFakeModule(bool display) { return new FakeModule(display); }
// Frees the parts still listed as well, so pointers to them end here.
void DeleteFakeModule(IModule* module) { delete module; }
