/*
 * Loads wave files once per name and hands out indices to them. Open and OpenStream first ask
 * IndexOf, which for files on disk compares the stored identity with the present one; otherwise
 * they load the wave and Register appends a slot. Slots are emptied but not removed, which keeps
 * the indices of the others stable.
 */
#include "activex/waveeditor/wave/WaveFileCache.h"

#include <sys/stat.h>

#include "activex/waveeditor/wave/FileStream.h"

namespace kv::waveeditor {

std::optional<CWaveFileCache::Identity> CWaveFileCache::IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, st.st_size,
                    std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

int CWaveFileCache::IndexOf(const std::string& name) const {
    const auto it = byName_.find(name);
    if (it == byName_.end()) return -1;
    const Slot& slot = slots_[static_cast<std::size_t>(it->second)];
    // A file that has vanished has no identity, so it differs from the stored one and gives -1
    // too. In-memory waves skip the check.
    if (slot.identity && IdentityOf(name) != slot.identity) return -1;
    return it->second;
}

int CWaveFileCache::Open(const std::string& path, bool memoryMapped) {
    // A known image answers whichever way it was loaded; memoryMapped matters only for a new load.
    if (const int known = IndexOf(path); known >= 0) return known;
    // The identity is taken before the load: a file replaced while it loads
    // then counts as changed at the next look-up, never the other way round.
    auto identity = IdentityOf(path);
    if (!identity) return -1;
    auto file = std::make_shared<CWaveFile>();
    if (memoryMapped) {
        if (!file->LoadMapped(path)) return -1;
    } else {
        CFileStream stream;
        if (!stream.Open(path, CFileStream::kRead)) return -1;
        if (!file->LoadFromStream(stream)) return -1;
    }
    return Register(path, identity, std::move(file));
}

int CWaveFileCache::OpenStream(CStream& stream) {
    if (const int known = IndexOf(stream.Name()); known >= 0) return known;
    auto file = std::make_shared<CWaveFile>();
    if (!file->LoadFromStream(stream)) return -1;
    return Register(stream.Name(), std::nullopt, std::move(file));
}

int CWaveFileCache::Register(std::string name, std::optional<Identity> identity, std::shared_ptr<CWaveFile> file) {
    const int index = Count();
    // Points the name at the new image; an older slot keeps its file and index. This must come
    // before name is moved away below.
    byName_[name] = index;
    slots_.push_back(Slot{std::move(name), identity, std::move(file)});
    return index;
}

bool CWaveFileCache::IsValidIndex(int index) const {
    return index >= 0 && index < Count() && slots_[static_cast<std::size_t>(index)].file != nullptr;
}

const std::string* CWaveFileCache::NameOf(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &slots_[static_cast<std::size_t>(index)].name;
}

std::shared_ptr<const CWaveFile> CWaveFileCache::FileAt(int index) const {
    if (!IsValidIndex(index)) return nullptr;
    // The caller shares ownership, so the image outlives a Release of its slot.
    return slots_[static_cast<std::size_t>(index)].file;
}

void CWaveFileCache::Release(int index) {
    if (!IsValidIndex(index)) return;
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    const auto it = byName_.find(slot.name);
    // A newer image may own the name by now: if a changed file went from index 0 to 3, releasing 0
    // must leave the entry for 3.
    if (it != byName_.end() && it->second == index) byName_.erase(it);
    slot.file.reset();
    slot.identity.reset();
    slot.name.clear();
}

void CWaveFileCache::ReleaseAll() {
    for (int i = 0; i < Count(); ++i) Release(i);
}

}  // namespace kv::waveeditor
