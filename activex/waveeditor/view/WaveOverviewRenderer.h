#pragma once
// The density display: every pixel of a column is coloured by how many of
// the lines joining consecutive samples of the column's frames cross its
// row, so dense, loud passages come out bright and sparse ones faint. The
// counts come from each source's coverage cache; with fewer frames than
// columns the classic renderer draws the line instead.

#include <cstdint>
#include <vector>

#include "activex/waveeditor/wave/WaveEditList.h"
#include "gfx/picturekit/PixelSurface.h"

namespace kv::waveeditor {
class CWaveStore;
}

namespace kv::waveview {

class CWaveBackground;
class CZoomWaveRenderer;

class CWaveOverviewRenderer {
public:
    // Entries of the colour table: the ramp from the start to the end colour.
    static constexpr int32_t kTableSize = 100;
    // From this many frames a column on, columns are counted from the cache.
    static constexpr double kCumulativeFrames = 256;

    CWaveOverviewRenderer(const waveeditor::CWaveEditList& list, waveeditor::CWaveStore& store, CZoomWaveRenderer& zoom,
                          CWaveBackground& painter);

    void SetColourTable(uint32_t startColour, uint32_t endColour, float gamma);
    const std::vector<uint32_t>& GetColourTable() const { return table_; }
    // The table entry of a row crossed count times in a column of
    // framesPerColumn frames (rounded up): brighter with the count, never
    // outside the table.
    static int32_t EntryOf(std::uint32_t count, std::int64_t framesPerColumn);
    void SetZeroLine(bool on, uint32_t colour) {
        zeroLine_ = on;
        zeroColour_ = colour & 0xFFFFFF;
    }
    void Resize(const gfx::PixelSurface& surface);
    void Draw(std::int64_t viewStart, std::int64_t viewFrames);

    // The counts of channel's rows for list frames [a, b); for tests.
    std::vector<std::uint32_t> CountColumn(int channel, std::int64_t a, std::int64_t b, int rows,
                                           bool cumulative) const;

private:
    // Crossings of the lines from source frames [0, a) of one source.
    void CumulativeAt(const waveeditor::CWaveSource& source, int channel, std::int64_t a, int rows,
                      std::vector<std::int64_t>& out) const;

    const waveeditor::CWaveEditList& list_;
    waveeditor::CWaveStore& store_;
    CZoomWaveRenderer& zoom_;
    CWaveBackground& painter_;
    gfx::PixelSurface surface_;
    int32_t width_ = 0, height_ = 0;
    std::vector<uint32_t> table_;
    bool zeroLine_ = true;
    uint32_t zeroColour_ = 0x808080;
};

}  // namespace kv::waveview
