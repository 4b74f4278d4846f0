// The smallest module: one arrange-object type whose parts hold children.
#include "common/KvIds.h"
#include "common/ModuleLibrary.h"
#include "testing/modules/FakeModuleParts.h"

namespace {
// Passed both to SetType and to the entry-point macro, so the identifier read before a module
// exists equals the one a module reports.
const KVGUID kTestModuleId{{0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu, 0x4B5A6978u}};

class Player final : public kv::test::FakeParams<IPlayer> {
public:
    Player() { SetType(kTestModuleId); }
    double GetPosition() override { return time_; }
    int GetPlayerFlag() override { return 1; }
    // The method is ignored: every seek is taken as an absolute position.
    void Seek(double time, MOVEMETHOD) override { time_ = time; }
    void TimeIs(double beats) override { time_ = beats; }

private:
    double time_ = 0.0;
};

// Children in the order they were inserted; every child is welcome.
class Part final : public kv::test::FakePart {
public:
    Part() : FakePart(KvId::AudioTrack, kTestModuleId, {}) {}
    // A clone is a fresh part and takes over nothing from this one, children included.
    IArrangeObj* Clone() override { return new Part(); }
    int IsDropable(const KVGUID&) override { return 1; }
    int IsChildDropable(void*) override { return 1; }
};

class TestModule final : public kv::test::FakeParams<IModule> {
public:
    TestModule() { SetType(kTestModuleId); }
    // The handle must have been made from an IArrangeObj pointer, since a cast from void* cannot
    // adjust the address.
    IArrangeObj* ResolveRootObj(void* h) override { return static_cast<IArrangeObj*>(h); }
    void GetArrangeObjGUID(int, KVGUID& out) override { out = KvId::AudioTrack; }
    int GetArrangeObjCnt() override { return 1; }
    const char* GetGUIDDescription(const KVGUID&) override { return "test track"; }
    // The player is a member of the module, so callers must not delete it or use it after the
    // module is gone.
    IPlayer* GetPlayer() override { return &player_; }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override {
        // The caller owns the new part and gives it back through DestroyArrangeObj.
        return type == KvId::AudioTrack ? new Part() : nullptr;
    }
    void DestroyArrangeObj(IArrangeObj* obj) override { delete obj; }

private:
    Player player_;
};
}  // namespace

// Stands outside the unnamed namespace, because the functions must be visible to a host that looks
// them up by name.
KV_MODULE_ENTRY_POINTS(TestModule, kTestModuleId)
