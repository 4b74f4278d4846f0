#include "shell/scenes/recording/kv_WavPlayer.h"

namespace kv::shell {

namespace {
int32_t Milliseconds(std::int64_t frames) { return int32_t(frames * 1000 / 44100); }
}  // namespace

kv_WavPlayer::kv_WavPlayer(kv::sound::SoundDevice* device) : player_(device) {}

bool kv_WavPlayer::PlayerStart(const std::string& path) {
    position_ = 0;
    if (player_.Play(path) != kv::player::PlayStatus::Ok) {
        // Nothing plays, so nothing would ever end: the player stays stopped.
        player_.Stop();
        isPlaying = false;
        length_ = 0;
        return false;
    }
    length_ = Milliseconds(player_.LengthFrames());
    isPlaying = true;
    return true;
}

void kv_WavPlayer::PlayerStop() {
    isPlaying = false;
    player_.Stop();
}

void kv_WavPlayer::OnTimer() {
    if (!isPlaying) return;
    // The length may come out shorter than the file said once its end was read.
    length_ = Milliseconds(player_.LengthFrames());
    position_ = Milliseconds(player_.PositionFrames());
    if (position_ < length_ && player_.IsPlaying()) return;
    if (atEnd_)
        atEnd_();
    else
        PlayerStop();
}

}  // namespace kv::shell
