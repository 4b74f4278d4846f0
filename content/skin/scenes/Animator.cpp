// ANIMATOR: the song's 3D view. It lies over the song view's place in MAIN as
// the generator scenes do: the full-screen button, the shared bar ruler, the
// animator's four tracks of the song view (three object tracks and the
// background) with the song scroller, and the 3D view's place below, 4:3.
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
    g::RequireAll(s);
    return s;
}

std::vector<Pair> AnimatorTexts() {
    return {
        {"T_AN_FULLSCREEN", "Full screen"},
        {"T_QT_AN_FULLSCREEN", "Show the 3D view on the whole screen while the song plays; Esc brings it back"},
    };
}

}  // namespace kv::content
