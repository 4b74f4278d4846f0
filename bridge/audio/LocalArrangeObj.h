#pragma once
// Arrange objects that the bridge builds for its own players and never hands
// to the document: a base with an ordered child list, and the chord track with
// its render chain and its one clip, which holds the strokes and the sound.
//
// Thread rule: changed on the user-interface thread. When an EventLock is
// attached, every change of the children, of a child's placement, of the
// parameters and of the clip's sound is made under it, and the render path
// holds it while it walks the objects, so a feeder thread never reads a list
// or a sound that is being changed or freed.

#include <mutex>
#include <vector>

#include "bridge/audio/EventLock.h"
#include "bridge/audio/ParamList.h"
#include "bridge/audio/RenderDynamics.h"
#include "bridge/audio/RenderEffects.h"
#include "bridge/audio/RenderTransport.h"
#include "bridge/audio/StrokeSequencer.h"
#include "common/ModuleInterfaces.h"
#include "common/ThreadCheck.h"

class WaveFile;
class RenderPlayer;

// One placement of a child: owned by the parent, the child is not.
struct ChildEntry {
    IArrangeObj* object = nullptr;
    double position = 0.0;  // beats
    double offset = 0.0;    // start offset into the child, beats
    double length = 0.0;    // beats
};

class CLocalArrangeObj : public IArrangeObj {
public:
    // Children placed beyond this many beats are holders, not music: they do
    // not count for the total length.
    static constexpr double kMusicEnd = 4000.0;
    // What Release answers: there is no use count.
    static constexpr int kReleaseAnswer = 42;

    explicit CLocalArrangeObj(const KVGUID& acceptedType);
    ~CLocalArrangeObj() override;

    // Parameter base, forwarded to the ParamList.
    int GetParamCnt() override { return params_.Count(); }
    void GetParamGUID(int index, KVGUID& out) override { out = params_.IdAt(index); }
    void GetParam(const KVGUID& id, UNIPARAM& out) override { params_.Get(id, out); }
    void GetParamByIndex(int index, UNIPARAM& out) override { params_.GetAt(index, out); }
    PARAMTYPE GetParamType(int index) override { return params_.TypeAt(index); }
    const char* GetParamDescr(int index) override { return params_.NameAt(index); }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;

    void GetModuleGUID(KVGUID& out) override;
    void RemoveAllChildren() override;
    IArrangeObj* GetChildObj(void* entry) override;
    void* GetChild(int index) override;
    int GetChildCnt() override { return int(children_.size()); }
    double GetLength(void* entry) override;
    double GetTotalLength() override;
    double GetPosition(void* entry) override;
    double GetOffset(void* entry) override;
    // The plain object has no property slots; asking for one is an error.
    IPropertyObj* GetPropertyObj(const KVGUID& slot) override;
    IPropertyObj* GetPropertyObjByIndex(int index) override;
    const char* GetPropertySlotDescr(int index) override;
    void GetPropertySlotGUID(int index, KVGUID& out) override;
    void* InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) override;
    void* MoveArrangeObj(void* entry, double position, double length, double offset) override;
    void* MoveArrangeObjToOther(void* entry, IArrangeObj* newParent, double position) override;
    int IsDropable(const KVGUID& type) override { return type == acceptedType_ ? 1 : 0; }
    int Release() override { return kReleaseAnswer; }
    void RemoveArrangeObj(void* entry) override;
    void SetChildObj(void* entry, IArrangeObj* obj) override;
    void Reserved36(void* entry, double value) override;
    void SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) override;
    void SetPropertyObjByIndex(int index, IPropertyObj* prop) override;

    ParamList& Params() { return params_; }
    const KVGUID& AcceptedType() const { return acceptedType_; }
    void SetLock(EventLock* lock) { lock_ = lock; }
    EventLock* Lock() const { return lock_; }

    // Render-side view of the children, in position order; read with the lock
    // held (when there is one), since a change may move or free the entries.
    int EntryCount() const {
        AssertReadable();
        return int(children_.size());
    }
    const ChildEntry& EntryAt(int index) const {
        AssertReadable();
        return *children_[std::size_t(index)];
    }
    // The sound a player plays for this object, or none.
    virtual WaveFile* PlayedSound() const { return nullptr; }
    static CLocalArrangeObj* FromInterface(IArrangeObj* obj) { return dynamic_cast<CLocalArrangeObj*>(obj); }

protected:
    class Guard;
    CLocalArrangeObj(const CLocalArrangeObj& other);  // parameters, type and lock; no children
    // A change of this object's children that may free what voices play (a
    // clip and its sound leaving a track) cuts the voices.
    virtual bool ChildChangesCutVoices() const { return false; }
    void NoteChange(bool cutsVoices);

private:
    void AssertReadable() const {
        KV_ASSERT_RULE(lock_ == nullptr || lock_->HeldByThisThread(), "children read without the render lock");
    }
    std::size_t IndexOf(const ChildEntry* entry) const;  // children_.size() when unknown
    std::size_t InsertSorted(ChildEntry* entry);

    ParamList params_;
    KVGUID acceptedType_;
    std::vector<ChildEntry*> children_;
    EventLock* lock_ = nullptr;
};

class CLocalChordClip : public CLocalArrangeObj {
public:
    static constexpr const char* kSlotDescription = "Wave played by clip";

    CLocalChordClip();
    void GetGUID(KVGUID& out) override;
    IArrangeObj* Clone() override;
    IPropertyObj* GetPropertyObj(const KVGUID& slot) override;
    IPropertyObj* GetPropertyObjByIndex(int index) override;
    int GetPropertySlotCnt() override { return 1; }
    const char* GetPropertySlotDescr(int index) override;
    void GetPropertySlotGUID(int index, KVGUID& out) override;
    int AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) override;
    void SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) override;
    void SetPropertyObjByIndex(int index, IPropertyObj* prop) override;

    // The sound itself; none when its object is not a wave.
    WaveFile* PlayedSound() const override { return sound_; }

private:
    CLocalChordClip(const CLocalChordClip& other);
    void StoreSound(IPropertyObj* prop);

    IPropertyObj* soundFace_ = nullptr;
    WaveFile* sound_ = nullptr;
};

// The chord generator's track: its one clip, and the chain
// transport -> loop -> limiter -> volume -> effects -> sequencer.
class CLocalChordTrack : public CLocalArrangeObj {
public:
    CLocalChordTrack();
    ~CLocalChordTrack() override;
    void GetGUID(KVGUID& out) override;
    // A new track with a fresh clip and the chain settings of this one (gain,
    // effect switches, loop range), no voices. It has a lock of its own.
    IArrangeObj* Clone() override;

    CLocalChordClip& Clip() { return clip_; }
    EventLock& RenderLock() { return renderLock_; }
    TransportNode& Transport() { return transport_; }
    LimiterNode& Limiter() { return limiter_; }
    VolumeControl& Volume() { return volume_; }
    EffectNode& Effects() { return effects_; }
    SequencerNode& Sequencer() { return sequencer_; }
    // Makes this track's chain the player's, guarded by this track's lock.
    void AttachTo(RenderPlayer& player);
    // Runs a change that the chain reads but that does not go through these
    // objects (a stroke's parameters, a sound's samples: new path, reverse,
    // panning) under the render lock. With cutsVoices, voices reading the old
    // samples stop before the next block.
    template <class Change>
    void Edit(Change&& change, bool cutsVoices) {
        std::lock_guard guard(renderLock_);
        change();
        renderLock_.NoteChange(cutsVoices);
    }

protected:
    bool ChildChangesCutVoices() const override { return true; }

private:
    EventLock renderLock_;
    CLocalChordClip clip_;
    TransportNode transport_;
    LimiterNode limiter_;
    VolumeControl volume_;
    EffectNode effects_;
    SequencerNode sequencer_;
};
