#pragma once
// Live scratch playback over the scratch player's entries: the hand's
// speed (the change of the cursor reading over the time since the last
// update, times the flow factor) becomes the player's target speed; a hand
// that stays still mutes the sound, as a record held under the finger is
// silent.

#include <cstdint>
#include <functional>
#include <string>

namespace kv::scratch {

struct PlayerEntries {
    std::int32_t (*laden)(const char* path, std::int32_t startByte, std::int32_t fader) = nullptr;
    std::int32_t (*transfer)(std::int32_t) = nullptr;
    std::int32_t (*param)(std::int32_t index, std::int32_t value) = nullptr;
    std::int32_t (*stop)() = nullptr;
    bool Complete() const { return laden && transfer && param && stop; }
};

class SpinDriver {
public:
    static constexpr std::int32_t kSpeedStep = 200;
    static constexpr std::int32_t kMaxSpeed = 8 * 65535;
    static constexpr std::uint32_t kStillMs = 50;

    SpinDriver(PlayerEntries entries, std::function<std::uint32_t()> nowMs);

    bool Init(const std::string& path, std::int32_t startSamples, std::int32_t flowFactor, std::int32_t volume);
    void Update(std::int32_t reading);
    void Close();
    bool Open() const { return open_; }
    std::int32_t TargetSpeed() const { return target_; }
    bool Muted() const { return muted_; }

    // The player's fader for a volume of 0..32767: 0 (no attenuation) at full
    // volume, the player's quietest at none.
    static std::int32_t FaderFor(std::int32_t volume);

private:
    void SetMute(bool mute);

    PlayerEntries entries_;
    std::function<std::uint32_t()> nowMs_;
    bool open_ = false;
    std::int32_t flowFactor_ = 0;
    std::int32_t lastReading_ = 0;
    bool haveReading_ = false;
    std::uint32_t lastMs_ = 0;
    std::uint32_t stillSince_ = 0;
    std::int32_t target_ = 0;
    bool muted_ = true;
};

}  // namespace kv::scratch
