#include "gfx/picturekit/Resampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::gfx::detail {
namespace {

// The source indexes one target index averages: start..end, the two ends
// weighing w0 and w1, those between 1.
struct Span {
    int32_t start = 0, end = 0;
    float w0 = 1, w1 = 0;
};

// The spans of one axis. The step is (old - 1) / (new - 1) in single
// precision; a shrinking span covers exactly one step of source pixels, an
// enlarging one interpolates at j x step between two neighbours.
std::vector<Span> Spans(int32_t oldLength, int32_t newLength) {
    const float s = float(oldLength - 1) / float(newLength - 1);
    const int32_t last = oldLength - 1;
    std::vector<Span> spans(static_cast<size_t>(newLength));
    Span cur;
    if (s >= 1) {
        cur.end = int32_t(std::floor(s));
        cur.w1 = s - std::floor(s);
    } else {
        cur.end = 1;
        cur.w1 = 0;
    }
    for (int32_t j = 0; j < newLength; ++j) {
        if (j > 0) {
            if (s >= 1) {
                cur.start = cur.end;
                cur.w0 = 1 - cur.w1;
                cur.w1 += s;
                while (cur.w1 >= 1) {
                    cur.w1 -= 1;
                    ++cur.end;
                }
            } else {
                cur.w0 -= s;
                if (cur.w0 < 0) {
                    cur.w0 += 1;
                    ++cur.start;
                    ++cur.end;
                }
                cur.w1 = 1 - cur.w0;
            }
        }
        Span cut = cur;
        // Cut at the last index, which then weighs fully (or as the start).
        if (cut.start > last) cut.start = last;
        if (cut.end > last) {
            cut.end = last;
            cut.w1 = 1;
        }
        if (cut.end == cut.start) cut.w1 = cut.w0;
        spans[size_t(j)] = cut;
    }
    return spans;
}

float WeightAt(const Span& span, int32_t i) {
    if (i == span.start) return span.w0;
    if (i == span.end) return span.w1;
    return 1;
}

}  // namespace

void ResampleBytes(const ByteRows& from, const ByteRows& to, int32_t channels) {
    const std::vector<Span> columns = Spans(from.width, to.width);
    const std::vector<Span> rows = Spans(from.height, to.height);
    for (int32_t ty = 0; ty < to.height; ++ty) {
        const Span& r = rows[size_t(ty)];
        for (int32_t tx = 0; tx < to.width; ++tx) {
            const Span& c = columns[size_t(tx)];
            double sum[4] = {0, 0, 0, 0};
            double weights = 0;
            for (int32_t sy = r.start; sy <= r.end; ++sy) {
                const double wy = WeightAt(r, sy);
                for (int32_t sx = c.start; sx <= c.end; ++sx) {
                    const double w = wy * double(WeightAt(c, sx));
                    if (w == 0) continue;
                    const uint8_t* p = from.At(sx, sy);
                    for (int32_t k = 0; k < channels; ++k) sum[k] += w * p[k];
                    weights += w;
                }
            }
            uint8_t* out = to.At(tx, ty);
            // Every weight zero only happens through rounding at the far
            // end: the span's first pixel stands for it.
            const uint8_t* alone = from.At(c.start, r.start);
            for (int32_t k = 0; k < channels; ++k)
                out[k] = weights > 0 ? uint8_t(std::min(255.0, sum[k] / weights)) : alone[k];
        }
    }
}

}  // namespace kv::gfx::detail
