#pragma once
// The animator's tracks: clips on the song's time line, the cursor that
// follows song time, and the two draw passes that activate and draw the
// current clip. The background track also owns the default scene and the
// camera and light it hands its clips.
//
// Song time arrives on the engine's clock thread (Locate) while the user
// interface thread draws and edits: every operation here takes the module's
// one lock.
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "modules/animator/ParamOwner.h"
#include "modules/animator/RenderContext.h"
#include "modules/animator/Scene.h"

namespace kv::animator {

using ModuleLock = std::recursive_mutex;

class CTrackBase : public IArrangeObj {
public:
    explicit CTrackBase(ModuleLock& lock) : lock_(lock) {}
    CTrackBase(const CTrackBase&) = delete;
    CTrackBase& operator=(const CTrackBase&) = delete;

    int GetParamCnt() override { return 5; }
    void GetParamGUID(int index, KVGUID& out) override;
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    PARAMTYPE GetParamType(int index) override;
    const char* GetParamDescr(int index) override;
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;

    void GetModuleGUID(KVGUID& out) override;
    int AddRef() override { return 0; }
    IArrangeObj* Clone() override { return nullptr; }
    void RemoveAllChildren() override;
    // The clips this module made that lie on the track.
    std::vector<CParamOwner*> MadeClips();
    IArrangeObj* GetChildObj(void* entry) override;
    void* GetChild(int index) override;
    int GetChildCnt() override;
    double GetLength(void* entry) override;
    double GetTotalLength() override;
    double GetPosition(void* entry) override;
    double GetOffset(void* entry) override;
    const char* GetPropertySlotDescr(int) override { return nullptr; }
    void* InsertArrangeObj(IArrangeObj* clip, double position, double length, double offset) override;
    void* MoveArrangeObj(void* entry, double position, double length, double offset) override;
    void* MoveArrangeObjToOther(void* entry, IArrangeObj* other, double position) override;
    int IsChildDropable(void* entry) override;
    int Release() override { return 1; }
    void RemoveArrangeObj(void* entry) override;
    void SetChildObj(void* entry, IArrangeObj* clip) override;

    // Called by the module with its lock held.
    void DrawFirstPass(RenderContext& rc);
    void DrawSecondPass(RenderContext& rc);
    void Locate(double time);
    void StopActive();
    virtual void PreviewFirstPass(IArrangeObj* clip, RenderContext& rc) = 0;
    virtual void PreviewSecondPass(IArrangeObj* clip, RenderContext& rc);

    // The index the module was given when it inserted the track.
    int InsertIndex() const { return insertIndex_; }
    void SetInsertIndex(int index) { insertIndex_ = index; }

protected:
    virtual void DrawHook(CParamOwner& clip, RenderContext& rc) { clip.Draw(rc); }
    virtual void ActivateHook(CParamOwner& clip, RenderContext& rc) { clip.Activate(rc); }
    virtual void NoClipHook(RenderContext&) {}
    bool Dropable(IArrangeObj* clip);

private:
    struct Entry {
        IArrangeObj* obj = nullptr;
        CParamOwner* clip = nullptr;  // null for an object not made by this module
        double position = 0.0, length = 0.0, offset = 0.0;
    };
    using Entries = std::list<Entry>;
    Entries::iterator Find(void* entry);
    Entries::iterator Place(Entries::iterator from, double position);
    void CopyWords(RenderContext& rc) const;
    bool Drawable(const Entry& e) const;

    ModuleLock& lock_;
    double storedTime_ = 0.0;
    Entries entries_;
    int mute_ = 0;
    Entries::iterator cursor_ = entries_.end();
    const Entry* activated_ = nullptr;
    // Left by a relocation and not yet told to stop.
    const Entry* pending_ = nullptr;
    void* bufferAddress_ = nullptr;
    int bufferLen_ = 0;
    int unnamedWord_ = 0;
    int stereoBuffer_ = 0;
    int ringBuffer_ = 0;
    int insertIndex_ = 0;
};

class CAnimObjectTrack final : public CTrackBase {
public:
    using CTrackBase::CTrackBase;
    void GetGUID(KVGUID& out) override;
    int IsDropable(const KVGUID& type) override;
    void PreviewFirstPass(IArrangeObj* clip, RenderContext& rc) override;
};

class CAnimBackgroundTrack final : public CTrackBase {
public:
    using CTrackBase::CTrackBase;
    void GetGUID(KVGUID& out) override;
    int IsDropable(const KVGUID& type) override;
    void PreviewFirstPass(IArrangeObj* clip, RenderContext& rc) override;

    CSceneSetup& Setup() { return setup_; }
    CSceneCamera& ClipCamera() { return clipCamera_; }
    CSceneLight& ClipLight() { return clipLight_; }

protected:
    void DrawHook(CParamOwner& clip, RenderContext& rc) override;
    void ActivateHook(CParamOwner& clip, RenderContext& rc) override;
    void NoClipHook(RenderContext& rc) override { setup_.Apply(rc); }

private:
    CSceneSetup setup_;
    CSceneCamera clipCamera_;
    CSceneLight clipLight_{kGlLight0};
};

}  // namespace kv::animator
