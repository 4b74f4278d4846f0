// The sample editor: FXBOX over the song view (page buttons with their
// lamps, the editing and transport buttons, the wave display and its two
// scrollers) and its five pages below the display, one shown at a time:
// EQ, POWERSWEEP, ECHO, VOCODER and TIME.
#include "content/skin/ComboBox.h"
#include "content/skin/scenes/GeneratorScenes.h"
#include "content/skin/scenes/MixerScenes.h"
#include "content/skin/scenes/SampleEditorScenes.h"

namespace kv::content {

namespace {

using generators::Two;
using mixer::Label;

// FXBOX lies where the generators lie; the pages in its lower part.
constexpr Rect kBox = generators::kWindow;
// The offset leaves room for what FXBOX itself shows: its lowest element, the zoom scroller, ends
// at 358 + 16 = 374, ten units above the pages. Moving or growing the upper part past 384 would
// put it under the page.
constexpr int32_t kPageTop = 384;
// Derived from the box, so a page keeps the box's left edge, width and bottom edge if the
// generators' window changes. Elements of a page are placed from the page's own corner, not from
// the corner of FXBOX.
constexpr Rect kPage{kBox.left, kBox.top + kPageTop, kBox.width, kBox.height - kPageTop};

// A page lamp: a strip of 13 frames, frame 1 dark, the others lit; the
// program flickers through them while an effect of the page is on.
Element Lamp13(const std::string& name, Rect r) {
    // Starts from the mixer's lamp and changes only the frame count and the special entries; the
    // rest of the element stays as the mixer builds it.
    Element e = mixer::Lamp(name, r);
    e.phases = 13;
    // This assignment replaces the whole list, so entries the mixer's lamp may have brought along
    // are dropped. The frame count stands here as text and in phases as a number; a strip of
    // another length needs both changed, and ActivePhase with them.
    e.specials = {{"Animation", e.name + "_P"},
                  {"Phases", "13"},
                  {"PassivePhase", "1"},
                  {"ActivePhase", "13"},
                  {"NOTOUCH", "TRUE"}};
    return e;
}

// A wave display hosting this system's wave editor control.
Element WaveDisplay(const std::string& name, Rect r) {
    // The name serves as the command too, so renaming a display also changes the command it sends.
    // It has no pictures of its own, since the hosted control does the drawing.
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "WAVEEDITOR";
    e.name = name;
    e.rect = r;
    e.pictures = Pictures::None;
    e.command = name;
    e.specials = {{"NEWEditor", "true"}};
    return e;
}

// An input field built as a BUTTON of subtype TEXTEDIT, with a single picture in the display look.
// As with the wave display, its name is also its command.
Element TypedField(const std::string& name, Rect r) {
    Element e;
    e.kind = "BUTTON";
    e.name = name;
    e.subtyp = "TEXTEDIT";
    e.rect = r;
    e.look = Look::Display;
    e.pictures = Pictures::Single;
    e.command = name;
    return e;
}

// A radio group that puts out the member lit before; it follows its members.
Element Group(const std::string& name, Rect r, const std::vector<std::string>& members) {
    // The members are numbered from 1 in the order of the vector. The link has two sides: the
    // group lists the names here, and each button carries the group's name in radioGroup, which
    // the caller sets. A button added to one side only is not fully joined.
    Element g = Area(name, r);
    g.kind = "SPECIAL";
    g.subtyp = "RADIOGROUP";
    for (size_t i = 0; i < members.size(); ++i) g.specials.push_back({"member" + Two(int(i) + 1), members[i]});
    return g;
}

// A labelled slider of a page, 0..1000.
void PageSlider(std::vector<Element>& el, const std::string& name, int32_t left, int32_t top, const char* caption) {
    // Adds two elements, the label first. The slider starts 4 units right of the label and 4
    // lower, which centres its 16 units on the label's 24 (4 + 16 + 4). Together they span 424
    // units, so a slider at left 8 ends at 432, clear of a second column at 460.
    el.push_back(Label(name + "_LABEL", {left, top, 120, 24}, caption, "right"));
    el.push_back(Scroller(name, {left + 124, top + 4, 300, 16}, "SCROLLER jump", 0, 1000, "T_QT_FX_SLIDER"));
}

// Switches made here share one quick tip; only name, place and caption differ.
Element Switch(const std::string& name, Rect r, const std::string& caption) {
    return Button(name, r, "BUTTON onoff", caption, "T_QT_FX_SWITCH");
}

// The name yields the root node and the window name as well: "EQ" gives EQSCENE and "Sample editor
// EQ". The background goes in before the caller adds its controls, and it fills the page from its
// own corner.
Scene Page(const std::string& name, const std::string& file, const std::string& background) {
    Scene s = NewScene(name, file, name + "SCENE", "Sample editor " + name, kPage);
    s.elements.push_back(Surface(background, {0, 0, kPage.width, kPage.height}, Look::Panel));
    return s;
}

// Copies the names present at the moment of the call, so it has to come after the last element is
// added; one pushed later would not be required. It appends without checking, so a second call
// would list the names twice.
void RequireAll(Scene& s) {
    for (const auto& e : s.elements) s.requiredNames.push_back(e.name);
}

}  // namespace

// Builds the upper part from top to bottom: page buttons, editing row, transport row, display,
// scrollers. Since el is a reference into s, pushing to it fills the scene that is returned.
Scene FxBoxScene() {
    Scene s = NewScene("FXBOX", "fxbox.xml", "FXBOXSCENE", "Sample Editor", kBox);
    auto& el = s.elements;
    el.push_back(Surface("FX_BACKGROUND", {0, 0, kBox.width, kBox.height}, Look::Panel));
    const char* pages[][2] = {{"FX_FXEQ", "T_FX_PAGE_EQ"},
                              {"FX_FXPOWERSWEEP", "T_FX_PAGE_POWERSWEEP"},
                              {"FX_FXECHO", "T_FX_PAGE_ECHO"},
                              {"FX_FXVOCODER", "T_FX_PAGE_VOCODER"},
                              {"FX_FXTIME", "T_FX_PAGE_TIME"}};
    std::vector<std::string> pageNames;
    // Pages repeat every 150 units: button 0 covers 8 to 128 and its lamp 132 to 144, while button
    // 4 starts at 608 and its lamp ends at 744. The bound 5 is written by hand and must match the
    // rows of the table above.
    for (int i = 0; i < 5; ++i) {
        Element b = Button(pages[i][0], {8 + i * 150, 8, 120, 30}, "BUTTON radio", pages[i][1], "T_QT_FX_PAGE");
        b.radioGroup = "FX_SCENES_GROUP";
        // Exactly one page button starts lit, the first, which is EQ.
        if (i == 0) b.state = "active";
        // The name has to be copied before the move in the next line, which may leave b without
        // it.
        pageNames.push_back(b.name);
        el.push_back(std::move(b));
        el.push_back(Lamp13("FX_LED_ACTIVE" + Two(i + 1), {132 + i * 150, 17, 12, 12}));
    }
    el.push_back(Group("FX_SCENES_GROUP", {8, 8, 744, 30}, pageNames));
    const char* edits[][2] = {{"FX_CUT", "T_FX_CUT"},
                              {"FX_COPY", "T_FX_COPY"},
                              {"FX_PASTE", "T_FX_PASTE"},
                              {"FX_TRIM", "T_FX_TRIM"},
                              {"FX_CREATE", "T_FX_CREATE"},
                              {"FX_INSERT", "T_FX_INSERT"},
                              {"FX_NORMALIZE", "T_FX_NORMALIZE"},
                              {"FX_FADEIN", "T_FX_FADEIN"},
                              {"FX_FADEOUT", "T_FX_FADEOUT"},
                              {"FX_UNDO", "T_FX_UNDO"},
                              {"FX_REDO", "T_FX_REDO"}};
    // Eleven keys of 94 units at a step of 100, the last from 1008 to 1102. The bound must follow
    // the table: a larger one would read past its end, a smaller one would leave keys out.
    for (int i = 0; i < 11; ++i)
        el.push_back(Button(edits[i][0], {8 + i * 100, 46, 94, 28}, "BUTTON push", edits[i][1], "T_QT_FX_EDIT"));
    el.push_back(Button("FX_PLAY", {8, 82, 70, 28}, "BUTTON onoff", "T_PLAY", "T_QT_FX_PLAY"));
    el.push_back(Button("FX_STOP", {84, 82, 70, 28}, "BUTTON push", "T_STOP", "T_QT_FX_STOP"));
    el.push_back(Button("FX_LOOP", {160, 82, 70, 28}, "BUTTON onoff", "T_LOOP", "T_QT_FX_LOOP"));
    el.push_back(Button("FX_METRO", {236, 82, 100, 28}, "BUTTON onoff", "T_GEN_METRO", "T_QT_GEN_METRO"));
    el.push_back(Label("FX_VOLUME_LABEL", {344, 84, 80, 24}, "T_FX_VOLUME", "right"));
    el.push_back(Scroller("FX_SAMPLE_VOLUME", {428, 88, 240, 16}, "SCROLLER jump", 0, 1000, "T_QT_FX_VOLUME"));
    el.push_back(Meter("FX_LEVEL", {680, 88, 200, 16}, 16));
    // Display and scrollers share left edge and width and are stacked closely: 118 to 332, 336 to
    // 352 and 358 to 374. A taller display means moving both scrollers and checking kPageTop.
    el.push_back(WaveDisplay("FX_WAVEEDITOR", {8, 118, 1264, 214}));
    el.push_back(Scroller("FX_WAVE_SCROLL", {8, 336, 1264, 16}, "SCROLLER jump", 0, 1000, "T_QT_FX_WAVE_SCROLL"));
    el.push_back(Scroller("FX_ZOOM_SCROLL", {8, 358, 1264, 16}, "SCROLLER jump", 0, 1000, "T_QT_FX_ZOOM_SCROLL"));
    RequireAll(s);
    return s;
}

Scene FxEqScene() {
    Scene s = Page("EQ", "fxeq.xml", "FX_BG_EQ");
    auto& el = s.elements;
    el.push_back(Switch("FX_EQ_ON", {8, 8, 80, 28}, "T_FX_ON"));
    el.push_back(mixer::PresetList("FX_EQ_COMBOBOX", {8, 44, 160, 26}, 3));
    // The two fader modes are held in variables because radio group and state are set after Button
    // returns. Individual starts lit, linked does not.
    Element individual =
        Button("FX_INDIVIDUALFADERS", {8, 80, 160, 28}, "BUTTON radio", "T_FX_INDIVIDUAL", "T_QT_FX_FADERS");
    individual.radioGroup = "FX_FADERGROUP";
    individual.state = "active";
    Element linked = Button("FX_LINKEDFADERS", {8, 112, 160, 28}, "BUTTON radio", "T_FX_LINKED", "T_QT_FX_FADERS");
    linked.radioGroup = "FX_FADERGROUP";
    el.push_back(std::move(individual));
    el.push_back(std::move(linked));
    // The member names are spelled out again here and must match the two buttons. The rectangle
    // encloses both, from 80 to 112 + 28 = 140.
    el.push_back(Group("FX_FADERGROUP", {8, 80, 160, 60}, {"FX_INDIVIDUALFADERS", "FX_LINKEDFADERS"}));
    el.push_back(Button("FX_CLEAR", {8, 148, 160, 28}, "BUTTON push", "T_GEN_CLEAR", "T_QT_FX_CLEAR"));
    // Fader n stands at 200 + (n - 1) * 50, so the last covers 1200 to 1224. The band comes from
    // integer division: faders 1 and 2 give 0, 3 and 4 give 1, 19 and 20 give 9, and 21 stands
    // alone in band 10, making eleven bands.
    for (int n = 1; n <= 21; ++n) {
        Element f = Scroller("FX_EQ_" + Two(n), {200 + (n - 1) * 50, 12, 24, 270}, "SCROLLER jump", 0, 1000,
                             "T_QT_FX_EQ_FADER");
        // Two faders to a band of the equaliser.
        f.specials.push_back({"BAND", std::to_string((n - 1) / 2)});
        el.push_back(std::move(f));
    }
    RequireAll(s);
    return s;
}

Scene FxPowerSweepScene() {
    Scene s = Page("POWERSWEEP", "fxpowersweep.xml", "FX_BG_POWERSWEEP");
    auto& el = s.elements;
    el.push_back(Switch("FX_POWERSWEEP_ON", {8, 8, 120, 28}, "T_FX_POWERSWEEP"));
    el.push_back(mixer::PresetList("FX_POWERSWEEP_COMBOBOX", {136, 8, 160, 26}, 5));
    PageSlider(el, "FX_POWERSWEEP_CUTOFF", 8, 44, "T_FX_CUTOFF");
    PageSlider(el, "FX_POWERSWEEP_RESONANCE", 8, 72, "T_FX_RESONANCE");
    PageSlider(el, "FX_POWERSWEEP_SWEEPDIR", 8, 100, "T_FX_SWEEPDIR");
    PageSlider(el, "FX_POWERSWEEP_TIME", 8, 128, "T_FX_SWEEPTIME");
    el.push_back(Switch("FX_OVERDRIVE_ON", {8, 168, 120, 28}, "T_FX_OVERDRIVE"));
    PageSlider(el, "FX_OVERDRIVE_DRIVE", 8, 202, "T_FX_DRIVE");
    // The right column starts at 460, past the left sliders' end at 432. Chorus begins at 168
    // because the sweep's curve takes the space above it, from 12 to 152.
    el.push_back(Switch("FX_CHORUS_ON", {460, 168, 120, 28}, "T_MX_CHORUS"));
    el.push_back(mixer::PresetList("FX_CHORUS_COMBOBOX", {588, 168, 160, 26}, 5));
    PageSlider(el, "FX_CHORUS_SPEED", 460, 202, "T_MX_SPEED");
    PageSlider(el, "FX_CHORUS_DRIVE", 460, 230, "T_MX_DRIVE");
    // The sweep's curve: 23 knobs the program places, not the pointer.
    el.push_back(TwoAxisSlider("FX_POWERSWEEP_DISPLAY", {460, 12, 600, 140}, 1000, 0, 1000, 23, 8, false));
    RequireAll(s);
    return s;
}

Scene FxEchoScene() {
    Scene s = Page("ECHO", "fxecho.xml", "FX_BG_ECHO");
    auto& el = s.elements;
    // These words are the endings of element names, such as FX_ECHO_EINS, not captions; the
    // captions are numbered T_MX_TYPE1 to T_MX_TYPE5.
    const char* numbers[] = {"EINS", "ZWEI", "DREI", "VIER", "FUENF"};
    // Adds the head that echo and reverb have in common, with names made from the effect and
    // places counted from left. For "REVERB" at 640 the presets start at 768 and the fifth type
    // button covers 872 to 926, inside the group's 640 to 928.
    auto section = [&](const std::string& effect, const char* title, int32_t left) {
        el.push_back(Switch("FX_" + effect + "_ON", {left, 8, 120, 28}, title));
        el.push_back(mixer::PresetList("FX_" + effect + "_COMBOBOX", {left + 128, 8, 160, 26}, 10));
        // Local to the call, so the echo's buttons cannot end up in the reverb's group.
        std::vector<std::string> members;
        // The five type buttons follow each other, EINS to FUENF.
        for (int i = 0; i < 5; ++i) {
            // "on": a click lights the type, which the group then reports.
            Element b = Button("FX_" + effect + "_" + numbers[i], {left + i * 58, 44, 54, 26}, "BUTTON on radio",
                               "T_MX_TYPE" + std::to_string(i + 1), "T_QT_FX_TYPE");
            b.radioGroup = "FX_" + effect + "GROUP";
            if (i == 0) b.state = "active";
            members.push_back(b.name);
            el.push_back(std::move(b));
        }
        el.push_back(Group("FX_" + effect + "GROUP", {left, 44, 288, 26}, members));
    };
    section("ECHO", "T_MX_ECHO", 8);
    PageSlider(el, "FX_ECHO_TIME", 8, 80, "T_MX_TIME");
    PageSlider(el, "FX_ECHO_FEEDBACK", 8, 108, "T_MX_FEEDBACK");
    PageSlider(el, "FX_ECHO_VOLUME", 8, 136, "T_MX_VOLUME");
    section("REVERB", "T_MX_REVERB", 640);
    PageSlider(el, "FX_REVERB_PREDELAY", 640, 80, "T_MX_PREDELAY");
    PageSlider(el, "FX_REVERB_TIME", 640, 108, "T_MX_TIME");
    PageSlider(el, "FX_REVERB_VOLUME", 640, 136, "T_MX_VOLUME");
    RequireAll(s);
    return s;
}

Scene FxVocoderScene() {
    Scene s = Page("VOCODER", "fxvocoder.xml", "FX_BG_VOCODER");
    auto& el = s.elements;
    el.push_back(Switch("FX_VOCODER_ON", {8, 8, 120, 28}, "T_FX_VOCODER"));
    PageSlider(el, "FX_VOCODER_CONTOUR", 8, 44, "T_FX_CONTOUR");
    PageSlider(el, "FX_VOCODER_TONE", 8, 72, "T_FX_TONE");
    el.push_back(Switch("FX_HARMONIZER_ON", {8, 112, 120, 28}, "T_FX_HARMONIZER"));
    const char* voices[][2] = {{"FX_HARMONIZER_PLUS12", "T_FX_PLUS12"},
                               {"FX_HARMONIZER_PLUS7", "T_FX_PLUS7"},
                               {"FX_HARMONIZER_PLUS5", "T_FX_PLUS5"},
                               {"FX_HARMONIZER_MINUS5", "T_FX_MINUS5"},
                               {"FX_HARMONIZER_MINUS12", "T_FX_MINUS12"}};
    // No radio group joins the voices, so nothing here makes one put out another. The fifth ends
    // at 136 + 4 * 62 + 58 = 442, before the carrier's column at 460.
    for (int i = 0; i < 5; ++i)
        el.push_back(Button(voices[i][0], {136 + i * 62, 112, 58, 28}, "BUTTON onoff", voices[i][1], "T_QT_FX_VOICE"));
    el.push_back(Label("FX_CARRIER_LABEL", {460, 8, 120, 24}, "T_FX_CARRIER", "right"));
    el.push_back(TextField("FX_NAME_TEXT", {584, 8, 480, 24}, "T_FX_NO_CARRIER"));
    // Below the page's top edge a dropped sample becomes the carrier.
    el.push_back(WaveDisplay("FX_VOCODERWAVE", {460, 40, 800, 240}));
    RequireAll(s);
    return s;
}

Scene FxTimeScene() {
    Scene s = Page("TIME", "fxtime.xml", "FX_BG_TIME");
    auto& el = s.elements;
    el.push_back(Switch("FX_TIME_ON", {8, 8, 120, 28}, "T_FX_TIMEANDTUNE"));
    el.push_back(Switch("FX_A", {136, 8, 60, 28}, "T_FX_A"));
    // Compared with the sweep's curve, this has one knob instead of 23, and true where that one
    // passes false because the pointer does not place its knobs.
    el.push_back(TwoAxisSlider("FX_TIMEANDTUNE", {8, 44, 500, 250}, 1000, -12, 12, 1, 16, true));
    // Up and down stand above each other at 44 and 76; left and right share the height 60, midway
    // between them.
    el.push_back(Button("FX_UP", {516, 44, 40, 28}, "BUTTON push", "T_FX_UP", "T_QT_FX_ARROW"));
    el.push_back(Button("FX_DOWN", {516, 76, 40, 28}, "BUTTON push", "T_FX_DOWN", "T_QT_FX_ARROW"));
    el.push_back(Button("FX_LEFT", {560, 60, 40, 28}, "BUTTON push", "T_FX_LEFT", "T_QT_FX_ARROW"));
    el.push_back(Button("FX_RIGHT", {604, 60, 40, 28}, "BUTTON push", "T_FX_RIGHT", "T_QT_FX_ARROW"));
    el.push_back(Label("FX_ORG_LABEL", {660, 44, 160, 24}, "T_FX_ORG_TEMPO", "right"));
    el.push_back(TypedField("FX_WS_ORG_TEXT", {824, 44, 80, 24}));
    el.push_back(Label("FX_NEW_LABEL", {660, 76, 160, 24}, "T_FX_NEW_TEMPO", "right"));
    el.push_back(TypedField("FX_WS_NEW_TEXT", {824, 76, 80, 24}));
    el.push_back(Label("FX_TUNE_LABEL", {660, 108, 160, 24}, "T_FX_TUNE", "right"));
    el.push_back(TypedField("FX_NEW_TUNE_TEXT", {824, 108, 80, 24}));
    RequireAll(s);
    return s;
}

}  // namespace kv::content
