// MIXEREFFECTS: the master echo, chorus and reverb, each with its switch,
// preset list and scrollers; echo and reverb with their five types.
#include "content/skin/scenes/MixerScenes.h"

namespace kv::content {

Scene MixerEffectsScene() {
    using namespace mixer;
    Scene s = MasterScene("MIXEREFFECTS", "mixereffects.xml", "MIXEREFFECTSSCENE", "Mixer effects", "MX_BG_EFFECTS",
                          "MX_EFF_", true);
    auto& el = s.elements;

    const char* numbers[] = {"EINS", "ZWEI", "DREI", "VIER", "FUENF"};
    auto group = [&](const char* effect, const char* title, int32_t y, int32_t presets) {
        const std::string e = effect;
        el.push_back(Button("MX_" + e + "_ON", {8, y, 60, 26}, "BUTTON onoff", "T_MX_ON", "T_QT_MX_" + e + "_ON"));
        el.push_back(Label("MX_" + e + "_TITLE", {72, y, 60, 26}, title));
        el.push_back(PresetList("MX_COMBOBOX_" + e, {136, y, 140, 26}, presets + 5));
    };
    // The five type buttons follow each other, EINS to FUENF.
    auto types = [&](const char* effect, int32_t y) {
        const std::string e = effect;
        el.push_back(Area("MX_" + e + "GROUP", {8, y, 268, 24}));
        for (int i = 0; i < 5; ++i) {
            // "on": a click lights the type, which the group then reports, so
            // the type lit before goes out.
            Element b = Button("MX_" + e + "_" + numbers[i], {8 + i * 54, y, 50, 24}, "BUTTON on radio",
                               "T_MX_TYPE" + std::to_string(i + 1), "T_QT_MX_" + e + "_TYPE");
            b.radioGroup = "MX_" + e + "TYPES";
            if (i == 0) b.state = "active";
            el.push_back(std::move(b));
        }
        // The group that puts out the type lit before: without it a preset
        // of another type lit its button beside the first one. It follows its
        // members, which must exist when it is made.
        Element g = Area("MX_" + e + "TYPES", {8, y, 268, 24});
        g.kind = "SPECIAL";
        g.subtyp = "RADIOGROUP";
        for (int i = 0; i < 5; ++i)
            g.specials.push_back({"member0" + std::to_string(i + 1), "MX_" + e + "_" + numbers[i]});
        el.push_back(std::move(g));
    };
    group("ECHO", "T_MX_ECHO", 72, 10);
    types("ECHO", 102);
    LabelledScroller(el, "MX_ECHO_TIME", 132, "T_MX_TIME", "T_QT_MX_ECHO_TIME");
    LabelledScroller(el, "MX_ECHO_FEEDBACK", 160, "T_MX_FEEDBACK", "T_QT_MX_ECHO_FEEDBACK");
    LabelledScroller(el, "MX_ECHO_VOLUME", 188, "T_MX_VOLUME", "T_QT_MX_ECHO_VOLUME");

    group("CHORUS", "T_MX_CHORUS", 228, 5);
    LabelledScroller(el, "MX_CHORUS_SPEED", 258, "T_MX_SPEED", "T_QT_MX_CHORUS_SPEED");
    LabelledScroller(el, "MX_CHORUS_VOLUME", 286, "T_MX_DRIVE", "T_QT_MX_CHORUS_VOLUME");

    group("REVERB", "T_MX_REVERB", 326, 10);
    types("REVERB", 356);
    LabelledScroller(el, "MX_REVERB_PREDELAY", 386, "T_MX_PREDELAY", "T_QT_MX_REVERB_PREDELAY");
    LabelledScroller(el, "MX_REVERB_TIME", 414, "T_MX_TIME", "T_QT_MX_REVERB_TIME");
    LabelledScroller(el, "MX_REVERB_VOLUME", 442, "T_MX_VOLUME", "T_QT_MX_REVERB_VOLUME");

    for (const auto& e : el) s.requiredNames.push_back(e.name);
    return s;
}

}  // namespace kv::content
