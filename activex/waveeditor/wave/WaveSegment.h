#pragma once
// One stretch of an edit list: len frames from srcOffset of a source, placed
// at pos in list positions. Copies count as references on the source.

#include <cstdint>
#include <string>

#include "activex/waveeditor/wave/WaveSource.h"

namespace kv::waveeditor {

class CWaveStore;

struct CWaveSegment {
    std::int64_t pos = 0;
    std::int64_t len = 0;
    std::int64_t srcOffset = 0;
    SourceRef source;

    std::int64_t End() const { return pos + len; }
    bool Contains(std::int64_t x) const { return pos <= x && x < End(); }
    void Shift(std::int64_t d) { pos += d; }
    bool CanJoin(const CWaveSegment& next) const {
        return source == next.source && srcOffset + len == next.srcOffset && End() == next.pos;
    }
    void Join(const CWaveSegment& next) { len += next.len; }
    // Only strictly inside: left and right then cover the segment.
    bool Split(std::int64_t x, CWaveSegment& left, CWaveSegment& right) const;
    bool IsStereo() const { return source && source->IsStereo(); }
    int SampleRate() const { return source ? source->SampleRate() : 44100; }
    // The whole source of name at pos; false (and this unchanged) when the
    // store cannot give it, or, with checkChannels, its channels differ.
    bool OpenFromStore(CWaveStore& store, const std::string& name, bool checkChannels, bool wantStereo,
                       std::int64_t at);
};

}  // namespace kv::waveeditor
