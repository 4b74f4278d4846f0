// The ALSA side of the mixer seam: the simple mixer elements of one card.
#include <alsa/asoundlib.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/MixerDevice.h"

namespace kv::sound {

namespace {

// The order here fixes the channel numbers callers use: an element with front left, front right
// and front center gets 0, 1 and 2. Reordering the table would renumber them.
constexpr snd_mixer_selem_channel_id_t kChannels[] = {
    SND_MIXER_SCHN_FRONT_LEFT, SND_MIXER_SCHN_FRONT_RIGHT,  SND_MIXER_SCHN_REAR_LEFT,
    SND_MIXER_SCHN_REAR_RIGHT, SND_MIXER_SCHN_FRONT_CENTER, SND_MIXER_SCHN_WOOFER,
    SND_MIXER_SCHN_SIDE_LEFT,  SND_MIXER_SCHN_SIDE_RIGHT,   SND_MIXER_SCHN_REAR_CENTER};

// The enumerations that choose the recording source on common cards.
constexpr std::array<const char*, 2> kSourceEnums = {"Capture Source", "Input Source"};

// One ALSA element can carry a playback and a capture volume, so a name alone does not identify a
// line.
enum class Direction { Playback, Capture };

// One volume of one mixer element, in one direction. Callers count channels from 0 to Channels() -
// 1, and channels_ maps that number to ALSA's channel id. The element belongs to the mixer handle,
// so a line must not be used after the handle is closed.
class AlsaLine : public MixerLine {
public:
    AlsaLine(snd_mixer_elem_t* elem, Direction direction) : elem_(elem), capture_(direction == Direction::Capture) {
        // The channels the element has, in ALSA's order; a mono element has one.
        const int mono = capture_ ? snd_mixer_selem_is_capture_mono(elem_) : snd_mixer_selem_is_playback_mono(elem_);
        // Returning here keeps a mono element at exactly one channel; the table is not searched as
        // well.
        if (mono != 0) {
            channels_.push_back(SND_MIXER_SCHN_MONO);
            return;
        }
        for (snd_mixer_selem_channel_id_t c : kChannels) {
            const int has = capture_ ? snd_mixer_selem_has_capture_channel(elem_, c)
                                     : snd_mixer_selem_has_playback_channel(elem_, c);
            if (has != 0) channels_.push_back(c);
        }
        // Keeps at least one channel in the list, so channel 0 is a valid number for every line.
        if (channels_.empty()) channels_.push_back(SND_MIXER_SCHN_FRONT_LEFT);
    }
    MixerRange Range() const override {
        long min = 0, max = 0;
        const int rc = capture_ ? snd_mixer_selem_get_capture_volume_range(elem_, &min, &max)
                                : snd_mixer_selem_get_playback_volume_range(elem_, &min, &max);
        // A failed query gives a default MixerRange instead of half-filled limits.
        if (rc != 0) return {};
        return {min, max};
    }
    int Channels() const override { return int(channels_.size()); }
    // False for a channel number outside the list or when ALSA reports an error. The value is in
    // the same raw units as Range.
    bool Get(int channel, long& raw) const override {
        if (channel < 0 || size_t(channel) >= channels_.size()) return false;
        const snd_mixer_selem_channel_id_t c = channels_[size_t(channel)];
        return (capture_ ? snd_mixer_selem_get_capture_volume(elem_, c, &raw)
                         : snd_mixer_selem_get_playback_volume(elem_, c, &raw)) == 0;
    }
    // The raw value goes to ALSA as given, with no clamping against Range here.
    bool Set(int channel, long raw) override {
        if (channel < 0 || size_t(channel) >= channels_.size()) return false;
        const snd_mixer_selem_channel_id_t c = channels_[size_t(channel)];
        return (capture_ ? snd_mixer_selem_set_capture_volume(elem_, c, raw)
                         : snd_mixer_selem_set_playback_volume(elem_, c, raw)) == 0;
    }

private:
    // Borrowed from the mixer handle and never freed here.
    snd_mixer_elem_t* elem_;
    bool capture_;
    std::vector<snd_mixer_selem_channel_id_t> channels_;
};

// Owns the mixer handle and the lines made from it. Find and FindCapture hand out plain pointers
// that stay owned by the device and end with it.
class AlsaDevice : public MixerDevice {
public:
    explicit AlsaDevice(snd_mixer_t* mixer) : mixer_(mixer) {}
    // The handle closes before the line maps are destroyed. That works because destroying an
    // AlsaLine does not touch its element.
    ~AlsaDevice() override { snd_mixer_close(mixer_); }
    // A copy would close the same handle a second time.
    AlsaDevice(const AlsaDevice&) = delete;
    AlsaDevice& operator=(const AlsaDevice&) = delete;

    MixerLine* Find(const std::string& name) override { return FindLine(name, Direction::Playback); }
    MixerLine* FindCapture(const std::string& name) override { return FindLine(name, Direction::Capture); }

    // Reports the recording sources in one of two forms: the items of a source enumeration, where
    // one is chosen, or else one entry for each capture switch. Nothing when the card offers
    // neither.
    std::optional<MixerInputList> ReadInputs() override {
        if (snd_mixer_elem_t* source = SourceEnum()) {
            MixerInputList list;
            list.exclusive = true;
            const int items = snd_mixer_selem_get_enum_items(source);
            unsigned current = 0;
            // On failure no item is marked, since ~0u matches none of the item numbers below.
            if (snd_mixer_selem_get_enum_item(source, SND_MIXER_SCHN_FRONT_LEFT, &current) != 0) current = ~0u;
            for (int i = 0; i < items; ++i) {
                std::array<char, 64> name{};
                // An item without a readable name still gets an entry, so that positions in the
                // list remain item numbers for WriteInputs.
                if (snd_mixer_selem_get_enum_item_name(source, unsigned(i), name.size() - 1, name.data()) != 0)
                    name[0] = '\0';
                list.names.emplace_back(name.data());
                list.selected.push_back(unsigned(i) == current);
            }
            return list;
        }
        MixerInputList list;
        for (snd_mixer_elem_t* e : Switches()) {
            int on = 0;
            // The front left switch speaks for the whole element. If it cannot be read, on stays 0
            // and the input counts as off.
            snd_mixer_selem_get_capture_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on);
            list.names.emplace_back(snd_mixer_selem_get_name(e));
            list.selected.push_back(on != 0);
        }
        if (list.names.empty()) return std::nullopt;
        return list;
    }

    // Matches entries by position and ignores the names, so the list should keep the order
    // ReadInputs gave.
    bool WriteInputs(const MixerInputList& inputs) override {
        if (snd_mixer_elem_t* source = SourceEnum()) {
            for (size_t i = 0; i < inputs.selected.size(); ++i) {
                // Only the first selected entry counts: {false, true, true} chooses item 1. With
                // none selected nothing is written and the result is false.
                if (!inputs.selected[i]) continue;
                // A mono enumeration has no right channel; its refusal there does not count.
                const bool ok = snd_mixer_selem_set_enum_item(source, SND_MIXER_SCHN_FRONT_LEFT, unsigned(i)) == 0;
                snd_mixer_selem_set_enum_item(source, SND_MIXER_SCHN_FRONT_RIGHT, unsigned(i));
                return ok;
            }
            return false;
        }
        const std::vector<snd_mixer_elem_t*> switches = Switches();
        bool ok = !switches.empty();
        // Stops at the shorter of the two lists and leaves further switches as they are. The call
        // stands before "&& ok" so that one failure does not keep the remaining switches from
        // being set.
        for (size_t i = 0; i < switches.size() && i < inputs.selected.size(); ++i)
            ok = snd_mixer_selem_set_capture_switch_all(switches[i], inputs.selected[i] ? 1 : 0) == 0 && ok;
        return ok;
    }

private:
    // Makes a line on first request and returns the same pointer afterwards. The unique_ptr keeps
    // its address fixed while the map grows. Failures are not remembered, so a missing name is
    // looked up again.
    MixerLine* FindLine(const std::string& name, Direction direction) {
        auto& lines = direction == Direction::Capture ? capture_ : playback_;
        if (auto it = lines.find(name); it != lines.end()) return it->second.get();
        snd_mixer_elem_t* elem = FindElem(name);
        if (elem == nullptr) return nullptr;
        const int has = direction == Direction::Capture ? snd_mixer_selem_has_capture_volume(elem)
                                                        : snd_mixer_selem_has_playback_volume(elem);
        // The element exists but has no volume in this direction, for example a pure switch.
        if (has == 0) return nullptr;
        return (lines[name] = std::make_unique<AlsaLine>(elem, direction)).get();
    }

    snd_mixer_elem_t* FindElem(const std::string& name) const {
        snd_mixer_selem_id_t* id = nullptr;
        if (snd_mixer_selem_id_malloc(&id) != 0) return nullptr;
        // ALSA tells elements of the same name apart by index; only the one with index 0 is found.
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, name.c_str());
        snd_mixer_elem_t* elem = snd_mixer_find_selem(mixer_, id);
        snd_mixer_selem_id_free(id);
        return elem;
    }

    snd_mixer_elem_t* SourceEnum() const {
        for (const char* name : kSourceEnums) {
            snd_mixer_elem_t* e = FindElem(name);
            // An element that has the name but is no enumeration is passed over, and the next name
            // is tried.
            if (e != nullptr && snd_mixer_selem_is_enumerated(e) != 0) return e;
        }
        return nullptr;
    }

    // The elements with a capture switch, in the card's order.
    std::vector<snd_mixer_elem_t*> Switches() const {
        // ReadInputs and WriteInputs both number the switches by this walk, so a changed filter or
        // order shifts the meaning of every entry.
        std::vector<snd_mixer_elem_t*> out;
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e != nullptr; e = snd_mixer_elem_next(e))
            if (snd_mixer_selem_is_active(e) != 0 && snd_mixer_selem_has_capture_switch(e) != 0) out.push_back(e);
        return out;
    }

    snd_mixer_t* mixer_;
    std::map<std::string, std::unique_ptr<AlsaLine>> playback_;
    std::map<std::string, std::unique_ptr<AlsaLine>> capture_;
};

}  // namespace

// Opens the card named by KV_MIXER_DEVICE, or "default" when that is unset or empty. Null when any
// step fails.
std::unique_ptr<MixerDevice> OpenAlsaMixer() {
    const char* named = std::getenv("KV_MIXER_DEVICE");
    const std::string card = named != nullptr && *named != '\0' ? named : "default";
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) != 0 || mixer == nullptr) return nullptr;
    // The order matters: elements appear only after a card is attached, the simple element class
    // registered and the mixer loaded.
    if (snd_mixer_attach(mixer, card.c_str()) != 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) != 0 ||
        snd_mixer_load(mixer) != 0) {
        // No AlsaDevice owns the handle yet, so it has to be closed by hand.
        snd_mixer_close(mixer);
        return nullptr;
    }
    return std::make_unique<AlsaDevice>(mixer);
}

}  // namespace kv::sound
