/*
 * Builds the context menus of the skin from one static table: the menu records, the specials that
 * name and place them, and the texts of their entries. The records, the opener and the texts each
 * walk that table, so a menu added there reaches all three. The web link menus stand outside it,
 * as a pair whose names are written out in both their records and their opener.
 */
#include "content/skin/ContextMenus.h"

#include <cstdio>
#include <set>

namespace kv::content {

namespace {

// The help-link menus' one entry: the program opens the address of the
// T_WWW_HTML text in the browser.
constexpr const char* kWebHomeKey = "K_MA_WWW_KUVO_HOME";

// An entry: its key and its text.
struct Entry {
    // Also the key of the entry's text, so menus that share a key share its wording.
    const char* key;
    const char* text;
};

// A scene's menu record and its entries, in menu order.
struct SceneMenu {
    const char* record;
    std::vector<Entry> entries;
};

// The scene menus in popup order, all of them records of MAIN.
const std::vector<SceneMenu>& SceneMenus() {
    // Built on the first call and kept, so the references handed out stay valid. The order here
    // sets the numbers in ArrangerMenuOpener.
    static const std::vector<SceneMenu> menus = {
        {kArrangerMenu,
         {{"K_RESET_ALL", "New song"},
          {"K_LOAD_MIX", "Open song..."},
          {"K_SAVE_MIX", "Save song..."},
          {"K_EXPORT_SONG", "Export song as WAV..."},
          {"K_IMPORT_SAMPLES", "Import samples..."}}},
        {"MA_MIXER_CM",
         {{"K_LOAD_MIX", "Open song..."},
          {"K_SAVE_MIX", "Save song..."},
          {"K_EXPORT_SONG", "Export song as WAV..."},
          {"K_RESET_MIXER", "Reset mixer"}}},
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

// Carries only the keys, as specials numbered from one in the order given: two keys become
// context01 and context02. Without keys the record has no entries.
Element MenuRecord(std::string name, const std::vector<std::string>& keys) {
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "CONTEXTMENU";
    e.name = std::move(name);
    e.rect = {0, 0, 4, 4};
    e.pictures = Pictures::None;
    int n = 0;
    for (const std::string& key : keys) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "context%02d", ++n);
        e.specials.push_back({entry, key});
    }
    return e;
}

std::vector<Element> MainContextMenus() {
    std::vector<Element> records;
    for (const SceneMenu& menu : SceneMenus()) {
        std::vector<std::string> keys;
        for (const Entry& entry : menu.entries) keys.push_back(entry.key);
        records.push_back(MenuRecord(menu.record, keys));
    }
    return records;
}

// Gives each menu three specials under its place in the table, counted from 1 without padding: the
// second menu gets 2CONTEXTMENU, 2ContextStartX and 2ContextStartY. Moving a menu in the table
// renumbers those after it.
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

std::vector<Element> WebLinkMenus() {
    return {MenuRecord("MA_WWW_KONTEXTMENU_1", {kWebHomeKey}), MenuRecord("MA_WWW_KONTEXTMENU_2", {kWebHomeKey})};
}

// The digit is both the prefix of the specials and the end of the record's name, so it must match
// the names in WebLinkMenus.
std::vector<Pair> WebLinkOpener() {
    std::vector<Pair> specials;
    for (const char* n : {"1", "2"}) {
        specials.push_back({std::string(n) + "CONTEXTMENU", std::string("MA_WWW_KONTEXTMENU_") + n});
        specials.push_back({std::string(n) + "ContextStartX", "1100"});
        specials.push_back({std::string(n) + "ContextStartY", "42"});
    }
    return specials;
}

std::vector<Pair> ContextMenuTexts() {
    // A key several menus share has one text.
    std::vector<Pair> texts{{kWebHomeKey, "Home page"}};
    std::set<std::string> seen{kWebHomeKey};
    // The first text met for a key wins: K_SAVE stands in four menus but yields one pair, and a
    // different wording in a later menu would be dropped silently.
    for (const SceneMenu& menu : SceneMenus())
        for (const Entry& entry : menu.entries)
            if (seen.insert(entry.key).second) texts.push_back({entry.key, entry.text});
    return texts;
}

}  // namespace kv::content
