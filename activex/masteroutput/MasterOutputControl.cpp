#include "activex/masteroutput/MasterOutputControl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "activex/masteroutput/PlaybackConstants.h"
#include "activex/masteroutput/PlaybackLoop.h"
#include "effects/effectbay/effectbay.h"

namespace kv::masteroutput {

std::int32_t RateForPitch(std::int16_t promille) {
    const int p = std::clamp<int>(promille, 0, 1000);
    return static_cast<std::int32_t>(22050.0 * std::pow(2.0, p * 0.002));
}

std::int16_t PeakValue(std::int32_t largest) {
    return static_cast<std::int16_t>(1000.0 * std::log10(1.0 + largest * 9.0 / 32768.0));
}

MasterOutputControl::MasterOutputControl(PortMaker makePort)
    : makePort_(std::move(makePort)),
      ring_(kRingSize),
      animator_((kAnimatorHeader + kRingSize) / sizeof(std::int32_t), 0),
      export_(chainMutex_) {}

MasterOutputControl::~MasterOutputControl() {
    PlaybackStop();
    JoinAlways();
    std::lock_guard lock(channel_->mutex);
    channel_->sink = nullptr;
    channel_->post = nullptr;
}

// ------------------------------------------------------------ stereo chain

void MasterOutputControl::EnableEqualizer(std::int32_t bEnable) {
    std::lock_guard lock(chainMutex_);
    StereoEqualizer_Enable(&bEnable);
}
void MasterOutputControl::SetEqualizerGain(std::int16_t band, float gain) {
    std::lock_guard lock(chainMutex_);
    StereoEqualizer_SetGain(band, gain);
}
void MasterOutputControl::EnableCompressor(std::int32_t bEnable) {
    std::lock_guard lock(chainMutex_);
    StereoCompressor_Enable(&bEnable);
}
void MasterOutputControl::SetCompressorDrive(std::int16_t promille) {
    std::lock_guard lock(chainMutex_);
    StereoCompressor_SetDrive(promille);
}
void MasterOutputControl::SetCompressorSpeed(std::int16_t promille) {
    std::lock_guard lock(chainMutex_);
    StereoCompressor_SetSpeed(promille);
}
void MasterOutputControl::SetCompressorGain(std::int16_t promille) {
    std::lock_guard lock(chainMutex_);
    StereoCompressor_SetGain(promille);
}
void MasterOutputControl::EnableStereoWide(std::int32_t bEnable) {
    std::lock_guard lock(chainMutex_);
    StereoWide_Enable(&bEnable);
}
void MasterOutputControl::SetStereoWide(std::int16_t promille) {
    std::lock_guard lock(chainMutex_);
    StereoWide_SetSpread(promille);
}
void MasterOutputControl::SetMasterVolume(std::int16_t promille) {
    std::lock_guard lock(chainMutex_);
    StereoMaster_SetVolume(promille);
}
void MasterOutputControl::SetBufferLen(std::int32_t bufferLen) {
    std::lock_guard lock(chainMutex_);
    renderLen_ = FX_SetStereoBufferLen(&bufferLen) != 0 ? bufferLen : 0;
}
void MasterOutputControl::RestartSound() {
    std::lock_guard lock(chainMutex_);
    FX_ClearStereo();
}
std::int32_t MasterOutputControl::GetDestBufferLen() {
    std::lock_guard lock(chainMutex_);
    return FX_GetNewStereoBufferLen();
}

bool MasterOutputControl::RenderBuffer(std::int16_t* source, std::size_t sourceLen, std::int16_t* dest,
                                       std::size_t destLen) {
    if (source == nullptr || dest == nullptr || renderLen_ <= 0) return false;
    std::lock_guard lock(chainMutex_);
    // Playback and export set lengths of their own on the same chain: the
    // client's length goes in again, and both buffers must hold what the
    // chain reads and writes.
    if (FX_SetStereoBufferLen(&renderLen_) == 0) return false;
    const std::int32_t made = FX_GetNewStereoBufferLen();
    if (sourceLen < static_cast<std::size_t>(renderLen_) || made < 0 || destLen < static_cast<std::size_t>(made))
        return false;
    return FX_RenderStereo(source, dest) != 0;
}

// ---------------------------------------------------------------- playback

bool MasterOutputControl::SetPlaybackBufferlen(std::int32_t bufferLen) {
    PlaybackStop();
    // The buffer goes only once no thread can read it.
    JoinAlways();
    doubleBuffer_.clear();
    doubleBuffer_.shrink_to_fit();
    halfSize_ = 0;
    if (bufferLen <= 0 || bufferLen > std::numeric_limits<std::int32_t>::max() / 8) return false;
    try {
        doubleBuffer_.resize(static_cast<std::size_t>(bufferLen) * 8);
    } catch (const std::bad_alloc&) {
        return false;
    }
    halfSize_ = static_cast<std::uint32_t>(bufferLen) * 4;
    writeHalf_ = 0;
    return true;
}

bool MasterOutputControl::AddPlaybackBuffer(const std::int16_t* buffer, std::size_t length) {
    if (doubleBuffer_.empty() || buffer == nullptr || length * 2 < halfSize_) return false;
    std::memcpy(doubleBuffer_.data() + writeHalf_ * halfSize_, buffer, halfSize_);
    writeHalf_ ^= 1;
    return true;
}

void MasterOutputControl::AddPlaybackNull() {
    if (doubleBuffer_.empty()) return;
    if (halfSize_ > 1) std::memset(doubleBuffer_.data() + writeHalf_ * halfSize_, 0, halfSize_);
    writeHalf_ ^= 1;
}

void MasterOutputControl::SetPlaybackPitch(std::int16_t promille) {
    pitch_ = static_cast<std::int16_t>(std::clamp<int>(promille, 0, 1000));
    rate_ = RateForPitch(pitch_);
    if (port_) port_->SetPitch(pitch_);
}

std::int64_t MasterOutputControl::GetPlayTime() {
    return static_cast<std::int64_t>(playPosition_.load(std::memory_order_relaxed));
}

void MasterOutputControl::PlaybackStart() {
    if (thread_.joinable()) {
        if (!JoinWithin(kStopWaitMs)) return;
        playPosition_.store(0, std::memory_order_relaxed);
    }
    if (doubleBuffer_.empty()) return;
    port_ = makePort_ ? makePort_() : nullptr;
    if (!port_) return;
    run_ = std::make_shared<Run>();
    try {
        thread_ = std::thread(&MasterOutputControl::ThreadBody, this, run_, writeHalf_, pitch_);
    } catch (const std::system_error&) {
        run_.reset();
        port_.reset();
    }
}

void MasterOutputControl::PlaybackStop() {
    if (run_) {
        {
            std::lock_guard lock(run_->mutex);
            run_->stop = true;
        }
        run_->wake.notify_all();
    }
    // Inside the client's answer to the thread the flag is all: the thread
    // no longer waits for the answer and ends by itself; it is joined at the
    // next call that needs it gone.
    if (channel_->firing) return;
    if (thread_.joinable() && JoinWithin(kStopWaitMs)) playPosition_.store(0, std::memory_order_relaxed);
}

bool MasterOutputControl::JoinWithin(int ms) {
    if (!thread_.joinable()) return true;
    {
        std::unique_lock lock(run_->mutex);
        if (!run_->wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return run_->finished; })) return false;
    }
    thread_.join();
    port_.reset();
    return true;
}

void MasterOutputControl::JoinAlways() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(run_->mutex);
        run_->stop = true;
    }
    run_->wake.notify_all();
    thread_.join();
    port_.reset();
    playPosition_.store(0, std::memory_order_relaxed);
}

bool MasterOutputControl::Ask(const std::shared_ptr<Run>& run) {
    std::shared_ptr<Channel> channel = channel_;
    KvEndstufePostFn post;
    {
        std::lock_guard lock(channel->mutex);
        post = channel->post;
    }
    std::unique_lock lock(run->mutex);
    if (run->stop) return false;
    // Without a host the requests go nowhere.
    if (!post) return true;
    const std::uint64_t ticket = ++run->asked;
    lock.unlock();
    post([channel, run, ticket] {
        std::function<void()> sink;
        {
            std::lock_guard guard(channel->mutex);
            sink = channel->sink;
        }
        bool stopped = false;
        {
            std::lock_guard guard(run->mutex);
            stopped = run->stop;
        }
        if (sink && !stopped) {
            channel->firing = true;
            sink();
            channel->firing = false;
        }
        {
            std::lock_guard guard(run->mutex);
            run->answered = std::max(run->answered, ticket);
        }
        run->wake.notify_all();
    });
    lock.lock();
    run->wake.wait(lock, [&] { return run->stop || run->answered >= ticket; });
    return !run->stop;
}

void MasterOutputControl::ThreadBody(std::shared_ptr<Run> run, std::uint32_t writeHalf, std::int16_t pitch) {
    PlaybackBuffers buffers;
    buffers.doubleBuffer = doubleBuffer_.data();
    buffers.halfSize = halfSize_;
    buffers.ring = ring_.data();
    buffers.animator = animator_.data();
    buffers.animatorMutex = &animatorMutex_;
    buffers.chainMutex = &chainMutex_;
    PlaybackLoop loop(buffers, *port_, [this, &run] { return Ask(run); });
    playPosition_.store(0, std::memory_order_relaxed);
    if (loop.Begin(writeHalf, pitch)) {
        for (;;) {
            bool going = loop.Step();
            playPosition_.store(loop.PlayPosition(), std::memory_order_relaxed);
            if (!going) break;
            std::unique_lock lock(run->mutex);
            if (run->wake.wait_for(lock, std::chrono::milliseconds(kStepMs), [&] { return run->stop; })) break;
        }
    }
    loop.End();
    {
        std::lock_guard lock(run->mutex);
        run->stop = true;
        run->finished = true;
    }
    run->wake.notify_all();
}

// ------------------------------------------------------------------ peaks

const std::int16_t* MasterOutputControl::GetAnimatorBuffer() {
    return reinterpret_cast<const std::int16_t*>(reinterpret_cast<const std::uint8_t*>(animator_.data()) +
                                                 kAnimatorHeader);
}

std::int32_t MasterOutputControl::GetAnimatorBufferLen() { return static_cast<std::int32_t>(kRingSize); }

void MasterOutputControl::AktualizePeeks() {
    std::lock_guard lock(animatorMutex_);
    const std::int64_t c = std::atomic_ref<std::int32_t>(animator_[1]).load(std::memory_order_relaxed);
    const std::int64_t p = peakPosition_;
    if (std::llabs(p - c) > static_cast<std::int64_t>(kRingSize)) {
        peakPosition_ = std::max<std::int64_t>(c, 0);
        return;
    }
    std::int64_t d = c - p;
    if (d < 0) d += kRingSize;
    const std::int64_t frames = d / 4;
    if (frames < 20) return;
    const auto* audio = GetAnimatorBuffer();
    constexpr std::int64_t kRingFrames = kRingSize / 4;
    std::int32_t left = 0, right = 0;
    std::int64_t frame = c / 4;
    for (std::int64_t i = 0; i < frames; ++i, ++frame) {
        if (frame >= kRingFrames) frame -= kRingFrames;
        left = std::max(left, std::abs(static_cast<std::int32_t>(audio[2 * frame])));
        right = std::max(right, std::abs(static_cast<std::int32_t>(audio[2 * frame + 1])));
    }
    peakPosition_ = c;
    peakLeft_ = PeakValue(left);
    peakRight_ = PeakValue(right);
}

// ----------------------------------------------------------------- export

bool MasterOutputControl::ExportFileStart(const std::string& fileName, std::int32_t bFileHeader) {
    PlaybackStop();
    JoinAlways();
    return export_.Start(fileName, bFileHeader != 0);
}

bool MasterOutputControl::ExportFileNext(std::int16_t* buffer, std::int32_t bufferLen) {
    return export_.Next(buffer, bufferLen, pitch_);
}

// ------------------------------------------------------------ host wiring

void MasterOutputControl::SetEventSink(std::function<void()> playbackBufferFinished) {
    std::lock_guard lock(channel_->mutex);
    channel_->sink = std::move(playbackBufferFinished);
}

void MasterOutputControl::SetPoster(KvEndstufePostFn post) {
    std::lock_guard lock(channel_->mutex);
    channel_->post = std::move(post);
}

}  // namespace kv::masteroutput
