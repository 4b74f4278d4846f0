#pragma once
// Holds the decoder thread at the start of each decode, so that tests can
// release or destroy an owner while its decode runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge/audio/DecoderService.h"
#include "testing/WaitFor.h"

namespace packedtest {

// Holds every decode at its start until opened (at the latest when the gate
// goes). The hook shares the gate's state, so a decode that took the hook
// just before the gate went still finds it.
class Gate {
public:
    Gate() : s_(std::make_shared<State>()) {
        DecoderService::Instance().SetDecodeHook([s = s_](const void* owner) {
            std::unique_lock lock(s->m);
            s->started.push_back(owner);
            s->cv.notify_all();
            s->cv.wait(lock, [&] { return s->open; });
        });
    }
    ~Gate() {
        Open();
        DecoderService::Instance().SetDecodeHook(nullptr);
    }
    void WaitStarted(const void* owner) {
        std::unique_lock lock(s_->m);
        s_->cv.wait(lock,
                    [&] { return std::find(s_->started.begin(), s_->started.end(), owner) != s_->started.end(); });
    }
    void Open() {
        std::lock_guard lock(s_->m);
        s_->open = true;
        s_->cv.notify_all();
    }

private:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        std::vector<const void*> started;
        bool open = false;
    };
    std::shared_ptr<State> s_;
};

// Waits until the decoder has nothing left to do; only a hang reaches the
// bound, however busy the machine is.
inline void WaitDecoderIdle() {
    const auto until = std::chrono::steady_clock::now() + kv::test::kWaitBound;
    while (DecoderService::Instance().Pending() != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(DecoderService::Instance().Pending(), 0u);
}

}  // namespace packedtest
