#pragma once
// The mixer's three scenes of the default skin: MIXER (the channel strips,
// laid over the song view beside the track names) and its two sub-scenes
// MIXEREFFECTS (master echo, chorus, reverb) and MIXERBOOSTER (equaliser,
// compressor, stereo width), and their texts.
#include <string>
#include <vector>

#include "content/skin/Builders.h"
#include "content/skin/ComboBox.h"

namespace kv::content {

Scene MixerScene();
Scene MixerEffectsScene();
Scene MixerBoosterScene();
// The mixer's texts: labels, quick tips, preset list names and the built-in
// preset strings.
std::vector<Pair> MixerTexts();

// Shared by the three scenes.
namespace mixer {
// Where the strips lie in MAIN (the song view's left part), where the master
// sub-scenes lie beside them, and what is left of the song view.
// The strips' window begins a row of headings above the first track row,
// over the bar ruler's left part (the song view beside it shows none of
// those bars while the mixer is open).
inline constexpr int32_t kHeadingsHeight = 28;
inline constexpr Rect kStripsWindow{168, 116 - kHeadingsHeight, 472, 646 + kHeadingsHeight};
inline constexpr Rect kMasterWindow{644, 116, 284, 646};
inline constexpr int32_t kSongViewLeft = 963, kSongViewWidth = 265;

// prefix followed by n as two digits.
std::string Numbered(const std::string& prefix, int n);

// Label text size: the height of its capitals is at least 10 pixels at the
// 1280 level, readable beside the controls it names.
inline constexpr int32_t kLabelSize = 12;

// A label on the plain background.
inline Element Label(std::string name, Rect r, std::string caption, std::string alignment = "left") {
    Element e = TextField(std::move(name), r, std::move(caption), std::move(alignment));
    e.look = Look::Plain;
    e.captionColour = colours::kTextDim;
    e.captionSize = kLabelSize;
    return e;
}

// A lamp: a strip of four frames, frame 1 dark; the program picks the frame.
inline Element Lamp(std::string name, Rect r) {
    Element e;
    e.kind = "SURFACEELEMENT";
    e.subtyp = "STRIP";
    e.rect = r;
    e.look = Look::Meter;
    e.pictures = Pictures::Strip;
    e.orientation = "horizontal";
    e.min = 0;
    e.max = 1000;
    e.phases = 4;
    e.name = std::move(name);
    e.specials = {{"Animation", e.name + "_P"},
                  {"Phases", "4"},
                  {"PassivePhase", "1"},
                  {"ActivePhase", "4"},
                  {"NOTOUCH", "TRUE"}};
    return e;
}

// A preset list: a combo box whose list of presets (entries of them, the
// built-in ones and five of the user's) opens below it.
inline Element PresetList(std::string name, Rect r, int32_t entries) {
    Element e = ComboBox(std::move(name), r, entries * 16 + 4);
    e.quicktip = "T_QT_MX_PRESETS";
    return e;
}

// A master sub-scene in its window beside the strips, as far as both have
// it: the plain background and, at the top, the tab buttons, lamps and their
// labels; prefix is "MX_EFF_" or "MX_BO_". The caller adds the rest.
Scene MasterScene(std::string name, std::string file, std::string rootNode, std::string windowName,
                  const std::string& background, const std::string& prefix, bool effectsShown);
// A row of a label and a master scroller at y.
void LabelledScroller(std::vector<Element>& el, const std::string& name, int32_t y, const char* caption,
                      const char* quicktip);
}  // namespace mixer

}  // namespace kv::content
