/*
 * Keeps the console's modules, log, watch records and settings, and tells the windows when
 * something they show has changed. Most changes take the same path: lock, look the handle up in
 * its live set, alter the records, copy the windows_ pointer, unlock, then notify. The copied
 * pointer stays good after unlocking because windows_ is set once, at the first RegisterModule,
 * and is reset only in the destructor. That first registration also opens the console, and until
 * then Message drops its text. The windows come back through the reading methods, which lock again
 * and return copies.
 */
#include "console/Console.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "common/KvException.h"

namespace kv::console {
namespace {

// The cut to 32 bits wraps after about 49.7 days. Differences stay right, as they are taken
// unsigned: from 0xFFFFFF00 to 0x00000100 is 0x200, or 512 ms.
uint32_t SteadyMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Takes a record out of its live set and its list. Removing the list entry frees the record, so
// the caller must have read all it needs from r before.
template <class Record>
void Unlink(std::list<std::unique_ptr<Record>>& list, std::unordered_set<const Record*>& live, const Record* r) {
    live.erase(r);
    list.remove_if([r](const std::unique_ptr<Record>& p) { return p.get() == r; });
}

}  // namespace

Console::Console(ConsoleSettings settings) : settings_(std::move(settings)), clock_(SteadyMs) {}

// Members are destroyed in reverse order of declaration, so without the explicit reset the
// records, declared after windows_, would be gone first.
Console::~Console() {
    // The windows go first: they may still read the records.
    windows_.reset();
}

// An empty clock brings back the default. startMs_ keeps the old clock's reading, so a clock with
// another zero point belongs here before the console opens.
void Console::SetClock(MsClock clock) {
    std::lock_guard guard(lock_);
    clock_ = clock ? std::move(clock) : MsClock(SteadyMs);
}

// Has an effect only before the first module is registered, since RegisterModule asks the factory
// once.
void Console::SetWindowsFactory(WindowsFactory factory) {
    std::lock_guard guard(lock_);
    factory_ = std::move(factory);
}

// The first call, and the first after Closed, also opens the console with an empty log and a new
// start time.
ConsoleModule* Console::RegisterModule(std::string name, ecColor colour) {
    ConsoleWindows* opened = nullptr;
    ConsoleModule* module = nullptr;
    {
        std::lock_guard guard(lock_);
        if (!open_) {
            open_ = true;
            startMs_ = clock_();
            log_.clear();
            ++logGeneration_;
            // The factory is asked once even if it answers null; reopening uses the same object
            // again. It runs with lock_ held, which is not recursive, so it must not call back
            // into the console.
            if (!windowsAsked_) {
                windowsAsked_ = true;
                // The factory only makes the object; the window itself is
                // made on the windows' own thread after Open.
                if (factory_) windows_ = factory_(*this);
            }
            opened = windows_.get();
        }
        // Each record has its own allocation, so its address can serve as the handle and stays put
        // while the lists change.
        auto record = std::make_unique<ConsoleModule>();
        record->name = std::move(name);
        record->colour = colour;
        module = record.get();
        modules_.push_back(std::move(record));
        liveModules_.insert(module);
    }
    // Set only by the call that opened the console, and called after unlocking because the windows
    // may read the console from within Open.
    if (opened != nullptr) opened->Open();
    return module;
}

// Removes the module along with its variables and references, which hold plain pointers to it and
// must not outlive it.
void Console::UnregisterModule(ConsoleModule* module) {
    ConsoleWindows* windows = nullptr;
    {
        std::lock_guard guard(lock_);
        // Looks up only the pointer's value, so a handle already freed is turned away without
        // being read.
        if (!KnownModule(module)) return;
        int32_t removed = 0;
        for (auto it = variables_.begin(); it != variables_.end();) {
            if ((*it)->module != module) {
                ++it;
                continue;
            }
            // The live set goes first, while the iterator still leads to the record that the next
            // line frees.
            liveVariables_.erase(it->get());
            it = variables_.erase(it);
            ++removed;
        }
        for (auto it = references_.begin(); it != references_.end();) {
            if ((*it)->module != module) {
                ++it;
                continue;
            }
            liveReferences_.erase(it->get());
            it = references_.erase(it);
            ++removed;
        }
        // SetModuleEnabled does not touch countedRows_, so the count can be lower than the rows
        // removed: two rows registered while disabled and enabled later would take 0 to -2. The
        // lower bound holds it at 0.
        if (module->enabled) countedRows_ = std::max(countedRows_ - removed, 0);
        // Frees the module, so its enabled flag had to be read above.
        Unlink(modules_, liveModules_, module);
        windows = windows_.get();
    }
    if (windows != nullptr) windows->RepaintWatch();
}

// Adds a line only while the console is open, logging is on and the module, if one is given, is
// known and enabled.
void Console::Message(ConsoleModule* module, std::string_view text) {
    ConsoleWindows* windows = nullptr;
    {
        std::lock_guard guard(lock_);
        if (!open_ || settings_.active != 1) return;
        if (module != nullptr) {
            // The order matters: enabled may be read only once the pointer is known to be live.
            if (!KnownModule(module) || !module->enabled) return;
        }
        const uint32_t elapsed = clock_() - startMs_;
        log_.push_back({BuildLogLine(settings_.timeInfo == 1, elapsed, module ? &module->name : nullptr, text),
                        module ? module->colour : kNoModuleColour});
        windows = windows_.get();
    }
    if (windows != nullptr) windows->LogChanged();
}

// The record points back to its module; UnregisterModule relies on that to find and remove it.
ConsoleReference* Console::RegisterReference(ConsoleModule* module, std::string name) {
    ConsoleWindows* windows = nullptr;
    ConsoleReference* reference = nullptr;
    {
        std::lock_guard guard(lock_);
        if (!KnownModule(module)) return nullptr;
        auto record = std::make_unique<ConsoleReference>();
        record->module = module;
        record->name = std::move(name);
        reference = record.get();
        references_.push_back(std::move(record));
        liveReferences_.insert(reference);
        if (module->enabled) ++countedRows_;
        windows = windows_.get();
    }
    if (windows != nullptr) windows->RepaintWatch();
    return reference;
}

// The counter changes even while its module is disabled and has no row. One added to 2147483647
// gives -2147483648.
int32_t Console::ChangeCounter(ConsoleReference* reference, int32_t delta) {
    ConsoleWindows* windows = nullptr;
    {
        std::lock_guard guard(lock_);
        if (liveReferences_.count(reference) == 0) return 0;
        // Wraps as a 32-bit counter does instead of overflowing.
        reference->counter =
            static_cast<int32_t>(static_cast<uint32_t>(reference->counter) + static_cast<uint32_t>(delta));
        windows = windows_.get();
    }
    // The condition covers both parts: 1 only if there are windows and the repaint was accepted.
    return windows != nullptr && windows->RepaintWatch() ? 1 : 0;
}

// Keeps the address, not the value. WatchRowsNow reads through it later, so the memory must stay
// valid until the variable or its module is unregistered.
ConsoleVariable* Console::RegisterVariable(ConsoleModule* module, std::string name, int32_t type, const void* address) {
    ConsoleWindows* windows = nullptr;
    ConsoleVariable* variable = nullptr;
    {
        std::lock_guard guard(lock_);
        if (!KnownModule(module)) return nullptr;
        auto record = std::make_unique<ConsoleVariable>();
        record->module = module;
        record->name = std::move(name);
        record->type = StoredVarType(type);
        record->address = address;
        variable = record.get();
        variables_.push_back(std::move(record));
        liveVariables_.insert(variable);
        // Counts the row only if it would show now, the same test WatchRowsNow applies.
        if (module->enabled) ++countedRows_;
        windows = windows_.get();
    }
    if (windows != nullptr) windows->RepaintWatch();
    return variable;
}

// Reads no variable itself; new values are fetched when the rows are next built.
int32_t Console::FlushVariables() {
    ConsoleWindows* windows = nullptr;
    {
        // Held just to read windows_, which a first RegisterModule on another thread may be
        // setting.
        std::lock_guard guard(lock_);
        windows = windows_.get();
    }
    return windows != nullptr && windows->RepaintWatch() ? 1 : 0;
}

void Console::UnregisterVariable(ConsoleVariable* variable) {
    ConsoleWindows* windows = nullptr;
    {
        std::lock_guard guard(lock_);
        if (liveVariables_.count(variable) == 0) return;
        // Must come before Unlink, which frees the variable. Its module is still there, as
        // UnregisterModule takes the variables away first.
        if (variable->module->enabled) countedRows_ = std::max(countedRows_ - 1, 0);
        Unlink(variables_, liveVariables_, variable);
        windows = windows_.get();
    }
    if (windows != nullptr) windows->RepaintWatch();
}

void Console::ClearLog() {
    ConsoleWindows* windows = nullptr;
    {
        std::lock_guard guard(lock_);
        log_.clear();
        // Tells LogSince that line positions from before no longer apply, even if the log has
        // since grown back to the same length.
        ++logGeneration_;
        windows = windows_.get();
    }
    if (windows != nullptr) windows->LogChanged();
}

void Console::SetLogActive(bool active) {
    std::lock_guard guard(lock_);
    settings_.active = active ? 1 : 0;
}

// Answers the flag asked for even when the module is unknown. countedRows_ stays as it is until
// RecountWatchRows, and no repaint is asked for.
int32_t Console::SetModuleEnabled(ConsoleModule* module, bool enabled) {
    std::lock_guard guard(lock_);
    if (KnownModule(module)) module->enabled = enabled;
    return enabled ? 1 : 0;
}

void Console::ShowView(int32_t view) {
    ConsoleWindows* windows = nullptr;
    {
        std::lock_guard guard(lock_);
        settings_.view = view;
        windows = windows_.get();
    }
    if (windows != nullptr) windows->ViewChanged();
}

bool Console::IsOpen() const {
    std::lock_guard guard(lock_);
    return open_;
}

// Lets the next RegisterModule open the console again; windows_ is kept for that.
void Console::Closed() {
    ConsoleSettings toSave;
    {
        std::lock_guard guard(lock_);
        open_ = false;
        // The copy lets the settings be saved after unlocking, so other threads don't wait for
        // that.
        toSave = settings_;
    }
    SaveConsoleSettings(toSave);
}

uint32_t Console::ElapsedMs() const {
    std::lock_guard guard(lock_);
    return clock_() - startMs_;
}

std::vector<LogLine> Console::LogLines() const {
    std::lock_guard guard(lock_);
    return log_;
}

std::size_t Console::LogLineCount() const {
    std::lock_guard guard(lock_);
    return log_.size();
}

Console::LogSlice Console::LogSince(uint64_t generation, std::size_t first) const {
    std::lock_guard guard(lock_);
    LogSlice slice;
    slice.generation = logGeneration_;
    slice.replace = generation != logGeneration_;
    if (slice.replace) first = 0;
    // A first at or beyond the end leaves the slice empty instead of forming a bad range.
    if (first < log_.size()) slice.lines.assign(log_.begin() + static_cast<std::ptrdiff_t>(first), log_.end());
    return slice;
}

// Variables are read with the lock held, so once UnregisterVariable has returned, this method no
// longer reads that variable's memory.
std::vector<WatchRow> Console::WatchRowsNow() const {
    std::lock_guard guard(lock_);
    std::vector<WatchRow> rows;
    for (const auto& r : references_) {
        if (!r->module->enabled) continue;
        rows.push_back({"reference", r->module->name, r->name, IntegerText(r->counter), r->module->colour,
                        CounterColour(r->counter)});
    }
    for (const auto& v : variables_) {
        if (!v->module->enabled) continue;
        rows.push_back({VarTypeName(v->type), v->module->name, v->name, VariableText(v->type, v->address),
                        v->module->colour, kVariableValueColour});
    }
    return rows;
}

int32_t Console::CountedWatchRows() const {
    std::lock_guard guard(lock_);
    return countedRows_;
}

// Brings the count back in line after modules were switched on or off, which leaves it unchanged.
void Console::RecountWatchRows() {
    std::lock_guard guard(lock_);
    const auto enabled = [](const auto& r) { return r->module->enabled; };
    countedRows_ = static_cast<int32_t>(std::count_if(references_.begin(), references_.end(), enabled) +
                                        std::count_if(variables_.begin(), variables_.end(), enabled));
}

// The names are copies, but the handles can go stale after unlocking; SetModuleEnabled checks them
// again.
std::vector<ModuleEntry> Console::Modules() const {
    std::lock_guard guard(lock_);
    std::vector<ModuleEntry> out;
    for (const auto& m : modules_) out.push_back({m.get(), m->name, m->enabled});
    return out;
}

void Console::SetAllModulesEnabled(bool enabled) {
    std::lock_guard guard(lock_);
    for (const auto& m : modules_) m->enabled = enabled;
}

ConsoleSettings Console::Settings() const {
    std::lock_guard guard(lock_);
    return settings_;
}

// The callback runs with lock_ held, so it must not call any console method that locks, or it
// would deadlock.
void Console::ChangeSettings(const std::function<void(ConsoleSettings&)>& change) {
    std::lock_guard guard(lock_);
    change(settings_);
}

void Console::SaveSettings() const { SaveConsoleSettings(Settings()); }

// Works on a copy of the log, so formatting and writing don't hold the lock; lines logged
// meanwhile are not in the file.
bool Console::ExportLog(const std::string& path, LogFileKind kind) {
    const std::string bytes = LogFileBytes(LogLines(), kind);
    if (!WriteLogFile(path, bytes)) {
        // errno is taken right after the failed write, before another call can change it.
        CKvSystemException error(errno);
        KvReportError(error);
        return false;
    }
    std::lock_guard guard(lock_);
    // Reached only after a successful write, so a failed export leaves the stored folder alone.
    settings_.path = ExportFolderOf(path);
    return true;
}

// Counts references of disabled modules too, unlike CountedWatchRows.
std::size_t Console::ReferenceCount() const {
    std::lock_guard guard(lock_);
    return references_.size();
}

std::size_t Console::VariableCount() const {
    std::lock_guard guard(lock_);
    return variables_.size();
}

}  // namespace kv::console
