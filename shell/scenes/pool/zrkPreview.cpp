#include "shell/scenes/pool/zrkPreview.h"

#include <filesystem>
#include <system_error>

namespace kv::shell {

zrkPreview::zrkPreview(sound::SoundDevice* device) : device_(device) {}

zrkPreview::~zrkPreview() = default;

void zrkPreview::PlayerStart(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
    if (!player_) player_ = std::make_unique<player::FilePlayer>(device_);
    std::string why;
    lastStatus_ = player_->Play(path, &why);
    if (lastStatus_ == player::PlayStatus::Ok) return;
    // The new file takes the place of the old one even when it cannot play.
    player_->Stop();
    if (onUnplayable) onUnplayable(path, why);
}

void zrkPreview::PlayerStop() {
    if (player_) player_->Stop();
}

}  // namespace kv::shell
