#pragma once
// The console's windows on a host's window layer. The console calls in from
// any thread: each call only notes what is to be done and posts one pass to
// the layer's thread (through the host's post, the one call that is safe
// from anywhere), where the window is made, the log view takes its new lines
// and the watch window repaints. The refresh timer is a pass posted again
// every latency period while the window is open.
#include <atomic>
#include <cstdint>
#include <memory>

#include "console/Console.h"
#include "console/windows/ConsoleWindow.h"
#include "kv/console/console_host.h"

namespace kv::console {

class LayerWindows final : public ConsoleWindows {
public:
    LayerWindows(Console& console, const KvConsoleHost& host);
    ~LayerWindows() override;

    void Open() override;
    void LogChanged() override;
    bool RepaintWatch() override;
    void ViewChanged() override;

    // The layer's thread only.
    ConsoleWindow& Window() { return *window_; }

private:
    enum Work : uint32_t { kOpen = 1, kLog = 2, kWatch = 4, kView = 8 };
    void Ask(uint32_t work);
    static void RunPass(void* self);
    static void RunTimer(void* self);
    void Pass();
    void StartTimer();

    Console& console_;
    KvConsoleHost host_;
    std::unique_ptr<ConsoleWindow> window_;
    std::atomic<uint32_t> work_{0};
    std::atomic<bool> passPosted_{false};
    // Whether the window exists, for the answers to other threads.
    std::atomic<bool> shown_{false};
    bool timerPosted_ = false;  // the layer's thread only
};

}  // namespace kv::console
