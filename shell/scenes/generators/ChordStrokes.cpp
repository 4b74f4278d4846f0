#include "shell/scenes/generators/ChordStrokes.h"

#include <algorithm>

namespace kv::shell {

namespace {
using A = ChordArrays;

// Walks one chain of ties from its first cell (x, y, b), which holds a tie in
// both arrays; answers whether the chain went on into a later bar. The cell
// walked onto last ends the chain: the next step is empty, or it holds a
// plain stroke, or the pattern ends.
bool WalkChain(ChordArrays& a, int32_t x, int32_t y, int32_t b, int32_t& last) {
    const size_t start = A::Index(x, y, b);
    int32_t n = 1;
    int32_t cx = x, cb = b;
    bool wentOn = false;
    for (;;) {
        if (a.CellAt(cx, y, cb) == A::kTied && cx == A::kSteps) {
            // A tie out of the last step of bar 4 has nowhere to go.
            if (cb == A::kBars) break;
            // On into the next bar, from a place before its step 1 that
            // holds nothing: an empty step 1 ends the chain here, and a
            // chain of this one cell then keeps its tie value, which plays
            // nothing.
            ++cb;
            cx = 0;
            wentOn = true;
            continue;
        }
        if (cx == A::kSteps || a.CellAt(cx + 1, y, cb) == A::kEmpty) {
            // A tie into an empty step: the cell tied plays nothing more.
            a.Stroke(cx, y, cb) = 0;
            break;
        }
        ++n;
        ++cx;
        a.chordStrokes[start] = A::kLengthBase + n;
        const int32_t v = a.CellAt(cx, y, cb);
        if (v == A::kTied) {
            a.Stroke(cx, y, cb) = 0;
        } else if (v == A::kStroke) {
            a.Stroke(cx, y, cb) = 0;
            break;
        }
    }
    last = cx;
    return wentOn;
}
}  // namespace

void CopyCellsToStrokes(ChordArrays& a) {
    for (int32_t b = 1; b <= A::kBars; ++b)
        for (int32_t y = 1; y <= A::kRows; ++y)
            for (int32_t x = 1; x <= A::kSteps; ++x) a.Stroke(x, y, b) = a.CellAt(x, y, b);
}

void MakeANiceArray(ChordArrays& a) {
    CopyCellsToStrokes(a);
    for (int32_t b = 1; b <= A::kBars; ++b)
        for (int32_t y = 1; y <= A::kRows; ++y)
            for (int32_t x = 1; x <= A::kSteps; ++x) {
                if (a.CellAt(x, y, b) != A::kTied || a.StrokeAt(x, y, b) != A::kTied) continue;
                int32_t last = x;
                // A chain that went into a later bar finished this row of its bar.
                if (WalkChain(a, x, y, b, last)) break;
                x = std::max(x, last);
            }
}

std::vector<ChordStroke> StrokesOf(const ChordArrays& a, int32_t bars) {
    std::vector<ChordStroke> out;
    for (int32_t b = 1; b <= std::min(bars, A::kBars); ++b)
        for (int32_t y = 1; y <= A::kRows; ++y)
            for (int32_t x = 1; x <= A::kSteps; ++x) {
                const int32_t v = a.StrokeAt(x, y, b);
                if (v > A::kLengthBase)
                    out.push_back({y - 1, A::Position(x, b), v - A::kLengthBase});
                else if (v == 1)
                    out.push_back({y - 1, A::Position(x, b), 1});
            }
    return out;
}

}  // namespace kv::shell
