#pragma once
// The register of the audio the wave editor has open, shared by every edit
// list, clipboard and undo step: a file several of them use is opened once.
// Sources are found by store index and by exact name (bytes, case-sensitive);
// in-memory waves (the silence templates) are registered from streams under
// names that never reach the file system. When a source's last reference
// goes, its file is closed, and deleted when it was a temporary file of the
// store's own.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activex/waveeditor/wave/TempWaveNames.h"
#include "activex/waveeditor/wave/WaveFileCache.h"
#include "activex/waveeditor/wave/WaveSource.h"
#include "common/ThreadCheck.h"

namespace kv::waveeditor {

class CStream;

class CWaveStore {
public:
    // Names of in-memory waves begin so; they are never looked for on disk.
    static constexpr const char* kMemoryPrefix = "Ram:\\";

    CWaveStore() = default;
    CWaveStore(const CWaveStore&) = delete;
    CWaveStore& operator=(const CWaveStore&) = delete;
    ~CWaveStore();

    // The store index of name's source, opening it on first use; -1 when the
    // file cannot be opened or loaded.
    // Its peaks are analysed once; the coverage for rows too when asked.
    int OpenByName(const std::string& name, bool buildCoverage = false, int rows = 0);
    // The same for a stream that is already open.
    int OpenFromFile(CStream& stream, bool buildCoverage = false, int rows = 0);
    // A counted reference to the source at index; null when there is none.
    SourceRef SourceAt(int index);
    bool IsKnownName(const std::string& name) const { return files_.Contains(name); }
    int SourceCount() const { return static_cast<int>(sources_.size()); }

    // Called by a source when its last reference goes.
    void ReleaseSource(CWaveSource& source);
    // Every source's coverage for rows; nothing when all have it already.
    void SetCoverageRowsForAll(int rows);
    void SetMemoryMappedMode(bool on) { memoryMapped_ = on; }
    bool MemoryMappedMode() const { return memoryMapped_; }
    // Frees every source, deletes every temporary file and starts counting
    // temporary names anew.
    void CloseAll();

    CTempWaveNames& TempNames() { return tempNames_; }
    const CWaveFileCache& Files() const { return files_; }

private:
    int AddSource(int containerIndex, const std::string& name, bool buildCoverage, int rows);

    ThreadRole ui_;
    CTempWaveNames tempNames_;
    CWaveFileCache files_;
    std::vector<std::shared_ptr<CWaveSource>> sources_;
    std::map<std::string, int> indexByName_;
    bool memoryMapped_ = true;
    bool uniformRows_ = true;
    int coverageRows_ = 0;
};

}  // namespace kv::waveeditor
