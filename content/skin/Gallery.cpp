// The gallery skin for tests: one scene per element kind, each showing that
// kind in every state it has, drawn by the same painters as the default
// skin. It is never installed; element work adds its kinds here.
#include "content/skin/Builders.h"
#include "content/skin/ComboBox.h"
#include "content/skin/GalleryDialogs.h"
#include "content/skin/GalleryMenus.h"

namespace kv::content {
namespace {

constexpr const char* kStates[] = {"passive", "passiverollover", "active", "activerollover", "invisible"};

Scene GalleryScene(const std::string& name, int row) {
    Scene s;
    s.name = name;
    s.rootNode = "GALLERYSCENE";
    s.window = {0, row * 96, 1280, 96};
    s.windowName = name;
    s.elements.push_back(surface(name + "_BACKGROUND", {0, 0, 1280, 96}, Look::Panel));
    return s;
}

// One element per state of a five-state kind.
Scene FiveStates(const std::string& name, int row, Look look, Rect size, const std::string& caption) {
    Scene s = GalleryScene(name, row);
    for (int i = 0; i < 5; ++i) {
        Element e = Button(name + "_" + std::to_string(i + 1),
                           {16 + i * (size.width + 16), 16, size.width, size.height}, "BUTTON", caption, "", look);
        e.state = kStates[i];
        s.elements.push_back(std::move(e));
    }
    return s;
}

}  // namespace

std::vector<Scene> GalleryScenes() {
    std::vector<Scene> scenes;
    scenes.push_back(FiveStates("GALLERY_BUTTONS", 0, Look::Button, {0, 0, 96, 32}, "T_PLAY"));
    scenes.push_back(FiveStates("GALLERY_LEDS", 1, Look::Led, {0, 0, 20, 20}, ""));
    scenes.push_back(FiveStates("GALLERY_CELLS", 2, Look::Cell, {0, 0, 53, 24}, "T_TAKTTEXT"));
    {
        Scene s = GalleryScene("GALLERY_SCROLLERS", 3);
        s.elements.push_back(Scroller("GALLERY_SCROLLERS_H", {16, 16, 300, 24}, "SCROLLER", 0, 1000, ""));
        s.elements.push_back(Scroller("GALLERY_SCROLLERS_V", {340, 8, 24, 80}, "SCROLLER", 0, 1000, ""));
        s.elements.push_back(Meter("GALLERY_SCROLLERS_METER", {400, 16, 200, 14}, 32));
        Element knob = Meter("GALLERY_SCROLLERS_KNOB", {640, 16, 48, 48}, 31);
        knob.subtyp = "MBMSCROLLER";
        knob.look = Look::Knob;
        s.elements.push_back(std::move(knob));
        scenes.push_back(std::move(s));
    }
    {
        Scene s = GalleryScene("GALLERY_SURFACES", 4);
        s.elements.push_back(surface("GALLERY_SURFACES_FRAME", {16, 8, 300, 80}, Look::Frame, "second"));
        s.elements.push_back(surface("GALLERY_SURFACES_PLAIN", {332, 8, 300, 80}, Look::Plain, "second"));
        s.elements.push_back(TextField("GALLERY_SURFACES_TEXT", {648, 8, 300, 30}, "T_DISPLAY_NAME"));
        scenes.push_back(std::move(s));
    }
    {
        // Combo boxes in their five states; their lists drop below the row.
        Scene s = GalleryScene("GALLERY_COMBOS", 5);
        for (int i = 0; i < 5; ++i) {
            Element e = ComboBox("GALLERY_COMBOS_" + std::to_string(i + 1), {16 + i * 216, 16, 200, 24}, 120);
            e.state = kStates[i];
            s.elements.push_back(std::move(e));
        }
        scenes.push_back(std::move(s));
    }
    scenes.push_back(GalleryDialogScene(static_cast<int>(scenes.size())));
    for (Scene& s : MenusGalleryScenes(int(scenes.size()))) scenes.push_back(std::move(s));
    for (Scene& s : scenes) {
        std::string file = s.name.substr(8);  // after "GALLERY_"
        for (char& c : file) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        s.file = "gallery_" + file + ".xml";
        for (const Element& e : s.elements) s.requiredNames.push_back(e.name);
    }
    return scenes;
}

}  // namespace kv::content
