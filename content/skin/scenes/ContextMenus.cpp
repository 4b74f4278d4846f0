#include "content/skin/ContextMenus.h"

#include <cstdio>

namespace kv::content {

namespace {

// The song-level commands, in menu order: (key, text).
const Pair kArrangerEntries[] = {
    {"K_RESET_ALL", "New song"},
    {"K_LOAD_MIX", "Open song..."},
    {"K_SAVE_MIX", "Save song..."},
    {"K_EXPORT_SONG", "Export song as WAV..."},
    {"K_IMPORT_SAMPLES", "Import samples..."},
};

}  // namespace

std::vector<Element> MainContextMenus() {
    // A menu record draws nothing; the skin database still wants a place.
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "CONTEXTMENU";
    e.name = kArrangerMenu;
    e.rect = {0, 0, 4, 4};
    e.pictures = Pictures::None;
    int n = 0;
    for (const Pair& entry : kArrangerEntries) {
        char name[16];
        std::snprintf(name, sizeof name, "context%02d", ++n);
        e.specials.push_back({name, entry.name});
    }
    return {e};
}

std::vector<Pair> ArrangerMenuOpener() {
    // Below the menu key, at the right of the scene buttons.
    return {{"CONTEXTMENU", kArrangerMenu}, {"ContextStartX", "1100"}, {"ContextStartY", "42"}};
}

std::vector<Pair> ContextMenuTexts() { return {std::begin(kArrangerEntries), std::end(kArrangerEntries)}; }

}  // namespace kv::content
