/*
 * Ties a loaded file to its store by a use count, and builds the overview data drawn from it.
 */
#include "activex/waveeditor/wave/WaveSource.h"

#include "activex/waveeditor/wave/WaveStore.h"

namespace kv::waveeditor {

CWaveSource::CWaveSource(CWaveStore* store, int storeIndex, int containerIndex, std::shared_ptr<const CWaveFile> file)
    : store_(store), storeIndex_(storeIndex), containerIndex_(containerIndex), file_(std::move(file)) {}

bool CWaveSource::BuildPyramid(bool buildCoverage, int rows) {
    if (!pyramid_.Build(*file_)) return false;
    // A failed coverage build still passes if the rows already match.
    return !buildCoverage || rows <= 0 || coverage_.Build(*file_, rows) || coverage_.Rows() == rows;
}

void CWaveSource::DropUse() {
    // The last use hands the source back to its store.
    if (--uses_ == 0 && store_ != nullptr) store_->ReleaseSource(*this);
}

}  // namespace kv::waveeditor
