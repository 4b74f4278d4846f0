#pragma once
// The one console of a process: its modules, the message log, the watch
// window's references and variables, and the settings. Every call may come
// from any thread: the console is guarded by one lock, and what the windows
// must show again reaches them through ConsoleWindows, called without the
// lock held, which repaints on its own thread.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "console/ConsoleRecords.h"
#include "console/ConsoleSettings.h"
#include "console/LogExport.h"
#include "console/LogLine.h"
#include "console/WatchRows.h"

namespace kv::console {

// The windows that show a console. Calls come from any thread, never with
// the console's lock held; they only ask for work on the windows' thread.
class ConsoleWindows {
public:
    virtual ~ConsoleWindows() = default;
    // The console opened (the first module registration, or the first after
    // the window was closed): the window is made with the stored settings.
    virtual void Open() = 0;
    virtual void LogChanged() = 0;
    // The watch window shows its rows again soon; false when there is none.
    virtual bool RepaintWatch() = 0;
    // The shown view (settings().view) changed.
    virtual void ViewChanged() = 0;
};

// A module as the Modules dialog lists it.
struct ModuleEntry {
    ConsoleModule* module = nullptr;
    std::string name;
    bool enabled = true;
};

class Console {
public:
    using MsClock = std::function<uint32_t()>;

    explicit Console(ConsoleSettings settings = {});
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The milliseconds the log's time info counts (default: a steady clock).
    void SetClock(MsClock clock);
    // Made when the console first opens, for the windows of the process's
    // window layer; answers null where there is none (the console then
    // works without windows). Kept until the console is destroyed.
    using WindowsFactory = std::function<std::unique_ptr<ConsoleWindows>(Console&)>;
    void SetWindowsFactory(WindowsFactory factory);

    // ---- the exports' work. Handles that are not (or no longer) the
    // console's are ignored.
    // Null only when memory ran out.
    ConsoleModule* RegisterModule(std::string name, ecColor colour);
    void UnregisterModule(ConsoleModule* module);
    // A null module logs in dark grey without a name.
    void Message(ConsoleModule* module, std::string_view text);
    ConsoleReference* RegisterReference(ConsoleModule* module, std::string name);
    // Adds delta to the counter; the result is RepaintWatch's (0 for an unknown reference).
    int32_t ChangeCounter(ConsoleReference* reference, int32_t delta);
    ConsoleVariable* RegisterVariable(ConsoleModule* module, std::string name, int32_t type, const void* address);
    int32_t FlushVariables();
    void UnregisterVariable(ConsoleVariable* variable);
    void ClearLog();
    void SetLogActive(bool active);
    // Answers the new flag (0 or 1).
    int32_t SetModuleEnabled(ConsoleModule* module, bool enabled);
    void ShowView(int32_t view);

    // ---- what the windows read and change
    bool IsOpen() const;
    // The window was closed: the settings are written; records stay, the
    // log starts empty when the console opens again.
    void Closed();
    uint32_t ElapsedMs() const;
    std::vector<LogLine> LogLines() const;
    std::size_t LogLineCount() const;
    // What a view that holds the first lines of a log must add: the lines
    // from first on, or, when the log was emptied since (its generation
    // changed), all of them with replace set.
    struct LogSlice {
        uint64_t generation = 0;
        bool replace = false;
        std::vector<LogLine> lines;
    };
    LogSlice LogSince(uint64_t generation, std::size_t first) const;
    // References, then variables, in registration order, of enabled modules;
    // reads the variables' memory now.
    std::vector<WatchRow> WatchRowsNow() const;
    // The rows the watch window's scroll range counts: kept up as rows come
    // and go, counted again after the Modules dialog.
    int32_t CountedWatchRows() const;
    void RecountWatchRows();
    // In registration order.
    std::vector<ModuleEntry> Modules() const;
    void SetAllModulesEnabled(bool enabled);
    ConsoleSettings Settings() const;
    void ChangeSettings(const std::function<void(ConsoleSettings&)>& change);
    void SaveSettings() const;
    // Writes the log (the export folder becomes the file's folder); a
    // failure goes to the error reporter and writes nothing.
    bool ExportLog(const std::string& path, LogFileKind kind);
    // Counts of live records, for checks.
    std::size_t ReferenceCount() const;
    std::size_t VariableCount() const;

private:
    bool KnownModule(ConsoleModule* module) const { return liveModules_.count(module) != 0; }
    ConsoleWindows* Windows() const { return windows_.get(); }

    mutable std::mutex lock_;
    ConsoleSettings settings_;
    MsClock clock_;
    WindowsFactory factory_;
    std::unique_ptr<ConsoleWindows> windows_;
    bool windowsAsked_ = false;
    bool open_ = false;
    uint32_t startMs_ = 0;
    std::vector<LogLine> log_;
    uint64_t logGeneration_ = 0;  // counts the times the log was emptied
    std::list<std::unique_ptr<ConsoleModule>> modules_;
    std::list<std::unique_ptr<ConsoleReference>> references_;
    std::list<std::unique_ptr<ConsoleVariable>> variables_;
    std::unordered_set<const ConsoleModule*> liveModules_;
    std::unordered_set<const ConsoleReference*> liveReferences_;
    std::unordered_set<const ConsoleVariable*> liveVariables_;
    int32_t countedRows_ = 0;
};

}  // namespace kv::console
