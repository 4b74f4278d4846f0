// MAIN: the arranger scene that frames every other scene. It holds the
// program's global controls: scene buttons, transport, master volume and
// tempo, the song view's scrollers and ruler, the track names, the display
// texts, help, minimise and close. 1280 x 840 at the 1280 level: at 1600
// pixels that is 1600 x 1050, so the window fits every screen the level
// choice gives the widest level (1680 x 1050 and 1920 x 1080 among them), and
// 1280 x 840 fits the 1440 x 900 screens that get the 1280 level.
#include <cstdio>

#include "content/skin/Builders.h"
#include "content/skin/ContextMenus.h"
#include "content/skin/MainDialogs.h"

namespace kv::content {
namespace {

std::string TwoDigits(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", i);
    return buf;
}

}  // namespace

Scene MainScene() {
    Scene s;
    s.name = "MAIN";
    s.file = "main.xml";
    s.rootNode = "MAINSCENE";
    s.window = {0, 0, 1280, 840};
    s.windowName = "Vimba5";

    auto& el = s.elements;
    el.push_back(Surface("MA_BACKGROUND", {0, 0, 1280, 840}, Look::Panel));

    // Scene buttons in a row along the top, on a sunken group frame. Each one
    // names its scene in the "CAPTION" special; the program shows it in the
    // work-area or instrument name when the button is used.
    el.push_back(Surface("MA_SCENES_GROUP", {4, 4, 1098, 40}, Look::Frame, "second"));
    struct SceneButton {
        const char* name;
        const char* key;
        const char* caption;  // the scene's name as the work-area text shows it
    };
    const SceneButton sceneButtons[] = {
        {"MA_MAIN", "ARRANGER", "Arranger"},
        {"MA_MIXER", "MIXER", "Mixer"},
        {"MA_EFFECTBAY", "EFFECTBAY", "Sample Editor"},
        {"MA_RECORDINGSTUDIO", "RECORDINGSTUDIO", "Recording Studio"},
        {"MA_ANIMATOR", "ANIMATOR", "Animator"},
        {"MA_VOICEGENERATOR", "VOICEGENERATOR", "Voice Generator"},
        {"MA_HYPERGENERATOR", "HYPERGENERATOR", "Hyper Generator"},
        {"MA_BASSGENERATOR", "BASSGENERATOR", "Bass Generator"},
        {"MA_GROOVEGENERATOR", "GROOVEGENERATOR", "Groove Generator"},
        {"MA_CHORDGENERATOR", "CHORDGENERATOR", "Chord Generator"},
        {"MA_SAMPLEPOOL", "SAMPLEPOOL", "Sample Pool"},
        {"MA_IMPRESSUM", "IMPRESSUM", "Credits"},
    };
    int i = 0;
    for (const auto& b : sceneButtons) {
        const std::string key = b.key;
        // The scene buttons form one radio group, so one of them is lit;
        // the mixer, the sample pool and the credits open over the work
        // scene and are on/off buttons of their own.
        const bool overlay = key == "MIXER" || key == "SAMPLEPOOL" || key == "IMPRESSUM";
        // The mixer's and the pool's buttons stay lit while their scene lies
        // over the work scene (the pool opens on the button's lit state).
        // "on": a press lights a scene button, which its group then reports.
        const char* subtyp = key == "MIXER" || key == "SAMPLEPOOL" ? "BUTTON onoff"
                             : overlay                             ? "BUTTON"
                                                                   : "BUTTON on radio";
        Element e = Button(b.name, {8 + i * 91, 8, 87, 32}, subtyp, "T_SCENE_" + key, "T_QT_SCENE_" + key);
        if (!overlay) e.radioGroup = "MA_SCENES";
        e.specials.push_back({"CAPTION", b.caption});
        if (key == "ARRANGER") e.state = "active";
        el.push_back(std::move(e));
        ++i;
    }
    // The group that lights the scene button pressed and puts out the one
    // before; without it a press left the first button lit. It follows its
    // members, which must exist when it is made.
    {
        Element group = Area("MA_SCENES", {4, 4, 1098, 40});
        group.kind = "SPECIAL";
        group.subtyp = "RADIOGROUP";
        int member = 0;
        for (const auto& b : sceneButtons) {
            const std::string key = b.key;
            if (key == "MIXER" || key == "SAMPLEPOOL" || key == "IMPRESSUM") continue;
            ++member;
            group.specials.push_back({(member < 10 ? "member0" : "member") + std::to_string(member), b.name});
        }
        el.push_back(std::move(group));
    }

    // Help, web link, scene menu, minimise, close: square keys at the right.
    const char* windowButtons[][2] = {{"MA_HELP", "T_HELP"},
                                      {"MA_WWW", "T_WWW"},
                                      {"MA_CONTEXT", "T_CONTEXT"},
                                      {"MA_MIN", "T_MIN"},
                                      {"MA_CLOSE", "T_CLOSE"}};
    i = 0;
    for (const auto& b : windowButtons) {
        const std::string name = b[0];
        el.push_back(
            Button(name, {1112 + i * 33, 8, 30, 32}, "BUTTON push", b[1], std::string("T_QT_") + name.substr(3)));
        // Lit while pushed: the program opens a key's menu only for a lit key.
        if (name == "MA_CONTEXT" || name == "MA_WWW") el.back().subtyp = "BUTTON push on rollover";
        if (name == "MA_CONTEXT") {
            const std::vector<Pair> opener = ArrangerMenuOpener();
            el.back().specials.insert(el.back().specials.end(), opener.begin(), opener.end());
        }
        if (name == "MA_WWW") {
            const std::vector<Pair> opener = WebLinkOpener();
            el.back().specials.insert(el.back().specials.end(), opener.begin(), opener.end());
        }
        ++i;
    }
    for (Element& menu : MainContextMenus()) el.push_back(std::move(menu));
    for (Element& menu : WebLinkMenus()) el.push_back(std::move(menu));
    for (Element& dialog : MainDialogElements()) el.push_back(std::move(dialog));

    // Display texts below the scene buttons.
    el.push_back(TextField("MA_DISPLAY_NAME", {8, 50, 320, 30}, "T_DISPLAY_NAME"));
    el.push_back(TextField("MA_DISPLAY_TIME", {334, 50, 130, 30}, "T_DISPLAY_TIME", "center"));
    el.push_back(TextField("MA_DISPLAY_TAKT", {470, 50, 90, 30}, "T_DISPLAY_TAKT", "center"));
    {
        Element e = TextField("MA_WORKINGAREA_NAME", {566, 50, 260, 30}, "T_SCENE_ARRANGER");
        // The colour of the scene name the program writes here.
        e.specials.push_back({"COLOR2", colours::kTextAccent});
        el.push_back(std::move(e));
    }
    el.push_back(TextField("MA_INSTRUMENTS_NAME", {832, 50, 260, 30}, "T_INSTRUMENTS_NAME"));

    // Bar ruler above the song view, twenty cells.
    for (int k = 1; k <= 20; ++k) {
        Element e = Button("MA_TAKT_" + TwoDigits(k), {168 + (k - 1) * 53, 88, 53, 24}, "BUTTON notouch",
                           "T_TAKT_" + TwoDigits(k), "", Look::Cell);
        e.captionColour = colours::kTextDim;
        e.captionAlignment = "left";
        e.command.clear();
        e.commandValue.clear();
        el.push_back(std::move(e));
    }

    // Track names to the left of the song view, seventeen rows.
    for (int k = 1; k <= 17; ++k) {
        Element e = Button("MA_TEXT_TRACK" + TwoDigits(k), {8, 116 + (k - 1) * 38, 156, 36}, "BUTTON push",
                           "T_TRACK" + TwoDigits(k), "T_QT_TEXT_TRACK");
        e.captionAlignment = "left";
        el.push_back(std::move(e));
    }

    // The engine's arranger window; the mixer strip takes the same height.
    {
        Element e = Area("MA_TRACKWINDOW", {168, 116, 1060, 646});
        // With the mixer shown the song view keeps the part right of the
        // strips and the master section, from a bar cell of the ruler on (the
        // last five), so the ruler's numbers stand over their bars.
        e.specials.push_back({"MIXERLEFT", "963"});
        e.specials.push_back({"MIXERWIDTH", "265"});
        el.push_back(std::move(e));
    }

    // Song-view scrollers; the "_S" ones serve the mixer and lie on the same
    // place, the program shows one of each pair.
    el.push_back(Scroller("MA_SCROLL_VERT", {1232, 116, 40, 646}, "SCROLLER jump", 0, 38, "T_QT_SCROLL_VERT"));
    el.push_back(Scroller("MA_SCROLL_VERT_S", {1232, 116, 40, 646}, "SCROLLER invisible", 0, 38, "T_QT_SCROLL_VERT"));
    el.push_back(Scroller("MA_SCROLL_HOR", {168, 766, 1060, 16}, "SCROLLER jump", 0, 1000, "T_QT_SCROLL_HOR"));
    el.push_back(Scroller("MA_SCROLL_HOR_S", {168, 766, 1060, 16}, "SCROLLER invisible", 0, 1000, "T_QT_SCROLL_HOR"));

    // Transport along the bottom.
    const char* transport[] = {"MA_START", "MA_REWIND", "MA_PLAY", "MA_STOP", "MA_LOOP", "MA_WIND", "MA_END"};
    i = 0;
    for (const char* name : transport) {
        const std::string n = name;
        std::string subtyp = "BUTTON push";
        // Play and Loop are switched by a click: the skin turns them on and
        // off before the program hears of it (a plain button stays as it is,
        // and the program would read a click as "already on").
        if (n == "MA_PLAY" || n == "MA_LOOP") subtyp = "BUTTON onoff";
        if (n == "MA_REWIND" || n == "MA_WIND") subtyp = "BUTTON hold";
        Element e = Button(n, {8 + i * 52, 796, 48, 36}, subtyp, "T_" + n.substr(3), "T_QT_" + n.substr(3));
        el.push_back(std::move(e));
        ++i;
    }

    // Master volume and tempo: a key that pops its scroller up, the scroller
    // and the value text. The key is lit while pushed (the program pops the
    // scroller up only for a lit key); the scroller's window takes the drag
    // itself.
    el.push_back(Button("MA_VOLUME", {390, 796, 60, 36}, "BUTTON push on rollover", "T_VOLUME", "T_QT_VOLUME"));
    el.push_back(Scroller("MA_VOLUME_SCROLL", {456, 802, 180, 24}, "SCROLLER popupscroller", 0, 1000, "T_QT_VOLUME"));
    el.push_back(TextField("MA_VOLUME_TEXT", {642, 796, 56, 36}, "T_VOLUME_TEXT", "center"));
    el.push_back(Button("MA_PITCH", {710, 796, 60, 36}, "BUTTON push on rollover", "T_PITCH", "T_QT_PITCH"));
    el.push_back(Scroller("MA_PITCH_SCROLL", {776, 802, 180, 24}, "SCROLLER popupscroller", 60, 220, "T_QT_PITCH"));
    el.push_back(TextField("MA_PITCH_TEXT", {962, 796, 56, 36}, "T_PITCH_TEXT", "center"));
    el.push_back(
        Scroller("MA_SAMPLEVOLUME_SCROLL", {1028, 802, 110, 24}, "SCROLLER", 0, 1000, "T_QT_SAMPLEVOLUME_SCROLL"));

    // The two master level meters.
    el.push_back(Meter("MA_VOLUME_PEGEL01", {1146, 798, 126, 14}, 32));
    el.push_back(Meter("MA_VOLUME_PEGEL02", {1146, 816, 126, 14}, 32));

    // What the arranger module looks up on this screen. File dialogs and
    // context menus come with their element kinds.
    for (const auto& e : el) s.requiredNames.push_back(e.name);
    return s;
}

}  // namespace kv::content
