#include "platform/player/FilePlayer.h"

#include <algorithm>
#include <system_error>

#include "platform/sound/SoundOutput.h"

namespace kv::player {

FilePlayer::FilePlayer(sound::SoundDevice* device)
    : device_(device != nullptr ? device : &sound::DefaultSoundDevice()) {}

FilePlayer::~FilePlayer() { Stop(); }

PlayStatus FilePlayer::Play(const std::string& path, std::string* why) {
    OpenStatus opened = OpenStatus::Ok;
    std::unique_ptr<AudioFileSource> source = AudioFileSource::Open(path, opened, why);
    if (!source) return opened == OpenStatus::CannotOpen ? PlayStatus::CannotOpen : PlayStatus::NotDecodable;
    auto output = device_->CreateOutput(sound::OutputFormat{kOutputChannels, kOutputRate, kBlockFrames});
    if (!output) {
        if (why != nullptr) *why = "the sound device refuses 44100 Hz stereo";
        return PlayStatus::NoDevice;
    }
    Stop();
    ended_.store(false, std::memory_order_release);
    try {
        feeder_ = std::thread(&FilePlayer::Feed, this, source.get(), output.get());
    } catch (const std::system_error&) {
        ended_.store(true, std::memory_order_release);
        if (why != nullptr) *why = "cannot start the player's thread";
        return PlayStatus::NoDevice;
    }
    source_ = std::move(source);
    output_ = std::move(output);
    output_->Play();
    file_ = path;
    return PlayStatus::Ok;
}

void FilePlayer::Stop() {
    if (output_) output_->Stop();
    // The output's Stop wakes the feeder; the source and the output are
    // released only after it has left them.
    if (feeder_.joinable()) feeder_.join();
    output_.reset();
    source_.reset();
    ended_.store(true, std::memory_order_release);
    file_.clear();
}

bool FilePlayer::IsPlaying() const { return output_ != nullptr && !ended_.load(std::memory_order_acquire); }

void FilePlayer::Feed(AudioFileSource* source, sound::SoundOutput* output) {
    device_->RaiseFeederPriority();
    const long frames = output->Format().blockFrames;
    const std::size_t samples = output->BlockSamples();
    // Blocks handed over since the one that holds the end of the sound (-1:
    // not there yet). Once all the output's blocks have gone over since, a
    // block free again means the device has played the end.
    int sinceEnd = -1;
    while (std::int16_t* block = output->AcquireBlock()) {
        if (sinceEnd >= sound::SoundOutput::kBlocks) ended_.store(true, std::memory_order_release);
        long got = 0;
        if (sinceEnd < 0) {
            got = std::clamp(source->Read(block, frames), 0L, frames);
            if (got < frames) sinceEnd = 0;
        }
        // After the end the feeder goes on handing over silence until Stop,
        // so the device never waits on a player that has finished.
        std::fill(block + std::size_t(got) * kOutputChannels, block + samples, std::int16_t(0));
        output->PublishBlock();
        if (sinceEnd >= 0 && sinceEnd < sound::SoundOutput::kBlocks) ++sinceEnd;
    }
}

}  // namespace kv::player
