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
    void GetGUID(KVGUID& out) override { out = m_id; }

protected:
    KVGUID m_id{};
};

class Player final : public NoParams<IPlayer> {
public:
    double GetPosition() override { return m_time; }
    int GetPlayerFlag() override { return 1; }
    void Seek(double time, MOVEMETHOD) override { m_time = time; }
    void TimeIs(double beats) override { m_time = beats; }

private:
    double m_time = 0.0;
};

class Part final : public NoParams<IArrangeObj> {
public:
    Part() { m_id = KvId::AudioTrack; }
    struct Entry {
        IArrangeObj* obj;
        double position, length, offset;
    };
    void GetModuleGUID(KVGUID& out) override { out = kTestModuleId; }
    int AddRef() override { return ++m_refs; }
    IArrangeObj* Clone() override { return new Part(); }
    void RemoveAllChildren() override { m_children.clear(); }
    IArrangeObj* GetChildObj(void* e) override { return static_cast<Entry*>(e)->obj; }
    void* GetChild(int i) override { return m_children.at(static_cast<size_t>(i)).get(); }
    int GetChildCnt() override { return static_cast<int>(m_children.size()); }
    double GetLength(void* e) override { return static_cast<Entry*>(e)->length; }
    double GetPosition(void* e) override { return static_cast<Entry*>(e)->position; }
    double GetOffset(void* e) override { return static_cast<Entry*>(e)->offset; }
    void* InsertArrangeObj(IArrangeObj* c, double p, double l, double o) override {
        m_children.push_back(std::make_unique<Entry>(Entry{c, p, l, o}));
        return m_children.back().get();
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
    int Release() override { return --m_refs; }
    void RemoveArrangeObj(void* e) override {
        std::erase_if(m_children, [&](const auto& c) { return c.get() == e; });
    }
    void SetChildObj(void* e, IArrangeObj* obj) override { static_cast<Entry*>(e)->obj = obj; }

private:
    int m_refs = 0;
    std::vector<std::unique_ptr<Entry>> m_children;
};

class TestModule final : public NoParams<IModule> {
public:
    TestModule() { m_id = kTestModuleId; }
    IArrangeObj* ResolveRootObj(void* h) override { return static_cast<IArrangeObj*>(h); }
    void GetArrangeObjGUID(int, KVGUID& out) override { out = KvId::AudioTrack; }
    int GetArrangeObjCnt() override { return 1; }
    const char* GetGUIDDescription(const KVGUID&) override { return "test track"; }
    IPlayer* GetPlayer() override { return &m_player; }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override {
        return type == KvId::AudioTrack ? new Part() : nullptr;
    }
    void DestroyArrangeObj(IArrangeObj* obj) override { delete obj; }

private:
    Player m_player;
};
}  // namespace

KV_MODULE_ENTRY_POINTS(TestModule, kTestModuleId)
