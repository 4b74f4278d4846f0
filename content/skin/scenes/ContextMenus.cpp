#include "content/skin/ContextMenus.h"

#include <cstdio>
#include <set>

namespace kv::content {

namespace {

// An entry: its key and its text.
struct Entry {
    const char* key;
    const char* text;
};

// A scene's menu record and its entries, in menu order.
struct SceneMenu {
    const char* record;
    std::vector<Entry> entries;
};

// The scene menus in popup order. The mixer's record lies in its own scene;
// MAIN's key numbers it all the same, since menus are found by name.
const std::vector<SceneMenu>& SceneMenus() {
    static const std::vector<SceneMenu> menus = {
        {kArrangerMenu,
         {{"K_RESET_ALL", "New song"},
          {"K_LOAD_MIX", "Open song..."},
          {"K_SAVE_MIX", "Save song..."},
          {"K_EXPORT_SONG", "Export song as WAV..."},
          {"K_IMPORT_SAMPLES", "Import samples..."}}},
        {"MA_MIXER_CM", {}},
        {"MA_SAMPLEEDITOR_CM", {{"K_IMPORT_SAMPLE", "Import sample..."}, {"K_SAVE_SAMPLE", "Save sample..."}}},
        {"MA_RECORDINGSTUDIO_CM",
         {{"K_SAVE_REC", "Save recording..."},
          {"K_EDIT_REC", "Save and edit recording..."},
          {"K_DELETE_REC", "Delete recording"}}},
        {"MA_DREIDSTUDIO_CM", {{"K_RESET_VIDEO", "Clear the animation"}, {"K_EXPORT_AVI", "Export video..."}}},
        {"MA_VOICEGENERATOR_CM",
         {{"K_LOAD_TEXT", "Open text..."},
          {"K_SAVE_TEXT", "Save text..."},
          {"K_SAVE_SAMPLE", "Save sample..."},
          {"K_EDIT_SAMPLE", "Save and edit sample..."}}},
        {"MA_GROOVEGENERATOR_CM", {{"K_SAVE", "Save as sample..."}}},
        {"MA_HYPERGENERATOR_CM", {{"K_SAVE", "Save as sample..."}}},
        {"MA_BASSGENERATOR_CM", {{"K_SAVE", "Save as sample..."}}},
        {"MA_CHORDGENERATOR_CM", {{"K_SAVE", "Save as sample..."}}},
    };
    return menus;
}

}  // namespace

std::vector<Element> MainContextMenus() {
    std::vector<Element> records;
    for (const SceneMenu& menu : SceneMenus()) {
        if (menu.entries.empty()) continue;  // a record of another scene
        // A menu record draws nothing; the skin database still wants a place.
        Element e;
        e.kind = "SPECIAL";
        e.subtyp = "CONTEXTMENU";
        e.name = menu.record;
        e.rect = {0, 0, 4, 4};
        e.pictures = Pictures::None;
        int n = 0;
        for (const Entry& entry : menu.entries) {
            char name[16];
            std::snprintf(name, sizeof name, "context%02d", ++n);
            e.specials.push_back({name, entry.key});
        }
        records.push_back(std::move(e));
    }
    return records;
}

std::vector<Pair> ArrangerMenuOpener() {
    // Below the menu key, at the right of the scene buttons.
    std::vector<Pair> specials;
    int n = 0;
    for (const SceneMenu& menu : SceneMenus()) {
        const std::string number = std::to_string(++n);
        specials.push_back({number + "CONTEXTMENU", menu.record});
        specials.push_back({number + "ContextStartX", "1100"});
        specials.push_back({number + "ContextStartY", "42"});
    }
    return specials;
}

std::vector<Pair> ContextMenuTexts() {
    // A key several menus share has one text.
    std::vector<Pair> texts;
    std::set<std::string> seen;
    for (const SceneMenu& menu : SceneMenus())
        for (const Entry& entry : menu.entries)
            if (seen.insert(entry.key).second) texts.push_back({entry.key, entry.text});
    return texts;
}

}  // namespace kv::content
