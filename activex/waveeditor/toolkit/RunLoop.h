#pragma once
// The run-loop part a widget may carry: a nested pump of the toolkit that
// calls an idle hook after every pass until someone stops it with a result.
// Like every nested pump here it serves hosts and tests that want an answer
// in place; it never ends the host's own loop, which simply goes on after it.

#include <cstdint>
#include <functional>
#include <utility>

namespace kv::toolkit {

class Toolkit;

class RunLoop {
public:
    // What Run answers when the toolkit's last window went while it ran.
    static constexpr int32_t kQuit = -1;

    explicit RunLoop(Toolkit& toolkit) : toolkit_(toolkit) {}

    void SetIdleHook(std::function<void()> idle) { idle_ = std::move(idle); }
    // Pumps until Stop; answers the result Stop stored, or kQuit.
    int32_t Run();
    // Ends the loop after the current pass with result.
    void Stop(int32_t result) {
        result_ = result;
        running_ = false;
    }
    bool IsRunning() const { return running_; }

private:
    Toolkit& toolkit_;
    std::function<void()> idle_;
    bool running_ = false;
    int32_t result_ = 0;
};

}  // namespace kv::toolkit
