#pragma once
// Sliders, knobs, text fields and lists in the default skin's look: the
// painters of their pictures and short forms for their elements.
//
// A slider's track is a dark groove on the panel, its head a grey key across
// it; both light up under the pointer (rollover) and while dragged (active,
// the accent colour). A knob's strip holds one row per value step, each the
// same knob turned to that step's angle, lit from above whatever the turn.
// Fields and lists are drawn by the program; the skin gives them only the
// picture that covers them while they are hidden.
#include <algorithm>
#include <string>
#include <utility>

#include "content/skin/Builders.h"
#include "content/skin/Scene.h"

typedef struct _cairo cairo_t;

namespace kv::content {

// A slider's track in state at w x h (a horizontal groove when w >= h).
void PaintRail(cairo_t* cr, State state, double w, double h);
// A slider's head in state at w x h; its grip line runs across the track.
void PaintGrip(cairo_t* cr, State state, double w, double h);
// A knob strip: phases rows stacked from the top within h, row k the knob
// turned to sweep.start + sweep.range * k / (phases - 1) degrees.
void PaintDial(cairo_t* cr, double w, double h, int32_t phases, Sweep sweep);

// The top of row k of a phase strip h high, as the skin's bitmaps place it.
double StripRowTop(int32_t k, int32_t phases, double h);

// An element of kind and subtyp at r whose command is its own name.
inline Element Control(std::string kind, std::string subtyp, std::string name, Rect r, Look look, Pictures pictures) {
    Element e;
    e.kind = std::move(kind);
    e.subtyp = std::move(subtyp);
    e.rect = r;
    e.look = look;
    e.pictures = pictures;
    e.command = name;
    e.name = std::move(name);
    return e;
}

// A slider whose track and head show its rollover and active states; behave
// "jump" with a jumpStep moves the head that many units toward a click,
// "jump" without one makes the whole track a handle.
inline Element Slider(std::string name, Rect r, std::string subtyp, int32_t min, int32_t max, std::string behave = {},
                      int32_t jumpStep = 0) {
    Element e = Scroller(std::move(name), r, std::move(subtyp), min, max, "");
    e.look = Look::Rail;
    e.pictures = Pictures::ScrollerStates;
    e.head = e.orientation == "horizontal" ? std::max(10, r.height / 2) : std::max(10, r.width / 2);
    e.behave = std::move(behave);
    if (jumpStep != 0) e.specials.push_back({"jumpstep", std::to_string(jumpStep)});
    return e;
}

// A slider drawn as a strip of phases (rows stacked from the top), the row
// for its value shown; the whole rectangle is its handle.
inline Element StripSlider(std::string name, Rect r, int32_t phases, int32_t min, int32_t max) {
    Element e = Control("SCROLLER", "MBMSCROLLER", std::move(name), r, Look::Meter, Pictures::Strip);
    e.orientation = "horizontal";
    e.min = min;
    e.max = max;
    e.phases = phases;
    e.behave = "jump";
    return e;
}

// A knob turned by the pointer's angle around its centre: sense 1 turns
// clockwise from start through range degrees, -1 counter-clockwise (range
// then negative). Its strip's rows are stacked from the top.
inline Element Knob(std::string name, Rect r, int32_t phases, int32_t start, int32_t range, int32_t sense) {
    Element e = Control("SPECIAL", "TURNER", std::move(name), r, Look::Dial, Pictures::Strip);
    e.orientation = "horizontal";
    e.min = 0;
    e.max = 1000;
    e.phases = phases;
    e.sweepStart = start;
    e.sweepRange = range;
    const auto n = [](int32_t v) { return std::to_string(v); };
    e.specials = {{"centerx", n(r.width / 2)},
                  {"Centery", n(r.height / 2)},
                  {"StartAngle", n(start)},
                  {"Range", n(range)},
                  {"Sense", n(sense)}};
    return e;
}

// A field or list the program draws in the display's face and colours; the
// skin gives it only the picture that covers it while hidden.
inline Element DisplayForm(std::string subtyp, std::string name, Rect r, int32_t fontSize) {
    Element e = Control("SPECIAL", std::move(subtyp), std::move(name), r, Look::Plain, Pictures::Invisible);
    e.commandValue = "0";
    e.specials = {{"FONT", "DejaVu Sans"},
                  {"FontSize", std::to_string(fontSize)},
                  {"BACKCOLOR", "&H171412"},
                  {"ForeColor", colours::kText}};
    return e;
}

// A text field the user types into, one line or several.
inline Element TextEdit(std::string name, Rect r, bool multiline) {
    Element e = DisplayForm("TEXTEDIT", std::move(name), r, multiline ? 10 : std::clamp(r.height / 2, 8, 12));
    e.specials.push_back({"ALIGNMENT", "LEFT"});
    if (multiline) e.specials.push_back({"Multiline", "true"});
    return e;
}

// A list of rows the user scrolls and selects in; several at once when
// multiSelect.
inline Element ListBox(std::string name, Rect r, bool multiSelect) {
    Element e = DisplayForm("LISTBOX", std::move(name), r, 10);
    if (multiSelect) e.specials.push_back({"MULTISELECT", "TRUE"});
    return e;
}

// A text list: one entry at a time written on a display face.
inline Element TextListBox(std::string name, Rect r) {
    Element e = Control("SPECIAL", "TEXTLISTBOX", std::move(name), r, Look::Display, Pictures::Single);
    e.caption = "T_BLANK";
    e.commandValue = "0";
    e.specials = {{"FONT", "DejaVu Sans"},
                  {"FontSize", std::to_string(std::clamp(r.height * 2 / 5, 7, 12))},
                  {"ForeColor", colours::kText},
                  {"ALIGNMENT", "CENTER"}};
    return e;
}

// The slider that scrolls a combo box's open list: a narrow vertical pop-up
// slider standing at the right of the list that opens below combo.
inline Element ListSlider(std::string name, Rect combo, int32_t listHeight) {
    Element e = Slider(std::move(name), {combo.left + combo.width, combo.top + combo.height, 14, listHeight},
                       "SCROLLER popup", 0, 1000);
    e.head = 20;
    return e;
}

}  // namespace kv::content
