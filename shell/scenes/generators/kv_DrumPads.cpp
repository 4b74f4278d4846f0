/*
 * Keeps the settings of the drum pads and brings them to the bridge, the editor controls and the
 * labels. SelectPad makes one pad the edited one and fills the controls from it; TakeCommand then
 * writes control changes to that pad and to the bridge. GetDrumPads and SetDrumPads store and
 * restore all pads under the same keys. Strikes, key polling and drops find their pad by key or by
 * rectangle. Pads count from 1 here and from 0 on the bridge, so bridge calls pass the number less
 * one.
 */
#include "shell/scenes/generators/kv_DrumPads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/CaseFolding.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/state/NumberText.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/allSamples.h"

namespace kv::shell {
namespace {

// The number in the last two characters of an element name (0 when none).
int32_t LastTwo(const std::string& name) {
    // DP_PAD07 gives 7, while DP_PAD7 gives 0 because the character before the 7 is no digit.
    if (name.size() < 2) return 0;
    const char a = name[name.size() - 2], b = name[name.size() - 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    return (a - '0') * 10 + (b - '0');
}

// A stored name that is a path (any system's) is no sample name.
bool IsPathName(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

// Either separator counts, so kits/kick.wav gives kick.wav; a name without one comes back whole,
// and one that ends in a separator comes back empty.
std::string FilePart(const std::string& name) {
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

}  // namespace

kv_DrumPads::kv_DrumPads(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules)
    : shell_(shell), organizer_(organizer), modules_(modules) {
    InitDrums();
}

// A pad on a digit key also answers to the same digit on the number pad: a pad on '5' matches
// kKeyPad0 + 5 as well. Returns 0 when no pad has the key.
int32_t kv_DrumPads::PadOfKey(int32_t keyCode) {
    for (int32_t i = 0; i < kPads; ++i) {
        const int32_t key = kPadKeys[static_cast<size_t>(i)];
        if (keyCode == key) return i + 1;
        if (key >= '0' && key <= '9' && keyCode == kKeyPad0 + (key - '0')) return i + 1;
    }
    return 0;
}

// Gives exactly two characters, as the element names and storage keys need: 7 becomes 07, and 120
// is held to 99.
std::string kv_DrumPads::Two(int32_t n) {
    const int32_t v = std::clamp(n, 0, 99);
    return std::string(1, char('0' + v / 10)) + char('0' + v % 10);
}

int32_t kv_DrumPads::Element(const std::string& name) const { return shell_.engine->ElementIndex(name); }

// Without the product resolved_ stays false, which keeps TakeCommand from handling elements and
// CheckDrums from polling keys.
void kv_DrumPads::FirstInit() {
    if (!shell_.IsProduct()) return;
    resolved_ = true;
    for (int32_t i = 1; i <= kPads; ++i) padButton_[size_t(i)] = Element("DP_PAD" + Two(i));
    fx_ = Element("DP_PAD01_FX");
    reverse_ = Element("DP_PAD01_REVERSE");
    GG_DRUMPADS_I = Element("DP_GG_DRUMPADS");
    ggMatrix_ = Element("DP_GG_MATRIX");
    for (int32_t i = 1; i <= kPads; ++i) edButton_[size_t(i)] = Element("DP_ED" + Two(i));
    for (int32_t i = 1; i <= kPads; ++i) edPadButton_[size_t(i)] = Element("DP_ED_PAD" + Two(i));
    volume_ = Element("DP_PAD01_VOLUME_SCROLL");
    pitch_ = Element("DP_PAD01_PITCH_SCROLL");
    pan_ = Element("DP_PAN");
    background_ = Element("DP_BACKGROUND");
    sampleNameText_ = Element("DP_PAD01_SAMPLENAME_TEXT");
    pitchText_ = Element("DP_PAD01_PITCH_TEXT");
    sceneGroup_ = Element("DP_SCENEGROUP");
    editGroup_ = Element("DP_EDITGROUP");
    edPadGroup_ = Element("DP_ED_PAD_GROUP");
}

void kv_DrumPads::SecondInit() {
    // The pads get their starting values before the first edit button is pushed, because SelectPad
    // copies the pad's values into the editor.
    InitDrums();
    InitPadRects();
    shell_.engine->PushButton(edButton_[1]);
}

// Sets each pad back to its defaults but carries the two rectangles over, as they describe the
// screen and not the sound. Slot 0 of drumPads is not touched, so a pad number serves directly as
// the index.
void kv_DrumPads::InitDrums() {
    for (int32_t i = 1; i <= kPads; ++i) {
        DrumPad& p = drumPads[size_t(i)];
        const DrumPad::Box padRect = p.padRect, labelRect = p.labelRect;
        p = DrumPad{};
        p.number = i;
        p.sampleName = "snare " + Two(i);
        p.padRect = padRect;
        p.labelRect = labelRect;
    }
}

int32_t kv_DrumPads::TakeCommand(const std::string& befehl, const std::string& befehlvalue,
                                 const std::string& elementName, int32_t elementIndex, int32_t scrollValue) {
    if (ascii::EqualNoCase(befehl, "KontextMenu")) {
        OrganizeContextMenu(befehlvalue);
        return 0;
    }
    if (!resolved_ || elementIndex == 0) return 0;
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    // edited is null while no valid pad is in the editor. engineIndex has a meaning only when
    // edited is set, so the control branches test edited before they use it.
    DrumPad* edited = IsPad(editPad) ? &drumPads[size_t(editPad)] : nullptr;
    const int32_t engineIndex = editPad - 1;
    for (int32_t i = 1; i <= kPads; ++i) {
        if (elementIndex == padButton_[size_t(i)]) {
            // The pad comes from the element's name: DP_PAD07 gives 7 and strikes index 6 on the
            // bridge.
            b.GroovePlayPad(LastTwo(elementName) - 1);
            return 1;
        }
        if (elementIndex == edButton_[size_t(i)]) {
            SelectPad(LastTwo(elementName));
            return 1;
        }
        if (elementIndex == edPadButton_[size_t(i)]) return 1;
    }
    const bool active = SameName(e.GetButtonState(elementIndex), "active");
    if (elementIndex == fx_ || elementIndex == reverse_) {
        // While SelectPad fills the editor, a button change is no user action and must not reach
        // the bridge or the pad.
        if (editorLoading_ || edited == nullptr) return 1;
        const int32_t on = active ? 1 : 0;
        if (elementIndex == fx_) {
            b.GroovePadFx(engineIndex, on);
            edited->fx = on;
        } else {
            b.GroovePadReverse(engineIndex, on);
            edited->reverse = on;
        }
        return 1;
    }
    if (elementIndex == volume_ || elementIndex == pan_) {
        // The scrollers run from 0 to 1000 and the bridge takes 0 to 1, so 750 goes out as 0.75.
        // The pad keeps the scroller's scale.
        const double value = std::clamp(scrollValue, 0, 1000);
        if (edited == nullptr) return 1;
        if (elementIndex == volume_) {
            b.GrooveSetPadVolume(engineIndex, value / 1000.0);
            // During loading the stored value stays, so a scroller being set up cannot overwrite
            // the pad's own volume.
            if (!editorLoading_) edited->volume = value;
        } else {
            b.GrooveSetPadPanorama(engineIndex, value / 1000.0);
            if (!editorLoading_) edited->pan = value;
        }
        return 1;
    }
    if (elementIndex == pitch_) {
        const int32_t p = std::clamp(scrollValue, kLowestPitch, kHighestPitch);
        // Repeated scroller events with the same pitch end here, which saves the bridge call and
        // the redraw.
        if (p == lastPitch_ || edited == nullptr) return 1;
        lastPitch_ = p;
        // Pitch is kept in twelfths of the bridge's unit: 6 goes out as 0.5 and -12 as -1.
        b.GrooveSetPadPitch(engineIndex, p / 12.0);
        if (!editorLoading_) edited->pitch = p;
        e.SetText(pitchText_, std::to_string(edited->pitch), "", "");
        e.RefreshElement(pitchText_);
        return 1;
    }
    if (elementIndex == ggMatrix_) {
        // The sub-scene name and the grid's button are set before the scene switch, the mirror of
        // what kv_DrumMatrix does for the pads.
        actualSubScene = "DRUMMATRIX";
        e.SetButtonState(Element("DM_GG_MATRIX"), "active", true);
        if (organizer_) organizer_->SzenenUmschalten("GrooveGenerator");
        return 1;
    }
    for (const int32_t quiet : {GG_DRUMPADS_I, background_, sampleNameText_, sceneGroup_, editGroup_, edPadGroup_})
        if (elementIndex == quiet) return 1;
    return 0;
}

// Puts a pad into the editor. Nothing happens for the pad already there or for a number that is no
// pad, so choosing the same pad again does not refresh the controls.
void kv_DrumPads::SelectPad(int32_t pad) {
    if (pad == editPad || !IsPad(pad)) return;
    SkinEngine& e = *shell_.engine;
    // Raised before the first control is touched and lowered after the last, so that TakeCommand
    // can tell this filling from a user's change.
    editorLoading_ = true;
    editPad = pad;
    const DrumPad& p = drumPads[size_t(pad)];
    // The pitch scroller starts from this pad's pitch: a move to another
    // value is this pad's change, whatever the pad before had.
    lastPitch_ = p.pitch;
    e.PushButton(edPadButton_[size_t(pad)]);
    e.SetText(sampleNameText_, p.sampleName, "", "");
    e.RefreshElement(sampleNameText_);
    e.SetButtonStateSilent(fx_, p.fx == 1 ? "active" : "passive", true);
    e.SetButtonStateSilent(reverse_, p.reverse != 0 ? "active" : "passive", true);
    // Rounding is for the scroller only: a volume of 499.6 shows as 500 and the pad keeps 499.6.
    e.SetScrollerValueSilent(volume_, static_cast<int32_t>(std::lround(p.volume)), true);
    e.SetScrollerValueSilent(pitch_, p.pitch, true);
    e.SetText(pitchText_, std::to_string(p.pitch), "", "");
    e.RefreshElement(pitchText_);
    e.SetScrollerValueSilent(pan_, static_cast<int32_t>(std::lround(p.pan)), true);
    editorLoading_ = false;
}

// Made at the first save and kept for the answer to the name question. It dereferences
// modules_.message, so the caller has to test that first, as OrganizeContextMenu does.
SampleSave& kv_DrumPads::Saver() {
    if (!save_) save_ = std::make_unique<SampleSave>(shell_, *modules_.message, kGrooveSample);
    return *save_;
}

void kv_DrumPads::OrganizeContextMenu(const std::string& key) {
    SkinEngine& e = *shell_.engine;
    // Song playback is stopped before the menu does its work.
    if (const Arranger* a = modules_.arranger; a && a->isPlaying) e.PushButton(Element("MA_STOP"));
    e.UniversalBefehl("UB_MausUhr");
    if (ascii::EqualNoCase(key, "K_SAVE") && modules_.message) Saver().AskSampleName();
    GiveSurfaceBack(e, shell_.quickTips, true);
}

void kv_DrumPads::DLT001_SampleName_Answer(int32_t answer, const std::string& newFile) {
    // Without a saver no name was asked for here, so the answer is dropped.
    if (save_) save_->Answer(answer, newFile);
}

// Writes one set of keys per pad, with the two-digit pad number at the end: pad 3 has its volume
// in dpVol03. SetDrumPads reads the same keys back, so the names have to change in both places.
void kv_DrumPads::GetDrumPads() {
    SkinEngine& e = *shell_.engine;
    for (int32_t i = 1; i <= kPads; ++i) {
        const DrumPad& p = drumPads[size_t(i)];
        const std::string nn = Two(i);
        e.SetPersistantValue(7, "dpFX" + nn, std::to_string(p.fx));
        e.SetPersistantValue(7, "dpRev" + nn, std::to_string(p.reverse));
        e.SetPersistantValue(7, "dpVol" + nn, NumberText(p.volume));
        e.SetPersistantValue(7, "dpPitch" + nn, std::to_string(p.pitch));
        e.SetPersistantValue(7, "dpPan" + nn, NumberText(p.pan));
        e.SetPersistantValue(7, "dpName" + nn, p.sampleName);
        e.SetPersistantValue(7, "dpNummer" + nn, std::to_string(p.sampleNumber));
    }
}

void kv_DrumPads::SetDrumPads() {
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    // Without a sample pool there is nothing to check names against, and each name then counts as
    // known.
    const allSamples* database = modules_.samplePool ? modules_.samplePool->Samples() : nullptr;
    // Song files are exchanged: every value is held to what the pads take.
    auto number = [&e](const std::string& key) { return ReadNumber(e.GetPersistantValue(key, 7)); };
    // The limit of a million is applied before the cast, so a huge number cannot overflow int32_t.
    auto whole = [](double v) { return static_cast<int32_t>(std::nearbyint(std::clamp(v, -1e6, 1e6))); };
    for (int32_t i = 1; i <= kPads; ++i) {
        DrumPad& p = drumPads[size_t(i)];
        const std::string nn = Two(i);
        if (const std::string name = e.GetPersistantValue("dpName" + nn, 7); !name.empty()) {
            // A path, or a name the sample database lacks, leaves the pad
            // with the sound it has.
            const bool known = database == nullptr || database->Find(name) != 0;
            if (!IsPathName(name) && known) p.sampleName = name;
            if (!known && shell_.spyLog) shell_.spyLog("pad " + nn + ": no sample named '" + name + "'");
            // Sound and label are set from p.sampleName and not from the stored name, so both
            // agree with the pad even when the stored name was turned down.
            b.GrooveSetPadSound(i - 1, p.sampleName);
            const int32_t label = Element("DM_SAMPLENAME" + nn + "_TEXT");
            e.SetText(label, p.sampleName, "", "");
            e.RefreshElement(label);
        }
        if (const auto v = number("dpFX" + nn)) {
            // Any number that rounds to something other than 0 switches the effect on: 2 becomes
            // 1, and 0.4 rounds to 0 and stays off.
            p.fx = whole(*v) != 0 ? 1 : 0;
            b.GroovePadFx(i - 1, p.fx);
        }
        if (const auto v = number("dpRev" + nn)) {
            p.reverse = whole(*v) != 0 ? 1 : 0;
            b.GroovePadReverse(i - 1, p.reverse);
        }
        if (const auto v = number("dpVol" + nn)) {
            p.volume = std::clamp(*v, 0.0, 1000.0);
            b.GrooveSetPadVolume(i - 1, p.volume / 1000.0);
        }
        if (const auto v = number("dpPitch" + nn)) {
            p.pitch = std::clamp(whole(*v), kLowestPitch, kHighestPitch);
            b.GrooveSetPadPitch(i - 1, p.pitch / 12.0);
        }
        if (const auto v = number("dpPan" + nn)) {
            p.pan = std::clamp(*v, 0.0, 1000.0);
            b.GrooveSetPadPanorama(i - 1, p.pan / 1000.0);
        }
        if (const auto v = number("dpNummer" + nn)) p.sampleNumber = whole(*v);
        // Draws the label in its resting look and frees the strike latch, in case a pad was held
        // while the song was loaded.
        MakeDrumPassive(i);
    }
}

// Draws the pad's label on the step grid, with the setting named TAKTPASSIV while struck and
// TAKTPLAY at rest.
void kv_DrumPads::ShowLabel(int32_t pad, bool struck) {
    if (!IsPad(pad)) return;
    SkinEngine& e = *shell_.engine;
    const int32_t label = Element("DM_SAMPLENAME" + Two(pad) + "_TEXT");
    e.SetText(label, drumPads[size_t(pad)].sampleName, e.ApplicationSpecial(struck ? "TAKTPASSIV" : "TAKTPLAY"), "");
    e.RefreshElement(label);
}

// padKeyDown_ lets one strike through until MakeDrumPassive clears it, so a repeating key does not
// strike again and again. The latch is shared by all pads.
void kv_DrumPads::MakeDrumActive(int32_t pad) {
    if (padKeyDown_ || !IsPad(pad)) return;
    padKeyDown_ = true;
    shell_.bridge->GroovePlayPad(pad - 1);
    ShowLabel(pad, true);
}

// The latch is cleared even for a number that is no pad; only the label drawing checks it.
void kv_DrumPads::MakeDrumPassive(int32_t pad) {
    padKeyDown_ = false;
    ShowLabel(pad, false);
}

// Tells whether a key is down or was pressed since the last look. Taking the code out of
// keysPressed uses the press up, so a short tap between two polls counts once.
bool kv_DrumPads::KeyTest(int32_t key) {
    bool pressed = false;
    // A digit is tested on the number pad too. Both codes are gone through without an early exit,
    // so a press noted under either one is removed.
    for (const int32_t code : {key, key >= '0' && key <= '9' ? kKeyPad0 + (key - '0') : 0}) {
        if (code == 0) continue;
        if (shell_.keysPressed.erase(code) != 0) pressed = true;
        if (shell_.engine->KeyDown(code)) pressed = true;
    }
    return pressed;
}

void kv_DrumPads::CheckPadKey(int32_t key, int32_t pad) {
    SkinEngine& e = *shell_.engine;
    const int32_t button = padButton_[size_t(pad)];
    if (KeyTest(key)) {
        if (!SameName(e.GetButtonState(button), "active")) e.SetButtonStateSilent(button, "active", false);
        return;
    }
    // A pad button held with the mouse has no key down, so it is left active until the left button
    // is up.
    if (!KeyTest(key) && SameName(e.GetButtonState(button), "active") && !e.LeftButtonDown())
        e.SetButtonStateSilent(button, "passive", false);
}

void kv_DrumPads::CheckDrums() {
    // Keys typed into a message or dialog must not light the pads.
    if (shell_.messageShown || shell_.dialogOpen || !resolved_) return;
    for (int32_t i = 1; i <= kPads; ++i) CheckPadKey(kPadKeys[size_t(i - 1)], i);
}

// Element rectangles are relative to their scene, so the scene's corner is added: a scene at 100
// with a pad at 20, 50 wide, gives a box from 120 to 170.
void kv_DrumPads::InitPadRects() {
    SkinEngine& e = *shell_.engine;
    const int32_t scene = organizer_ ? organizer_->GetSceneIndex("DRUMPADS") : 0;
    const Rect4 s = e.SceneRect(scene);
    for (int32_t i = 1; i <= kPads; ++i) {
        const Rect4 r = e.ElementRect(padButton_[size_t(i)]);
        drumPads[size_t(i)].padRect = {s.left + r.left, s.top + r.top, s.left + r.left + r.width,
                                       s.top + r.top + r.height};
    }
}

void kv_DrumPads::InitLabels() {
    SkinEngine& e = *shell_.engine;
    const int32_t scene = organizer_ ? organizer_->GetSceneIndex("DRUMMATRIX") : 0;
    const Rect4 s = e.SceneRect(scene);
    for (int32_t i = 1; i <= kPads; ++i) {
        const Rect4 r = e.ElementRect(Element("DM_SAMPLENAME" + Two(i) + "_TEXT"));
        drumPads[size_t(i)].labelRect = {s.left + r.left, s.top + r.top, s.left + r.left + r.width,
                                         s.top + r.top + r.height};
    }
}

int32_t kv_DrumPads::PadAtPoint(int32_t x, int32_t y) {
    // Measured where the windows are now: a window may have moved since.
    InitPadRects();
    // The boxes do not include the skin's centre offset, so it is taken off the point before
    // comparing.
    x -= shell_.engine->GetCenterX();
    y -= shell_.engine->GetCenterY();
    for (int32_t i = 1; i <= kPads; ++i) {
        const DrumPad::Box& r = drumPads[size_t(i)].padRect;
        // The edges do not count as inside: a box from 120 to 170 takes x from 121 to 169.
        if (r.left < x && x < r.right && r.top < y && y < r.bottom) return i;
    }
    return 0;
}

// Returns the pad whose label is under the point and keeps track of the lit label across calls.
int32_t kv_DrumPads::OnLabel(int32_t x, int32_t y) {
    InitLabels();
    const int32_t ax = x - shell_.engine->GetCenterX(), ay = y - shell_.engine->GetCenterY();
    for (int32_t i = 1; i <= kPads; ++i) {
        const DrumPad::Box& r = drumPads[size_t(i)].labelRect;
        if (r.left < ax && r.top < ay && ay < r.bottom) {
            // Lighting happens only while no label is lit, so staying on a label does not redraw
            // it at each call.
            if (litLabelPad_ == 0) {
                litLabelPad_ = i;
                litLabelElement_ = Element("DM_SAMPLENAME" + Two(i) + "_TEXT");
                ShowLabel(i, true);
            }
            return i;
        }
    }
    // Off the labels the lit one is drawn at rest again, and both fields go back to 0 so the next
    // hit can light one.
    if (litLabelPad_ != 0 && litLabelElement_ > 0) ShowLabel(litLabelPad_, false);
    litLabelElement_ = 0;
    litLabelPad_ = 0;
    return 0;
}

// Finds the label for a drop without lighting it; the result is fixed before OnLabel is called to
// clear the lit one.
int32_t kv_DrumPads::LabelAtPoint(int32_t x, int32_t y) {
    InitLabels();
    const int32_t ax = x - shell_.engine->GetCenterX(), ay = y - shell_.engine->GetCenterY();
    int32_t found = 0;
    for (int32_t i = 1; i <= kPads && found == 0; ++i) {
        const DrumPad::Box& r = drumPads[size_t(i)].labelRect;
        if (r.left < ax && r.top < ay && ay < r.bottom) found = i;
    }
    // Any lit label goes dark: (0, 0) lies above every label.
    OnLabel(shell_.engine->GetCenterX(), shell_.engine->GetCenterY() - 1000000);
    return found;
}

void kv_DrumPads::TakeDropEvent(int32_t x, int32_t y, const std::string& name, int32_t /*index*/) {
    SkinEngine& e = *shell_.engine;
    // The scene on view decides which boxes count. On the pads scene a drop beside the pads goes
    // to the pad in the editor; elsewhere a drop that hits no label is ignored.
    const bool padsShown = organizer_ && SameName(organizer_->actualScene, "DRUMPADS");
    const int32_t pad = padsShown ? PadAtPoint(x, y) : LabelAtPoint(x, y);
    if (!padsShown && pad == 0) return;
    // The push goes through the edit button so that the pad hit becomes editPad, which the lines
    // below write to.
    if (pad != 0) e.PushButton(edButton_[size_t(pad)]);
    // Without a pad in the editor the sample has nowhere to go.
    if (!IsPad(editPad)) return;
    DrumPad& p = drumPads[size_t(editPad)];
    p.sampleName = name;
    shell_.bridge->GrooveSetPadSound(editPad - 1, name);
    const int32_t label = Element("DM_SAMPLENAME" + Two(editPad) + "_TEXT");
    // The narrow grid label gets the file part only, while the pad, the bridge and the editor get
    // the whole name.
    e.SetText(label, FilePart(name), "", "");
    e.RefreshElement(label);
    e.SetText(sampleNameText_, name, "", "");
    e.RefreshElement(sampleNameText_);
}

}  // namespace kv::shell
