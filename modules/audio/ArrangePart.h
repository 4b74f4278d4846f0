#pragma once
// The engine's part of a track, clip, stroke or pad: its parameters, its
// child placements (entries that stay valid across moves) and, for clips and
// pads, the sound bound to the WaveSlot.

#include <cstddef>
#include <memory>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "modules/audio/ParamSet.h"
#include "modules/audio/PartKinds.h"

namespace kv::audio {

class SongModel;
class SoundProperty;

class ArrangePart final : public IArrangeObj {
public:
    struct Entry {
        ArrangePart* child = nullptr;
        double position = 0.0;
        double length = 0.0;
        double offset = 0.0;
    };

    ArrangePart(SongModel& model, const ArrangeType& type);

    // IParamObj
    void GetGUID(KVGUID& out) override { out = type_->id; }
    int GetParamCnt() override { return params_.Count(); }
    void GetParamGUID(int index, KVGUID& out) override { params_.IdAt(index, out); }
    void GetParam(const KVGUID& id, UNIPARAM& out) override { params_.Get(id, out); }
    void GetParamByIndex(int index, UNIPARAM& out) override { params_.GetByIndex(index, out); }
    PARAMTYPE GetParamType(int index) override { return params_.TypeAt(index); }
    int FindParam(const KVGUID& id) override { return params_.ListedIndexOf(id); }
    const char* GetParamDescr(int index) override { return params_.DescrAt(index); }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;
    // IArrangeObj
    void GetModuleGUID(KVGUID& out) override;
    int AddRef() override { return ++refs_; }
    IArrangeObj* Clone() override;
    void RemoveAllChildren() override;
    IArrangeObj* GetChildObj(void* entry) override;
    void* GetChild(int index) override;
    int GetChildCnt() override { return static_cast<int>(children_.size()); }
    double GetLength(void* entry) override;
    double GetTotalLength() override { return TotalLength(); }
    double GetPosition(void* entry) override;
    double GetOffset(void* entry) override;
    IPropertyObj* GetPropertyObj(const KVGUID& slot) override;
    IPropertyObj* GetPropertyObjByIndex(int index) override;
    int GetPropertySlotCnt() override;
    const char* GetPropertySlotDescr(int index) override;
    void GetPropertySlotGUID(int index, KVGUID& out) override;
    void* InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) override;
    void* MoveArrangeObj(void* entry, double position, double length, double offset) override;
    void* MoveArrangeObjToOther(void* entry, IArrangeObj* newParent, double position) override;
    int IsDropable(const KVGUID& type) override;
    int IsChildDropable(void* entry) override;
    int AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) override;
    // A count that reaches 0 never destroys: only the module does.
    int Release() override { return refs_ > 0 ? --refs_ : 0; }
    void RemoveArrangeObj(void* entry) override;
    void SetChildObj(void* entry, IArrangeObj* obj) override;
    void SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) override;
    void SetPropertyObjByIndex(int index, IPropertyObj* prop) override;

    const ArrangeType& Type() const { return *type_; }
    PartKind Kind() const { return type_->kind; }
    const ParamSet& Params() const { return params_; }
    const std::vector<Entry*>& Children() const { return children_; }
    SoundProperty* Sound() const { return sound_; }
    // The end of the last child, or the sound's length in beats for a clip without children.
    double TotalLength() const;

    // Called by the model when a part or sound is destroyed, so that nothing
    // keeps a dangling pointer to it.
    void ForgetPart(const ArrangePart* part);
    void ForgetSound(const SoundProperty* sound);

private:
    friend class SongModel;  // keeps soundUserAt_
    int IndexOf(void* entry) const;
    void Resort(Entry* moved);
    Entry* NewEntry(const Entry& value);
    void FreeEntry(Entry* entry) { freeEntries_.push_back(entry); }
    bool HasWaveSlot() const { return Kind() == PartKind::Clip || Kind() == PartKind::Pad; }

    SongModel& model_;
    const ArrangeType* type_;
    ParamSet params_;
    // By position; equal positions in the order placed.
    std::vector<Entry*> children_;
    // A track places hundreds of clips: their entries are made in blocks of
    // the part, not one by one. An entry keeps its place until it is
    // removed; the next entry made takes the place of the last one removed.
    static constexpr std::size_t kEntriesPerBlock = 16;
    std::vector<std::unique_ptr<Entry[]>> entryBlocks_;
    std::size_t usedInLastBlock_ = kEntriesPerBlock;
    std::vector<Entry*> freeEntries_;  // removed ones
    SoundProperty* sound_ = nullptr;
    // Where the model lists this part among its sound's users (kept by the model).
    std::size_t soundUserAt_ = 0;
    int refs_ = 0;
};

}  // namespace kv::audio
