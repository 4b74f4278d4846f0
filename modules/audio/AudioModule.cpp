/*
 * Connects the song model, the master settings and the player. Edits reach the player through the
 * model's change hook, which either publishes a new snapshot or marks the song for rebuilding at
 * the next start. SetParam first picks out the ids that act as commands or have their own fields;
 * the others go to the parameter set.
 */
#include "modules/audio/AudioModule.h"

#include "common/KvIds.h"
#include "modules/audio/PartKinds.h"
#include "modules/audio/SoundProperty.h"

namespace kv::audio {

AudioModule::AudioModule() : params_(ModuleParams()), player_(*this) {
    model_.SetChangeHook([this](bool sync) { player_.SongChanged(sync); });
}

AudioModule::~AudioModule() {
    player_.Live().StopAll();
    // Members go in reverse order, so player_ dies before model_. Without clearing the hook, a
    // change reported while the model is torn down would call a dead player.
    model_.SetChangeHook({});
}

void AudioModule::GetGUID(KVGUID& out) { out = KvId::AudioEngine; }

void AudioModule::EmptyAll() {
    // Out of the song first: the audio thread lets go of the old song
    // before its parts go.
    model_.EmptyTop();
    model_.FreeParts();
}

void AudioModule::GetParam(const KVGUID& id, UNIPARAM& out) {
    if (id == KvId::MetronomeUse) {
        out = UniInt(metronomeOn_ ? 1 : 0);
    } else if (id == KvId::MetronomeWave) {
        out = UniText(metronomePath_.c_str());
    } else {
        params_.Get(id, out);
    }
}

void AudioModule::SetParam(const KVGUID& id, const UNIPARAM& value) {
    if (id == KvId::MasterMixerControl) {
        // The value holds the address of the caller's pointer variable, which
        // receives the address of our block.
        if (value.pVal != nullptr) *static_cast<void**>(value.pVal) = block_.words;
        params_.Set(id, value);
        return;
    }
    if (id == KvId::AudioPlayerPosition) {
        // Setting this parameter is really a read: the caller passes the address of a double,
        // which receives the position.
        if (value.pVal != nullptr) *static_cast<double*>(value.pVal) = player_.OfflinePosition();
        return;
    }
    if (id == KvId::FastAudioPreview) {
        // The pointer must lead to a record with at least 64 readable bytes: the last field read
        // is a double at offset 56. The record is copied during the call.
        player_.FastPreview(value.pVal);
        return;
    }
    if (id == KvId::MetronomeUse) {
        metronomeOn_ = value.iVal != 0;
        // The metronome is part of the song's snapshot, so switching it counts as a change of the
        // song.
        model_.Changed();
        return;
    }
    if (id == KvId::MetronomeWave) {
        metronomePath_ = value.szVal != nullptr ? value.szVal : "";
        // The file is loaded during this call; a null or empty path drops the sound.
        metronome_ = metronomePath_.empty() ? nullptr : LoadWavSound(NativePath(metronomePath_));
        model_.Changed();
        return;
    }
    if (params_.Set(id, value)) model_.Changed();
}

void AudioModule::SetParamByIndex(int index, const UNIPARAM& value) {
    KVGUID id;
    // Going through SetParam gives the special ids the same effect by index as by id.
    if (params_.IdAt(index, id)) SetParam(id, value);
}

IArrangeObj* AudioModule::GetRootObj(int index) {
    const auto& top = model_.Top();
    if (index < 0 || index >= static_cast<int>(top.size())) return nullptr;
    return top[static_cast<std::size_t>(index)]->part;
}

void AudioModule::GetArrangeObjGUID(int index, KVGUID& out) {
    const auto types = ArrangeTypes();
    // An index out of range leaves out untouched, so the caller should set it beforehand.
    if (index >= 0 && index < static_cast<int>(types.size())) out = types[static_cast<std::size_t>(index)].id;
}

int AudioModule::GetArrangeObjCnt() { return static_cast<int>(ArrangeTypes().size()); }

const char* AudioModule::GetGUIDDescription(const KVGUID& type) {
    if (const ArrangeType* t = FindArrangeType(type)) return t->descr;
    if (const char* d = PropertyTypeDescr(type)) return d;
    return "";
}

void AudioModule::GetPropertyGUID(int index, KVGUID& out) {
    const auto types = PropertyTypes();
    if (index >= 0 && index < static_cast<int>(types.size())) out = types[static_cast<std::size_t>(index)];
}

int AudioModule::GetPropertyCnt() { return static_cast<int>(PropertyTypes().size()); }

}  // namespace kv::audio
