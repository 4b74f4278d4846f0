#pragma once
// Closing the installation's running program before anything is removed:
// the processes whose executable is P/bin/Vimba50 are asked to close as
// their close button would (the window's close request, so the program
// asks about unsaved work), or sent SIGTERM when there is no display.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kv::setup {

// How long the close step waits before it asks whether to go on waiting.
inline constexpr std::chrono::milliseconds kCloseBound{5000};

// The processes whose executable (the /proc/<pid>/exe link) is exe, a full
// path whose folder is given by its real path.
std::vector<pid_t> ProcessesRunning(const std::string& exe, const std::string& proc = "/proc");

class CloseRequests {
public:
    virtual ~CloseRequests() = default;
    // Asks process pid to close; nothing waits for it here.
    virtual void RequestClose(pid_t pid) = 0;
};

// The close request through the X display named by DISPLAY: every top-level
// window of the process (by _NET_WM_PID) gets WM_DELETE_WINDOW. A process
// with no such window, or no display at all, gets SIGTERM.
class DesktopCloseRequests final : public CloseRequests {
public:
    void RequestClose(pid_t pid) override;
};

enum class CloseOutcome { Closed, Cancelled };

// Asks every running instance to close and waits for them to end; after
// the bound, retry (true) asks again and waits again, cancel (false) gives
// up. running lists what still runs.
CloseOutcome CloseRunningProgram(const std::function<std::vector<pid_t>()>& running, CloseRequests& requests,
                                 const std::function<bool()>& retry, std::chrono::milliseconds bound = kCloseBound);

}  // namespace kv::setup
