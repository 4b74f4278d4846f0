#pragma once
// The lock that keeps a render chain's structure (child lists, sounds) apart
// from the feeder thread that walks it. Changers hold it only for the change
// itself; the render path holds it for one block.
//
// It also counts changes, so that a reader that keeps positions in the
// structure between blocks knows when to find its place again: every change
// counts in changes(); a change that may free sound data a voice is reading
// counts in cuts() too.

#include <cstdint>
#include <mutex>

class EventLock {
public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }
    // Called with the lock held.
    void NoteChange(bool cutsVoices) {
        ++changes_;
        if (cutsVoices) ++cuts_;
    }
    // Read with the lock held.
    std::uint64_t changes() const { return changes_; }
    std::uint64_t cuts() const { return cuts_; }

private:
    std::mutex mutex_;
    std::uint64_t changes_ = 0;
    std::uint64_t cuts_ = 0;
};
