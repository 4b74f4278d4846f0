#pragma once
// The step grids of the generator scenes: one DRUMMATRIX element whose state
// pictures each show the whole grid (empty, set, set in the running column),
// with the overlays of the note attributes it edits (accent, tie, slides)
// and the mouse and key shortcuts that toggle them.
//
// A set cell's face is one flat colour, since the element copies an overlay
// as an opaque rectangle over it: each overlay picture is drawn on the face
// of the state it is shown in.
#include <cstdint>
#include <string>

#include "content/skin/Scene.h"

typedef struct _cairo cairo_t;

namespace kv::content {

// What a grid edits besides the set bit, and how its rows read.
struct MatrixAttributes {
    bool ties = false, accents = false, slides = false;
    bool monophone = false;
    bool keys = false;  // rows are keys, an octave above down to an octave below
};

// A step grid of cols x rows at r; quicktip names its shortcuts.
Element StepMatrix(std::string name, Rect r, int32_t cols, int32_t rows, const MatrixAttributes& a,
                   std::string quicktip);

// The painters.
void PaintMatrix(cairo_t* cr, State state, double w, double h, Grid grid);
void PaintMatrixMark(cairo_t* cr, Look look, State state, double w, double h);

}  // namespace kv::content
