#pragma once
// The base of every animator clip: parameters and property slots by
// registration, so a clip never writes dispatch code, and the clip contract
// the tracks call each frame.
#include <functional>
#include <string>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "modules/animator/RenderContext.h"

namespace kv::animator {

class CParamOwner : public IArrangeObj {
public:
    using Getter = std::function<void(UNIPARAM&)>;
    using Setter = std::function<void(const UNIPARAM&)>;
    using SlotGetter = std::function<IPropertyObj*()>;
    using SlotSetter = std::function<int(IPropertyObj*)>;

    int GetParamCnt() override { return int(params_.size()); }
    void GetParamGUID(int index, KVGUID& out) override;
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    PARAMTYPE GetParamType(int index) override;
    const char* GetParamDescr(int index) override;
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;

    void GetModuleGUID(KVGUID& out) override;
    int AddRef() override { return int(++useCount_); }
    int Release() override {
        if (useCount_ > 0) --useCount_;
        return int(useCount_);
    }
    IPropertyObj* GetPropertyObj(const KVGUID& slot) override;
    IPropertyObj* GetPropertyObjByIndex(int index) override;
    int GetPropertySlotCnt() override { return int(slots_.size()); }
    const char* GetPropertySlotDescr(int index) override;
    void GetPropertySlotGUID(int index, KVGUID& out) override;
    // Only texture properties bind to an animator clip.
    int AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) override;
    void SetPropertyObj(const KVGUID& slot, IPropertyObj* prop) override;
    void SetPropertyObjByIndex(int index, IPropertyObj* prop) override;

    // The clip contract.
    virtual void Activate(RenderContext&) {}
    virtual void Deactivate() {}
    virtual void Draw(RenderContext& rc) { DrawContent(rc); }
    virtual void DrawBlended(RenderContext& rc) { DrawBlendedContent(rc); }
    virtual void DrawContent(RenderContext&) = 0;
    virtual void DrawBlendedContent(RenderContext&) {}

    // A switched-off clip is passed over by its track.
    int SwitchedOff() const { return switchedOff_; }
    void SetSwitchedOff(int off) { switchedOff_ = off; }

    // Made by the module's factory (or cloned from such a clip): the module
    // frees it when the song is emptied with it still placed, since the
    // document then forgets it without handing it back.
    bool MadeByModule() const { return madeByModule_; }
    void SetMadeByModule() { madeByModule_ = true; }

protected:
    // What a clone is: every registered parameter's value handed to a fresh
    // clip of the same kind, which then realises them; answers the copy.
    IArrangeObj* FinishClone(CParamOwner* copy);
    void RegisterParam(PARAMTYPE type, const char* descr, const KVGUID& id, Setter setter, Getter getter);
    void RegisterPropertySlot(const char* descr, const KVGUID& id, SlotSetter setter, SlotGetter getter);

private:
    struct Param {
        PARAMTYPE type;
        std::string descr;
        KVGUID id;
        Setter set;
        Getter get;
    };
    struct Slot {
        std::string descr;
        KVGUID id;
        SlotSetter set;
        SlotGetter get;
    };
    const Param* ParamOf(const KVGUID& id) const;
    const Slot* FindSlot(const KVGUID& id) const;

    unsigned useCount_ = 0;
    int switchedOff_ = 0;
    bool madeByModule_ = false;
    std::vector<Param> params_;
    std::vector<Slot> slots_;
};

}  // namespace kv::animator
