#pragma once
// The true extremes of a range of an edit list, read sample by sample: what
// normalising needs, whatever precision the display's peak data has.

#include <cstdint>

namespace kv::waveeditor {

class CWaveEditList;

struct ChannelPeaks {
    std::int16_t leftMin = 0;
    std::int16_t leftMax = 0;
    std::int16_t rightMin = 0;  // 0 for a mono list
    std::int16_t rightMax = 0;
};

ChannelPeaks ExactPeaks(const CWaveEditList& list, std::int64_t start, std::int64_t end);

}  // namespace kv::waveeditor
