#pragma once
// The system mixer seen through a small seam: a device that finds a volume
// control by name (playback or capture) and the list of recording sources; a
// control with a raw range and per-channel values. Callers map their own
// scales onto it and are tested over any range without a sound card.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::sound {

// The level scale callers work on: 0..65535.
inline constexpr std::int32_t kMixerLevelMax = 65535;

struct MixerRange {
    long min = 0;
    long max = 0;
};

// One volume control of the mixer.
class MixerLine {
public:
    virtual ~MixerLine() = default;
    virtual MixerRange Range() const = 0;
    // At least 1.
    virtual int Channels() const = 0;
    virtual bool Get(int channel, long& raw) const = 0;
    virtual bool Set(int channel, long raw) = 0;
};

// The recording sources of a card. An exclusive list (one source at a time,
// a "Capture Source" enumeration) holds one entry per item; a non-exclusive
// one holds one entry per control with a capture switch.
struct MixerInputList {
    bool exclusive = false;
    std::vector<std::string> names;
    std::vector<bool> selected;
};

class MixerDevice {
public:
    virtual ~MixerDevice() = default;
    // The playback volume control of that name; null when there is none.
    virtual MixerLine* Find(const std::string& name) = 0;
    // The capture volume control of that name; null when there is none.
    virtual MixerLine* FindCapture(const std::string& name) {
        (void)name;
        return nullptr;
    }
    // The recording sources; nothing when the card has no way to choose one.
    virtual std::optional<MixerInputList> ReadInputs() { return std::nullopt; }
    // Sets the sources from a list read before (same entries). An exclusive
    // list takes its first selected entry; false when nothing could be set.
    virtual bool WriteInputs(const MixerInputList& inputs) {
        (void)inputs;
        return false;
    }
};

// The level of a raw value: linear over the range, rounded to the nearest,
// so that WriteRaw(ReadLevel(x)) gives x back for any range of at most 65536
// steps. A range without steps reads 0.
std::int32_t ReadLevel(long raw, MixerRange range);
// The raw value for a level (clamped to 0..65535 first).
long WriteRaw(std::int32_t level, MixerRange range);

// The ALSA simple mixer of a card ("default" unless KV_MIXER_DEVICE names
// another); null when it cannot be opened.
std::unique_ptr<MixerDevice> OpenAlsaMixer();

}  // namespace kv::sound
