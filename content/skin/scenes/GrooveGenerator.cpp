// DRUMMATRIX and DRUMPADS: the groove generator's two sub-scenes, the step
// grid of sixteen pads by sixteen steps and the pads with their editor. Tabs
// at the left of the control row switch between them.
#include "content/skin/StepMatrix.h"
#include "content/skin/scenes/GeneratorScenes.h"

namespace kv::content {
namespace g = generators;

namespace {

// The two tabs, the one of the scene lit.
void AddSubSceneTabs(std::vector<Element>& el, const std::string& prefix, bool matrixShown) {
    el.push_back(Surface(prefix + "SCENEGROUP", {4, 4, 188, 40}, Look::Frame, "second"));
    for (const bool matrix : {true, false}) {
        Element e =
            Button(prefix + (matrix ? "GG_MATRIX" : "GG_DRUMPADS"), {matrix ? 8 : 98, 8, 88, 32}, "BUTTON radio",
                   matrix ? "T_GG_MATRIX" : "T_GG_DRUMPADS", matrix ? "T_QT_GG_MATRIX" : "T_QT_GG_DRUMPADS");
        e.radioGroup = prefix + "SUBSCENES";
        if (matrix == matrixShown) e.state = "active";
        el.push_back(std::move(e));
    }
}

// A place the program names that shows nothing.
Element Hidden(const std::string& name) {
    Element e = Button(name, {0, 0, 4, 4}, "BUTTON", "", "");
    e.subtyp = "BUTTON invisible";
    e.pictures = Pictures::None;
    return e;
}

}  // namespace

Scene DrumMatrixScene() {
    Scene s = NewScene("DRUMMATRIX", "drummatrix.xml", "DRUMMATRIXSCENE", "Groove Generator", g::kWindow);
    auto& el = s.elements;
    el.push_back(Surface("DM_BACKGROUND", {0, 0, g::kWindow.width, g::kWindow.height}, Look::Panel));
    AddSubSceneTabs(el, "DM_", true);
    el.push_back(g::Control("DM_PLAY", 200, 60, "BUTTON onoff", "T_PLAY", "T_QT_GEN_PLAY"));
    el.push_back(g::Control("DM_LOOP_MATRIX", 264, 60, "BUTTON onoff", "T_LOOP", "T_QT_GEN_LOOP"));
    el.push_back(g::Control("DM_STOP", 328, 60, "BUTTON push", "T_STOP", "T_QT_GEN_STOP"));
    el.push_back(g::Control("DM_METRONOME", 400, 100, "BUTTON onoff", "T_GEN_METRO", "T_QT_GEN_METRO"));
    el.push_back(g::Control("DM_RECORD", 504, 90, "BUTTON onoff", "T_GEN_RECORD", "T_QT_DM_RECORD"));
    el.push_back(g::Control("DM_RESET", 598, 80, "BUTTON push", "T_GEN_CLEAR", "T_QT_GEN_CLEAR"));
    // Saving goes through the scene menu and Ctrl+S; these places stay empty.
    el.push_back(Hidden("DM_SAVE"));
    el.push_back(Area("DM_UNIDLG_SAVEMIX", {0, 0, 4, 4}));
    g::AddBarRuler(el, "DM_");
    g::AddSongView(el, "DM_", "DM_DRUMTRACK");
    g::AddSteps(el, "DM_", g::kStepsTop);

    const int32_t rowHeight = 30;
    const Rect grid{g::kLeft, g::kGridTop, g::kGridWidth, 16 * rowHeight};
    // Each row's pad name: a click strikes the pad, a sample dropped on it
    // becomes the pad's sound.
    for (int pad = 1; pad <= 16; ++pad) {
        Element e = Button("DM_SAMPLENAME" + g::Two(pad) + "_TEXT",
                           {g::kRowNamesLeft, grid.top + (pad - 1) * rowHeight, g::kRowNamesWidth, rowHeight - 2},
                           "BUTTON push", "T_BLANK", "T_QT_DM_SAMPLENAME", Look::Display);
        e.captionAlignment = "left";
        el.push_back(std::move(e));
    }
    el.push_back(g::GridField("DM_MATRIX_FIELD", grid));
    el.push_back(StepMatrix("DM_MATRIX", grid, 16, 16, {}, "T_QT_DM_MATRIX"));
    g::RequireAll(s);
    return s;
}

Scene DrumPadsScene() {
    Scene s = NewScene("DRUMPADS", "drumpads.xml", "DRUMPADSSCENE", "Groove Generator", g::kWindow);
    auto& el = s.elements;
    el.push_back(Surface("DP_BACKGROUND", {0, 0, g::kWindow.width, g::kWindow.height}, Look::Panel));
    AddSubSceneTabs(el, "DP_", false);
    // Sixteen pads, four by four, pad 1 at the top left; each names its key.
    for (int pad = 1; pad <= 16; ++pad) {
        const int32_t col = (pad - 1) % 4, row = (pad - 1) / 4;
        el.push_back(Button("DP_PAD" + g::Two(pad), {8 + col * 136, 52 + row * 74, 128, 68}, "BUTTON push",
                            "T_DP_PAD" + g::Two(pad), "T_QT_DP_PAD"));
    }
    // The pad editor: which pad, its sample, effect, reverse, volume, pitch
    // and panorama.
    el.push_back(Surface("DP_EDITGROUP", {560, 48, 712, 300}, Look::Frame, "second"));
    el.push_back(Surface("DP_ED_PAD_GROUP", {568, 56, 696, 64}, Look::Frame, "second"));
    for (int pad = 1; pad <= 16; ++pad) {
        Element e = Button("DP_ED" + g::Two(pad), {574 + (pad - 1) * 43, 62, 40, 32}, "BUTTON radio",
                           "T_STEP_" + g::Two(pad), "T_QT_DP_ED");
        e.radioGroup = "DP_EDITPADS";
        el.push_back(std::move(e));
    }
    for (int pad = 1; pad <= 16; ++pad) {
        Element e =
            Button("DP_ED_PAD" + g::Two(pad), {578 + (pad - 1) * 43, 100, 32, 12}, "BUTTON radio", "", "", Look::Led);
        e.radioGroup = "DP_EDITLAMPS";
        e.command.clear();
        e.commandValue.clear();
        el.push_back(std::move(e));
    }
    el.push_back(TextField("DP_PAD01_SAMPLENAME_TEXT", {568, 128, 696, 30}, "T_BLANK"));
    el.push_back(Button("DP_PAD01_FX", {568, 166, 120, 32}, "BUTTON onoff", "T_DP_FX", "T_QT_DP_FX"));
    el.push_back(Button("DP_PAD01_REVERSE", {694, 166, 120, 32}, "BUTTON onoff", "T_DP_REVERSE", "T_QT_DP_REVERSE"));
    el.push_back(g::Caption("DP_LABEL_VOLUME", {568, 210, 88, 26}, "T_DP_VOLUME"));
    el.push_back(Scroller("DP_PAD01_VOLUME_SCROLL", {660, 210, 440, 26}, "SCROLLER", 0, 1000, "T_QT_DP_VOLUME"));
    el.push_back(g::Caption("DP_LABEL_PITCH", {568, 246, 88, 26}, "T_DP_PITCH"));
    el.push_back(Scroller("DP_PAD01_PITCH_SCROLL", {660, 246, 440, 26}, "SCROLLER", -12, 12, "T_QT_DP_PITCH"));
    el.push_back(TextField("DP_PAD01_PITCH_TEXT", {1106, 246, 60, 26}, "T_DP_PITCH_ZERO", "center"));
    el.push_back(g::Caption("DP_LABEL_PAN", {568, 282, 88, 26}, "T_DP_PAN"));
    el.push_back(Scroller("DP_PAN", {660, 282, 440, 26}, "SCROLLER", 0, 1000, "T_QT_DP_PAN"));
    g::RequireAll(s);
    return s;
}

}  // namespace kv::content
