#pragma once
// Window movers and strips of the default skin. A mover is a title bar the
// user drags its window by: a graphite bar with a grip at its right end (the
// title the program writes sits at its left), lighter under the pointer and
// in the accent colour while it is active. A strip is a picture of frames
// stacked top to bottom that a strip element plays from its passive frame
// (the first) to its active frame (the last): a lamp that lights up, or a
// switch whose lever slides from off at the left to on at the right.
#include <cstdint>
#include <string>
#include <utility>

#include "content/skin/Scene.h"

typedef struct _cairo cairo_t;

namespace kv::content {

void PaintMover(cairo_t* cr, State state, double w, double h);
// phases frames in w x h, frame i in rows [round(i h / phases), round((i + 1) h / phases)).
void PaintLedStrip(cairo_t* cr, double w, double h, int32_t phases);
void PaintSwitchStrip(cairo_t* cr, double w, double h, int32_t phases);

// A strip at r of phases frames in look (Look::LedStrip or Look::SwitchStrip),
// passive on the first frame and active on the last; a click plays it and
// sends its own name as its command.
inline Element Strip(std::string name, Rect r, Look look, int32_t phases) {
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "STRIP";
    e.rect = r;
    e.look = look;
    e.pictures = Pictures::Strip;
    e.phases = phases;
    e.orientation = "horizontal";
    e.command = name;
    e.commandValue = std::string(1, '1');
    // The strip's frames are the bitmap record the writer names <name>_P.
    e.specials = {{"Animation", name + "_P"},
                  {"Phases", std::to_string(phases)},
                  {"PassivePhase", "1"},
                  {"ActivePhase", std::to_string(phases)}};
    e.name = std::move(name);
    return e;
}

}  // namespace kv::content
