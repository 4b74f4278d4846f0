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
    length_.store(source->LengthFrames(), std::memory_order_release);
    played_.store(0, std::memory_order_release);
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
    length_.store(0, std::memory_order_release);
    played_.store(0, std::memory_order_release);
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
    // Sound frames handed over with each of the last blocks: a block free
    // again has been played, and with it the frames it held.
    std::int64_t handed[sound::SoundOutput::kBlocks] = {};
    std::int64_t acquired = 0;
    std::int64_t played = 0;
    while (std::int16_t* block = output->AcquireBlock()) {
        const std::size_t slot = std::size_t(acquired % sound::SoundOutput::kBlocks);
        if (acquired >= sound::SoundOutput::kBlocks) {
            played += handed[slot];
            played_.store(played, std::memory_order_release);
        }
        ++acquired;
        if (sinceEnd >= sound::SoundOutput::kBlocks) ended_.store(true, std::memory_order_release);
        long got = 0;
        if (sinceEnd < 0) {
            got = std::clamp(source->Read(block, frames), 0L, frames);
            if (got < frames) {
                sinceEnd = 0;
                // What the sound really gave is its length: the frames played,
                // those waiting in the other blocks, and these.
                std::int64_t length = played + got;
                for (std::size_t b = 0; b < std::size_t(sound::SoundOutput::kBlocks); ++b)
                    if (b != slot) length += handed[b];
                length_.store(length, std::memory_order_release);
            }
        }
        handed[slot] = got;
        // After the end the feeder goes on handing over silence until Stop,
        // so the device never waits on a player that has finished.
        std::fill(block + std::size_t(got) * kOutputChannels, block + samples, std::int16_t(0));
        output->PublishBlock();
        if (sinceEnd >= 0 && sinceEnd < sound::SoundOutput::kBlocks) ++sinceEnd;
    }
}

}  // namespace kv::player
