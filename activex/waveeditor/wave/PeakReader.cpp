/*
 * Answers for a range of the edit list by cutting it into the parts that lie in each segment,
 * asking each source's pyramid and merging the results per side. Segments are walked in order of
 * position, and the walk stops at the first one past the range.
 */
#include "activex/waveeditor/wave/PeakReader.h"

#include <algorithm>

#include "activex/waveeditor/wave/WaveEditList.h"

namespace kv::waveeditor {

void CPeakReader::SetPreciseMode(double visibleFrames, int width) {
    // At width 1000 the limit is 441000 frames; from 2205 columns up, 200 per column is the larger
    // one.
    precise_ = visibleFrames <= std::max(200.0 * width, 441000.0);
}

ChannelPeaks CPeakReader::Peaks(std::int64_t start, std::int64_t length, bool precise) const {
    ChannelPeaks out;
    if (list_ == nullptr || list_->IsEmpty() || length <= 0) return out;
    const int channels = list_->IsStereo() ? 2 : 1;
    const std::int64_t end = start + length;
    MinMax side[2];
    int i = list_->SegmentIndexAt(std::max(start, list_->StartPos()));
    for (; i >= 0 && i < list_->Count(); ++i) {
        const CWaveSegment& seg = list_->At(i);
        if (seg.pos >= end) break;
        // A segment without a source adds nothing; it does not pull the extremes towards 0.
        if (!seg.source) continue;
        const std::int64_t a = std::max(start, seg.pos);
        const std::int64_t b = std::min(end, seg.End());
        if (a >= b) continue;
        const CWaveSource& src = *seg.source;
        for (int c = 0; c < channels; ++c) {
            // A mono piece in a stereo list answers for both sides.
            const int from = std::min(c, src.Channels() - 1);
            // Query's end is inclusive, hence the - 1. With pos 1000 and srcOffset 500, list
            // frames [1200, 1300) are source frames 700 to 799.
            side[c].Add(src.Pyramid().Query(src.File(), from, seg.srcOffset + (a - seg.pos),
                                            seg.srcOffset + (b - seg.pos) - 1, precise));
        }
    }
    // An empty side keeps its zeros instead of showing the 32767 and -32768 it started from.
    if (!side[0].IsEmpty()) {
        out.leftMin = side[0].min;
        out.leftMax = side[0].max;
    }
    if (channels == 2 && !side[1].IsEmpty()) {
        out.rightMin = side[1].min;
        out.rightMax = side[1].max;
    }
    return out;
}

}  // namespace kv::waveeditor
