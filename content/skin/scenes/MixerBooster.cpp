// MIXERBOOSTER: the master equaliser (ten faders, linked or single, a preset
// list and a reset), the compressor and the stereo width.
#include "content/skin/scenes/MixerScenes.h"

namespace kv::content {

// Builds the booster tab of the master window as one list of elements. MasterScene supplies the
// background, tabs and lamps, then the controls are appended below them, from y 72 down to the
// width row at 488. Positions are fixed numbers, so making one block taller means shifting those
// under it by hand.
Scene MixerBoosterScene() {
    using namespace mixer;
    // The final false makes MasterScene light the BOOSTER tab instead of FXBOX.
    Scene s = MasterScene("MIXERBOOSTER", "mixerbooster.xml", "MIXERBOOSTERSCENE", "Mixer booster", "MX_BG_BOOSTER",
                          "MX_BO_", false);
    auto& el = s.elements;

    el.push_back(Button("MX_EQ_ON", {8, 72, 60, 26}, "BUTTON onoff", "T_MX_ON", "T_QT_MX_EQ_ON"));
    el.push_back(Label("MX_EQ_TITLE", {72, 72, 60, 26}, "T_MX_EQ"));
    // Three built-in presets and five of the user's: PresetList sizes the opened list to 8 * 16 +
    // 4 = 132.
    el.push_back(PresetList("MX_COMBOBOX_EQ", {136, 72, 140, 26}, 3 + 5));
    {
        Element single =
            Button("MX_INDIVIDUALFADERS", {8, 102, 86, 24}, "BUTTON radio", "T_MX_SINGLE", "T_QT_MX_INDIVIDUALFADERS");
        single.radioGroup = "MX_FADERLINK";
        single.state = "active";
        el.push_back(std::move(single));
        Element linked =
            Button("MX_LINKEDFADERS", {98, 102, 86, 24}, "BUTTON radio", "T_MX_LINKED", "T_QT_MX_LINKEDFADERS");
        linked.radioGroup = "MX_FADERLINK";
        el.push_back(std::move(linked));
    }
    el.push_back(Button("MX_CLEAR", {188, 102, 88, 24}, "BUTTON push", "T_MX_CLEAR", "T_QT_MX_CLEAR"));
    for (int f = 1; f <= 10; ++f) {
        const std::string name = Numbered("MX_EQ_", f);
        // Faders 24 wide step by 27, so the tenth spans 251 to 275, inside the window's 284.
        el.push_back(Scroller(name, {8 + (f - 1) * 27, 132, 24, 200}, "SCROLLER", 0, 1000, "T_QT_MX_EQ"));
        // Narrow columns: a size smaller than the other labels, still with
        // capitals and digits 10 pixels high.
        Element l = Label(name + "_LABEL", {4 + (f - 1) * 27, 334, 30, 20}, Numbered("T_MX_BAND", f), "center");
        l.captionSize = kLabelSize - 1;
        el.push_back(std::move(l));
    }

    el.push_back(Button("MX_COMPRESSOR_ON", {8, 362, 60, 26}, "BUTTON onoff", "T_MX_ON", "T_QT_MX_COMPRESSOR_ON"));
    el.push_back(Label("MX_COMPRESSOR_TITLE", {72, 362, 204, 26}, "T_MX_COMPRESSOR"));
    LabelledScroller(el, "MX_COMPRESSOR_DRIVE", 392, "T_MX_DRIVE", "T_QT_MX_COMPRESSOR_DRIVE");
    LabelledScroller(el, "MX_COMPRESSOR_GAIN", 420, "T_MX_GAIN", "T_QT_MX_COMPRESSOR_GAIN");

    el.push_back(Button("MX_STEREOWIDE_ON", {8, 458, 60, 26}, "BUTTON onoff", "T_MX_ON", "T_QT_MX_STEREOWIDE_ON"));
    el.push_back(Label("MX_STEREOWIDE_TITLE", {72, 458, 204, 26}, "T_MX_STEREOWIDE"));
    LabelledScroller(el, "MX_STEREOWIDE_INTENSITY", 488, "T_MX_WIDTH", "T_QT_MX_STEREOWIDE_INTENSITY");

    // Runs last and includes MasterScene's elements; anything pushed after it would be missing
    // from the required names.
    for (const auto& e : el) s.requiredNames.push_back(e.name);
    return s;
}

}  // namespace kv::content
