// The gallery's scene of window movers, strips, images and menus: a mover
// in each of its five states, lamp and switch strips off and on, an image on
// its background colour, and a button that opens a context menu and has a
// quick tip. The movers carry no caption, so each shows its state picture
// alone.
#include "content/skin/GalleryMenus.h"

#include "content/skin/Builders.h"
#include "content/skin/ContextMenus.h"
#include "content/skin/MoversStrips.h"

namespace kv::content {

std::vector<Scene> MenusGalleryScenes(int row) {
    Scene s;
    s.name = "GALLERY_MENUS";
    s.rootNode = "GALLERYSCENE";
    s.window = {0, row * 96, 1280, 96};
    s.windowName = s.name;
    s.elements.push_back(Surface("GALLERY_MENUS_BACKGROUND", {0, 0, 1280, 96}, Look::Panel));
    const char* states[] = {"passive", "passiverollover", "active", "activerollover", "invisible"};
    for (int i = 0; i < 5; ++i) {
        Element e = Button("GALLERY_MENUS_MOVER_" + std::to_string(i + 1), {16 + i * 216, 8, 200, 28}, "WINDOWMOVER",
                           "", "", Look::Mover);
        e.command.clear();
        e.commandValue.clear();
        e.state = states[i];
        s.elements.push_back(std::move(e));
    }
    const struct {
        const char* name;
        Look look;
        Rect rect;
        const char* state;
    } strips[] = {
        {"GALLERY_MENUS_LED_1", Look::LedStrip, {16, 52, 24, 24}, ""},
        {"GALLERY_MENUS_LED_2", Look::LedStrip, {48, 52, 24, 24}, "active"},
        {"GALLERY_MENUS_SWITCH_1", Look::SwitchStrip, {88, 52, 48, 24}, ""},
        {"GALLERY_MENUS_SWITCH_2", Look::SwitchStrip, {144, 52, 48, 24}, "active"},
    };
    for (const auto& k : strips) {
        Element e = Strip(k.name, k.rect, k.look, 8);
        e.state = k.state;
        s.elements.push_back(std::move(e));
    }
    {
        Element e = Area("GALLERY_MENUS_IMAGE", {216, 44, 80, 40});
        e.kind = "SPECIAL";
        e.subtyp = "IMAGE";
        e.specials = {{"BGCOLOR", "&H20A0FF"}};
        s.elements.push_back(std::move(e));
    }
    {
        // A click sends the button's command and opens its menu below it.
        Element e = Button("GALLERY_MENUS_MENU", {320, 48, 96, 32}, "BUTTON push", "T_CONTEXT", "T_QT_CONTEXT");
        e.specials = {{"CONTEXTMENU", "GALLERY_MENUS_CM"}, {"ContextStartX", "320"}, {"ContextStartY", "80"}};
        s.elements.push_back(std::move(e));
        s.elements.push_back(MenuRecord("GALLERY_MENUS_CM", {"K_LOAD_MIX", "K_SAVE_MIX"}));
    }
    return {s};
}

}  // namespace kv::content
