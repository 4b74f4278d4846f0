/*
 * Counts how many sample-to-sample lines cross each pixel row, block by block, with marks at the
 * ends of each crossing instead of a step per row. Build shares the blocks among threads, waits
 * for them, and only then turns each channel's blocks into running totals. Column hands out one
 * such total. AddCoverage does the same counting directly, for stretches that do not fall on block
 * borders.
 */
#include "activex/waveeditor/wave/CoverageCache.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

#include "activex/waveeditor/wave/WaveFile.h"

namespace kv::waveeditor {

namespace {

// As AddCoverage, with the caller's scratch of rows + 2 cells.
void AddCoverageWith(const CWaveFile& file, int channel, std::int64_t s, std::int64_t n, int rows, std::uint32_t* out,
                     std::vector<std::int32_t>& diff) {
    if (rows <= 0 || n <= 0 || s < 0 || s >= file.Frames()) return;
    const int channels = file.Channels();
    const Pcm16Ptr samples = file.Samples() + channel;
    diff.assign(static_cast<std::size_t>(rows) + 2, 0);
    // The line from frame s + n - 1 ends at frame s + n, so one frame past the stretch is read.
    // Neighbouring blocks then meet with no line lost or counted twice.
    const std::int64_t last = std::min(s + n, file.Frames() - 1);
    int prev = RowOf(samples[s * channels], rows);
    for (std::int64_t i = s + 1; i <= last; ++i) {
        const int cur = RowOf(samples[i * channels], rows);
        // A line counts its starting row but not its ending row, which the next line counts. From
        // 2 to 5 it covers rows 2, 3 and 4 (+1 at 2, -1 at 5); from 5 to 3 it covers 5 and 4 (+1
        // at 4, -1 at 6).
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
    // The running sum of the marks is the row's count. The two extra cells take marks of samples
    // at row rows, which is off the display, and are not summed.
    for (int r = 0; r < rows; ++r) {
        run += diff[static_cast<std::size_t>(r)];
        out[r] += static_cast<std::uint32_t>(run);
    }
}

// Below this many blocks one thread counts them all.
constexpr std::int64_t kBlocksPerWorker = 64;
constexpr unsigned kMostWorkers = 8;

}  // namespace

void AddCoverage(const CWaveFile& file, int channel, std::int64_t s, std::int64_t n, int rows, std::uint32_t* out) {
    // A row count above any sane display still only costs its own memory.
    std::vector<std::int32_t> diff;
    AddCoverageWith(file, channel, s, n, rows, out, diff);
}

bool CoverageCache::Build(const CWaveFile& file, int rows) {
    // Only the row count is compared, so a cache serves one file. False is also the answer on
    // failure; Rows() tells the two apart.
    if (rows == rows_) return false;
    channels_ = file.Channels();
    blocks_ = (file.Frames() + kBlockFrames - 1) / kBlockFrames;
    try {
        counts_.assign(
            static_cast<std::size_t>(rows) * static_cast<std::size_t>(blocks_) * static_cast<std::size_t>(channels_),
            0);
    } catch (const std::bad_alloc&) {
        // With rows_ at 0 Column answers null, and a later Build with the same rows tries again.
        counts_.clear();
        rows_ = 0;
        return false;
    }
    rows_ = rows;
    // Each block's own crossings first, on several threads (a long wave's
    // first density frame waits for them); the file is only read.
    const std::int64_t columns = blocks_ * channels_;
    // Columns lie channel after channel: with 10 blocks, column 13 is block 3 of channel 1.
    const auto columnAt = [&](std::int64_t i) {
        return counts_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(rows);
    };
    const auto count = [&](std::int64_t from, std::int64_t to) {
        std::vector<std::int32_t> diff;
        for (std::int64_t i = from; i < to; ++i) {
            const int c = static_cast<int>(i / blocks_);
            const std::int64_t b = i % blocks_;
            AddCoverageWith(file, c, b * kBlockFrames, kBlockFrames, rows, columnAt(i), diff);
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // With 3 cores or more, 200 columns give 3 workers, whose ranges end at 66, 133 and 200. The
    // calling thread is the last worker.
    const auto workers = static_cast<std::int64_t>(
        std::clamp<std::int64_t>(columns / kBlocksPerWorker, 1, std::min(cores, kMostWorkers)));
    std::vector<std::thread> threads;
    std::int64_t next = 0;
    for (std::int64_t w = 0; w < workers; ++w) {
        const std::int64_t to = columns * (w + 1) / workers;
        if (w + 1 < workers) {
            try {
                threads.emplace_back(count, next, to);
                // Moves on only once the thread exists, so after a failed start the count below
                // still covers that range.
                next = to;
                continue;
            } catch (const std::system_error&) {
                // No thread to be had: this one counts the rest.
            }
        }
        count(next, columns);
        break;
    }
    for (std::thread& t : threads) t.join();
    // Then the columns become counts from the wave's start.
    for (int c = 0; c < channels_; ++c) {
        // Blocks go upwards because each adds the finished total before it: 3, 1, 4 become 3, 4,
        // 8.
        for (std::int64_t b = 1; b < blocks_; ++b) {
            const std::uint32_t* before = columnAt(c * blocks_ + b - 1);
            std::uint32_t* column = columnAt(c * blocks_ + b);
            for (int r = 0; r < rows; ++r) column[r] += before[r];
        }
    }
    return true;
}

// Blocks 3 to 5 are column 5 minus column 2. The pointer is into counts_, so a Build for another
// row count ends its use.
const std::uint32_t* CoverageCache::Column(int channel, std::int64_t b) const {
    if (rows_ == 0 || channel < 0 || channel >= channels_ || b < 0 || b >= blocks_) return nullptr;
    return counts_.data() +
           (static_cast<std::size_t>(channel) * static_cast<std::size_t>(blocks_) + static_cast<std::size_t>(b)) *
               static_cast<std::size_t>(rows_);
}

}  // namespace kv::waveeditor
