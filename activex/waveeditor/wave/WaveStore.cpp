/*
 * Keeps one source per opened name and hands out its index. Both open calls first look for a
 * source they can reuse, and otherwise get a container from the file cache and pass it to
 * AddSource, which analyses the peaks and appends the source. Sources leave the vector only in
 * CloseAll, so an index stays good until then even after its file has been released. Methods that
 * check ui_ must run on its thread.
 */
#include "activex/waveeditor/wave/WaveStore.h"

#include "activex/waveeditor/wave/Stream.h"

namespace kv::waveeditor {

CWaveStore::~CWaveStore() { CloseAll(); }

int CWaveStore::OpenByName(const std::string& name, bool buildCoverage, int rows) {
    KV_ASSERT_THREAD(ui_);
    if (files_.Contains(name)) {
        const auto it = indexByName_.find(name);
        // A name released and opened again may sit in another container, so an index recorded
        // earlier counts only when its container is still the current one.
        if (it != indexByName_.end() &&
            sources_[static_cast<std::size_t>(it->second)]->ContainerIndex() == files_.IndexOf(name))
            return it->second;
    }
    // In-memory waves are known only once registered from their streams.
    if (name.rfind(kMemoryPrefix, 0) == 0) return -1;
    const int container = files_.Open(name, memoryMapped_);
    if (container < 0) return -1;
    return AddSource(container, name, buildCoverage, rows);
}

int CWaveStore::OpenFromFile(CStream& stream, bool buildCoverage, int rows) {
    KV_ASSERT_THREAD(ui_);
    const std::string name = stream.Name();
    if (files_.Contains(name)) {
        const auto it = indexByName_.find(name);
        if (it != indexByName_.end()) return it->second;
    }
    const int container = files_.OpenStream(stream);
    if (container < 0) return -1;
    return AddSource(container, name, buildCoverage, rows);
}

int CWaveStore::AddSource(int containerIndex, const std::string& name, bool buildCoverage, int rows) {
    auto file = files_.FileAt(containerIndex);
    if (!file) return -1;
    const int index = SourceCount();
    auto source = std::make_shared<CWaveSource>(this, index, containerIndex, std::move(file));
    if (!source->BuildPyramid(buildCoverage, rows)) {
        // Without this the container would stay open with no source that could ever release it.
        files_.Release(containerIndex);
        return -1;
    }
    uniformRows_ = uniformRows_ && buildCoverage;
    if (uniformRows_) coverageRows_ = rows;
    sources_.push_back(std::move(source));
    // Reopening a name points it at the new source; the older entry keeps its place in sources_.
    indexByName_[name] = index;
    return index;
}

void CWaveStore::SetCoverageRowsForAll(int rows) {
    KV_ASSERT_THREAD(ui_);
    if (uniformRows_ && coverageRows_ == rows) return;
    for (auto& source : sources_) source->BuildCoverage(rows);
    uniformRows_ = true;
    coverageRows_ = rows;
}

SourceRef CWaveStore::SourceAt(int index) {
    KV_ASSERT_THREAD(ui_);
    if (index < 0 || index >= SourceCount()) return {};
    return SourceRef(sources_[static_cast<std::size_t>(index)]);
}

void CWaveStore::ReleaseSource(CWaveSource& source) {
    KV_ASSERT_THREAD(ui_);
    const std::string* known = files_.NameOf(source.ContainerIndex());
    // The name is copied before Release, as it is still needed afterwards to delete a temporary
    // file.
    const std::string name = known != nullptr ? *known : std::string();
    files_.Release(source.ContainerIndex());
    if (!name.empty() && tempNames_.IsTempName(name)) tempNames_.RemoveFile(name);
}

void CWaveStore::CloseAll() {
    KV_ASSERT_THREAD(ui_);
    // References that outlive the store keep their sources and images alive,
    // but no longer reach back into it.
    for (auto& source : sources_) source->Detach();
    sources_.clear();
    indexByName_.clear();
    // Files are let go before the temporary ones among them are deleted.
    files_.ReleaseAll();
    tempNames_.DeleteAll();
    tempNames_.Reset();
    uniformRows_ = true;
}

}  // namespace kv::waveeditor
