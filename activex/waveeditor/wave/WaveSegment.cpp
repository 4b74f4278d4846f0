/*
 * Cuts a segment in two and fills one from a source in the store, without touching samples.
 */
#include "activex/waveeditor/wave/WaveSegment.h"

#include "activex/waveeditor/wave/WaveStore.h"

namespace kv::waveeditor {

bool CWaveSegment::Split(std::int64_t x, CWaveSegment& left, CWaveSegment& right) const {
    if (!(pos < x && x < End())) return false;
    // The right part's offset moves by the left part's length: pos 100, srcOffset 10 and x 120
    // give 30.
    right = CWaveSegment{x, End() - x, srcOffset + x - pos, source};
    left = CWaveSegment{pos, x - pos, srcOffset, source};
    return true;
}

bool CWaveSegment::OpenFromStore(CWaveStore& store, const std::string& name, bool checkChannels, bool wantStereo,
                                 std::int64_t at) {
    const int index = store.OpenByName(name);
    if (index < 0) return false;
    SourceRef ref = store.SourceAt(index);
    if (!ref) return false;
    if (checkChannels && ref->IsStereo() != wantStereo) return false;
    // Fields change only after the checks.
    pos = at;
    len = ref->Frames();
    srcOffset = 0;
    source = std::move(ref);
    return true;
}

}  // namespace kv::waveeditor
