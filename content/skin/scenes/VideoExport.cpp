// VIDEOEXPORT and VIDEOEXPORTADVANCED: the video export over the song view's
// place in MAIN. The first holds the target file, its browse key, a text of
// the settings and Start, Cancel, Close and Advanced; the second, below it,
// chooses an AVI file (size, frame rate, sound, compressor from the list) or
// a profile of the media export (from the same list).
#include <string>
#include <utility>

#include "content/skin/ControlPictures.h"
#include "content/skin/scenes/GeneratorScenes.h"
#include "content/skin/scenes/VideoExportScenes.h"

namespace kv::content {
namespace g = generators;

namespace {
// The first scene's lowest keys end at 196 + 32 = 228, so starting the second at 250 leaves them
// uncovered. A lower row added to the first scene needs this raised.
constexpr int32_t kAdvancedTop = 250;

// The caption key is made from the name: VE_BROWSE is captioned by T_VE_BROWSE. Renaming a key
// therefore means renaming its entry in VideoExportTexts too. The quick tip is passed in full and
// stays empty if left out.
Element Key(const std::string& name, Rect r, const std::string& quicktip = {}) {
    return Button(name, r, "BUTTON push", "T_" + name, quicktip);
}
}  // namespace

// Builds the target scene. Its background fills the whole window, including the part from 250 down
// that the advanced scene takes when it is shown.
Scene VideoExportScene() {
    Scene s = NewScene("VIDEOEXPORT", "videoexport.xml", "VIDEOEXPORTSCENE", "Video Export", g::kWindow);
    auto& el = s.elements;
    el.push_back(Surface("VE_BACKGROUND", {0, 0, g::kWindow.width, g::kWindow.height}, Look::Panel));
    el.push_back(g::Caption("VE_INFO_TEXT", {24, 16, 900, 24}, "T_VE_INFO_TEXT"));
    el.push_back(g::Caption("VE_PATH_TEXT", {24, 56, 90, 28}, "T_VE_PATH_TEXT"));
    el.push_back(TextEdit("VE_PATH", {120, 56, 860, 28}, false));
    el.push_back(Key("VE_BROWSE", {992, 56, 120, 28}, "T_QT_VE_BROWSE"));
    // The program writes the export's settings one per line.
    Element info = TextField("VE_TEXT", {24, 96, 420, 84}, "T_BLANK");
    // The flag lets the field take the settings as several lines in its 84 units of height. It
    // ends at 180, 16 units above the row of keys.
    info.specials.push_back({"multiLineText", "TRUE"});
    el.push_back(std::move(info));
    const char* keys[] = {"VE_START", "VE_CANCEL", "VE_CLOSE", "VE_ADVANCED"};
    int32_t left = 24;
    // Places the keys in array order at 24, 164, 304 and 444, 12 units apart. Caption and quick
    // tip both follow from the name, so a new key needs an entry T_ and an entry T_QT_ in the
    // texts.
    for (const char* name : keys) {
        el.push_back(Key(name, {left, 196, 128, 32}, std::string("T_QT_") + name));
        left += 140;
    }
    g::RequireAll(s);
    return s;
}

Scene VideoExportAdvancedScene() {
    // What is added to the top is taken off the height, so both scenes end at the same bottom
    // edge. Positions in this scene count from its own corner, 250 units below that of the first.
    const Rect window{g::kWindow.left, g::kWindow.top + kAdvancedTop, g::kWindow.width,
                      g::kWindow.height - kAdvancedTop};
    Scene s = NewScene("VIDEOEXPORTADVANCED", "videoexportadvanced.xml", "VIDEOEXPORTADVANCEDSCENE",
                       "Video Export Settings", window);
    auto& el = s.elements;
    el.push_back(Surface("VA_BACKGROUND", {0, 0, window.width, window.height}, Look::Panel));
    // The kind: an AVI file or a profile; the group lights the one pressed.
    const char* kinds[] = {"VA_VIDEOEXPORT", "VA_MEDIAEXPORT"};
    int32_t left = 24;
    for (const char* name : kinds) {
        // No state is set, so the scene itself lights neither kind at the start.
        Element e =
            Button(name, {left, 12, 180, 32}, "BUTTON on radio", std::string("T_") + name, std::string("T_QT_") + name);
        e.radioGroup = "VA_SCENEGROUP";
        el.push_back(std::move(e));
        left += 192;
    }
    // Written out by hand, unlike the buttons: the member names must match the kinds array, and
    // each button names this group in radioGroup. The width is the step plus one button, 192 + 180
    // = 372.
    Element group = Area("VA_SCENEGROUP", {24, 12, 372, 32});
    group.kind = "SPECIAL";
    group.subtyp = "RADIOGROUP";
    group.specials = {{"member01", "VA_VIDEOEXPORT"}, {"member02", "VA_MEDIAEXPORT"}};
    el.push_back(std::move(group));
    // The compressors or profiles, and the scroller beside them (top: 1000).
    el.push_back(g::Caption("VA_KOMPRESSOR_TEXT", {24, 56, 420, 22}, "T_VA_KOMPRESSOR_TEXT"));
    // List and scroller have the same top and height and stand 2 units apart, 444 to 446; resize
    // them together.
    el.push_back(ListBox("VA_LIST", {24, 80, 420, 240}, false));
    el.push_back(Scroller("VA_LIST_SCROLL_BG", {446, 80, 16, 240}, "SCROLLER", 0, 1000, ""));
    // What was chosen and what it does.
    el.push_back(g::Caption("VA_CODEC_PROFILE_TEXT01", {488, 56, 500, 22}, "T_VA_CODEC_PROFILE_TEXT01"));
    // Both lines begin blank, as the choice is not known when the scene is built.
    el.push_back(TextField("VA_CODEC_PROFILE_TEXT02", {488, 80, 560, 28}, "T_BLANK"));
    el.push_back(TextField("VA_CODEC_PROFILE_TEXT03", {488, 112, 560, 56}, "T_BLANK"));
    // The AVI file's settings.
    struct Row {
        // Names the caption element and, with T_ before it, its text.
        const char* label;
        const char* field;
        int32_t left;
    };
    // Columns repeat every 200 units. In each the field starts 104 units after the label and is 72
    // wide, so width ends at 488 + 104 + 72 = 664, before height begins at 688.
    const Row rows[] = {{"VA_WIDTH_TEXT", "VA_WIDTH", 488},
                        {"VA_HEIGHT_TEXT", "VA_HEIGHT", 688},
                        {"VA_FRAMERATE_TEXT", "VA_FRAMERATE", 888}};
    for (const Row& r : rows) {
        el.push_back(g::Caption(r.label, {r.left, 188, 100, 28}, std::string("T_") + r.label));
        el.push_back(TextEdit(r.field, {r.left + 104, 188, 72, 28}, false));
    }
    el.push_back(g::Caption("VA_AUDIO_TEXT", {488, 228, 200, 28}, "T_VA_AUDIO_TEXT"));
    el.push_back(
        Button("VA_AUDIOCHECKBOX", {692, 228, 72, 28}, "BUTTON onoff", "T_VA_AUDIOCHECKBOX", "T_QT_VA_AUDIOCHECKBOX"));
    // In their place for a profile: the profile sets them.
    Element note = g::Caption("VA_INVISIBLE", {488, 188, 560, 68}, "T_VA_INVISIBLE");
    // The note covers 188 to 256, the same rows as the size, rate and sound settings. It starts
    // hidden because the two would otherwise lie over each other.
    note.state = "invisible";
    el.push_back(std::move(note));
    // Below the list, which ends at 320, and at the same step of 140 as the keys of the first
    // scene.
    el.push_back(Key("VA_OK", {24, 340, 128, 32}, "T_QT_VA_OK"));
    el.push_back(Key("VA_CLOSE", {164, 340, 128, 32}, "T_QT_VA_CLOSE"));
    // Last, once the hidden note and the keys are in, so that their names are taken in as well.
    g::RequireAll(s);
    return s;
}

// The T_ entries caption the elements above and the T_QT_ entries are their quick tips; both are
// found by keys spelled from element names, so a change on one side must be made on the other. The
// V_ entries are not used by the two scenes here.
std::vector<Pair> VideoExportTexts() {
    return {
        {"T_VE_INFO_TEXT", "Export the song with its 3D animation as a video file"},
        {"T_VE_PATH_TEXT", "Target"},
        {"T_VE_BROWSE", "Browse..."},
        {"T_QT_VE_BROWSE", "Choose the folder and name of the video file"},
        {"T_VE_START", "Start"},
        {"T_QT_VE_START", "Render the video; the old file is replaced only by a complete one"},
        {"T_VE_CANCEL", "Cancel"},
        {"T_QT_VE_CANCEL", "Stop the encoding, or close"},
        {"T_VE_CLOSE", "Close"},
        {"T_QT_VE_CLOSE", "Back to the scene before"},
        {"T_VE_ADVANCED", "Advanced..."},
        {"T_QT_VE_ADVANCED", "Size, frame rate, sound and compressor, or a profile"},
        {"T_VA_VIDEOEXPORT", "AVI file"},
        {"T_QT_VA_VIDEOEXPORT", "An AVI file of the size, frame rate and compressor you choose"},
        {"T_VA_MEDIAEXPORT", "Profile"},
        {"T_QT_VA_MEDIAEXPORT", "A file of a profile: MP4, WebM and others"},
        {"T_VA_KOMPRESSOR_TEXT", "Compressor or profile"},
        {"T_VA_CODEC_PROFILE_TEXT01", "Chosen"},
        {"T_VA_WIDTH_TEXT", "Width"},
        {"T_VA_HEIGHT_TEXT", "Height"},
        {"T_VA_FRAMERATE_TEXT", "Frames/s"},
        {"T_VA_AUDIO_TEXT", "With the song's sound"},
        {"T_VA_AUDIOCHECKBOX", "Sound"},
        {"T_QT_VA_AUDIOCHECKBOX", "Join the song's sound to the picture"},
        {"T_VA_INVISIBLE", "The profile sets the picture's size, rate and sound."},
        {"T_VA_OK", "OK"},
        {"T_QT_VA_OK", "Back, and start the export"},
        {"T_VA_CLOSE", "Back"},
        {"T_QT_VA_CLOSE", "Back to the target"},
        {"V_WIDTH_ADVANCED", "Width"},
        {"V_HEIGHT_ADVANCED", "Height"},
        {"V_FRAMES_ADVANCED", "Frame rate"},
        {"V_COLOR_ADVANCED", "Colours"},
        {"V_PROGRESS_TITLE", "Exporting the video"},
        {"V_NO_PROFILE", "Choose a profile in Advanced first."},
        {"V_EXPORT_FAILED", "The video could not be written; the file that was there is kept."},
        {"V_EXPORT_CANCELLED", "The export was cancelled; the file that was there is kept."},
    };
}

}  // namespace kv::content
