#pragma once
// The register of the wave files the editor has open, one image per name
// under indices that are never reused. A file is known by its name (bytes,
// case-sensitive) and, for files on disk, by the file itself (device, inode,
// size, modification time): a file replaced under its name is loaded again
// under a new index, never served stale, while the old image stays with
// whoever still uses it.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activex/waveeditor/wave/WaveFile.h"

namespace kv::waveeditor {

class CStream;

class CWaveFileCache {
public:
    // The index of name's current image, loading it when the name is new or
    // its file changed; -1 when it cannot be loaded.
    int Open(const std::string& path, bool memoryMapped);
    // The same for a stream (in-memory waves): known names answer at once.
    int OpenStream(CStream& stream);
    // The index name's current image has, -1 when none (or its file changed).
    int IndexOf(const std::string& name) const;
    bool Contains(const std::string& name) const { return IndexOf(name) >= 0; }
    bool IsValidIndex(int index) const;
    // Null for an index never handed out; empty for a released one.
    const std::string* NameOf(int index) const;
    int Count() const { return static_cast<int>(slots_.size()); }
    std::shared_ptr<const CWaveFile> FileAt(int index) const;
    // Drops the image (users holding it keep it alive) and the name.
    void Release(int index);
    void ReleaseAll();

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t mtimeNs = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Slot {
        std::string name;
        std::optional<Identity> identity;  // none for in-memory waves
        std::shared_ptr<CWaveFile> file;
    };
    static std::optional<Identity> IdentityOf(const std::string& path);
    int Register(std::string name, std::optional<Identity> identity, std::shared_ptr<CWaveFile> file);

    std::vector<Slot> slots_;
    std::map<std::string, int> byName_;  // the newest live index of each name
};

}  // namespace kv::waveeditor
