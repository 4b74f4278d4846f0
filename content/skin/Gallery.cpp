// The gallery skin for tests: one scene per element kind, each showing that
// kind in every state it has, drawn by the same painters as the default
// skin. It is never installed; element work adds its kinds here.
#include "common/CaseFolding.h"
#include "content/skin/Builders.h"
#include "content/skin/ComboBox.h"
#include "content/skin/ControlPictures.h"
#include "content/skin/GalleryDialogs.h"
#include "content/skin/GalleryListView.h"
#include "content/skin/GalleryMenus.h"

namespace kv::content {
namespace {

constexpr const char* kStates[] = {"passive", "passiverollover", "active", "activerollover", "invisible"};

// A scene rows * 96 pixels high, its top at row * 96.
Scene GalleryScene(const std::string& name, int row, int rows = 1, int32_t width = 1280) {
    Scene s;
    s.name = name;
    s.rootNode = "GALLERYSCENE";
    s.window = {0, row * 96, width, rows * 96};
    s.windowName = name;
    s.elements.push_back(Surface(name + "_BACKGROUND", {0, 0, width, rows * 96}, Look::Panel));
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

// Each way a slider works: dragged by its head, jumping toward a click by a
// step, dragged anywhere on its track, a strip of phases, upright, passing
// wheel turns to the host, popped up by the host. Grabbing the first one
// switches on its master key.
Scene Sliders() {
    Scene s = GalleryScene("GALLERY_SLIDERS", 0, 2, 840);
    const std::string p = "GALLERY_SLIDERS_";
    Element master = Button(p + "MASTER", {720, 16, 96, 32}, "BUTTON onoff", "T_PLAY", "");
    s.elements.push_back(std::move(master));
    Element head = Slider(p + "HEAD", {16, 16, 300, 24}, "SCROLLER", 0, 1000);
    head.specials.push_back({"MASTER", p + "MASTER"});
    s.elements.push_back(std::move(head));
    s.elements.push_back(Slider(p + "JUMP", {16, 56, 300, 24}, "SCROLLER", 0, 1000, "jump", 100));
    s.elements.push_back(Slider(p + "WHOLE", {16, 96, 300, 24}, "SCROLLER", 0, 1000, "jump"));
    s.elements.push_back(StripSlider(p + "STRIP", {16, 136, 300, 20}, 32, 0, 1000));
    s.elements.push_back(Slider(p + "UPRIGHT", {340, 16, 24, 160}, "SCROLLER", 0, 100));
    Element wheel = Slider(p + "WHEEL", {400, 16, 300, 24}, "SCROLLER", 0, 1000);
    wheel.specials.push_back({"MOUSEWHEEL", "true"});
    s.elements.push_back(std::move(wheel));
    s.elements.push_back(Slider(p + "POPUP", {400, 96, 200, 24}, "SCROLLER popup", 0, 1000));
    return s;
}

// Knobs in four sweeps: clockwise from lower left to lower right, the same
// counter-clockwise, a half turn from left over the top to right, and three
// quarters through straight down.
Scene Knobs() {
    Scene s = GalleryScene("GALLERY_KNOBS", 0, 1, 400);
    const struct {
        const char* name;
        int32_t start, range, sense;
    } knobs[] = {{"CW", 45, 270, 1}, {"CCW", 315, -270, -1}, {"HALF", 90, 180, 1}, {"DOWN", 225, 270, 1}};
    int32_t left = 16;
    for (const auto& k : knobs) {
        s.elements.push_back(
            Knob(std::string("GALLERY_KNOBS_") + k.name, {left, 16, 64, 64}, 31, k.start, k.range, k.sense));
        left += 96;
    }
    return s;
}

// A two-axis slider with three knobs the pointer moves.
Scene TwoAxisKnobs() {
    Scene s = GalleryScene("GALLERY_TIMEANDTUNE", 0, 2, 400);
    s.elements.push_back(TwoAxisSlider("GALLERY_TIMEANDTUNE_FIELD", {16, 16, 368, 160}, 1000, -12, 12, 3, 16, true));
    return s;
}

// A one-line and a multi-line field, and a hidden one showing its Invisible
// picture.
Scene Fields() {
    Scene s = GalleryScene("GALLERY_FIELDS", 0, 1, 980);
    s.elements.push_back(TextEdit("GALLERY_FIELDS_LINE", {16, 16, 300, 24}, false));
    s.elements.push_back(TextEdit("GALLERY_FIELDS_LINES", {340, 8, 300, 80}, true));
    Element hidden = TextEdit("GALLERY_FIELDS_HIDDEN", {664, 16, 300, 24}, false);
    hidden.state = "invisible";
    s.elements.push_back(std::move(hidden));
    return s;
}

// A list, a list of several choices, a hidden list, a text list and two
// combo boxes, the second with a slider beside its open list.
Scene Lists() {
    Scene s = GalleryScene("GALLERY_LISTS", 0, 2, 1000);
    const std::string p = "GALLERY_LISTS_";
    s.elements.push_back(ListBox(p + "LIST", {16, 8, 200, 176}, false));
    s.elements.push_back(ListBox(p + "MULTI", {232, 8, 200, 176}, true));
    Element hidden = ListBox(p + "HIDDEN", {448, 8, 200, 80}, false);
    hidden.state = "invisible";
    s.elements.push_back(std::move(hidden));
    s.elements.push_back(TextListBox(p + "TEXT", {448, 104, 200, 24}));
    s.elements.push_back(ComboBox(p + "COMBO", {664, 8, 150, 24}, 100));
    const Rect scrolled{830, 8, 150, 24};
    s.elements.push_back(ComboBox(p + "SCROLLED", scrolled, 100, p + "SCROLLED_SLIDER"));
    s.elements.push_back(ListSlider(p + "SCROLLED_SLIDER", scrolled, 100));
    return s;
}

// The music elements: an equaliser curve over ten bands with its colours
// and start values, kept in the user's persistence set; a lettering tag
// the text field beside it feeds; a turntable; an animation timer; a wave
// graph.
Scene Music() {
    Scene s = GalleryScene("GALLERY_MUSIC", 0, 2, 1100);
    const std::string p = "GALLERY_MUSIC_";
    Element eq = Control("SPECIAL", "EQUALIZER", p + "EQ", {16, 16, 400, 160}, Look::Plain, Pictures::None);
    eq.persistent = "User1";
    eq.specials = {{"BACKCOLOR", "&H171412"},
                   {"FORECOLOR", colours::kText},
                   {"LINECOLOR1", colours::kTextAccent},
                   {"LINECOLOR2", "&H606060"}};
    for (int band = 0; band < 10; ++band) eq.specials.push_back({"value" + std::to_string(band), "500"});
    s.elements.push_back(std::move(eq));
    s.elements.push_back(TextEdit(p + "TAGTEXT", {440, 16, 300, 24}, false));
    Element tag = Control("SPECIAL", "TAGEDIT", p + "TAG", {440, 56, 480, 96}, Look::Plain, Pictures::None);
    tag.specials = {{"TRANSPARENTCOLOR", "&HFF00FF"},
                    {"MAXLETTERS", "12"},
                    {"MARKOUTSIDE", "&H606060"},
                    {"MARKINSIDE", colours::kTextAccent},
                    {"MARKPOINT", colours::kText}};
    s.elements.push_back(std::move(tag));
    Element table = Knob(p + "TABLE", {940, 16, 96, 96}, 36, 0, 360, 1);
    table.subtyp = "TURNTABLE";
    s.elements.push_back(std::move(table));
    s.elements.push_back(Control("SPECIAL", "ANIMATION", p + "ANIM", {940, 128, 48, 48}, Look::Plain, Pictures::None));
    // A wave graph in its own colours; its file comes from the store or a
    // later load.
    Element wave = Control("SPECIAL", "WAVEGRAPH", p + "WAVE", {16, 192, 400, 96}, Look::Plain, Pictures::Single);
    wave.persistent = "User1";
    wave.specials = {{"COLORSET", "true"},
                     {"FORECOLOR", colours::kTextAccent},
                     {"ZEROCOLOR", "&H606060"},
                     {"BACKCOLOR", "&H171412"},
                     {"contrast", "500"}};
    s.elements.push_back(std::move(wave));
    return s;
}

// A scratch element over a two-bar drum loop in the accent colour, its
// play line moved by the mouse; a host scratches it live. No default scene
// has one.
Scene Scratch() {
    Scene s = GalleryScene("GALLERY_SCRATCH", 0, 2, 640);
    Element scratch =
        Control("SPECIAL", "SCRATCHWINDOW", "GALLERY_SCRATCH_WAVE", {16, 16, 600, 120}, Look::Plain, Pictures::None);
    scratch.specials = {{"FORECOLOR", colours::kTextAccent}, {"SamplePath", "scratch\\startloop.wav"}};
    s.elements.push_back(std::move(scratch));
    return s;
}

// A resize grip in the corner and a surface where a test host starts
// rubber-band frames; no default scene has either.
Scene Frames() {
    Scene s = GalleryScene("GALLERY_FRAMES", 0, 4, 640);
    s.elements.push_back(Surface("GALLERY_FRAMES_AREA", {16, 16, 480, 320}, Look::Frame, "second"));
    Element grip = Button("GALLERY_FRAMES_GRIP", {608, 352, 24, 24}, "BUTTON", "", "");
    grip.specials.push_back({"RESIZER", "TRUE"});
    s.elements.push_back(std::move(grip));
    return s;
}

}  // namespace

// Items as a list text file has them: a quoted one holding a comma, a blank
// line giving an empty item, two on one line.
std::string GalleryListText() { return "Kick\r\nSnare\r\n\"Hat, open\"\r\n\r\nClap, Ride\r\nCrash\r\n"; }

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
        s.elements.push_back(Surface("GALLERY_SURFACES_FRAME", {16, 8, 300, 80}, Look::Frame, "second"));
        s.elements.push_back(Surface("GALLERY_SURFACES_PLAIN", {332, 8, 300, 80}, Look::Plain, "second"));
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
    // These are shown one at a time, each as the main scene, whose window
    // the engine places at its record's corner of the skin: so they start
    // there, and are narrow enough for a small test screen.
    scenes.push_back(Sliders());
    scenes.push_back(Knobs());
    scenes.push_back(Fields());
    scenes.push_back(Lists());
    scenes.push_back(Music());
    scenes.push_back(ListViewGalleryScene());
    scenes.push_back(TwoAxisKnobs());
    scenes.push_back(Frames());
    scenes.push_back(Scratch());
    for (Scene& s : scenes) {
        const std::string file = ascii::LowerCase(s.name.substr(8));  // after "GALLERY_"
        s.file = "gallery_" + file + ".xml";
        for (const Element& e : s.elements) s.requiredNames.push_back(e.name);
    }
    return scenes;
}

}  // namespace kv::content
