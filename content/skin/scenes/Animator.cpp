// ANIMATOR: the song's 3D view. It lies over the song view's place in MAIN as
// the generator scenes do: the full-screen button, the shared bar ruler, the
// animator's four tracks of the song view (three object tracks and the
// background) with the song scroller, the 3D view's place below, 4:3, and
// beside it the colour, intensity and brightness of the ambient light (left)
// and of the light (right).
#include <string>

#include "content/skin/scenes/AnimatorScene.h"
#include "content/skin/scenes/GeneratorScenes.h"

namespace kv::content {
namespace g = generators;

Scene AnimatorScene() {
    Scene s = NewScene("ANIMATOR", "animator.xml", "ANIMATORSCENE", "Animator", g::kWindow);
    auto& el = s.elements;
    el.push_back(Surface("AN_BACKGROUND", {0, 0, g::kWindow.width, g::kWindow.height}, Look::Panel));
    el.push_back(g::Control("AN_FULLSCREEN", 8, 140, "BUTTON onoff", "T_AN_FULLSCREEN", "T_QT_AN_FULLSCREEN"));
    // The shared ruler draws eighteen cells here, _03 to _20, over the
    // song view's eighteen bars; _01 and _02 are places without a picture.
    g::AddBarRuler(el, "AN_");
    constexpr int32_t kCell = g::kWidth / 20, kBars = 18;
    for (Element& e : el) {
        if (e.name.rfind("AN_TAKT_", 0) != 0) continue;
        const int32_t k = std::stoi(e.name.substr(8));
        if (k <= 2) {
            e.subtyp = "BUTTON invisible";
            e.pictures = Pictures::None;
            e.caption.clear();
            e.rect = {0, 0, 4, 4};
        } else {
            e.rect.left = g::kLeft + (k - 3) * kCell;
        }
    }
    // The animator's tracks are the song's last four, a track row each as in MAIN.
    const Rect tracks{g::kLeft, 66, kBars * kCell, 4 * 38};
    el.push_back(Area("AN_ANIMATORTRACK", tracks));
    el.push_back(Scroller("AN_SCROLL_HOR", {g::kLeft, tracks.top + tracks.height + 2, tracks.width, 16},
                          "SCROLLER jump", 0, 1000, "T_QT_GEN_SCROLL_HOR"));
    // The 3D view's place, centred in what is left below, on a dark field.
    const int32_t top = tracks.top + tracks.height + 26, height = g::kWindow.height - top - 12;
    const int32_t width = height * 4 / 3;
    const Rect view{(g::kWindow.width - width) / 2, top, width, height};
    el.push_back(Surface("AN_VIEWFIELD", {view.left - 3, view.top - 3, view.width + 6, view.height + 6}, Look::Display,
                         "second"));
    el.push_back(Area("AN_PREVIEWWINDOW", view));
    // Colour index 0..255 of the colour table, intensity 0..100 (0: the
    // colour's grey), brightness 0..200 (100: as it is, 200: white).
    struct Chooser {
        const char* group;
        const char* suffix;
        int32_t left;
    };
    const Chooser choosers[] = {{"T_AN_AMBIENT", "01", 24}, {"T_AN_LIGHT", "02", view.left + view.width + 24}};
    const int32_t chooserWidth = view.left - 48;
    for (const Chooser& c : choosers) {
        el.push_back(g::Caption(std::string("AN_GROUP") + c.suffix, {c.left, top, chooserWidth, 22}, c.group));
        struct Row {
            const char* name;
            const char* caption;
            int32_t max;
        };
        const Row rows[] = {{"AN_COLOUR", "T_AN_COLOUR", 255},
                            {"AN_INTENSITY", "T_AN_INTENSITY", 100},
                            {"AN_BRIGHTNESS", "T_AN_BRIGHTNESS", 200}};
        int32_t y = top + 32;
        for (const Row& r : rows) {
            const std::string name = std::string(r.name) + c.suffix;
            el.push_back(g::Caption(name + "_TEXT", {c.left, y, chooserWidth, 18}, r.caption));
            el.push_back(Scroller(name, {c.left, y + 20, chooserWidth, 20}, "SCROLLER", 0, r.max,
                                  std::string("T_QT_") + r.name));
            y += 56;
        }
    }
    g::RequireAll(s);
    return s;
}

std::vector<Pair> AnimatorTexts() {
    return {
        {"T_AN_FULLSCREEN", "Full screen"},
        {"T_QT_AN_FULLSCREEN", "Show the 3D view on the whole screen while the song plays; Esc brings it back"},
        {"T_AN_AMBIENT", "Ambient light"},
        {"T_AN_LIGHT", "Light"},
        {"T_AN_COLOUR", "Colour"},
        {"T_AN_INTENSITY", "Intensity"},
        {"T_AN_BRIGHTNESS", "Brightness"},
        {"T_QT_AN_COLOUR", "The colour, from the rainbow"},
        {"T_QT_AN_INTENSITY", "How strong the colour is: to the left its grey"},
        {"T_QT_AN_BRIGHTNESS", "Darker to the left, towards white to the right"},
        {"M_NO_BG_DROP", "A background belongs on the lowest animator track."},
        {"M_NO_OBJECT_DROP", "An object belongs on one of the upper three animator tracks."},
    };
}

}  // namespace kv::content
