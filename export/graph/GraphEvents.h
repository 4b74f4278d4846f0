#pragma once
// A graph's event queue: the push source posts its frame requests here, the
// workers their end (complete, cancelled, failed), and the caller's thread
// takes them off.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "export/quell/QuellSource.h"

namespace kv::graph {

constexpr std::int32_t kComplete = 1;
constexpr std::int32_t kUserAbort = 2;
constexpr std::int32_t kErrorAbort = 3;

inline bool IsTerminal(std::int32_t code) { return code == kComplete || code == kUserAbort || code == kErrorAbort; }

class GraphEvents : public quell::EventSink {
public:
    void Notify(std::int32_t code, std::intptr_t, std::intptr_t) override {
        {
            std::lock_guard lock(mutex_);
            codes_.push_back(code);
        }
        changed_.notify_all();
    }
    // The next event without waiting, left in the queue when it is an end,
    // so every later look sees it too.
    std::optional<std::int32_t> TakeUnlessTerminal() {
        std::lock_guard lock(mutex_);
        if (codes_.empty()) return std::nullopt;
        const std::int32_t code = codes_.front();
        if (!IsTerminal(code)) codes_.pop_front();
        return code;
    }
    // Waits up to timeout for an end and takes it; other events stay.
    std::optional<std::int32_t> WaitTerminal(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        std::optional<std::int32_t> found;
        changed_.wait_for(lock, timeout, [&] {
            for (auto it = codes_.begin(); it != codes_.end(); ++it) {
                if (IsTerminal(*it)) {
                    found = *it;
                    codes_.erase(it);
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        codes_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::int32_t> codes_;
};

}  // namespace kv::graph
