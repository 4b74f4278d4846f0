#pragma once
// The preview player of the sample pool, the file dialogs and the explorer:
// plays a WAV or MPEG audio file without any window. Each instance owns a
// player of its own (made on first use), so stopping one instance never
// stops what another plays.
#include <functional>
#include <memory>
#include <string>

#include "platform/player/FilePlayer.h"
#include "shell/state/allSamples.h"

namespace kv::sound {
class SoundDevice;
}

namespace kv::shell {

class zrkPreview : public PreviewPlayer {
public:
    // Plays through the given device, or the program's default device.
    explicit zrkPreview(sound::SoundDevice* device = nullptr);
    ~zrkPreview() override;

    // Plays the file in place of what this instance plays. A path with no
    // file behind it changes nothing: what plays goes on. A file that cannot
    // be played stops what played and is reported through onUnplayable.
    void PlayerStart(const std::string& path) override;
    // Stops playing and releases the file; nothing else when nothing plays.
    void PlayerStop() override;

    // Told the path and why when a file exists but cannot be played, so the
    // program can say so (the preview itself shows nothing).
    std::function<void(const std::string& path, const std::string& why)> onUnplayable;

    bool IsPlaying() const { return player_ && player_->IsPlaying(); }
    // The answer of the last start that reached the player.
    player::PlayStatus LastStatus() const { return lastStatus_; }

private:
    sound::SoundDevice* device_;
    std::unique_ptr<player::FilePlayer> player_;
    player::PlayStatus lastStatus_ = player::PlayStatus::Ok;
};

}  // namespace kv::shell
