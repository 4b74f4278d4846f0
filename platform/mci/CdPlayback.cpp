/*
 * Plays CD sectors through a sound output on a reader thread, which callers steer through state
 * shared under mutex_. Commands set mode_ and next_ and raise generation_ to stop a running feed.
 * Run then starts Feed from next_, which reads blocks, hands them to the recorder's Grab and
 * publishes them until its generation is out of date, the disc ends or a read fails. The drive has
 * its own lock, so a slow read does not hold up commands.
 */
#include "platform/mci/CdPlayback.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace kv::mci {

bool CdPlayback::Grab::Start(sound::CaptureRing& ring, std::string&) {
    std::lock_guard lock(mutex_);
    ring.Reset();
    ring_ = &ring;
    return true;
}

// Finishing the ring and clearing ring_ happen under the lock Feed takes, so Feed cannot write to
// a finished ring.
void CdPlayback::Grab::Stop() {
    std::lock_guard lock(mutex_);
    if (ring_ == nullptr) return;
    ring_->Finish();
    ring_ = nullptr;
}

std::optional<std::int64_t> CdPlayback::Grab::Position() const {
    std::lock_guard lock(mutex_);
    if (ring_ == nullptr) return std::nullopt;
    return ring_->Position();
}

void CdPlayback::Grab::Feed(const std::int16_t* stereo, int frames, float gain) {
    std::lock_guard lock(mutex_);
    if (ring_ == nullptr) return;
    mono_.resize(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // Left 1000 and right 3000 at gain 0.5 give 1000, stored low byte first as 0xE8 0x03.
        const float mixed = (float(stereo[2 * i]) + float(stereo[2 * i + 1])) * 0.5f * gain;
        const auto v = std::int16_t(std::clamp(std::lround(mixed), -32768L, 32767L));
        mono_[std::size_t(i) * 2] = std::uint8_t(v & 0xFF);
        mono_[std::size_t(i) * 2 + 1] = std::uint8_t((v >> 8) & 0xFF);
    }
    ring_->Write(mono_);
}

// reader_ is the last member, so Run starts when the rest is already constructed.
CdPlayback::CdPlayback(CdDrive& drive, sound::SoundDevice& device)
    : drive_(drive), device_(device), reader_([this] { Run(); }) {}

CdPlayback::~CdPlayback() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        Interrupt();
    }
    changed_.notify_all();
    reader_.join();
}

void CdPlayback::Interrupt() {
    ++generation_;
    if (output_ != nullptr) output_->Stop();
}

int64_t CdPlayback::PlayedFrameLocked() const {
    if (mode_ == Mode::Playing && feeding_) {
        const int64_t queued = int64_t(sound::SoundOutput::kBlocks) * kBlockFrames;
        // Until more than a full queue is published the position stays at the start: a feed from
        // sector 150 reports frame 88200, or 2000 ms.
        return feedBase_ + std::max<int64_t>(0, published_ - queued);
    }
    return int64_t(next_) * CdDrive::kSectorFrames;
}

void CdPlayback::Play(int64_t fromMs) {
    std::unique_lock lock(mutex_);
    Interrupt();
    next_ = CdDrive::MsToSector(std::max<int64_t>(0, fromMs));
    mode_ = Mode::Playing;
    end_.reset();
    WaitUntilPlaying(lock);
}

// Returns once the output plays from the new position (or playback ended),
// so that the position a caller reads afterwards belongs to its command.
void CdPlayback::WaitUntilPlaying(std::unique_lock<std::mutex>& lock) {
    changed_.notify_all();
    const std::uint64_t generation = generation_;
    // The wait also ends when another command takes over or playback fails, or the caller could
    // wait for a start that never comes.
    changed_.wait(lock, [&] { return started_ == generation || generation_ != generation || mode_ != Mode::Playing; });
}

void CdPlayback::Pause() {
    std::lock_guard lock(mutex_);
    if (mode_ != Mode::Playing) return;
    // Must come before the mode changes: outside Playing the position is next_, which runs ahead
    // by the blocks still queued. The division drops a part sector, so Resume may repeat up to 587
    // frames.
    next_ = int32_t(PlayedFrameLocked() / CdDrive::kSectorFrames);
    Interrupt();
    mode_ = Mode::Paused;
}

void CdPlayback::Resume() {
    std::unique_lock lock(mutex_);
    if (mode_ != Mode::Paused) return;
    mode_ = Mode::Playing;
    // Pause or Seek already raised generation_, so started_ cannot match until the new output
    // plays.
    WaitUntilPlaying(lock);
}

void CdPlayback::Stop() {
    std::lock_guard lock(mutex_);
    Interrupt();
    mode_ = Mode::Idle;
}

void CdPlayback::Seek(int64_t toMs) {
    std::lock_guard lock(mutex_);
    Interrupt();
    next_ = CdDrive::MsToSector(std::max<int64_t>(0, toMs));
    if (mode_ == Mode::Playing) mode_ = Mode::Paused;
}

bool CdPlayback::IsPlaying() const {
    std::lock_guard lock(mutex_);
    return mode_ == Mode::Playing;
}

bool CdPlayback::IsPaused() const {
    std::lock_guard lock(mutex_);
    return mode_ == Mode::Paused;
}

int64_t CdPlayback::PositionMs() const {
    std::lock_guard lock(mutex_);
    return PlayedFrameLocked() * 1000 / 44100;
}

std::optional<CdEnd> CdPlayback::TakeEnd() {
    std::lock_guard lock(mutex_);
    return std::exchange(end_, std::nullopt);
}

void CdPlayback::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || (mode_ == Mode::Playing && !feeding_); });
        if (quit_) return;
        feeding_ = true;
        feedBase_ = int64_t(next_) * CdDrive::kSectorFrames;
        published_ = 0;
        const std::uint64_t generation = generation_;
        const int32_t sector = next_;
        lock.unlock();
        Feed(generation, sector);
        lock.lock();
        feeding_ = false;
        changed_.notify_all();
    }
}

// Feeds the output from the sector on until a command interrupts it, the
// disc ends or reading fails; the last two end playback.
void CdPlayback::Feed(std::uint64_t generation, int32_t sector) {
    std::unique_ptr<sound::SoundOutput> output = device_.CreateOutput({2, 44100, kBlockFrames});
    std::optional<CdEnd> ended;
    if (!output) {
        ended = CdEnd::Failed;
    } else {
        {
            std::lock_guard lock(mutex_);
            // A command may have come while the output was being created; output_ is not set yet,
            // so there is nothing to undo.
            if (generation != generation_) return;
            output_ = output.get();
        }
        output->Play();
        {
            std::lock_guard lock(mutex_);
            started_ = generation;
        }
        changed_.notify_all();
        for (;;) {
            std::int16_t* block = output->AcquireBlock();
            if (block == nullptr) break;
            const std::span<std::int16_t> samples(block, output->BlockSamples());
            int read = 0;
            {
                std::lock_guard drive(driveMutex_);
                read = drive_.MediaPresent() ? drive_.ReadSectors(sector, samples) : -1;
            }
            if (read <= 0) {
                ended = read == 0 ? CdEnd::DiscEnd : CdEnd::Failed;
                break;
            }
            const std::size_t filled = std::size_t(read) * CdDrive::kSectorSamples;
            // A short read at the disc's end leaves the rest of the block silent; the recorder
            // gets only the frames read.
            std::fill(samples.begin() + std::ptrdiff_t(filled), samples.end(), std::int16_t(0));
            capture_.Feed(block, read * CdDrive::kSectorFrames, gain_.load());
            output->PublishBlock();
            sector += read;
            std::lock_guard lock(mutex_);
            // Checked before next_ is written, or an old feed would overwrite the sector that
            // Play, Pause or Seek has just set.
            if (generation != generation_) break;
            published_ += int64_t(read) * CdDrive::kSectorFrames;
            next_ = sector;
        }
        std::lock_guard lock(mutex_);
        // Cleared under the lock before output is destroyed, so Interrupt never calls a dead
        // object.
        output_ = nullptr;
        output->Stop();
    }
    std::lock_guard lock(mutex_);
    // An old feed that ended must not turn a newer command's playback to Idle.
    if (ended && generation == generation_) {
        end_ = ended;
        mode_ = Mode::Idle;
    }
    changed_.notify_all();
}

}  // namespace kv::mci
