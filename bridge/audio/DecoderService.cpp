#include "audio/DecoderService.h"

#include <algorithm>
#include <new>

#include "audio/PackedSampleDecoder.h"

int DecodeFromBlock(const BlockFile& file, const PackedChunks& c, std::span<std::int16_t> out) {
    auto sane = [&](std::int64_t offset, std::int64_t size) {
        return offset >= 0 && size >= 0 && size <= DecoderService::kMaxChunkBytes &&
               static_cast<std::uint64_t>(size) <= file.Size() &&
               static_cast<std::uint64_t>(offset) <= file.Size() - static_cast<std::uint64_t>(size);
    };
    if (c.leftSize <= 0 || !sane(c.leftOffset, c.leftSize) || !sane(c.rightOffset, c.rightSize))
        return kPackedDecodeFailed;
    std::vector<std::uint8_t> left(static_cast<std::size_t>(c.leftSize));
    std::vector<std::uint8_t> right(static_cast<std::size_t>(c.rightSize));
    if (!file.Read(static_cast<std::uint64_t>(c.leftOffset), left.size(), left.data())) return kPackedDecodeFailed;
    if (!right.empty() && !file.Read(static_cast<std::uint64_t>(c.rightOffset), right.size(), right.data()))
        return kPackedDecodeFailed;
    return DecodePackedSample(left, right, out);
}

DecoderService& DecoderService::Instance() {
    static DecoderService service;
    return service;
}

DecoderService::~DecoderService() { Shutdown(); }

void DecoderService::Queue(Request request) {
    {
        std::lock_guard lock(mutex_);
        if (!worker_.joinable()) {
            stop_ = false;
            worker_ = std::thread([this] { Run(); });
        }
        queue_.push_back(std::move(request));
    }
    wake_.notify_one();
}

void DecoderService::RemoveQueued(const void* owner, bool& removed) {
    const auto before = queue_.size();
    std::erase_if(queue_, [owner](const Request& r) { return r.owner == owner; });
    removed = queue_.size() != before;
}

bool DecoderService::Cancel(const void* owner) {
    std::lock_guard lock(mutex_);
    bool removed = false;
    RemoveQueued(owner, removed);
    if (runningOwner_ == owner && owner != nullptr) {
        runningCancelled_ = true;
        return true;
    }
    return false;
}

void DecoderService::Forget(const void* owner) {
    std::unique_lock lock(mutex_);
    bool removed = false;
    RemoveQueued(owner, removed);
    if (runningOwner_ == owner && owner != nullptr) runningCancelled_ = true;
    finished_.wait(lock, [&] { return runningOwner_ != owner; });
}

bool DecoderService::Withdraw(const void* owner) {
    std::unique_lock lock(mutex_);
    bool removed = false;
    RemoveQueued(owner, removed);
    finished_.wait(lock, [&] { return runningOwner_ != owner; });
    return removed;
}

void DecoderService::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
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
        if (b >= 0 && (p < 0 || p < b)) best = i;
    }
    return best;
}

void DecoderService::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        const std::size_t top = TopIndex();
        Request r = std::move(queue_[top]);
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(top));
        runningOwner_ = r.owner;
        runningCancelled_ = false;
        if (r.busy) r.busy->store(true);
        auto hook = hook_;
        lock.unlock();

        std::unique_ptr<std::int16_t[]> output;
        try {
            if (hook) hook(r.owner);
            output.reset(new (std::nothrow) std::int16_t[r.outputSamples]());
            // A chunk the decoder cannot use leaves the zeroed output: silence.
            if (output && r.file) DecodeFromBlock(*r.file, r.chunks, {output.get(), r.outputSamples});
        } catch (...) {
            output.reset();
        }

        lock.lock();
        if (r.busy) r.busy->store(false);
        if (!runningCancelled_ && output && r.publish) {
            try {
                r.publish(std::move(output));
            } catch (...) {
            }
        }
        if (!runningCancelled_ && r.done) r.done->store(true);
        runningOwner_ = nullptr;
        runningCancelled_ = false;
        finished_.notify_all();
    }
}
