/*
 * Plays the published snapshots through a sound device with two threads. The feeder renders and
 * converts one block at a time, and the clock thread reports the song position to the consumer.
 * Transport calls only write atomics, which the feeder applies at the start of its next block;
 * position and loop wraps come back the same way. The renderer belongs to the feeder while it
 * runs, so Start prepares it before creating the thread and Stop joins both threads before
 * releasing the output.
 */
#include "modules/audio/LiveOutput.h"

#include <chrono>

#include "modules/audio/Sound.h"
#include "platform/sound/SoundOutput.h"

namespace kv::audio {

LiveOutput::LiveOutput(SnapshotExchange& exchange, const MasterMixerBlock* block)
    : exchange_(exchange), floatBlock_(static_cast<std::size_t>(kBlockFrames) * kChannels) {
    renderer_.SetWriteMeters(true);
    renderer_.SetMetronomeAllowed(true);
    renderer_.SetMixerBlock(block);
}

LiveOutput::~LiveOutput() { StopAll(); }

void LiveOutput::Start() {
    // When a preview already runs the output, Play only needs its flag: the feeder reads it at the
    // next block.
    if (running_) return;
    sound::SoundDevice& device = device_ != nullptr ? *device_ : sound::DefaultSoundDevice();
    sound::OutputFormat format;
    format.channels = kChannels;
    format.sampleRate = kSampleRate;
    format.blockFrames = kBlockFrames;
    output_ = device.CreateOutput(format);
    // running_ stays false here, so a later Play or StartPreview tries again.
    if (!output_) return;
    // The renderer is ours again until the thread starts: bring it up to date.
    renderer_.SetTempo(tempo_.load());
    appliedTempo_ = tempo_.load();
    renderer_.Seek(position_.load());
    // A seek made while stopped has already moved position_, so it counts as applied.
    appliedSeek_ = seekSeq_.load();
    renderer_.SetLoop(loopOn_.load(), loopStart_.load(), loopEnd_.load());
    renderer_.StopPreview();
    renderer_.ResetEffects();
    running_ = true;
    clockStop_ = false;
    feeder_ = std::thread([this, &device] {
        device.RaiseFeederPriority();
        FeederLoop();
    });
    clock_ = std::thread([this] { ClockLoop(); });
    output_->Play();
}

void LiveOutput::Stop() {
    if (!running_) return;
    // The feeder leaves its loop only when AcquireBlock returns null, so the join below depends on
    // this call.
    output_->Stop();
    feeder_.join();
    {
        std::lock_guard lock(clockMutex_);
        // Set under the mutex, so the clock thread cannot miss it between testing the flag and
        // starting to wait.
        clockStop_ = true;
    }
    clockWake_.notify_all();
    clock_.join();
    output_.reset();
    running_ = false;
    exchange_.Collect(true);
}

void LiveOutput::Play(bool on) {
    if (on) {
        // Stored before Start so that the feeder's first block already plays the song.
        playing_.store(true, std::memory_order_release);
        Start();
    } else {
        playing_.store(false, std::memory_order_release);
        Stop();  // also ends a preview
    }
}

void LiveOutput::StartPreview() { Start(); }

void LiveOutput::StopAll() {
    playing_.store(false, std::memory_order_release);
    Stop();
}

void LiveOutput::Seek(double beats) {
    // Written as a negation so that NaN also becomes 0, as negative values do.
    if (!(beats >= 0.0)) beats = 0.0;
    seekTarget_.store(beats, std::memory_order_relaxed);
    // The release pairs with the acquire in ApplyTransport: a feeder that sees the new count also
    // sees its target. Being a count, it also makes a repeated seek to the same beat take effect,
    // and several seeks within one block end at the latest target.
    seekSeq_.fetch_add(1, std::memory_order_release);
    position_.store(beats, std::memory_order_release);
}

void LiveOutput::SetTempo(double beatsPerSecond) {
    // NaN fails both comparisons and leaves the old tempo, as any value out of range does.
    if (beatsPerSecond >= kMinTempo && beatsPerSecond <= kMaxTempo)
        tempo_.store(beatsPerSecond, std::memory_order_release);
}

void LiveOutput::SetLoop(double start, double end) {
    loopStart_.store(start, std::memory_order_relaxed);
    loopEnd_.store(end, std::memory_order_release);
}

void LiveOutput::UseLoop(bool on) { loopOn_.store(on, std::memory_order_release); }

// Must not be called from within the consumer's TimeIs, because ClockLoop holds consumerMutex_
// during that call.
void LiveOutput::SetClockConsumer(ITimeConsumer* consumer) {
    // Waits for a report in progress, so a detached consumer is never called again.
    std::lock_guard lock(consumerMutex_);
    consumer_ = consumer;
    hasConsumer_.store(consumer != nullptr, std::memory_order_release);
}

void LiveOutput::ApplyTransport() {
    const std::uint64_t seek = seekSeq_.load(std::memory_order_acquire);
    if (seek != appliedSeek_) {
        appliedSeek_ = seek;
        renderer_.Seek(seekTarget_.load(std::memory_order_relaxed));
    }
    const double tempo = tempo_.load(std::memory_order_acquire);
    if (tempo != appliedTempo_) {
        appliedTempo_ = tempo;
        renderer_.SetTempo(tempo);
    }
    renderer_.SetLoop(loopOn_.load(std::memory_order_acquire), loopStart_.load(std::memory_order_relaxed),
                      loopEnd_.load(std::memory_order_acquire));
    renderer_.SetPlaying(playing_.load(std::memory_order_acquire));
}

void LiveOutput::FeederLoop() {
    while (std::int16_t* block = output_->AcquireBlock()) {
        ApplyTransport();
        const SnapshotExchange::Pick pick = exchange_.BeginRender(renderer_.Preview());
        renderer_.SetSong(pick.song);
        if (pick.newPreview != nullptr) renderer_.StartPreview(pick.newPreview);
        // Read before Render, so the block in which a preview ends still counts.
        const bool previewing = renderer_.PreviewActive();
        const int wraps = renderer_.Render(floatBlock_.data(), kBlockFrames);
        // At the native tempo a block adds 512 / 44100 * 7/3, about 0.027 beats. Only this thread
        // writes the sum, so a separate load and store lose nothing.
        if (previewing)
            previewBeats_.store(previewBeats_.load(std::memory_order_relaxed) +
                                    static_cast<double>(kBlockFrames) / kSampleRate * appliedTempo_,
                                std::memory_order_release);
        // The song no longer held must not be touched after this point.
        exchange_.EndRender();
        // While only a preview sounds, the song position stays where it was.
        if (renderer_.Playing()) position_.store(renderer_.PositionBeats(), std::memory_order_release);
        // The clock thread polls the count; waking it here would take a lock.
        if (wraps != 0) wraps_.fetch_add(static_cast<std::uint32_t>(wraps), std::memory_order_release);
        FloatToPcm16(floatBlock_.data(), block, floatBlock_.size());
        output_->PublishBlock();
        blocks_.fetch_add(1, std::memory_order_relaxed);
    }
}

void LiveOutput::ClockLoop() {
    using Clock = std::chrono::steady_clock;
    std::uint32_t seenWraps = wraps_.load();
    // Set one period back so that the first wake already finds a report due.
    auto last = Clock::now() - std::chrono::milliseconds(kClockPeriodMs);
    std::unique_lock lock(clockMutex_);
    while (!clockStop_) {
        // Wake at half the period so that a report is never later than the period.
        clockWake_.wait_for(lock, std::chrono::milliseconds(kClockPeriodMs / 2));
        if (clockStop_) break;
        const std::uint32_t wraps = wraps_.load(std::memory_order_acquire);
        const auto now = Clock::now();
        // Reports on a new wrap or after 20 ms. Only inequality of the counts matters, so overflow
        // of the 32-bit count does no harm.
        if (wraps == seenWraps && now - last < std::chrono::milliseconds(kClockPeriodMs)) continue;
        seenWraps = wraps;
        last = now;
        if (!playing_.load(std::memory_order_acquire)) continue;
        // Released during the call so that Stop can set its flag meanwhile. Stop still waits for
        // the call to return when it joins, so a consumer that waits for the stopping thread would
        // hang both.
        lock.unlock();
        {
            std::lock_guard consumerLock(consumerMutex_);
            if (consumer_ != nullptr) consumer_->TimeIs(position_.load(std::memory_order_acquire));
        }
        lock.lock();
    }
}

}  // namespace kv::audio
