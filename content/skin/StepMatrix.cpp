#include "content/skin/StepMatrix.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/skin/Palette.h"

namespace kv::content {
namespace {

// Between the cells: the dark field the grid lies on.
constexpr Rgb kGap = kDisplay;
constexpr Rgb kEmpty{0.20, 0.21, 0.23};
// A set cell in the running column: the accent, lit towards white.
constexpr Rgb kRunning{1.00, 0.86, 0.62};

Rgb SetFace(State s) { return s == State::PassiveRollover ? kRunning : kAccent; }

// The black keys of an octave counted down from its top key (0 is the top C
// of a grid whose rows run an octave above the sound down to an octave
// below): B, A#, A, G#, G, F#, F, E, D#, D, C#, C.
bool BlackKeyRow(int32_t row) {
    const int32_t inOctave = ((row - 1) % 12 + 12) % 12;
    return inOctave == 2 || inOctave == 4 || inOctave == 6 || inOctave == 9 || inOctave == 11;
}

// Cells lie where the grid element puts them: each starts at its rounded
// position and is the rounded cell size wide and high (halves to even).
struct Span {
    double from, size;
};
Span CellSpan(int32_t i, double length, int32_t count) {
    const double size = length / count;
    return {std::nearbyint((i - 1) * size), std::nearbyint(size)};
}

}  // namespace

void PaintMatrix(cairo_t* cr, State state, double w, double h, Grid grid) {
    SetSource(cr, kGap);
    cairo_paint(cr);
    if (grid.cols <= 0 || grid.rows <= 0) return;
    for (int32_t x = 1; x <= grid.cols; ++x) {
        const Span sx = CellSpan(x, w, grid.cols);
        for (int32_t y = 1; y <= grid.rows; ++y) {
            const Span sy = CellSpan(y, h, grid.rows);
            if (state == State::Passive || state == State::Invisible) {
                Rgb c = kEmpty;
                // The first step of every beat stands out, so the beats read at a glance.
                if ((x - 1) % 4 == 0) c = Blend(c, kKeyRollover, 0.35);
                if (grid.keys && BlackKeyRow(y)) c = Blend(c, kGap, 0.45);
                SetSource(cr, c);
                cairo_rectangle(cr, sx.from + 1, sy.from + 1, sx.size - 2, sy.size - 2);
            } else {
                // A note of a grid with ties reaches the cell's right edge, so
                // tied notes join; the tie-end overlay cuts the gap where a
                // note ends.
                SetSource(cr, SetFace(state));
                cairo_rectangle(cr, sx.from + 1, sy.from + 1, sx.size - (grid.ties ? 1 : 2), sy.size - 2);
            }
            cairo_fill(cr);
        }
    }
}

void PaintMatrixMark(cairo_t* cr, Look look, State state, double w, double h) {
    if (look == Look::TieEnd) {
        SetSource(cr, kGap);
        cairo_paint(cr);
        return;
    }
    SetSource(cr, state == State::Passive ? kEmpty : SetFace(state));
    cairo_paint(cr);
    SetSource(cr, kEdgeDark);
    if (look == Look::AccentMark) {
        // The accent sign: a wedge opening to the left.
        cairo_set_line_width(cr, std::max(1.5, h / 5));
        cairo_move_to(cr, w * 0.1, h * 0.15);
        cairo_line_to(cr, w * 0.9, h * 0.5);
        cairo_line_to(cr, w * 0.1, h * 0.85);
        cairo_stroke(cr);
    } else if (look == Look::SlideUpMark) {
        Polygon(cr, {{0, h}, {w, h}, {w / 2, 0}});
        cairo_fill(cr);
    } else {
        Polygon(cr, {{0, 0}, {w, 0}, {w / 2, h}});
        cairo_fill(cr);
    }
}

Element StepMatrix(std::string name, Rect r, int32_t cols, int32_t rows, const MatrixAttributes& a,
                   std::string quicktip) {
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "DRUMMATRIX";
    e.rect = r;
    e.look = Look::Matrix;
    e.pictures = Pictures::Matrix;
    e.grid = {cols, rows, a.ties, a.keys};
    e.quicktip = std::move(quicktip);
    e.name = std::move(name);
    auto number = [](int32_t v) { return std::to_string(v); };
    e.specials = {{"Elements_X", number(cols)}, {"Elements_Y", number(rows)}, {"INTEGRAL", "TRUE"}};
    // One pixel of every cell's edge is the gap between cells: a press there
    // changes nothing.
    for (const char* side : {"Elementborder_Left", "Elementborder_top", "Elementborder_right", "Elementborder_bottom"})
        e.specials.push_back({side, "1"});
    if (a.monophone) e.specials.push_back({"monophone", "TRUE"});
    // Overlay places inside a cell of the whole-pixel size.
    const int32_t cw = cols > 0 ? r.width / cols : 0, ch = rows > 0 ? r.height / rows : 0;
    const int32_t sign = std::max(4, std::min(10, ch / 2 - 2));
    auto mark = [&](const std::string& word, const char* leftKey, const char* topKey, Look look, Rect place,
                    const char* shortcut) {
        e.specials.push_back({word, "TRUE"});
        e.specials.push_back({leftKey, number(place.left)});
        e.specials.push_back({topKey, number(place.top)});
        e.overlays.push_back({word, look, place.width, place.height});
        e.shortcuts.push_back({word, shortcut});
    };
    if (a.ties) mark("connect", "ConnectLeft", "ConnectTop", Look::TieEnd, {cw - 2, 0, 2, ch}, "RButton");
    if (a.accents)
        mark("accent", "accentleft", "AccentTop", Look::AccentMark, {4, (ch - sign) / 2, sign, sign}, "LButton+Shift");
    if (a.slides) {
        const int32_t left = cw - 4 - sign;
        mark("slideup", "SlideUpLeft", "SlideUpTop", Look::SlideUpMark, {left, 2, sign, sign * 2 / 3}, "U");
        mark("slidedown", "SlideDownLeft", "SlideDownTop", Look::SlideDownMark,
             {left, ch - 2 - sign * 2 / 3, sign, sign * 2 / 3}, "D");
    }
    return e;
}

}  // namespace kv::content
