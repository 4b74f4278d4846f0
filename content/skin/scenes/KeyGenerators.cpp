// HYPERGENERATOR, BASSGENERATOR and CHORDGENERATOR: a grid of sixteen steps
// by 25 keys, from an octave above the sound (the top row) down to an octave
// below. The hyper and bass generators play their keys from buttons beside
// the rows and show one track of the song view; the chord generator edits
// four bars of a chord pattern with one of four effects.
#include "content/skin/StepMatrix.h"
#include "content/skin/scenes/GeneratorScenes.h"

namespace kv::content {
namespace g = generators;

namespace {

constexpr int32_t kKeyRows = 25, kKeyHeight = 20;

Scene KeyScene(const std::string& name, const std::string& file, const std::string& windowName,
               const std::string& prefix, const std::string& track, const MatrixAttributes& attributes,
               const std::string& matrixTip) {
    Scene s = NewScene(name, file, name + "SCENE", windowName, g::kWindow);
    auto& el = s.elements;
    el.push_back(Surface(prefix + "BACKGROUND", {0, 0, g::kWindow.width, g::kWindow.height}, Look::Panel));
    el.push_back(g::Control(prefix + "PLAY", 8, 60, "BUTTON onoff", "T_PLAY", "T_QT_GEN_PLAY"));
    el.push_back(g::Control(prefix + "LOOP", 72, 60, "BUTTON onoff", "T_LOOP", "T_QT_GEN_LOOP"));
    el.push_back(g::Control(prefix + "STOP", 136, 60, "BUTTON push", "T_STOP", "T_QT_GEN_STOP"));
    el.push_back(g::Control(prefix + "METRO", 208, 100, "BUTTON onoff", "T_GEN_METRO", "T_QT_GEN_METRO"));
    el.push_back(g::Control(prefix + "CLEAR", 312, 80, "BUTTON push", "T_GEN_CLEAR", "T_QT_GEN_CLEAR"));
    g::AddBarRuler(el, prefix);
    g::AddSongView(el, prefix, track);
    g::AddSteps(el, prefix, g::kStepsTop);
    const Rect grid{g::kLeft, g::kGridTop, g::kGridWidth, kKeyRows * kKeyHeight};
    // The key buttons follow one another, as the scene reads a key from the
    // button's place among them.
    for (int key = 1; key <= kKeyRows; ++key) {
        Element e = Button(prefix + "KEY_" + g::Two(key),
                           {g::kRowNamesLeft, grid.top + (key - 1) * kKeyHeight, g::kRowNamesWidth, kKeyHeight},
                           "BUTTON push", "T_KEY_" + g::Two(key), "T_QT_GEN_KEY");
        e.captionAlignment = "right";
        el.push_back(std::move(e));
    }
    el.push_back(g::GridField(prefix + "MATRIX_FIELD", grid));
    el.push_back(StepMatrix(prefix + "MATRIX", grid, 16, kKeyRows, attributes, matrixTip));
    g::RequireAll(s);
    return s;
}

}  // namespace

Scene HyperGeneratorScene() {
    MatrixAttributes a;
    a.ties = a.accents = a.keys = true;
    return KeyScene("HYPERGENERATOR", "hypergenerator.xml", "Hyper Generator", "HG_", "HG_HYPERTRACK", a,
                    "T_QT_HG_MATRIX");
}

Scene BassGeneratorScene() {
    MatrixAttributes a;
    a.ties = a.accents = a.slides = a.monophone = a.keys = true;
    return KeyScene("BASSGENERATOR", "bassgenerator.xml", "Bass Generator", "BG_", "BG_BASSTRACK", a, "T_QT_BG_MATRIX");
}

Scene ChordGeneratorScene() {
    Scene s = NewScene("CHORDGENERATOR", "chordgenerator.xml", "CHORDGENERATORSCENE", "Chord Generator", g::kWindow);
    auto& el = s.elements;
    el.push_back(Surface("CG_BACKGROUND", {0, 0, g::kWindow.width, g::kWindow.height}, Look::Panel));
    el.push_back(g::Control("CG_PLAY", 8, 60, "BUTTON onoff", "T_PLAY", "T_QT_CG_PLAY"));
    el.push_back(g::Control("CG_LOOP", 72, 60, "BUTTON onoff", "T_LOOP", "T_QT_CG_LOOP"));
    el.push_back(g::Control("CG_STOP", 136, 60, "BUTTON push", "T_STOP", "T_QT_GEN_STOP"));
    // One effect at a time: the scene puts the others out.
    const char* effects[] = {"STACCATO", "REVERSE", "SOFTATTACK", "VIBRATO"};
    int i = 0;
    for (const std::string effect : effects)
        el.push_back(
            g::Control("CG_" + effect, 214 + 104 * i++, 100, "BUTTON onoff", "T_CG_" + effect, "T_QT_CG_" + effect));
    for (int bar = 1; bar <= 4; ++bar) {
        // "on": a press lights the bar, which the group then reports.
        Element e = g::Control("CG_BAR_" + g::Two(bar), 650 + (bar - 1) * 74, 70, "BUTTON on radio",
                               "T_CG_BAR_" + g::Two(bar), "T_QT_CG_BAR");
        e.radioGroup = "CG_BARS";
        if (bar == 1) e.state = "active";
        el.push_back(std::move(e));
    }
    // The group that lights the bar pressed and puts out the one before;
    // without it every press left the first bar lit. It follows its members.
    Element bars = Area("CG_BARS", {650, g::kControlsTop, 4 * 74, g::kControlsHeight});
    bars.kind = "SPECIAL";
    bars.subtyp = "RADIOGROUP";
    for (int bar = 1; bar <= 4; ++bar)
        bars.specials.push_back({"member0" + std::to_string(bar), "CG_BAR_" + g::Two(bar)});
    el.push_back(std::move(bars));
    el.push_back(g::Caption("CG_LABEL_SOUND", {8, 48, 156, 30}, "T_CG_SOUND", "right"));
    el.push_back(TextField("CG_SOUNDNAME", {g::kLeft, 48, 480, 30}, "T_CG_NO_SOUND"));
    el.push_back(g::Caption("CG_LABEL_PATTERN", {656, 48, 90, 30}, "T_CG_PATTERN", "right"));
    el.push_back(TextField("CG_PATTERNNAME", {750, 48, g::kLeft + g::kGridWidth - 750, 30}, "T_CG_NO_PATTERN"));
    const int32_t stepsTop = 90;
    g::AddSteps(el, "CG_", stepsTop);
    const Rect grid{g::kLeft, stepsTop + g::kStepsHeight + 2, g::kGridWidth, kKeyRows * kKeyHeight};
    // The rows' keys, as the hyper and bass generators name them.
    for (int key = 1; key <= kKeyRows; ++key)
        el.push_back(g::Caption("CG_ROW_" + g::Two(key),
                                {g::kRowNamesLeft, grid.top + (key - 1) * kKeyHeight, g::kRowNamesWidth, kKeyHeight},
                                "T_KEY_" + g::Two(key), "right"));
    el.push_back(g::GridField("CG_MATRIX_FIELD", grid));
    MatrixAttributes a;
    a.ties = a.keys = true;
    el.push_back(StepMatrix("CG_MATRIX", grid, 16, kKeyRows, a, "T_QT_CG_MATRIX"));
    g::RequireAll(s);
    return s;
}

}  // namespace kv::content
