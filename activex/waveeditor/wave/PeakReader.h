#pragma once
// Lowest and highest sample of a range of an edit list, per channel, from
// the sources' peak pyramids. Drawing may ask coarsely (wide views);
// normalising always asks precisely.

#include <cstdint>

#include "activex/waveeditor/wave/PeakPyramid.h"

namespace kv::waveeditor {

class CWaveEditList;

struct ChannelPeaks {
    std::int16_t leftMin = 0;
    std::int16_t leftMax = 0;
    std::int16_t rightMin = 0;  // 0 for a mono list
    std::int16_t rightMax = 0;
};

class CPeakReader {
public:
    explicit CPeakReader(const CWaveEditList* list = nullptr) : list_(list) {}
    void SetList(const CWaveEditList* list) { list_ = list; }
    // Coarse while the view shows more than max(200 x width, 441000) frames.
    void SetPreciseMode(double visibleFrames, int width);
    void SetPrecise(bool on) { precise_ = on; }
    bool IsPrecise() const { return precise_; }

    // Frames [start, start + length) of the list; zeros where nothing is read.
    ChannelPeaks Peaks(std::int64_t start, std::int64_t length) const { return Peaks(start, length, precise_); }
    ChannelPeaks Peaks(std::int64_t start, std::int64_t length, bool precise) const;

private:
    const CWaveEditList* list_;
    bool precise_ = true;
};

}  // namespace kv::waveeditor
