// SAMPLEPOOL: the sample pool, shown as a child over the lower part of the
// song view beside the work scene. A column of twelve places at the left
// holds the category buttons of the work scene's group (the program shows
// twelve of the 46 positions, cover pictures standing in for buttons a group
// lacks); the archive view, a window of the audio side, lies over
// SP_SAMPLE_WINDOW, whose two menus sort and manage the samples.
#include <cstdio>

#include "content/skin/Builders.h"

namespace kv::content {
namespace {

struct Position {
    const char* name;
    const char* key;  // caption and quick tip: T_SP_<key>, T_QT_SP_<key>
    int slot;         // place in the column, 0 at the top
};

// The 46 positions in pool button order. Each group's twelve visible
// positions take the twelve places without overlapping.
constexpr Position kPositions[] = {
    {"SP_BEATS", "BEATS", 0},
    {"SP_BASS", "BASS", 1},
    {"SP_KEYS", "KEYS", 2},
    {"SP_SPHERES", "SPHERES", 3},
    {"SP_GUITAR", "GUITAR", 4},
    {"SP_MALE", "MALE", 5},
    {"SP_FEMALE", "FEMALE", 6},
    {"SP_EXTRA", "EXTRA", 7},
    {"SP_FX", "FX", 8},
    {"SP_EXPLORER", "EXPLORER", 9},
    {"SP_WWWARCHIVE", "WWWARCHIVE", 10},
    {"SP_MYSOUNDS", "MYSOUNDS", 11},
    {"SP_KICK", "KICK", 0},
    {"SP_SNARE", "SNARE", 1},
    {"SP_HIHAT", "HIHAT", 2},
    {"SP_CYMBAL", "CYMBAL", 3},
    {"SP_PERCUSSION", "PERCUSSION", 4},
    {"SP_GROOVEEXTRA", "GROOVEEXTRA", 5},
    {"SP_ACID", "ACID", 0},
    {"SP_MELLOW", "MELLOW", 1},
    {"SP_PERCUSSIVE", "PERCUSSIVE", 2},
    {"SP_SAMPLES", "SAMPLES", 0},
    {"SP_SOUNDS", "SOUNDS", 0},
    {"SP_PATTERNS", "PATTERNS", 1},
    {"SP_LABEL_BACKGROUND", "LABEL_BACKGROUND", 0},
    {"SP_SKYBOX", "SKYBOX", 1},
    {"SP_SKYWALL", "SKYWALL", 2},
    {"SP_FLUIDS", "FLUIDS", 3},
    {"SP_LABEL_OBJECTS", "LABEL_OBJECTS", 5},
    {"SP_OUTER", "OUTER", 6},
    {"SP_INNER1", "INNER1", 7},
    {"SP_INNER2", "INNER2", 8},
    {"SP_TYPO", "TYPO", 9},
    {"SP_STARS", "STARS", 10},
    {"SP_HIDE_01", "", 5},
    {"SP_HIDE_02", "", 6},
    {"SP_HIDE_03", "", 7},
    {"SP_HIDE_04", "", 8},
    {"SP_HIDE_05", "", 9},
    {"SP_HIDE_06", "", 10},
    {"SP_HIDE_07", "", 0},
    {"SP_HIDE_08", "", 1},
    {"SP_HIDE_09", "", 2},
    {"SP_HIDE_10", "", 3},
    {"SP_HIDE_11", "", 4},
    {"SP_HIDE_12", "", 11},
};

constexpr int kColumnLeft = 8, kColumnTop = 34, kRowHeight = 26, kButtonWidth = 150, kButtonHeight = 24;

// The pool's menus: the sort orders, and for the user's own samples also
// renaming and deleting.
const Pair kSortEntries[] = {
    {"M_SORTING_NO", "Unsorted"},
    {"M_SORTING_ALPHABETICAL", "Sort by name"},
    {"M_SORT_LENGTH", "Sort by length"},
    {"M_SORTING_HARMONY", "Sort by harmony"},
};
const Pair kImportEntries[] = {
    {"M_RENAME_SAMPLE", "Rename sample..."},
    {"M_DELETE_SAMPLE", "Delete sample"},
};

Element Menu(const std::string& name, bool withImport) {
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "CONTEXTMENU";
    e.name = name;
    e.rect = {0, 0, 4, 4};
    e.pictures = Pictures::None;
    int n = 0;
    auto add = [&](const Pair& entry) {
        char key[16];
        std::snprintf(key, sizeof key, "context%02d", ++n);
        e.specials.push_back({key, entry.name});
    };
    for (const Pair& p : kSortEntries) add(p);
    if (withImport)
        for (const Pair& p : kImportEntries) add(p);
    return e;
}

}  // namespace

Scene SamplePoolScene() {
    Scene s;
    s.name = "SAMPLEPOOL";
    s.file = "samplepool.xml";
    s.rootNode = "SAMPLEPOOLSCENE";
    s.window = {164, 436, 1112, 356};
    s.windowName = "Sample Pool";

    auto& el = s.elements;
    el.push_back(Surface("SP_BACKGROUND", {0, 0, 1112, 356}, Look::Panel));
    el.push_back(TextField("SP_TITLE", {8, 4, 300, 24}, "T_SP_TITLE"));
    el.push_back(Button("SP_CLOSE", {1080, 4, 26, 24}, "BUTTON push", "T_CLOSE", "T_QT_SP_CLOSE"));
    // Claimed and ignored: the program pushes it to clear the last choice.
    {
        Element e = Button("SP_TRICK", {0, 0, 4, 4}, "BUTTON", "", "");
        e.subtyp = "BUTTON invisible";
        e.pictures = Pictures::None;
        el.push_back(std::move(e));
    }
    // The program hides and shows the positions, so each one has a picture
    // to hide it with; positions of different groups share a place.
    for (const Position& p : kPositions) {
        const Rect r{kColumnLeft, kColumnTop + p.slot * kRowHeight, kButtonWidth, kButtonHeight};
        const std::string name = p.name;
        if (name.rfind("SP_HIDE_", 0) == 0) {
            // A cover: an empty place in the column.
            Element e = Surface(name, r, Look::Plain, "second");
            e.subtyp += " invisible";
            el.push_back(std::move(e));
        } else if (name.rfind("SP_LABEL_", 0) == 0) {
            Element e = TextField(name, r, std::string("T_SP_") + p.key);
            e.subtyp += " invisible";
            e.captionColour = colours::kTextDim;
            el.push_back(std::move(e));
        } else {
            Element e = Button(name, r, "BUTTON radio invisible", std::string("T_SP_") + p.key,
                               std::string("T_QT_SP_") + p.key);
            e.captionAlignment = "left";
            // One of the category buttons is lit: the category shown.
            if (name != "SP_EXPLORER" && name != "SP_WWWARCHIVE") e.radioGroup = "SP_CATEGORIES";
            el.push_back(std::move(e));
        }
    }
    // The archive view's place: one bar is 60 skin units; clips keep a one
    // beat gap and two beats from either end. The pool element draws
    // nothing (the archive view lies over it); it holds the view's two
    // menus: the sort orders, and with renaming and deleting for the user's
    // own samples.
    {
        Element e;
        e.kind = "SPECIAL";
        e.subtyp = "SAMPLEPOOL";
        e.name = "SP_SAMPLE_WINDOW";
        e.rect = {166, 34, 900, 312};
        e.pictures = Pictures::None;
        e.command = e.name;
        e.specials = {{"XDIV", "15"},
                      {"XEDGE", "30"},
                      {"CONTEXTMENU", "SP_NORMAL_KONTEXT"},
                      {"CONTEXTMENU2", "SP_IMPORT_KONTEXT"}};
        el.push_back(std::move(e));
    }
    el.push_back(Menu("SP_NORMAL_KONTEXT", false));
    el.push_back(Menu("SP_IMPORT_KONTEXT", true));
    el.push_back(Scroller("SP_SCROLL", {1072, 34, 34, 312}, "SCROLLER jump", 0, 1000, "T_QT_SP_SCROLL"));
    for (const auto& e : el) s.requiredNames.push_back(e.name);
    return s;
}

std::vector<Pair> SamplePoolTexts() {
    std::vector<Pair> t = {
        {"T_SP_TITLE", "Sample Pool: loops at 140 BPM"},
        {"T_QT_SP_CLOSE", "Close the sample pool"},
        {"T_QT_SP_SCROLL", "Scroll the sample lines"},
        {"T_SP_BEATS", "Beats"},
        {"T_SP_BASS", "Bass"},
        {"T_SP_KEYS", "Keys"},
        {"T_SP_SPHERES", "Spheres"},
        {"T_SP_GUITAR", "Guitar"},
        {"T_SP_MALE", "Male vocals"},
        {"T_SP_FEMALE", "Female vocals"},
        {"T_SP_EXTRA", "Extra"},
        {"T_SP_FX", "FX"},
        {"T_SP_EXPLORER", "Explorer"},
        {"T_SP_WWWARCHIVE", "Web archive"},
        {"T_SP_MYSOUNDS", "My sounds"},
        {"T_SP_KICK", "Kick"},
        {"T_SP_SNARE", "Snare"},
        {"T_SP_HIHAT", "Hi-hat"},
        {"T_SP_CYMBAL", "Cymbal"},
        {"T_SP_PERCUSSION", "Percussion"},
        {"T_SP_GROOVEEXTRA", "Groove extra"},
        {"T_SP_ACID", "Acid"},
        {"T_SP_MELLOW", "Mellow"},
        {"T_SP_PERCUSSIVE", "Percussive"},
        {"T_SP_SAMPLES", "Bass samples"},
        {"T_SP_SOUNDS", "Chord sounds"},
        {"T_SP_PATTERNS", "Chord patterns"},
        {"T_SP_LABEL_BACKGROUND", "Backgrounds"},
        {"T_SP_SKYBOX", "Skybox"},
        {"T_SP_SKYWALL", "Skywall"},
        {"T_SP_FLUIDS", "Fluids"},
        {"T_SP_LABEL_OBJECTS", "Objects"},
        {"T_SP_OUTER", "Outer"},
        {"T_SP_INNER1", "Inner 1"},
        {"T_SP_INNER2", "Inner 2"},
        {"T_SP_TYPO", "Typo"},
        {"T_SP_STARS", "Stars"},
        {"M_DELETE_SAMPLE_TITLE", "Delete samples"},
        {"M_DELETE_SAMPLE_TEXT", "Remove the selected samples from My sounds? Their files stay on the disk."},
        {"M_DATABASE_DAMAGED", "%1 damaged entries of the sample database were skipped (the first on line %2)."},
        {"M_SAMPLE_DAMAGED", "This sample is damaged and cannot be played."},
        {"M_ARCHIVE_REFUSED", "This address is not opened here: only the web archive's own pages load in this panel."},
        {"M_ARCHIVE_UNREACHABLE",
         "The web archive could not be reached (no connection, or it did not answer in time)."},
        {"M_ARCHIVE_TOO_LARGE", "This page is too large to be shown here."},
        {"M_SAMPLE_LIST_UNWRITABLE",
         "The list of your samples could not be saved (is its folder writable?). Nothing was changed."},
    };
    // Each category button's quick tip names its category.
    const size_t captions = t.size();
    for (size_t i = 0; i < captions; ++i) {
        const std::string key = t[i].name, text = t[i].value;
        if (key.rfind("T_SP_", 0) != 0 || key == "T_SP_TITLE" || key.rfind("T_SP_LABEL_", 0) == 0) continue;
        t.push_back({"T_QT_SP_" + key.substr(5), "Show " + text});
    }
    for (const Pair& p : kSortEntries) t.push_back(p);
    for (const Pair& p : kImportEntries) t.push_back(p);
    return t;
}

}  // namespace kv::content
