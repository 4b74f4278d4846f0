#pragma once
// Small services the engine offers its host beside the sound: the busy
// cursor switch, a memory log line, and the product's uninstall entry (a
// manifest file in the data folder).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kv::legacy {

// The busy cursor: shown once by a 0, put back by anything else. The host's
// window side installs the sink that really changes the pointer.
class CursorSwitch {
public:
    using Sink = std::function<void(bool busy)>;
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    void Set(std::int32_t flag);
    bool Busy() const { return busy_; }

private:
    Sink sink_;
    bool busy_ = false;
};

struct MemoryFigures {
    std::int64_t load = 0;  // percent in use
    std::int64_t totalPhysical = 0, availablePhysical = 0;
    std::int64_t totalPage = 0, availablePage = 0;
    std::int64_t totalVirtual = 0, availableVirtual = 0;
};
// The system's figures in bytes (from /proc/meminfo; the commit limit
// stands for the virtual memory).
MemoryFigures ReadMemoryFigures();
// "caption ML:.. TP:.. AP:.. TPa:.. APa:.. TV:.. AV:..\n"
std::string MemoryLine(std::string_view caption, const MemoryFigures& m);
// Appends the line to the log file; false when it can't be written.
bool AppendMemoryLine(const std::filesystem::path& file, std::string_view caption);

inline constexpr const char* kUninstallManifest = "uninstall.ini";
// Writes (or replaces) the manifest with the display name and the uninstall
// command; line breaks in either become blanks so that each stays one value.
bool WriteUninstallEntry(const std::filesystem::path& folder, std::string_view command, std::string_view displayName);
bool DeleteUninstallEntry(const std::filesystem::path& folder);

}  // namespace kv::legacy
