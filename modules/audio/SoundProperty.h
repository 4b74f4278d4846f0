#pragma once
// The engine's part of a Wave or Pad property object: a sound from a WAV file
// named by the path, or a packed sample from an archive block described by
// its parameters and loaded when LoadZRK is written.

#include <memory>
#include <string>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "modules/audio/ParamSet.h"
#include "modules/audio/PartKinds.h"
#include "modules/audio/Sound.h"

namespace kv::audio {

class ArrangePart;
class SongModel;

class SoundProperty final : public IPropertyObj {
public:
    SoundProperty(SongModel& model, const KVGUID& type, const char* path);

    // IParamObj
    void GetGUID(KVGUID& out) override { out = type_; }
    int GetParamCnt() override { return params_.Count(); }
    void GetParamGUID(int index, KVGUID& out) override { params_.IdAt(index, out); }
    void GetParam(const KVGUID& id, UNIPARAM& out) override { params_.Get(id, out); }
    void GetParamByIndex(int index, UNIPARAM& out) override { params_.GetByIndex(index, out); }
    PARAMTYPE GetParamType(int index) override { return params_.TypeAt(index); }
    int FindParam(const KVGUID& id) override { return params_.ListedIndexOf(id); }
    const char* GetParamDescr(int index) override { return params_.DescrAt(index); }
    void RealizeParam() override;
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;
    // IPropertyObj
    void GetModuleGUID(KVGUID& out) override;
    int AddRef() override { return ++refs_; }
    int Release() override { return refs_ > 0 ? --refs_ : 0; }
    void SetFilePath(const char* path) override;
    const char* GetFilePath() override { return path_.c_str(); }

    const ParamSet& Params() const { return params_; }
    SoundKind Kind() const { return kind_; }
    const std::shared_ptr<const Sound>& GetSound() const { return sound_; }
    std::shared_ptr<const Sound> ReversedSound();

private:
    friend class SongModel;  // keeps users_

    void LoadFromPath();
    void LoadPacked();
    void SetSound(std::shared_ptr<const Sound> sound);

    SongModel& model_;
    KVGUID type_;
    SoundKind kind_;
    ParamSet params_;
    std::string path_;
    std::shared_ptr<const Sound> sound_;
    std::shared_ptr<const Sound> reversed_;
    int refs_ = 0;
    // A packed field changed after the last load (a mix file sets the fields
    // in identifier order, LoadZRK possibly first): RealizeParam reloads.
    bool packedChanged_ = false;
    // The parts whose wave slot holds it, in no particular order; each knows
    // its place here. Kept by the song model.
    std::vector<ArrangePart*> users_;
};

// Backslashes of stored paths become slashes.
std::string NativePath(const std::string& path);

}  // namespace kv::audio
