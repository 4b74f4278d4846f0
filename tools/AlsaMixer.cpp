// The ALSA side of the mixer seam: the simple mixer elements of one card.
#include <alsa/asoundlib.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/MixerVolume.h"

namespace kv::tools {

namespace {

// The order here decides the channel numbers of a line: an element with front left, front right
// and woofer gets 0, 1 and 2 for them.
constexpr snd_mixer_selem_channel_id_t kChannels[] = {
    SND_MIXER_SCHN_FRONT_LEFT, SND_MIXER_SCHN_FRONT_RIGHT,  SND_MIXER_SCHN_REAR_LEFT,
    SND_MIXER_SCHN_REAR_RIGHT, SND_MIXER_SCHN_FRONT_CENTER, SND_MIXER_SCHN_WOOFER,
    SND_MIXER_SCHN_SIDE_LEFT,  SND_MIXER_SCHN_SIDE_RIGHT,   SND_MIXER_SCHN_REAR_CENTER};

class AlsaLine : public MixerLine {
public:
    explicit AlsaLine(snd_mixer_elem_t* elem) : elem_(elem) {
        // The channels the element has, in ALSA's order; a mono element has one.
        if (snd_mixer_selem_is_playback_mono(elem_) != 0) {
            channels_.push_back(SND_MIXER_SCHN_MONO);
            return;
        }
        for (snd_mixer_selem_channel_id_t c : kChannels)
            if (snd_mixer_selem_has_playback_channel(elem_, c) != 0) channels_.push_back(c);
        // An element that reports none of the channels still gets one, so Channels() is at least
        // 1.
        if (channels_.empty()) channels_.push_back(SND_MIXER_SCHN_FRONT_LEFT);
    }
    MixerRange Range() const override {
        long min = 0, max = 0;
        if (snd_mixer_selem_get_playback_volume_range(elem_, &min, &max) != 0) return {};
        return {min, max};
    }
    int Channels() const override { return int(channels_.size()); }
    // The channel is an index into channels_, not an ALSA channel id. The test for negatives comes
    // first because the cast to size_t would turn -1 into a huge index. Out of range answers false
    // and leaves raw untouched.
    bool Get(int channel, long& raw) const override {
        return channel >= 0 && size_t(channel) < channels_.size() &&
               snd_mixer_selem_get_playback_volume(elem_, channels_[size_t(channel)], &raw) == 0;
    }
    bool Set(int channel, long raw) override {
        return channel >= 0 && size_t(channel) < channels_.size() &&
               snd_mixer_selem_set_playback_volume(elem_, channels_[size_t(channel)], raw) == 0;
    }

private:
    // Belongs to the mixer handle and dies with snd_mixer_close, so it is not freed here.
    snd_mixer_elem_t* elem_;
    std::vector<snd_mixer_selem_channel_id_t> channels_;
};

// Owns the mixer handle, and a copy would close it twice. The destructor closes the mixer before
// lines_ is destroyed, so an AlsaLine must not touch its element while being destroyed.
class AlsaDevice : public MixerDevice {
public:
    explicit AlsaDevice(snd_mixer_t* mixer) : mixer_(mixer) {}
    ~AlsaDevice() override { snd_mixer_close(mixer_); }
    AlsaDevice(const AlsaDevice&) = delete;
    AlsaDevice& operator=(const AlsaDevice&) = delete;

    // Each line is created once and kept, so asking again for a name gives the same pointer, owned
    // by the device and valid as long as it lives. Misses are not remembered and are looked up
    // anew.
    MixerLine* Find(const std::string& name) override {
        if (auto it = lines_.find(name); it != lines_.end()) return it->second.get();
        snd_mixer_selem_id_t* id = nullptr;
        if (snd_mixer_selem_id_malloc(&id) != 0) return nullptr;
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, name.c_str());
        snd_mixer_elem_t* elem = snd_mixer_find_selem(mixer_, id);
        snd_mixer_selem_id_free(id);
        if (elem == nullptr || snd_mixer_selem_has_playback_volume(elem) == 0) return nullptr;
        return (lines_[name] = std::make_unique<AlsaLine>(elem)).get();
    }

private:
    snd_mixer_t* mixer_;
    std::map<std::string, std::unique_ptr<AlsaLine>> lines_;
};

}  // namespace

// Opens, attaches, registers and loads in that order, since elements can be found only after the
// load. A failure after the open closes the handle before answering null; on success the device
// takes it over.
std::unique_ptr<MixerDevice> OpenAlsaMixer() {
    const char* named = std::getenv("KV_MIXER_DEVICE");
    // A variable that is set but empty counts as unset.
    const std::string card = named != nullptr && *named != '\0' ? named : "default";
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) != 0 || mixer == nullptr) return nullptr;
    if (snd_mixer_attach(mixer, card.c_str()) != 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) != 0 ||
        snd_mixer_load(mixer) != 0) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    return std::make_unique<AlsaDevice>(mixer);
}

}  // namespace kv::tools
