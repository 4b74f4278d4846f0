/*
 * Joins the song model, the master parameters and the player behind one module interface. Calls
 * that edit the song mostly pass straight to the model, which reports changes back through a hook
 * set in the constructor. The player then reads the model, parameters and metronome through the
 * accessors to build what it plays.
 */
#pragma once
// The song engine module: makes the parts of tracks, clips, strokes, pads
// and sounds, keeps the master settings, and plays the song.

#include <memory>
#include <string>

#include "common/ModuleInterfaces.h"
#include "modules/audio/ArrangePart.h"
#include "modules/audio/AudioPlayer.h"
#include "modules/audio/MasterChain.h"
#include "modules/audio/ParamSet.h"
#include "modules/audio/SongModel.h"
#include "modules/audio/SoundProperty.h"

namespace kv::audio {

// The change hook captures this and the player keeps a reference to the module, so the object must
// stay at one address for its whole life.
class AudioModule final : public IModule {
public:
    AudioModule();
    ~AudioModule() override;

    // IParamObj
    void GetGUID(KVGUID& out) override;
    int GetParamCnt() override { return params_.Count(); }
    void GetParamGUID(int index, KVGUID& out) override { params_.IdAt(index, out); }
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    void GetParamByIndex(int index, UNIPARAM& out) override { params_.GetByIndex(index, out); }
    PARAMTYPE GetParamType(int index) override { return params_.TypeAt(index); }
    const char* GetParamDescr(int index) override { return params_.DescrAt(index); }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;
    // IModule
    // The document has forgotten every object of the song: their parts go
    // with it, or each emptied song would stay in memory.
    void EmptyAll() override;
    int GetRootObjCnt() override { return static_cast<int>(model_.Top().size()); }
    IArrangeObj* GetRootObj(int index) override;
    // The cast is unchecked: the handle must have been made from an IArrangeObj pointer, not from
    // a pointer to a derived or other type.
    IArrangeObj* ResolveRootObj(void* handle) override { return static_cast<IArrangeObj*>(handle); }
    int GetPosition(void* entry) override { return model_.TopIndexOf(entry); }
    double GetLength() override { return model_.Length(); }
    void* InsertArrangeObj(IArrangeObj* obj, int index) override { return model_.InsertTop(obj, index); }
    int MoveArrangeObj(void* entry, int index) override { return model_.MoveTop(entry, index); }
    void RemoveArrangeObj(void* entry) override { model_.RemoveTop(entry); }
    void GetArrangeObjGUID(int index, KVGUID& out) override;
    int GetArrangeObjCnt() override;
    const char* GetGUIDDescription(const KVGUID& type) override;
    void GetPropertyGUID(int index, KVGUID& out) override;
    int GetPropertyCnt() override;
    IPlayer* GetPlayer() override { return &player_; }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override { return model_.CreatePart(type); }
    // Releasing a part only counts down, so its life ends here or in EmptyAll, whatever the count
    // says.
    void DestroyArrangeObj(IArrangeObj* obj) override { model_.DestroyPart(obj); }
    IPropertyObj* CreatePropertyObj(const KVGUID& type, const char* path) override {
        return model_.CreateSound(type, path);
    }
    void DestroyPropertyObj(IPropertyObj* obj) override { model_.DestroySound(obj); }

    SongModel& Model() { return model_; }
    const ParamSet& Params() const { return params_; }
    const MasterMixerBlock& MixerBlock() const { return block_; }
    // Null while no metronome wave is set. Shared ownership lets a holder keep the old sound when
    // another one is loaded.
    const std::shared_ptr<const Sound>& Metronome() const { return metronome_; }
    bool MetronomeOn() const { return metronomeOn_; }
    AudioPlayer& Player() { return player_; }

private:
    ParamSet params_;
    // Its address goes to the player at construction and to callers through MasterMixerControl, so
    // it must be declared before player_ and never be reallocated.
    MasterMixerBlock block_;
    SongModel model_;
    std::shared_ptr<const Sound> metronome_;
    // Kept beside the loaded sound so that GetParam can give the path back.
    std::string metronomePath_;
    bool metronomeOn_ = false;
    AudioPlayer player_;  // last: stops playing before the rest goes
};

}  // namespace kv::audio
