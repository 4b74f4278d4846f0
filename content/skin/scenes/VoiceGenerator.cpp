// VOICEGENERATOR: typed text spoken by a chosen voice, over the song view's
// place in MAIN. Play and stop, the list of installed voices with its
// scroller, the speed, tune and volume sliders with their names, and the
// text field of several lines.
#include <string>

#include "content/skin/ControlPictures.h"
#include "content/skin/scenes/GeneratorScenes.h"
#include "content/skin/scenes/VoiceGeneratorScene.h"

namespace kv::content {
namespace g = generators;

Scene VoiceGeneratorScene() {
    Scene s = NewScene("VOICEGENERATOR", "voicegenerator.xml", "VOICEGENERATORSCENE", "Voice Generator", g::kWindow);
    auto& el = s.elements;
    el.push_back(Surface("VG_BACKGROUND", {0, 0, g::kWindow.width, g::kWindow.height}, Look::Panel));
    // The transport.
    constexpr int32_t kTop = 16, kKey = 48;
    el.push_back(Button("VG_PLAY", {8, kTop, 96, kKey}, "BUTTON onoff", "T_VG_PLAY", "T_QT_VG_PLAY"));
    el.push_back(Button("VG_STOP", {112, kTop, 96, kKey}, "BUTTON push", "T_VG_STOP", "T_QT_VG_STOP"));
    // The voices and the scroller beside them.
    el.push_back(g::Caption("VG_VOICELABEL", {8, 80, 200, 24}, "T_VG_VOICES"));
    el.push_back(ListBox("VG_VOICELIST", {8, 108, 184, 200}, false));
    el.push_back(Scroller("VG_VOICELIST_SCROLL_BG", {194, 108, 14, 200}, "SCROLLER jump", 0, 1000, "T_QT_VG_VOICES"));
    // Speed, tune and volume.
    const std::pair<const char*, const char*> sliders[] = {
        {"VG_SPEED", "T_VG_SPEED"}, {"VG_TUNE", "T_VG_TUNE"}, {"VG_VOLUME", "T_VG_VOLUME"}};
    int32_t top = 332;
    for (const auto& [name, caption] : sliders) {
        el.push_back(g::Caption(std::string(name) + "_LABEL", {8, top, 200, 20}, caption));
        el.push_back(Scroller(name, {8, top + 22, 200, 16}, "SCROLLER jump", 0, 1000, std::string("T_QT_") + name));
        top += 56;
    }
    // The text to speak.
    el.push_back(TextEdit("VG_TEXTFELD", {232, 16, 1040, 674}, true));
    g::RequireAll(s);
    return s;
}

std::vector<Pair> VoiceGeneratorTexts() {
    return {
        {"T_VG_PLAY", "Play"},
        {"T_QT_VG_PLAY", "Speak the selected words, or the whole text"},
        {"T_VG_STOP", "Stop"},
        {"T_QT_VG_STOP", "Stop speaking"},
        {"T_VG_VOICES", "Voice"},
        {"T_QT_VG_VOICES", "Scroll the voices"},
        {"T_VG_SPEED", "Speed"},
        {"T_QT_VG_SPEED", "How fast the voice speaks"},
        {"T_VG_TUNE", "Tune"},
        {"T_QT_VG_TUNE", "How high the voice speaks"},
        {"T_VG_VOLUME", "Volume"},
        {"T_QT_VG_VOLUME", "How loud the voice speaks"},
        {"M_SPEECH_FAILED", "The text could not be spoken or saved as a sample."},
        {"M_NOT_A_SPEECH_FILE", "This file is not a speech text file."},
        {"M_INSERT_AUDIOCD", "Please insert an audio CD."},
    };
}

}  // namespace kv::content
