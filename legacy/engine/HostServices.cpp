/*
 * Gives the host a busy flag that reports only its changes, a one-line memory report appended to a
 * log, and a small manifest that can be written and deleted. The memory report runs in one
 * direction, from the system's figures through the formatted text to the file. File failures come
 * back as false or as zero figures.
 */
#include "legacy/engine/HostServices.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "common/AtomicFile.h"

namespace kv::legacy {

void CursorSwitch::Set(std::int32_t flag) {
    if (flag == 0) {
        if (busy_) return;
        // The flag changes before the sink runs, so a sink that asks Busy() sees the new state.
        // Without a sink the state is still tracked.
        busy_ = true;
        if (sink_) sink_(true);
        return;
    }
    if (!busy_) return;
    busy_ = false;
    if (sink_) sink_(false);
}

MemoryFigures ReadMemoryFigures() {
    std::map<std::string, std::int64_t> kb;
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::int64_t value = 0;
    std::string unit;
    while (in >> key >> value) {
        // Drops the rest of the line, so the unit can't be taken for the next key.
        std::getline(in, unit);
        if (!key.empty() && key.back() == ':') key.pop_back();
        kb[key] = value;
    }
    MemoryFigures m;
    // A key that was not read yields 0 from the map, so an unreadable file gives all zeros. The
    // file counts in units of 1024 bytes.
    m.totalPhysical = kb["MemTotal"] * 1024;
    m.availablePhysical = kb["MemAvailable"] * 1024;
    m.totalPage = kb["SwapTotal"] * 1024;
    m.availablePage = kb["SwapFree"] * 1024;
    m.totalVirtual = kb["CommitLimit"] * 1024;
    // Committed memory may exceed the commit limit when the system overcommits, hence the floor at
    // 0.
    m.availableVirtual = std::max<std::int64_t>(m.totalVirtual - kb["Committed_AS"] * 1024, 0);
    // With 16000 in total and 4000 available, the load is 100 - 25 = 75.
    if (m.totalPhysical > 0) m.load = 100 - m.availablePhysical * 100 / m.totalPhysical;
    return m;
}

std::string MemoryLine(std::string_view caption, const MemoryFigures& m) {
    char figures[256];
    std::snprintf(
        figures, sizeof figures,
        " ML:%" PRId64 " TP:%" PRId64 " AP:%" PRId64 " TPa:%" PRId64 " APa:%" PRId64 " TV:%" PRId64 " AV:%" PRId64 "\n",
        m.load, m.totalPhysical, m.availablePhysical, m.totalPage, m.availablePage, m.totalVirtual, m.availableVirtual);
    return std::string(caption) + figures;
}

bool AppendMemoryLine(const std::filesystem::path& file, std::string_view caption) {
    const std::string line = MemoryLine(caption, ReadMemoryFigures());
    // O_NOFOLLOW makes the open fail if the file itself is a symbolic link.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    // One write carries the whole line; a partial write counts as failure.
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return ok;
}

namespace {

std::string OneLine(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

bool WriteUninstallEntry(const std::filesystem::path& folder, std::string_view command, std::string_view displayName) {
    std::ostringstream text;
    text << "DisplayName=" << OneLine(displayName) << "\n"
         << "UninstallString=" << OneLine(command) << "\n";
    return WriteFileAtomically((folder / kUninstallManifest).string(), text.str(), SavePolicy::UserWork);
}

bool DeleteUninstallEntry(const std::filesystem::path& folder) {
    std::error_code ec;
    // False means either that there was no manifest or that removing it failed; ec keeps errors
    // from being thrown.
    return std::filesystem::remove(folder / kUninstallManifest, ec);
}

}  // namespace kv::legacy
