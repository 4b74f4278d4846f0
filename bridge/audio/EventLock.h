#pragma once
// The lock that keeps a render chain's structure (child lists, sounds) apart
// from the feeder thread that walks it. Changers hold it only for the change
// itself; the render path holds it for one block.
//
// It also counts changes, so that a reader that keeps positions in the
// structure between blocks knows when to find its place again: every change
// counts in Changes(); a change that may free sound data a voice is reading
// counts in Cuts() too.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "common/ThreadCheck.h"

class EventLock {
public:
    void lock() {
        mutex_.lock();
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    void unlock() {
        owner_.store(std::thread::id{}, std::memory_order_relaxed);
        mutex_.unlock();
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }
    // For the thread checks: only the holder can see its own id here.
    bool HeldByThisThread() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // Called with the lock held.
    void NoteChange(bool cutsVoices) {
        KV_ASSERT_HELD(*this);
        ++changes_;
        if (cutsVoices) ++cuts_;
    }
    // Read with the lock held.
    std::uint64_t Changes() const { return changes_; }
    std::uint64_t Cuts() const { return cuts_; }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::uint64_t changes_ = 0;
    std::uint64_t cuts_ = 0;
};
