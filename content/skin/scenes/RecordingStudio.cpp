// RECORDINGSTUDIO: recording from the sound card over the song view's place
// in MAIN. A row of switches (microphone input, count-in, metronome, song
// playback), the record track with its up and down keys, the transport
// (record, stop, play), the input level and its meter, the take's time and
// its wave graph. The audio CD controls (the title list with its scroller,
// the CD transport, the tray and the position bar) show in CD mode only.
#include <string>

#include "content/skin/ControlPictures.h"
#include "content/skin/scenes/GeneratorScenes.h"
#include "content/skin/scenes/RecordingStudioScene.h"

namespace kv::content {
namespace g = generators;

namespace {
// An element the studio hides or shows by its mode; hidden at the start.
Element Hideable(Element e) {
    e.subtyp += " invisible";
    return e;
}

Element Hidden(Element e) {
    e = Hideable(std::move(e));
    e.state = "invisible";
    return e;
}

Element RecordTrackField(Rect r) {
    Element e;
    e.kind = "BUTTON";
    e.name = "RS_RECORDTRACK";
    e.subtyp = "TEXTEDIT";
    e.rect = r;
    e.look = Look::Display;
    e.pictures = Pictures::Single;
    e.command = e.name;
    return e;
}

Element WaveGraph(Rect r) {
    Element e;
    e.kind = "SPECIAL";
    e.subtyp = "WAVEGRAPH";
    e.name = "RS_WAVEGRAPH";
    e.rect = r;
    e.look = Look::Display;
    e.pictures = Pictures::Single;
    e.command = e.name;
    e.specials = {{"COLORSET", "true"},
                  {"FORECOLOR", colours::kTextAccent},
                  {"ZEROCOLOR", "&H606060"},
                  {"BACKCOLOR", "&H171412"},
                  {"contrast", "500"}};
    return e;
}
}  // namespace

Scene RecordingStudioScene() {
    Scene s =
        NewScene("RECORDINGSTUDIO", "recordingstudio.xml", "RECORDINGSTUDIOSCENE", "Recording Studio", g::kWindow);
    auto& el = s.elements;
    el.push_back(Surface("RS_BACKGROUND", {0, 0, g::kWindow.width, g::kWindow.height}, Look::Panel));
    // The input: the microphone (the CD input beside it, hidden).
    Element mic = g::Control("RS_RECORDING_ON", 8, 120, "BUTTON on radio", "T_RS_RECORDING_ON", "T_QT_RS_RECORDING_ON");
    mic.radioGroup = "RS_RECORDINGGROUP";
    // The group follows its members from the one lit at the start.
    mic.state = "active";
    el.push_back(std::move(mic));
    Element cd = g::Control("RS_GRABBING_ON", 136, 120, "BUTTON on radio", "T_RS_GRABBING_ON", "T_QT_RS_GRABBING_ON");
    cd.radioGroup = "RS_RECORDINGGROUP";
    el.push_back(std::move(cd));
    // The group that puts out the input lit before; it follows its members.
    Element group = Area("RS_RECORDINGGROUP", {8, g::kControlsTop, 248, g::kControlsHeight});
    group.kind = "SPECIAL";
    group.subtyp = "RADIOGROUP";
    group.specials = {{"member01", "RS_RECORDING_ON"}, {"member02", "RS_GRABBING_ON"}};
    el.push_back(std::move(group));
    // The microphone's switches and the track keys give way to the CD's keys in CD mode.
    el.push_back(Hideable(g::Control("RS_COUNTIN", 272, 110, "BUTTON onoff", "T_RS_COUNTIN", "T_QT_RS_COUNTIN")));
    el.push_back(Hideable(g::Control("RS_METRO", 390, 110, "BUTTON onoff", "T_RS_METRO", "T_QT_RS_METRO")));
    el.push_back(Hideable(g::Control("RS_PLAYBACK", 508, 130, "BUTTON onoff", "T_RS_PLAYBACK", "T_QT_RS_PLAYBACK")));
    // The record track: its number (or "off") and the keys that step it.
    el.push_back(g::Caption("RS_TRACKLABEL", {660, g::kControlsTop, 60, g::kControlsHeight}, "T_TRACK"));
    el.push_back(RecordTrackField({724, g::kControlsTop, 56, g::kControlsHeight}));
    el.push_back(Hideable(g::Control("RS_UP", 784, 32, "BUTTON push", "T_RS_UP", "T_QT_RS_UP")));
    el.push_back(Hideable(g::Control("RS_DOWN", 820, 32, "BUTTON push", "T_RS_DOWN", "T_QT_RS_DOWN")));
    // The transport.
    constexpr int32_t kTop = 64, kKey = 48;
    el.push_back(Button("RS_RECORD", {8, kTop, 96, kKey}, "BUTTON onoff", "T_RS_RECORD", "T_QT_RS_RECORD"));
    el.push_back(Button("RS_STOP", {112, kTop, 96, kKey}, "BUTTON push", "T_RS_STOP", "T_QT_RS_STOP"));
    el.push_back(Button("RS_PLAY", {216, kTop, 96, kKey}, "BUTTON onoff", "T_RS_PLAY", "T_QT_RS_PLAY"));
    el.push_back(TextField("RS_PLAYTIME", {328, kTop, 120, kKey}, "T_RS_PLAYTIME"));
    // The input level and its meter.
    el.push_back(Scroller("RS_VOLUME", {8, 128, 440, 16}, "SCROLLER jump", 0, 1000, "T_QT_RS_VOLUME"));
    el.push_back(Meter("RS_VOLUME_PEGEL01", {8, 150, 440, 12}, 24));
    // The take's wave.
    el.push_back(WaveGraph({g::kLeft, 200, g::kWidth, 240}));
    // The audio CD controls, shown in CD mode: the transport, the tray, the
    // position bar, and the title list with its scroller.
    const std::pair<const char*, const char*> cdKeys[] = {
        {"RS_GRABBING_REVERSE", "BUTTON push"}, {"RS_GRABBING_PLAY", "BUTTON onoff"},
        {"RS_GRABBING_PAUSE", "BUTTON onoff"},  {"RS_GRABBING_STOP", "BUTTON push"},
        {"RS_GRABBING_FORWARD", "BUTTON push"}, {"RS_GRABBING_EJECT", "BUTTON push"}};
    int32_t left = 8;
    for (const auto& [name, subtyp] : cdKeys) {
        el.push_back(
            Hidden(Button(name, {left, 480, 64, 32}, subtyp, "T_" + std::string(name), "T_QT_" + std::string(name))));
        left += 72;
    }
    el.push_back(
        Hidden(Scroller("RS_PROGRESSBAR", {8, 524, 440, 16}, "SCROLLER jump", 0, 1000, "T_QT_RS_PROGRESSBAR")));
    Element titles = ListBox("RS_TITELLIST", {460, 480, 300, 120}, false);
    titles.state = "invisible";
    el.push_back(std::move(titles));
    el.push_back(Hidden(Scroller("RS_GRABBING_SCROLL", {762, 480, 14, 120}, "SCROLLER jump", 0, 1000, "")));
    g::RequireAll(s);
    return s;
}

std::vector<Pair> RecordingStudioTexts() {
    return {
        {"T_RS_RECORDING_ON", "Microphone"},
        {"T_QT_RS_RECORDING_ON", "Record from the sound card's input"},
        {"T_RS_GRABBING_ON", "Audio CD"},
        {"T_QT_RS_GRABBING_ON", "Play an audio CD and record its tracks"},
        {"T_RS_GRABBING_REVERSE", "<<"},
        {"T_QT_RS_GRABBING_REVERSE", "Wind back while held"},
        {"T_RS_GRABBING_PLAY", "Play"},
        {"T_QT_RS_GRABBING_PLAY", "Play the chosen track"},
        {"T_RS_GRABBING_PAUSE", "Pause"},
        {"T_QT_RS_GRABBING_PAUSE", "Hold the track"},
        {"T_RS_GRABBING_STOP", "Stop"},
        {"T_QT_RS_GRABBING_STOP", "Stop the CD"},
        {"T_RS_GRABBING_FORWARD", ">>"},
        {"T_QT_RS_GRABBING_FORWARD", "Wind on while held"},
        {"T_RS_GRABBING_EJECT", "Eject"},
        {"T_QT_RS_GRABBING_EJECT", "Open or close the tray"},
        {"T_QT_RS_PROGRESSBAR", "Drag to move in the track"},
        {"T_NO_CD", "No CD"},
        {"T_RS_COUNTIN", "Count-in"},
        {"T_QT_RS_COUNTIN", "A bar of clicks before the recording"},
        {"T_RS_METRO", "Metronome"},
        {"T_QT_RS_METRO", "Clicks on the beats while recording"},
        {"T_RS_PLAYBACK", "Play the song"},
        {"T_QT_RS_PLAYBACK", "The song plays while you record"},
        {"T_TRACK", "Track"},
        {"T_RS_UP", "+"},
        {"T_QT_RS_UP", "The next track"},
        {"T_RS_DOWN", "-"},
        {"T_QT_RS_DOWN", "The track before"},
        {"T_RS_RECORD", "Record"},
        {"T_QT_RS_RECORD", "Start a take (space)"},
        {"T_RS_STOP", "Stop"},
        {"T_QT_RS_STOP", "Stop recording or playing"},
        {"T_RS_PLAY", "Play"},
        {"T_QT_RS_PLAY", "Hear the take"},
        {"T_RS_PLAYTIME", "0.0 s"},
        {"T_QT_RS_VOLUME", "The input level"},
        {"M_NO_INPUT", "No recording input could be opened."},
        {"M_NO_RECORDING", "There is no recording to keep."},
        {"M_REPLACE_SAMPLE", "A sample of this name exists. Replace it?"},
    };
}

}  // namespace kv::content
