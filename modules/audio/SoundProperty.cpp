/*
 * Keeps the decoded sound of a Wave or Pad property in step with its path and parameters. A path
 * ending in ".wav" is loaded when it is set, and tried again by RealizeParam while there is no
 * sound. A packed sample is loaded when LoadZRK is written with a nonzero value, or by
 * RealizeParam if its fields changed since. Both routes end in SetSound, which drops the reversed
 * copy and notifies the song model.
 */
#include "modules/audio/SoundProperty.h"

#include "common/CaseFolding.h"
#include "common/KvIds.h"
#include "modules/audio/SongModel.h"

namespace kv::audio {

std::string NativePath(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

SoundProperty::SoundProperty(SongModel& model, const KVGUID& type, const char* path)
    : model_(model),
      type_(type),
      kind_(type == KvId::Pad ? SoundKind::Pad : SoundKind::Wave),
      params_(SoundParamsOf(kind_)),
      path_(path != nullptr ? path : "") {
    LoadFromPath();
}

void SoundProperty::GetModuleGUID(KVGUID& out) { out = KvId::AudioEngine; }

void SoundProperty::SetFilePath(const char* path) {
    path_ = path != nullptr ? path : "";
    LoadFromPath();
}

void SoundProperty::LoadFromPath() {
    // "...ini" names a pad placeholder and anything but a WAV file is the
    // name of a packed sample: both wait for their parameters.
    if (path_.empty() || ascii::EndsWithNoCase(path_, "ini") || !ascii::EndsWithNoCase(path_, ".wav")) return;
    auto sound = LoadWavSound(NativePath(path_));
    if (!sound) {
        // The two parts are joined without a separator, so the folder has to bring its own.
        const std::string joined = params_.Text(KvId::RelativePath) + params_.Text(KvId::VimbaPath);
        if (!joined.empty() && ascii::EndsWithNoCase(joined, ".wav")) sound = LoadWavSound(NativePath(joined));
    }
    SetSound(std::move(sound));
}

void SoundProperty::LoadPacked() {
    // Cleared before the attempt, so a load that fails is not repeated by RealizeParam until a
    // field changes again.
    packedChanged_ = false;
    const std::int64_t leftLength = params_.Int(KvId::ZrkLeftLength);
    if (leftLength <= 0) {
        SetSound(nullptr);
        return;
    }
    // Callers fill the names differently (a full block path, a file name in
    // the block folder, or a sample key with the path in VimbaPath): the first
    // candidate that decodes wins.
    const std::string& file = params_.Text(KvId::ZRKFileName);
    const std::string& folder = params_.Text(KvId::RelativePath);
    const std::string& path = params_.Text(KvId::VimbaPath);
    const std::string candidates[] = {file, folder + file, folder + path, path};
    const double bound = params_.Double(KvId::ZRKByteLength);
    std::shared_ptr<const Sound> sound;
    for (std::size_t i = 0; i < std::size(candidates) && !sound; ++i) {
        const std::string& c = candidates[i];
        // With an empty name the joined candidates would be the bare folder, so they are passed
        // over.
        if (c.empty() || (i == 1 && file.empty()) || (i == 2 && path.empty())) continue;
        // The range test keeps the cast inside 64 bits; NaN fails it too and becomes 0, which
        // means no bound.
        sound = LoadPackedSound(NativePath(c), params_.Int(KvId::ZRKLeftOffset), leftLength,
                                params_.Int(KvId::ZRKRightOffset), params_.Int(KvId::ZrkRightLength),
                                bound > 0 && bound < 9e18 ? static_cast<std::int64_t>(bound) : 0);
    }
    SetSound(std::move(sound));
}

void SoundProperty::SetSound(std::shared_ptr<const Sound> sound) {
    // Going from no sound to no sound changes nothing, so no new snapshot is asked for.
    if (!sound && !sound_) return;
    sound_ = std::move(sound);
    reversed_.reset();
    model_.Changed();
}

std::shared_ptr<const Sound> SoundProperty::ReversedSound() {
    if (!sound_) return nullptr;
    // Built on first use and kept until SetSound replaces the sound it was made from.
    if (!reversed_) reversed_ = sound_->Reversed();
    return reversed_;
}

void SoundProperty::RealizeParam() {
    if (!sound_ && ascii::EndsWithNoCase(path_, ".wav")) {
        LoadFromPath();
    } else if (packedChanged_ && params_.Double(KvId::LoadZRK) != 0.0) {
        LoadPacked();
    }
}

void SoundProperty::SetParam(const KVGUID& id, const UNIPARAM& value) {
    if (!params_.Set(id, value)) return;
    if (id == KvId::LoadZRK) {
        if (value.dVal != 0.0) LoadPacked();
    } else if (id == KvId::ZRKLeftOffset || id == KvId::ZRKRightOffset || id == KvId::ZrkLeftLength ||
               id == KvId::ZrkRightLength || id == KvId::ZRKByteLength || id == KvId::ZRKFileName ||
               id == KvId::VimbaPath || id == KvId::RelativePath) {
        // Only noted here: the fields arrive one by one, and loading now would read with a
        // half-written set.
        packedChanged_ = true;
    } else if (id == KvId::PadVolume || id == KvId::PadPanorama || id == KvId::PadPitch || id == KvId::PadUseFX) {
        model_.Changed();
    }
}

void SoundProperty::SetParamByIndex(int index, const UNIPARAM& value) {
    KVGUID id;
    if (index < 0 || index >= static_cast<int>(SoundParamsOf(kind_).size())) return;
    id = SoundParamsOf(kind_)[static_cast<std::size_t>(index)].id;
    // Goes through SetParam so that a write by index has the same loads and notices as one by
    // identifier.
    SetParam(id, value);
}

}  // namespace kv::audio
