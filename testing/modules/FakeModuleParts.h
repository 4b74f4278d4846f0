#pragma once
// The parts the test stand-ins for modules are built from: a parameter store
// for any module object, a sound (property object) with its file path, and an
// arrange part that holds timed children and one property slot. A stand-in
// adds what its tests look at (logs, hidden parameters, exports) on top.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "common/ModuleInterfaces.h"

// Hidden: each stand-in module carries its own copy of these parts. With
// default visibility the copies in two loaded modules would bind to each
// other, and unloading one would leave the other calling into unmapped code.
#pragma GCC visibility push(hidden)

namespace kv::test {

// One listed parameter and the value last written to it.
struct FakeParam {
    KVGUID id{};
    PARAMTYPE type = PT_INT;
    UNIPARAM value{};
    std::string text;  // the copy of a text value; value.szVal is not kept
    bool set = false;
    // Whether the object lists and answers it before it was first written.
    bool listedUnset = true;
};

// Whether a copy of an object takes over its pointer values. A real module's
// part does not (they name storage of the original's owner); a stand-in that
// only counts objects may.
enum class PointerValues { Copy, Skip };

// The listed parameters of one object, stored by value in the order they were
// added; parameters the object does not list are ignored, as a real module
// ignores them.
template <class Base>
class FakeParams : public Base {
public:
    void GetGUID(KVGUID& out) override { out = type_; }
    int GetParamCnt() override { return static_cast<int>(std::count_if(params_.begin(), params_.end(), Listed)); }
    void GetParamGUID(int index, KVGUID& out) override {
        if (const FakeParam* p = At(index)) out = p->id;
    }
    void GetParam(const KVGUID& id, UNIPARAM& out) override {
        if (const FakeParam* p = Find(id); p != nullptr && Listed(*p)) out = ValueOf(*p);
    }
    void GetParamByIndex(int index, UNIPARAM& out) override {
        if (const FakeParam* p = At(index)) out = ValueOf(*p);
    }
    PARAMTYPE GetParamType(int index) override {
        const FakeParam* p = At(index);
        return p != nullptr ? p->type : PT_INT;
    }
    void SetDocHandle(void* handle) override { docHandle_ = handle; }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override {
        if (FakeParam* p = Find(id)) Store(*p, value);
    }
    void SetParamByIndex(int index, const UNIPARAM& value) override {
        if (FakeParam* p = At(index)) Store(*p, value);
    }

    void AddParam(const KVGUID& id, PARAMTYPE type, bool listedUnset = true) {
        FakeParam p;
        p.id = id;
        p.type = type;
        p.listedUnset = listedUnset;
        params_.push_back(p);
    }
    FakeParam* Find(const KVGUID& id) {
        auto it = std::find_if(params_.begin(), params_.end(), [&id](const FakeParam& p) { return p.id == id; });
        return it == params_.end() ? nullptr : &*it;
    }
    // Takes over the values of an object of the same kind.
    void CopyValuesFrom(const FakeParams& other, PointerValues pointers) {
        for (const FakeParam& from : other.params_)
            if (FakeParam* to = Find(from.id);
                to != nullptr && (from.type != PT_POINTER || pointers == PointerValues::Copy))
                *to = from;
    }
    void SetType(const KVGUID& type) { type_ = type; }
    const KVGUID& Type() const { return type_; }
    void* DocHandle() const { return docHandle_; }

private:
    static bool Listed(const FakeParam& p) { return p.set || p.listedUnset; }
    FakeParam* At(int index) {
        if (index < 0) return nullptr;
        for (FakeParam& p : params_)
            if (Listed(p) && index-- == 0) return &p;
        return nullptr;
    }
    static UNIPARAM ValueOf(const FakeParam& p) { return p.type == PT_STRING ? UniText(p.text.c_str()) : p.value; }
    static void Store(FakeParam& p, const UNIPARAM& value) {
        p.value = value;
        p.set = true;
        if (p.type == PT_STRING) p.text = value.szVal != nullptr ? value.szVal : "";
    }

    std::vector<FakeParam> params_;

protected:
    KVGUID type_{};
    void* docHandle_ = nullptr;
};

// A sound or texture: its parameters, the file it stands for and how many
// parts hold it.
class FakeProp : public FakeParams<IPropertyObj> {
public:
    FakeProp(const KVGUID& type, const KVGUID& module, const char* path) : module_(module) {
        SetType(type);
        SetFilePath(path);
    }
    void GetModuleGUID(KVGUID& out) override { out = module_; }
    int AddRef() override { return ++refs_; }
    int Release() override { return --refs_; }
    void SetFilePath(const char* path) override { path_ = path != nullptr ? path : ""; }
    const char* GetFilePath() override { return path_.c_str(); }
    int Refs() const { return refs_; }

private:
    KVGUID module_;
    std::string path_;
    int refs_ = 0;
};

// How an arrange part keeps its children and answers for an entry it does
// not hold, and the one property slot it offers.
struct FakePartRules {
    bool sortedByPosition = false;  // else in the order they were inserted
    double missingPosition = 0.0;   // the position of an entry it does not hold
    KVGUID slot{};                  // none when zero
    KVGUID slotType{};              // what the slot accepts; any type when zero
    const char* slotName = "slot";
};

// An arrange part: timed children (position, length, offset in beats), one
// property slot and a reference count. Entries are handed out as the
// part's own pointers and checked on the way back in.
class FakePart : public FakeParams<IArrangeObj> {
public:
    struct Entry {
        IArrangeObj* obj;
        double position, length, offset;
    };

    FakePart(const KVGUID& type, const KVGUID& module, const FakePartRules& rules) : module_(module), rules_(rules) {
        SetType(type);
    }

    void GetModuleGUID(KVGUID& out) override { out = module_; }
    int AddRef() override { return ++refs_; }
    int Release() override { return --refs_; }
    void RemoveAllChildren() override { children_.clear(); }
    IArrangeObj* GetChildObj(void* e) override {
        const Entry* entry = Held(e);
        return entry != nullptr ? entry->obj : nullptr;
    }
    void* GetChild(int i) override { return i >= 0 && i < GetChildCnt() ? children_[std::size_t(i)].get() : nullptr; }
    int GetChildCnt() override { return static_cast<int>(children_.size()); }
    double GetLength(void* e) override {
        const Entry* entry = Held(e);
        return entry != nullptr ? entry->length : 0.0;
    }
    double GetTotalLength() override {
        double end = 0.0;
        for (const auto& c : children_) end = std::max(end, c->position + c->length);
        return end;
    }
    double GetPosition(void* e) override {
        const Entry* entry = Held(e);
        return entry != nullptr ? entry->position : rules_.missingPosition;
    }
    double GetOffset(void* e) override {
        const Entry* entry = Held(e);
        return entry != nullptr ? entry->offset : 0.0;
    }
    IPropertyObj* GetPropertyObj(const KVGUID& slot) override {
        return HasSlot() && slot == rules_.slot ? bound_ : nullptr;
    }
    IPropertyObj* GetPropertyObjByIndex(int index) override { return index == 0 ? bound_ : nullptr; }
    int GetPropertySlotCnt() override { return HasSlot() ? 1 : 0; }
    const char* GetPropertySlotDescr(int) override { return rules_.slotName; }
    void GetPropertySlotGUID(int index, KVGUID& out) override {
        if (index == 0 && HasSlot()) out = rules_.slot;
    }
    void* InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) override {
        if (child == nullptr) return nullptr;
        return Place(std::make_unique<Entry>(Entry{child, position, length, offset}));
    }
    void* MoveArrangeObj(void* e, double position, double length, double offset) override {
        auto it = FindEntry(e);
        if (it == children_.end()) return nullptr;
        **it = Entry{(*it)->obj, position, length, offset};
        // In insertion order the entry keeps its place; sorted, it takes its
        // new one (the same entry, so the caller's pointer stays valid).
        if (!rules_.sortedByPosition) return e;
        std::unique_ptr<Entry> entry = std::move(*it);
        children_.erase(it);
        return Place(std::move(entry));
    }
    void* MoveArrangeObjToOther(void* e, IArrangeObj* newParent, double position) override {
        auto it = FindEntry(e);
        if (it == children_.end() || newParent == nullptr) return nullptr;
        const Entry entry = **it;
        if (newParent == this) return MoveArrangeObj(e, position, entry.length, entry.offset);
        void* moved = newParent->InsertArrangeObj(entry.obj, position, entry.length, entry.offset);
        children_.erase(FindEntry(e));
        return moved;
    }
    int AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) override {
        if (prop == nullptr || !HasSlot() || slot != rules_.slot) return 0;
        if (rules_.slotType == KVGUID{}) return 1;
        KVGUID type{};
        prop->GetGUID(type);
        return type == rules_.slotType ? 1 : 0;
    }
    void RemoveArrangeObj(void* e) override {
        auto it = FindEntry(e);
        if (it != children_.end()) children_.erase(it);
    }
    void SetChildObj(void* e, IArrangeObj* obj) override {
        if (Entry* entry = Held(e)) entry->obj = obj;
    }
    void SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) override {
        if (HasSlot() && slot == rules_.slot) bound_ = prop;
    }
    void SetPropertyObjByIndex(int index, IPropertyObj* prop) override {
        if (index == 0) bound_ = prop;
    }

    int Refs() const { return refs_; }
    IPropertyObj* Bound() const { return bound_; }
    const FakePartRules& Rules() const { return rules_; }

private:
    bool HasSlot() const { return rules_.slot != KVGUID{}; }
    // Searched from the end: the newest entry is the one most often taken
    // out again, so the document's benchmarks time the document, not this.
    std::vector<std::unique_ptr<Entry>>::iterator FindEntry(void* e) {
        const auto it = std::find_if(children_.rbegin(), children_.rend(), [e](const auto& c) { return c.get() == e; });
        return it == children_.rend() ? children_.end() : std::prev(it.base());
    }
    Entry* Held(void* e) {
        auto it = FindEntry(e);
        return it == children_.end() ? nullptr : it->get();
    }
    void* Place(std::unique_ptr<Entry> entry) {
        Entry* raw = entry.get();
        auto at = children_.end();
        if (rules_.sortedByPosition)
            at = std::upper_bound(children_.begin(), children_.end(), raw->position,
                                  [](double p, const std::unique_ptr<Entry>& x) { return p < x->position; });
        children_.insert(at, std::move(entry));
        return raw;
    }

    KVGUID module_;
    FakePartRules rules_;
    int refs_ = 0;
    IPropertyObj* bound_ = nullptr;
    std::vector<std::unique_ptr<Entry>> children_;
};

}  // namespace kv::test

#pragma GCC visibility pop
