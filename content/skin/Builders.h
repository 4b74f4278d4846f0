#pragma once
// Short forms for the usual elements of the default skin's scenes.
#include <string>
#include <utility>

#include "content/skin/Scene.h"

namespace kv::content {

// A clickable button with five state pictures; the command is its own name.
// One the mouse can reach lights up under it: the engine shows the rollover
// pictures only for a button whose type words say "rollover".
inline Element Button(std::string name, Rect r, std::string subtyp, std::string caption, std::string quicktip,
                      Look look = Look::Button) {
    Element e;
    e.kind = "BUTTON";
    e.subtyp = std::move(subtyp);
    if (e.subtyp.rfind("BUTTON", 0) == 0 && e.subtyp.find("notouch") == std::string::npos) e.subtyp += " rollover";
    e.rect = r;
    e.look = look;
    e.caption = std::move(caption);
    e.quicktip = std::move(quicktip);
    e.command = name;
    e.commandValue = std::string(1, '1');  // assigned so: GCC 12 misreads the literal (-Wrestrict)
    e.name = std::move(name);
    return e;
}

// A text the program writes at run time, on a display field; caption is the
// text shown until then.
inline Element TextField(std::string name, Rect r, std::string caption, std::string alignment = "left") {
    Element e;
    e.kind = "BUTTON";
    e.subtyp = "BUTTON notouch";
    e.rect = r;
    e.look = Look::Display;
    e.pictures = Pictures::Single;
    e.caption = std::move(caption);
    e.captionAlignment = std::move(alignment);
    e.name = std::move(name);
    return e;
}

// A picture under the other elements. A button the mouse cannot touch draws
// it; a COMMON element would only hold the place and draw nothing.
inline Element Surface(std::string name, Rect r, Look look, std::string order = "first") {
    Element e;
    e.kind = "SURFACEELEMENT";
    e.subtyp = "BUTTON notouch";
    e.rect = r;
    e.look = look;
    e.pictures = Pictures::Single;
    e.order = std::move(order);
    e.name = std::move(name);
    return e;
}

// A slider with a track and a head; reports its value as its own command.
inline Element Scroller(std::string name, Rect r, std::string subtyp, int32_t min, int32_t max, std::string quicktip) {
    Element e;
    e.kind = "SCROLLER";
    e.subtyp = std::move(subtyp);
    e.rect = r;
    e.look = Look::Track;
    e.pictures = Pictures::Scroller;
    e.orientation = r.width >= r.height ? "horizontal" : "vertical";
    e.min = min;
    e.max = max;
    e.head = e.orientation == "horizontal" ? std::max(12, r.height) : std::max(12, r.width);
    e.quicktip = std::move(quicktip);
    e.command = name;
    e.name = std::move(name);
    return e;
}

// A level meter: a strip of phases shown one at a time, value 0..1000.
inline Element Meter(std::string name, Rect r, int32_t phases) {
    Element e;
    e.kind = "SCROLLER";
    e.subtyp = "MBMSCROLLER notouch";
    e.rect = r;
    e.look = Look::Meter;
    e.pictures = Pictures::Strip;
    e.orientation = r.width >= r.height ? "horizontal" : "vertical";
    e.min = 0;
    e.max = 1000;
    e.phases = phases;
    e.command = name;
    e.name = std::move(name);
    return e;
}

// An area the program uses without a picture of its own (a child window's
// place, for instance).
inline Element Area(std::string name, Rect r) {
    Element e;
    e.kind = "SURFACEELEMENT";
    e.subtyp = "COMMON";
    e.rect = r;
    e.pictures = Pictures::None;
    e.name = std::move(name);
    return e;
}

// A two-axis slider (TIMEANDTUNE) of knobs of knobSize pixels over x
// (0..maxX) and y (minY..maxY); without touch the program alone moves them.
inline Element TwoAxisSlider(std::string name, Rect r, int32_t maxX, int32_t minY, int32_t maxY, int32_t knobs,
                             int32_t knobSize, bool touch) {
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "TIMEANDTUNE";
    e.rect = r;
    e.pictures = Pictures::None;
    e.command = name;
    e.name = std::move(name);
    e.specials = {{"minX", "0"},
                  {"maxX", std::to_string(maxX)},
                  {"minY", std::to_string(minY)},
                  {"maxY", std::to_string(maxY)},
                  {"SLIDERNUMBER", std::to_string(knobs)},
                  {"SLIDERWIDTH", std::to_string(knobSize)},
                  {"SLIDERHEIGHT", std::to_string(knobSize)}};
    if (!touch) e.specials.push_back({"NOTOUCH", "TRUE"});
    return e;
}

// An empty scene: its name, the file and root node it is read from, and its
// window.
inline Scene NewScene(std::string name, std::string file, std::string rootNode, std::string windowName, Rect window) {
    Scene s;
    s.name = std::move(name);
    s.file = std::move(file);
    s.rootNode = std::move(rootNode);
    s.window = window;
    s.windowName = std::move(windowName);
    return s;
}

// A box over the scenes on the screen: a free window that stays on top,
// rounded by its mask, with a plain background and a title bar that moves it
// and shows the title the program writes. Its elements are named
// <prefix>BACKGROUND and <prefix>TITLEMOVER.
inline Scene BoxScene(std::string name, std::string file, std::string rootNode, std::string windowName, Rect window,
                      const std::string& prefix) {
    Scene s = NewScene(std::move(name), std::move(file), std::move(rootNode), std::move(windowName), window);
    s.specials = {{"PARENT", "FALSE"}, {"AlwaysOnTop", "true"}};
    s.masked = true;
    s.elements.push_back(Surface(prefix + "BACKGROUND", {0, 0, window.width, window.height}, Look::Plain));
    // The mover has a picture for each state the program may set.
    Element e = Button(prefix + "TITLEMOVER", {0, 0, window.width, 28}, "WINDOWMOVER", "M_TITLE", "", Look::Mover);
    e.command.clear();
    e.commandValue.clear();
    e.captionAlignment = "left";
    s.elements.push_back(std::move(e));
    return s;
}

}  // namespace kv::content
