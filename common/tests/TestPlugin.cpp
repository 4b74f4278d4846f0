// The smallest module: one arrange-object type whose parts hold children.
#include <algorithm>
#include <memory>
#include <vector>

#include "common/KvIds.h"
#include "common/ModuleLibrary.h"

namespace {
const KVGUID kTestModuleId{{0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu, 0x4B5A6978u}};

template <class Base>
class NoParams : public Base {
public:
    void GetGUID(KVGUID& out) override { out = id_; }

protected:
    KVGUID id_{};
};

class Player final : public NoParams<IPlayer> {
public:
    double GetPosition() override { return time_; }
    int GetPlayerFlag() override { return 1; }
    void Seek(double time, MOVEMETHOD) override { time_ = time; }
    void TimeIs(double beats) override { time_ = beats; }

private:
    double time_ = 0.0;
};

class Part final : public NoParams<IArrangeObj> {
public:
    Part() { id_ = KvId::AudioTrack; }
    struct Entry {
        IArrangeObj* obj;
        double position, length, offset;
    };
    void GetModuleGUID(KVGUID& out) override { out = kTestModuleId; }
    int AddRef() override { return ++refs_; }
    IArrangeObj* Clone() override { return new Part(); }
    void RemoveAllChildren() override { children_.clear(); }
    IArrangeObj* GetChildObj(void* e) override { return static_cast<Entry*>(e)->obj; }
    void* GetChild(int i) override { return children_.at(static_cast<size_t>(i)).get(); }
    int GetChildCnt() override { return static_cast<int>(children_.size()); }
    double GetLength(void* e) override { return static_cast<Entry*>(e)->length; }
    double GetPosition(void* e) override { return static_cast<Entry*>(e)->position; }
    double GetOffset(void* e) override { return static_cast<Entry*>(e)->offset; }
    void* InsertArrangeObj(IArrangeObj* c, double p, double l, double o) override {
        children_.push_back(std::make_unique<Entry>(Entry{c, p, l, o}));
        return children_.back().get();
    }
    void* MoveArrangeObj(void* e, double p, double l, double o) override {
        *static_cast<Entry*>(e) = Entry{static_cast<Entry*>(e)->obj, p, l, o};
        return e;
    }
    void* MoveArrangeObjToOther(void* e, IArrangeObj* parent, double p) override {
        auto* entry = static_cast<Entry*>(e);
        if (parent == this) return MoveArrangeObj(e, p, entry->length, entry->offset);
        void* moved = parent->InsertArrangeObj(entry->obj, p, entry->length, entry->offset);
        RemoveArrangeObj(e);
        return moved;
    }
    int IsDropable(const KVGUID&) override { return 1; }
    int IsChildDropable(void*) override { return 1; }
    int Release() override { return --refs_; }
    void RemoveArrangeObj(void* e) override {
        std::erase_if(children_, [&](const auto& c) { return c.get() == e; });
    }
    void SetChildObj(void* e, IArrangeObj* obj) override { static_cast<Entry*>(e)->obj = obj; }

private:
    int refs_ = 0;
    std::vector<std::unique_ptr<Entry>> children_;
};

class TestModule final : public NoParams<IModule> {
public:
    TestModule() { id_ = kTestModuleId; }
    IArrangeObj* ResolveRootObj(void* h) override { return static_cast<IArrangeObj*>(h); }
    void GetArrangeObjGUID(int, KVGUID& out) override { out = KvId::AudioTrack; }
    int GetArrangeObjCnt() override { return 1; }
    const char* GetGUIDDescription(const KVGUID&) override { return "test track"; }
    IPlayer* GetPlayer() override { return &player_; }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override {
        return type == KvId::AudioTrack ? new Part() : nullptr;
    }
    void DestroyArrangeObj(IArrangeObj* obj) override { delete obj; }

private:
    Player player_;
};
}  // namespace

KV_MODULE_ENTRY_POINTS(TestModule, kTestModuleId)
