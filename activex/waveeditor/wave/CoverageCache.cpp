#include "activex/waveeditor/wave/CoverageCache.h"

#include <algorithm>
#include <new>

#include "activex/waveeditor/wave/WaveFile.h"

namespace kv::waveeditor {

void AddCoverage(const CWaveFile& file, int channel, std::int64_t s, std::int64_t n, int rows, std::uint32_t* out) {
    if (rows <= 0 || n <= 0 || s < 0 || s >= file.Frames()) return;
    const int channels = file.Channels();
    const Pcm16Ptr samples = file.Samples() + channel;
    // A row count above any sane display still only costs its own memory.
    std::vector<std::int32_t> diff(static_cast<std::size_t>(rows) + 2, 0);
    const std::int64_t last = std::min(s + n, file.Frames() - 1);
    int prev = RowOf(samples[s * channels], rows);
    for (std::int64_t i = s + 1; i <= last; ++i) {
        const int cur = RowOf(samples[i * channels], rows);
        if (prev < cur) {
            ++diff[static_cast<std::size_t>(prev)];
            --diff[static_cast<std::size_t>(cur)];
        } else if (prev == cur) {
            ++diff[static_cast<std::size_t>(prev)];
            --diff[static_cast<std::size_t>(prev) + 1];
        } else {
            ++diff[static_cast<std::size_t>(cur) + 1];
            --diff[static_cast<std::size_t>(prev) + 1];
        }
        prev = cur;
    }
    std::int32_t run = 0;
    for (int r = 0; r < rows; ++r) {
        run += diff[static_cast<std::size_t>(r)];
        out[r] += static_cast<std::uint32_t>(run);
    }
}

bool CoverageCache::Build(const CWaveFile& file, int rows) {
    if (rows == rows_) return false;
    channels_ = file.Channels();
    blocks_ = (file.Frames() + kBlockFrames - 1) / kBlockFrames;
    try {
        counts_.assign(
            static_cast<std::size_t>(rows) * static_cast<std::size_t>(blocks_) * static_cast<std::size_t>(channels_),
            0);
    } catch (const std::bad_alloc&) {
        counts_.clear();
        rows_ = 0;
        return false;
    }
    rows_ = rows;
    for (int c = 0; c < channels_; ++c) {
        for (std::int64_t b = 0; b < blocks_; ++b) {
            std::uint32_t* column = counts_.data() + (static_cast<std::size_t>(c) * static_cast<std::size_t>(blocks_) +
                                                      static_cast<std::size_t>(b)) *
                                                         static_cast<std::size_t>(rows);
            if (b > 0) std::copy(column - rows, column, column);
            AddCoverage(file, c, b * kBlockFrames, kBlockFrames, rows, column);
        }
    }
    return true;
}

const std::uint32_t* CoverageCache::Column(int channel, std::int64_t b) const {
    if (rows_ == 0 || channel < 0 || channel >= channels_ || b < 0 || b >= blocks_) return nullptr;
    return counts_.data() +
           (static_cast<std::size_t>(channel) * static_cast<std::size_t>(blocks_) + static_cast<std::size_t>(b)) *
               static_cast<std::size_t>(rows_);
}

}  // namespace kv::waveeditor
