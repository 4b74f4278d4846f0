#pragma once
// How often each pixel row of a density display is crossed by the lines
// joining consecutive samples, counted from the start of the wave to the end
// of every 1024-frame block: the density of any stretch is then the
// difference of two columns plus a little direct counting.

#include <cstdint>
#include <vector>

namespace kv::waveeditor {

class CWaveFile;

class CoverageCache {
public:
    static constexpr std::int64_t kBlockFrames = 1024;

    // False (and nothing done) when rows is the row count in force; on
    // failure rows becomes 0.
    bool Build(const CWaveFile& file, int rows);
    int Rows() const { return rows_; }
    std::int64_t Blocks() const { return blocks_; }
    // The counts of rows after block b of channel, rows values.
    const std::uint32_t* Column(int channel, std::int64_t b) const;

private:
    int rows_ = 0;
    std::int64_t blocks_ = 0;
    int channels_ = 0;
    std::vector<std::uint32_t> counts_;
};

// The row of a sample on a display of rows rows: 0 at the top; full scale
// negative reaches rows (for even rows), one past the last row.
inline int RowOf(std::int16_t v, int rows) {
    const int m = rows / 2;
    return m - ((m * v) >> 15);
}

// Adds to out (rows values) the crossings of the lines from each frame of
// [s, s + n) of channel to the next frame; the wave's last frame adds none.
// Works for any row count: the marks go into rows + 2 cells.
void AddCoverage(const CWaveFile& file, int channel, std::int64_t s, std::int64_t n, int rows, std::uint32_t* out);

}  // namespace kv::waveeditor
