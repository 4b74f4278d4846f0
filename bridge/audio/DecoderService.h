#pragma once
// The one background thread of the process that decodes packed samples from
// their block files, so that the user-interface thread never waits for a
// decode.
//
// Thread rules: Queue, Cancel, Forget and Withdraw are called by the owners of
// the requests (the user-interface thread); the worker alone reads the files
// and decodes. A request's publish callback runs on the worker, under the
// service lock, only when the decode finished and its owner has not cancelled
// it, so an owner that cancels (or forgets) under the same lock never sees a
// late result. Forget, Withdraw and Shutdown wait for the worker, and Queue
// and Cancel take the lock the worker holds while publishing, so none of them
// may be called from the worker (from a publish callback or the decode hook);
// debug builds stop such a call instead of letting it hang.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "bridge/audio/BlockFiles.h"
#include "common/ThreadCheck.h"

struct PackedChunks {
    std::int64_t leftOffset = 0;
    std::int64_t leftSize = 0;
    std::int64_t rightOffset = 0;
    std::int64_t rightSize = 0;  // 0 = mono
};

// Reads the chunks from the block and decodes them into out (zeroed by the
// caller). Returns the decoder's result: the left sample count times 2, or -1
// when the chunks cannot be read or their header is not usable.
int DecodeFromBlock(const BlockFile& file, const PackedChunks& chunks, std::span<std::int16_t> out);

// A decoded packed sound: frames x channels interleaved samples.
struct DecodedSound {
    std::unique_ptr<std::int16_t[]> samples;
    int frames = 0;
};

// Reads the chunks and decodes the frames the left chunk really holds, at most
// maxFrames (the length stored with a sound is only a bound, and often far
// more than the chunk holds); only that much is allocated. Stereo when the
// right chunk has a size. No samples when the chunks cannot be read, their
// header is not usable, or there is no memory for them.
DecodedSound DecodeSoundFromBlock(const BlockFile& file, const PackedChunks& chunks, int maxFrames);

class DecoderService {
public:
    // Largest chunk read into memory; archive chunks are far smaller.
    static constexpr std::int64_t kMaxChunkBytes = std::int64_t{64} << 20;
    static constexpr double kDefaultPriority = -1.0;

    // Receives the decoded frames (frames x channels samples).
    using Publish = std::function<void(std::unique_ptr<std::int16_t[]>, int frames)>;

    struct Request {
        PackedChunks chunks;
        // Frames decoded at most. A chunk that cannot be decoded publishes this
        // many frames of silence.
        int maxFrames = 0;
        double priority = kDefaultPriority;
        std::atomic<bool>* done = nullptr;  // set after publishing; may be null
        std::atomic<bool>* busy = nullptr;  // true while the worker decodes this request
        const void* owner = nullptr;        // whom Cancel and Forget name
        Publish publish;
        std::shared_ptr<BlockFile> file;
    };

    static DecoderService& Instance();

    DecoderService() = default;
    DecoderService(const DecoderService&) = delete;
    DecoderService& operator=(const DecoderService&) = delete;
    ~DecoderService();

    // Starts the worker on the first request.
    void Queue(Request request);
    // Removes the owner's queued requests and marks its running decode
    // cancelled, so nothing of it is published. True when one is running.
    bool Cancel(const void* owner);
    // Cancel, then wait until no decode of the owner is running: afterwards
    // the service holds no pointer into the owner.
    void Forget(const void* owner);
    // Takes the owner's queued requests out without cancelling a running one,
    // and waits for a running one to finish (and publish). True when a queued
    // request was taken out.
    bool Withdraw(const void* owner);
    // Stops the worker after its current decode; queued requests are dropped.
    void Shutdown();

    std::size_t Pending() const;
    // Runs on the worker before each decode, outside the lock; lets tests hold
    // a decode while they release its owner.
    void SetDecodeHook(std::function<void(const void* owner)> hook);
    // Runs f under the lock that publishing takes, for owners that read what
    // publish wrote.
    template <class F>
    auto Locked(F&& f) const {
        std::lock_guard lock(mutex_);
        return f();
    }

private:
    void Run();
    std::size_t TopIndex() const;
    void RemoveQueued(const void* owner, bool& removed);
    bool OnWorker() const { return workerId_.load(std::memory_order_acquire) == std::this_thread::get_id(); }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<Request> queue_;
    const void* runningOwner_ = nullptr;
    bool runningCancelled_ = false;
    bool stop_ = false;
    std::function<void(const void*)> hook_;
    std::thread worker_;
    // The worker's id while it runs, for the checks that keep callers off it.
    std::atomic<std::thread::id> workerId_{};
    kv::ThreadRole workerRole_;
};
