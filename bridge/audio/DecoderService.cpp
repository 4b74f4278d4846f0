/*
 * Decodes packed sample chunks from block files on one background thread. Callers queue requests
 * tagged with an owner; the worker takes the most urgent one, decodes it with the mutex released,
 * then takes the mutex again to publish the result and set the request's flags. Cancel, Forget and
 * Withdraw remove an owner's waiting requests and differ in how they treat the one being decoded.
 * The queue and the running owner share one mutex, and the calls that may wait for the worker must
 * come from another thread.
 */
#include "bridge/audio/DecoderService.h"

#include <algorithm>
#include <new>

#include "legacy/codec/ZrkArchive.h"

namespace {

bool ReadChunks(const BlockFile& file, const PackedChunks& c, std::vector<std::uint8_t>& left,
                std::vector<std::uint8_t>& right) {
    // Sizes are checked before offsets, since file.Size() - size is unsigned and would wrap for a
    // size larger than the file.
    auto sane = [&](std::int64_t offset, std::int64_t size) {
        return offset >= 0 && size >= 0 && size <= DecoderService::kMaxChunkBytes &&
               static_cast<std::uint64_t>(size) <= file.Size() &&
               static_cast<std::uint64_t>(offset) <= file.Size() - static_cast<std::uint64_t>(size);
    };
    // The left chunk is required. A right size of 0 passes and means mono, but its offset must
    // still lie within the file.
    if (c.leftSize <= 0 || !sane(c.leftOffset, c.leftSize) || !sane(c.rightOffset, c.rightSize)) return false;
    left.resize(static_cast<std::size_t>(c.leftSize));
    right.resize(static_cast<std::size_t>(c.rightSize));
    if (!file.Read(static_cast<std::uint64_t>(c.leftOffset), left.size(), left.data())) return false;
    return right.empty() || file.Read(static_cast<std::uint64_t>(c.rightOffset), right.size(), right.data());
}

std::size_t SamplesOf(int channels, int frames) {
    return static_cast<std::size_t>(channels) * static_cast<std::size_t>(std::max(frames, 0));
}

}  // namespace

int DecodeFromBlock(const BlockFile& file, const PackedChunks& c, std::span<std::int16_t> out) {
    std::vector<std::uint8_t> left;
    std::vector<std::uint8_t> right;
    if (!ReadChunks(file, c, left, right)) return kv::legacy::kZrkArchiveFailed;
    return kv::legacy::ZrkDecodeArchive(left, right, out);
}

DecodedSound DecodeSoundFromBlock(const BlockFile& file, const PackedChunks& c, int maxFrames) {
    std::vector<std::uint8_t> left;
    std::vector<std::uint8_t> right;
    if (!ReadChunks(file, c, left, right)) return {};
    const std::int32_t samples = kv::legacy::ZrkArchiveSamples(left);
    if (samples < 0) return {};
    // The sound is cut to maxFrames if the archive holds more, and a negative maxFrames counts as
    // 0.
    const int frames = std::min(samples, std::max(maxFrames, 0));
    // The buffer counts values, not frames: 1000 frames need 2000 values when there is a right
    // chunk and 1000 without one.
    const std::size_t count = SamplesOf(c.rightSize != 0 ? 2 : 1, frames);
    DecodedSound sound;
    sound.samples.reset(new (std::nothrow) std::int16_t[count]());
    if (!sound.samples || kv::legacy::ZrkDecodeArchive(left, right, {sound.samples.get(), count}) < 0) return {};
    sound.frames = frames;
    return sound;
}

DecoderService& DecoderService::Instance() {
    static DecoderService service;
    return service;
}

DecoderService::~DecoderService() { Shutdown(); }

void DecoderService::Queue(Request request) {
    KV_ASSERT_RULE(!OnWorker(), "DecoderService::Queue called on the decoder worker");
    {
        std::lock_guard lock(mutex_);
        // The thread starts with the first request, and again with the first one after Shutdown
        // has joined it; stop_ must be reset before that or Run would leave at once.
        if (!worker_.joinable()) {
            stop_ = false;
            worker_ = std::thread([this] { Run(); });
        }
        queue_.push_back(std::move(request));
    }
    wake_.notify_one();
}

// The caller must hold mutex_.
void DecoderService::RemoveQueued(const void* owner, bool& removed) {
    const auto before = queue_.size();
    std::erase_if(queue_, [owner](const Request& r) { return r.owner == owner; });
    removed = queue_.size() != before;
}

// Does not wait. True means a decode for this owner is still running and its result will be
// dropped; requests merely taken out of the queue give false.
bool DecoderService::Cancel(const void* owner) {
    KV_ASSERT_RULE(!OnWorker(), "DecoderService::Cancel called on the decoder worker");
    std::lock_guard lock(mutex_);
    bool removed = false;
    RemoveQueued(owner, removed);
    // A null runningOwner_ means idle, so a null owner must not match it.
    if (runningOwner_ == owner && owner != nullptr) {
        runningCancelled_ = true;
        return true;
    }
    return false;
}

// Like Cancel, but returns after the running decode has ended, so the owner may then be destroyed
// without a late publish reaching it.
void DecoderService::Forget(const void* owner) {
    KV_ASSERT_RULE(!OnWorker(), "DecoderService::Forget called on the decoder worker would wait for itself");
    std::unique_lock lock(mutex_);
    bool removed = false;
    RemoveQueued(owner, removed);
    if (runningOwner_ == owner && owner != nullptr) runningCancelled_ = true;
    finished_.wait(lock, [&] { return runningOwner_ != owner; });
}

// Leaves the running decode uncancelled: it is waited for and its result is still published. The
// return value tells whether waiting requests were dropped.
bool DecoderService::Withdraw(const void* owner) {
    KV_ASSERT_RULE(!OnWorker(), "DecoderService::Withdraw called on the decoder worker would wait for itself");
    std::unique_lock lock(mutex_);
    bool removed = false;
    RemoveQueued(owner, removed);
    finished_.wait(lock, [&] { return runningOwner_ != owner; });
    return removed;
}

void DecoderService::Shutdown() {
    KV_ASSERT_RULE(!OnWorker(), "DecoderService::Shutdown called on the decoder worker would join itself");
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Joined without the mutex, which Run needs to finish. A decode under way is completed and
    // published first.
    if (worker_.joinable()) worker_.join();
    // A worker started by a later Queue is a new thread.
    workerRole_.Release();
}

void DecoderService::SetDecodeHook(std::function<void(const void*)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

std::size_t DecoderService::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + (runningOwner_ != nullptr ? 1 : 0);
}

// Requests at a negative priority come first, in the order queued; the rest
// by rising priority.
std::size_t DecoderService::TopIndex() const {
    std::size_t best = 0;
    for (std::size_t i = 1; i < queue_.size(); ++i) {
        const double p = queue_[i].priority;
        const double b = queue_[best].priority;
        // Once a negative priority is found it is kept. For 5, -1, 2, -3 the result is index 1,
        // and equal priorities keep the earlier request.
        if (b >= 0 && (p < 0 || p < b)) best = i;
    }
    return best;
}

void DecoderService::Run() {
    workerId_.store(std::this_thread::get_id(), std::memory_order_release);
    KV_ASSERT_THREAD(workerRole_);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        const std::size_t top = TopIndex();
        Request r = std::move(queue_[top]);
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(top));
        // Set under the same lock that took the request off the queue, so Cancel and Forget find
        // it in one place or the other.
        runningOwner_ = r.owner;
        runningCancelled_ = false;
        if (r.busy) r.busy->store(true);
        // Copied under the lock, because SetDecodeHook may replace hook_ while this decode runs.
        auto hook = hook_;
        lock.unlock();

        DecodedSound output;
        try {
            if (hook) hook(r.owner);
            if (r.file) output = DecodeSoundFromBlock(*r.file, r.chunks, r.maxFrames);
            if (!output.samples) {
                // A chunk the decoder cannot use plays as silence of the length asked for.
                output.frames = std::max(r.maxFrames, 0);
                output.samples.reset(new (std::nothrow)
                                         std::int16_t[SamplesOf(r.chunks.rightSize != 0 ? 2 : 1, output.frames)]());
            }
        } catch (...) {
            // Without samples publish is skipped, yet done is still set below unless the request
            // was cancelled.
            output.samples.reset();
        }

        lock.lock();
        KV_ASSERT_THREAD(workerRole_);
        if (r.busy) r.busy->store(false);
        // Checked and published under one hold of the mutex, so a Cancel comes either before the
        // check and stops the publish, or after it has finished. A slow publish therefore holds up
        // Queue and Cancel.
        if (!runningCancelled_ && output.samples && r.publish) {
            try {
                r.publish(std::move(output.samples), output.frames);
            } catch (...) {
            }
        }
        // Set after publish, so whoever sees done finds the result already delivered.
        if (!runningCancelled_ && r.done) r.done->store(true);
        runningOwner_ = nullptr;
        runningCancelled_ = false;
        // Wakes Forget and Withdraw, which wait for the running owner to change.
        finished_.notify_all();
    }
    workerId_.store(std::thread::id{}, std::memory_order_release);
}
