// MIXER: one strip per track row, beside the arranger's track names and in
// their rows: solo, mute, volume, pan and the echo, chorus and reverb sends.
// The song view keeps its right part; the master sub-scene lies between.
#include <cstdio>
#include <tuple>
#include <utility>

#include "content/skin/scenes/MixerScenes.h"

namespace kv::content {
namespace mixer {

std::string Numbered(const std::string& prefix, int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return prefix + buf;
}

Scene MasterScene(std::string name, std::string file, std::string rootNode, std::string windowName,
                  const std::string& background, const std::string& prefix, bool effectsShown) {
    Scene s = NewScene(std::move(name), std::move(file), std::move(rootNode), std::move(windowName), kMasterWindow);
    auto& el = s.elements;
    el.push_back(Surface(background, {0, 0, kMasterWindow.width, kMasterWindow.height}, Look::Plain));
    el.push_back(Surface(prefix + "SCENES_GROUP", {4, 4, 276, 36}, Look::Frame, "second"));
    for (const auto& [tab, caption, shown] : {std::tuple{"FXBOX", "T_MX_TAB_EFFECTS", effectsShown},
                                              std::tuple{"BOOSTER", "T_MX_TAB_BOOSTER", !effectsShown}}) {
        const bool first = std::string(tab) == "FXBOX";
        Element e = Button(prefix + tab, {first ? 8 : 144, 8, 132, 28}, "BUTTON radio", caption,
                           first ? "T_QT_MX_TAB_EFFECTS" : "T_QT_MX_TAB_BOOSTER");
        e.radioGroup = prefix + "TABS";
        if (shown) e.state = "active";
        el.push_back(std::move(e));
    }
    el.push_back(Label(prefix + "LABEL_LED01", {8, 46, 100, 18}, "T_MX_LED_EFFECTS"));
    el.push_back(Lamp(prefix + "LED_ACTIVE01", {112, 50, 24, 10}));
    el.push_back(Label(prefix + "LABEL_LED02", {146, 46, 96, 18}, "T_MX_LED_BOOSTER"));
    el.push_back(Lamp(prefix + "LED_ACTIVE02", {250, 50, 24, 10}));
    return s;
}

void LabelledScroller(std::vector<Element>& el, const std::string& name, int32_t y, const char* caption,
                      const char* quicktip) {
    el.push_back(Label(name + "_LABEL", {8, y, 80, 22}, caption));
    el.push_back(Scroller(name, {92, y, 184, 22}, "SCROLLER", 0, 1000, quicktip));
}

}  // namespace mixer

Scene MixerScene() {
    Scene s;
    s.name = "MIXER";
    s.file = "mixer.xml";
    s.rootNode = "MIXERSCENE";
    s.window = mixer::kStripsWindow;
    s.windowName = "Mixer";

    auto& el = s.elements;
    const int32_t top = mixer::kHeadingsHeight;  // the first strip row
    el.push_back(
        Surface("MX_BACKGROUND", {0, 0, mixer::kStripsWindow.width, mixer::kStripsWindow.height}, Look::Panel));
    // What each column of the strips does, above the first row.
    const std::tuple<const char*, int32_t, int32_t, const char*> headings[] = {
        {"MX_HEAD_SOLO", 0, 35, "T_MX_HEAD_SOLO"}, {"MX_HEAD_MUTE", 35, 35, "T_MX_HEAD_MUTE"},
        {"MX_HEAD_VOL", 70, 140, "T_MX_VOLUME"},   {"MX_HEAD_PAN", 214, 70, "T_MX_PAN"},
        {"MX_HEAD_ECHO", 288, 58, "T_MX_ECHO"},    {"MX_HEAD_CHOR", 350, 58, "T_MX_CHORUS"},
        {"MX_HEAD_REV", 412, 56, "T_MX_REVERB"},
    };
    for (const auto& [name, left, width, caption] : headings) {
        Element e = mixer::Label(name, {left, 4, width, top - 6}, caption, "center");
        // Sized to the narrowest columns' words.
        e.captionSize = width < 40 ? mixer::kLabelSize - 3 : mixer::kLabelSize - 2;
        el.push_back(std::move(e));
    }
    // Every strip's controls are listed one kind after the other, so the
    // element numbers of a kind run with the strips.
    struct Control {
        const char* prefix;
        int32_t left, width;
        const char* quicktip;
    };
    const Control scrollers[] = {{"MX_VOL_", 70, 140, "T_QT_MX_VOL"},
                                 {"MX_PAN_", 214, 70, "T_QT_MX_PAN"},
                                 {"MX_ECHO_", 288, 58, "T_QT_MX_ECHO"},
                                 {"MX_CHOR_", 350, 58, "T_QT_MX_CHOR"},
                                 {"MX_REV_", 412, 56, "T_QT_MX_REV"}};
    for (const auto& [prefix, caption, left, quicktip] : {std::tuple{"MX_SOLO", "T_MX_SOLO", 4, "T_QT_MX_SOLO"},
                                                          std::tuple{"MX_MUTE", "T_MX_MUTE", 36, "T_QT_MX_MUTE"}})
        for (int k = 1; k <= 17; ++k)
            el.push_back(Button(mixer::Numbered(prefix, k), {left, top + (k - 1) * 38 + 3, 30, 30}, "BUTTON onoff",
                                caption, quicktip));
    for (const Control& c : scrollers)
        for (int k = 1; k <= 17; ++k)
            el.push_back(Scroller(mixer::Numbered(c.prefix, k), {c.left, top + (k - 1) * 38 + 8, c.width, 20},
                                  "SCROLLER", 0, 1000, c.quicktip));

    // The mixer's menu lies in MAIN with the other scene menus.
    for (const auto& e : el)
        if (e.name.rfind("MX_", 0) == 0) s.requiredNames.push_back(e.name);
    return s;
}

}  // namespace kv::content
