#pragma once
// Holds the decoder thread at the start of each decode, so that tests can
// release or destroy an owner while its decode runs.

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "bridge/audio/DecoderService.h"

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

}  // namespace packedtest
