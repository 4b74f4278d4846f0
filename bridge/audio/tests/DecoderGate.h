#pragma once
// Holds the decoder thread at the start of each decode, so that tests can
// release or destroy an owner while its decode runs.

#include "audio/DecoderService.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace packedtest {

// Holds every decode at its start until released.
class Gate {
public:
    Gate() {
        DecoderService::Instance().SetDecodeHook([this](const void* owner) {
            std::unique_lock lock(m_);
            started_.push_back(owner);
            cv_.notify_all();
            cv_.wait(lock, [this] { return open_; });
        });
    }
    ~Gate() {
        Open();
        DecoderService::Instance().SetDecodeHook(nullptr);
    }
    void WaitStarted(const void* owner) {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return std::find(started_.begin(), started_.end(), owner) != started_.end(); });
    }
    void Open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<const void*> started_;
    bool open_ = false;
};

}  // namespace packedtest
