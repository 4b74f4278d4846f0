#pragma once
// The generator scenes: the groove generator's step grid and pads, the hyper
// and bass generators, the chord generator. Each lies over the song view's
// place in MAIN, from below the display texts to above the transport: a row
// of controls, the shared bar ruler, one track of the song view and its
// scroller, the step numbers the running column lights, and the grid.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "content/skin/Builders.h"

namespace kv::content {

Scene DrumMatrixScene();
Scene DrumPadsScene();
Scene HyperGeneratorScene();
Scene BassGeneratorScene();
Scene ChordGeneratorScene();
std::vector<Pair> GeneratorTexts();

namespace generators {

inline constexpr Rect kWindow{0, 84, 1280, 706};
inline constexpr int32_t kControlsTop = 8, kControlsHeight = 32;
// The ruler, the track and the grid share the song view's left edge and
// width in MAIN, so the bars stand where they stand there.
inline constexpr int32_t kLeft = 168, kWidth = 1060;
inline constexpr int32_t kRulerTop = 44, kRulerHeight = 20;
inline constexpr Rect kTrack{kLeft, 66, kWidth, 38};
inline constexpr Rect kScroll{kLeft, 106, kWidth, 16};
inline constexpr int32_t kStepsTop = 128, kStepsHeight = 18;
// Sixteen steps of a whole number of pixels at this level.
inline constexpr int32_t kStepWidth = 66, kGridWidth = 16 * kStepWidth;
inline constexpr int32_t kGridTop = kStepsTop + kStepsHeight + 2;
// The names of the rows beside the grid.
inline constexpr int32_t kRowNamesLeft = 8, kRowNamesWidth = 156;

inline std::string Two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// A control of the row at the top: a key that says its name.
inline Element Control(const std::string& name, int32_t left, int32_t width, const char* subtyp,
                       const std::string& caption, const std::string& quicktip) {
    return Button(name, {left, kControlsTop, width, kControlsHeight}, subtyp, caption, quicktip);
}

// A text of the scene on its panel (a label, not a control).
inline Element Caption(std::string name, Rect r, std::string caption, std::string alignment = "left") {
    Element e = TextField(std::move(name), r, std::move(caption), std::move(alignment));
    e.look = Look::Plain;
    e.captionColour = colours::kTextDim;
    return e;
}

// The twenty cells of the shared bar ruler (<prefix>TAKT_01 to _20), drawn
// by the program as MAIN's ruler is.
inline void AddBarRuler(std::vector<Element>& el, const std::string& prefix) {
    for (int k = 1; k <= 20; ++k) {
        Element e = Button(prefix + "TAKT_" + Two(k), {kLeft + (k - 1) * 53, kRulerTop, 53, kRulerHeight},
                           "BUTTON notouch", "T_TAKT_" + Two(k), "", Look::Cell);
        e.captionColour = colours::kTextDim;
        e.captionAlignment = "left";
        e.command.clear();
        e.commandValue.clear();
        el.push_back(std::move(e));
    }
}

// The song view's track in this scene (its place, <track>), and its scroller.
inline void AddSongView(std::vector<Element>& el, const std::string& prefix, const std::string& track) {
    el.push_back(Area(track, kTrack));
    el.push_back(Scroller(prefix + "SCROLL_HOR", kScroll, "SCROLLER jump", 0, 1000, "T_QT_GEN_SCROLL_HOR"));
}

// The sixteen step numbers above the grid (<prefix>01_16TH to 16_16TH),
// then the ruler element that lights the step playing.
inline void AddSteps(std::vector<Element>& el, const std::string& prefix, int32_t top) {
    Element ruler;
    ruler.kind = "SPECIAL";
    ruler.subtyp = "TAKTLEISTE";
    ruler.name = prefix + "TAKTLEISTE";
    ruler.rect = {kLeft, top, kGridWidth, kStepsHeight};
    ruler.pictures = Pictures::None;
    for (int i = 1; i <= 16; ++i) {
        Element e = Button(prefix + Two(i) + "_16TH", {kLeft + (i - 1) * kStepWidth, top, kStepWidth, kStepsHeight},
                           "BUTTON notouch", "T_STEP_" + Two(i), "", Look::Cell);
        e.command.clear();
        e.commandValue.clear();
        ruler.specials.push_back({"takt" + Two(i), e.name});
        el.push_back(std::move(e));
    }
    // The ruler counts its steps as its specials but one.
    ruler.specials.push_back({"BPM", "140"});
    el.push_back(std::move(ruler));
}

// The dark field the grid's cells lie on.
inline Element GridField(const std::string& name, Rect grid) {
    return Surface(name, {grid.left - 2, grid.top - 2, grid.width + 4, grid.height + 4}, Look::Display, "second");
}

inline void RequireAll(Scene& s) {
    for (const auto& e : s.elements) s.requiredNames.push_back(e.name);
}

}  // namespace generators
}  // namespace kv::content
