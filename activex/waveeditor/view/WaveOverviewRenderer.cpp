/*
 * Draws the wave as columns of coloured pixels, one band per channel, from counts of line
 * crossings. Draw splits the view into columns, CountColumn gathers the counts of each across the
 * list's segments, and EntryOf turns a count into an index of the colour table. Wide columns are
 * counted as the difference of two running totals from the source's cache, narrow ones straight
 * from the samples. Resize has to supply an attached surface before Draw does anything, and the
 * cache's row count must match the band height for the cache to be used.
 */
#include "activex/waveeditor/view/WaveOverviewRenderer.h"

#include <algorithm>
#include <cmath>

#include "activex/waveeditor/view/WaveBackground.h"
#include "activex/waveeditor/view/ZoomWaveRenderer.h"
#include "activex/waveeditor/wave/CoverageCache.h"
#include "activex/waveeditor/wave/WaveStore.h"

namespace kv::waveview {
namespace {

constexpr std::int64_t kBlock = waveeditor::CoverageCache::kBlockFrames;

// Counts into a zeroed unsigned buffer first and then adds it with the sign, so the same routine
// can also take frames away from a running total.
void AddDirect(const waveeditor::CWaveSource& source, int channel, std::int64_t s, std::int64_t n, int rows,
               std::vector<std::int64_t>& out, int sign) {
    std::vector<std::uint32_t> part(size_t(rows), 0);
    waveeditor::AddCoverage(source.File(), channel, s, n, rows, part.data());
    for (int r = 0; r < rows; ++r) out[size_t(r)] += sign * std::int64_t(part[size_t(r)]);
}

}  // namespace

CWaveOverviewRenderer::CWaveOverviewRenderer(const waveeditor::CWaveEditList& list, waveeditor::CWaveStore& store,
                                             CZoomWaveRenderer& zoom, CWaveBackground& painter)
    : list_(list), store_(store), zoom_(zoom), painter_(painter) {
    SetColourTable(0x000000, 0xFFFFFF, 0.5f);
}

// Builds a linear ramp and then picks from it through the gamma curve. From black to white with
// gamma 0.5, entry 25 takes ramp step round(99 * 0.5) = 50, whose bytes are 127; a gamma below 1
// thus lifts the faint entries.
void CWaveOverviewRenderer::SetColourTable(uint32_t startColour, uint32_t endColour, float gamma) {
    std::vector<uint32_t> ramp(kTableSize);
    for (int32_t j = 0; j < kTableSize; ++j) {
        uint32_t c = 0;
        for (int k = 0; k < 3; ++k) {
            // Signed, so a byte may also fall along the ramp: from 200 to 100, step 50 gives 150.
            const int32_t a = ByteOf(startColour, k), b = ByteOf(endColour, k);
            c |= uint32_t((a + (b - a) * j / kTableSize) & 0xFF) << (8 * k);
        }
        ramp[size_t(j)] = c;
    }
    table_.assign(kTableSize, 0);
    for (int32_t j = 0; j < kTableSize; ++j) {
        const double at = std::round(double(kTableSize - 1) * std::pow(double(j) / kTableSize, double(gamma)));
        table_[size_t(j)] = ramp[size_t(std::clamp<int64_t>(int64_t(at), 0, kTableSize - 1))];
    }
    // Pins the entry for no crossings to the start colour whatever the gamma; pow(0, 0) is 1, so a
    // gamma of 0 would otherwise put the end of the ramp here.
    table_[0] = startColour & 0xFFFFFF;
    painter_.SetLineColour(0xFFFF00);
}

int32_t CWaveOverviewRenderer::EntryOf(std::uint32_t count, std::int64_t framesPerColumn) {
    if (count == 0) return 0;
    const std::int64_t fpp = std::max<std::int64_t>(framesPerColumn, 1);
    // Half the table is the floor of anything drawn, so that a lone crossing
    // still shows; the other half rises with the share of the column's lines.
    const std::int64_t half = kTableSize / 2;
    // With 256 frames a column, 1 crossing gives entry 49, 64 give 49 + 12 = 61, and 256 or more
    // give 99.
    const std::int64_t entry = half - 1 + std::min<std::int64_t>(count, fpp) * half / fpp;
    return int32_t(std::clamp<std::int64_t>(entry, 1, kTableSize - 1));
}

void CWaveOverviewRenderer::Resize(const gfx::PixelSurface& surface) {
    surface_ = surface;
    width_ = surface.IsAttached() ? surface.GetWidth() : 0;
    height_ = surface.IsAttached() ? surface.GetHeight() : 0;
}

// Fills out with a running total from the source's first frame; out is cleared first, so callers
// can reuse their buffers.
void CWaveOverviewRenderer::CumulativeAt(const waveeditor::CWaveSource& source, int channel, std::int64_t a, int rows,
                                         std::vector<std::int64_t>& out) const {
    std::fill(out.begin(), out.end(), 0);
    const waveeditor::CoverageCache& cache = source.Coverage();
    const std::int64_t frames = source.Frames();
    // A cache built for another band height cannot be used, so everything from frame 0 is counted
    // directly: the same total, but slower the later a lies.
    if (cache.Rows() != rows || cache.Blocks() == 0) {
        AddDirect(source, channel, 0, std::min(a, frames), rows, out, 1);
        return;
    }
    const auto column = [&](std::int64_t b, int sign) {
        if (const std::uint32_t* col = cache.Column(channel, b); col != nullptr)
            for (int r = 0; r < rows; ++r) out[size_t(r)] += sign * std::int64_t(col[r]);
    };
    // The last cached column already covers the source to its end.
    if (a >= frames) {
        column(cache.Blocks() - 1, 1);
        return;
    }
    // Cached column d holds the total up to the end of block d. The nearer block boundary is used,
    // so at most half a block is counted directly: at 2.75 blocks, column 2 less the last quarter;
    // at 2.25, column 1 plus a quarter.
    const std::int64_t d = a / kBlock, e = a - kBlock * d;
    if (e > kBlock / 2) {
        column(d, 1);
        AddDirect(source, channel, a, std::min(kBlock * (d + 1), frames) - a, rows, out, -1);
    } else {
        if (d > 0) column(d - 1, 1);
        AddDirect(source, channel, kBlock * d, e, rows, out, 1);
    }
}

std::vector<std::uint32_t> CWaveOverviewRenderer::CountColumn(int channel, std::int64_t a, std::int64_t b, int rows,
                                                              bool cumulative) const {
    const auto n = static_cast<size_t>(rows);
    std::vector<std::int64_t> sum(n, 0), hi(n, 0), lo(n, 0);
    int i = list_.SegmentIndexAt(a);
    for (; i >= 0 && i < list_.Count() && a < b; ++i) {
        const waveeditor::CWaveSegment& seg = list_.At(i);
        const std::int64_t from = std::max(a, seg.pos), to = std::min(b, seg.End());
        if (from >= to || !seg.source) continue;
        const waveeditor::CWaveSource& src = *seg.source;
        // A source with fewer channels than asked for supplies its last one, so a mono source
        // fills both bands.
        const int ch = std::min(channel, src.Channels() - 1);
        // List frames become source frames: a segment at 1000 with srcOffset 300 maps list frame
        // 1200 to source frame 500.
        const std::int64_t s = seg.srcOffset + (from - seg.pos), len = to - from;
        if (cumulative) {
            CumulativeAt(src, ch, s + len, rows, hi);
            CumulativeAt(src, ch, s, rows, lo);
            for (int r = 0; r < rows; ++r) sum[size_t(r)] += hi[size_t(r)] - lo[size_t(r)];
        } else {
            AddDirect(src, ch, s, len, rows, sum, 1);
        }
        a = to;
    }
    std::vector<std::uint32_t> out(n, 0);
    // A negative sum would wrap to a huge count when made unsigned.
    for (int r = 0; r < rows; ++r) out[size_t(r)] = uint32_t(std::max<std::int64_t>(sum[size_t(r)], 0));
    return out;
}

void CWaveOverviewRenderer::Draw(std::int64_t viewStart, std::int64_t viewFrames) {
    if (!surface_.IsAttached() || width_ <= 0 || viewFrames <= 0 || list_.IsEmpty()) return;
    const bool stereo = list_.IsStereo();
    const int rows = stereo ? height_ / 2 : height_;
    if (rows <= 0) return;
    const bool cumulative = double(viewFrames) / double(width_) >= kCumulativeFrames;
    // Must come before any counting, since CumulativeAt uses the cache only when its rows equal
    // the band's.
    store_.SetCoverageRowsForAll(rows);
    if (viewFrames < width_) {
        painter_.SetLineColour(table_.back());
        zoom_.Draw(viewStart, viewFrames);
        return;
    }
    // Rounded up to the most frames a column is meant to hold: 1500 frames on 1000 pixels give 2,
    // though columns alternate between 1 and 2.
    const std::int64_t fpp = (viewFrames + width_ - 1) / width_;
    const double o = double(viewFrames) / double(width_);
    // The first grid boundary after viewStart. At 30 frames a column and a start of 100, r is 4:
    // column 0 covers 100 to 120, column 1 covers 120 to 150.
    const std::int64_t r = std::int64_t(double(viewStart) / o) + 1;
    for (int c = 0; c < (stereo ? 2 : 1); ++c) {
        const int32_t bandStart = c * (height_ / 2);
        if (zeroLine_)
            surface_.FillRect(gfx::Rect{0, bandStart + rows / 2, width_ - 1, bandStart + rows / 2}, zeroColour_);
        for (int32_t i = 0; i < width_; ++i) {
            // Boundaries on a fixed grid of multiples of o: scrolling by whole
            // columns shows the same columns again.
            const std::int64_t a = i == 0 ? viewStart : std::int64_t(o * double(r + i - 1));
            const std::int64_t b = std::int64_t(o * double(r + i));
            if (b <= a) continue;
            const std::vector<std::uint32_t> counts = CountColumn(c, a, b, rows, cumulative);
            for (int y = 0; y < rows; ++y)
                if (counts[size_t(y)] > 0)
                    surface_.FillColumn(i, bandStart + y, 1, table_[size_t(EntryOf(counts[size_t(y)], fpp))]);
        }
    }
}

}  // namespace kv::waveview
