#pragma once
// How a scene of the default skin is declared: the scene record (window at
// the 1280 level, specials, mask), its elements and the names its program
// module looks up. Coordinates are written once, at the 1280 level; the skin
// database scales them for every other level, and the pictures are drawn at
// the sizes it computes.
#include <cstdint>
#include <string>
#include <vector>

#include "content/skin/Paint.h"

namespace kv::content {

struct Rect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

struct Pair {
    std::string name, value;
};

// The pictures an element needs.
enum class Pictures {
    None,        // no picture (the element is only a rectangle, e.g. a window area)
    Single,      // one passive picture
    FiveStates,  // passive, passive rollover, active, active rollover, invisible
    Scroller,    // a track and a head
    Strip,       // a phase strip (meters, knobs)
    // A track and a head, each also in a rollover and an active picture that
    // the slider's specials name (SCROLLERBACKGROUND_PR, SCROLLERHEAD_A, ...).
    ScrollerStates,
    Invisible,  // only the picture shown in the invisible state (fields, lists)
    // A step grid: passive, passive rollover, active and active rollover
    // pictures of the whole grid (Element::grid), and its overlays.
    Matrix,
};

// A picture an element names in a special, of its own size: a step grid's
// overlay, named <word>Passive, <word>PassiveRollover and <word>Active.
struct Overlay {
    std::string word;
    Look look;
    int32_t width = 0, height = 0;
};

struct Element {
    std::string kind;  // the kind node: BUTTON, SURFACEELEMENT, SCROLLER, SPECIAL
    std::string name;
    std::string subtyp;
    Rect rect;
    Look look = Look::Button;
    Pictures pictures = Pictures::FiveStates;
    std::string order = "last";
    std::string state;  // start state; empty: passive
    std::string radioGroup;
    std::string persistent;  // the persistence set its state is kept in; empty: none
    std::string command, commandValue;
    std::string quicktip;  // a text key
    std::string caption;   // a text key drawn on the pictures at run time
    std::string captionColour = colours::kText;
    int32_t captionSize = 0;  // 0: from the element's height
    std::string captionAlignment = "center";
    std::vector<Pair> specials;
    // Scrollers and strips.
    std::string orientation;  // "horizontal" or "vertical"
    int32_t min = 0, max = 0;
    int32_t head = 0;  // head length along the track
    int32_t phases = 0;
    std::string behave;  // the slider's behaviour word ("jump"); empty: drag the head only
    // A knob strip's sweep: the pointer's angle at the lowest value (0 points
    // down, 90 left, 180 up, 270 right) and the turn to the highest (positive
    // clockwise).
    int32_t sweepStart = 0, sweepRange = 0;
    // Step grids.
    Grid grid;
    std::vector<Overlay> overlays;
    // Shortcuts (name, key text such as "RButton" or "LButton+Shift"): the
    // element hears the name when the key or button is pressed in its scene.
    std::vector<Pair> shortcuts;
};

struct Scene {
    std::string name;      // the scene record's name, e.g. MAIN
    std::string file;      // the scene file below the database folder, e.g. main.xml
    std::string rootNode;  // the scene file's root element
    Rect window;
    std::string windowName;
    std::vector<Pair> specials;
    bool masked = false;  // the window is cut to a mask picture of its size
    std::vector<Element> elements;
    // The element names the scene's program module looks up.
    std::vector<std::string> requiredNames;
};

// Every scene of the default skin, in the order the application file lists
// them.
std::vector<Scene> AllScenes();

// The gallery for tests: one scene per look in each of its states.
std::vector<Scene> GalleryScenes();
// The list text file the gallery ships for filling its lists
// (kGalleryListFile below the gallery folder).
constexpr const char* kGalleryListFile = "skin/gallery_list.txt";
std::string GalleryListText();

// The English texts: (key, text) pairs; texts are Windows-1252.
std::vector<Pair> EnglishTexts();

// The mask picture's file name for a scene.
std::string MaskFileName(const Scene& s);

}  // namespace kv::content
