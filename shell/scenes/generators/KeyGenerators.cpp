/*
 * Runs the hyper and bass pattern scenes from one template, with kind_ supplying the names, track
 * numbers and slide support that differ. FirstInit turns element names into indices, and it has to
 * come first because SecondInit and TakeCommand work with those indices. Clicks arrive in
 * TakeCommand and grid edits in MatrixEvent; both pass them on to the sound bridge under the
 * generator's name, and no copy of the pattern is kept here. matrixPlay and isLoopy carry the
 * playing state between the buttons, and the context menu leads into SampleSave.
 */
#include "shell/scenes/generators/KeyGenerators.h"

#include "common/CaseFolding.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/generators/TwoDigits.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// The kinds of change a grid cell reports with.
constexpr int32_t kSetOrClear = 0, kTie = 1, kAccent = 2, kSlideUp = 4, kSlideDown = 8;
// The bass takes 3 for a slide up as well.
constexpr int32_t kSlideUpToo = 3;

}  // namespace

// The organizer pointer, the modules and the kind are held by reference, so they must outlive the
// scene. A module pointer filled in after construction is still seen, since each use reads it
// afresh.
template <class Base>
KeyScene<Base>::KeyScene(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules,
                         const KeySceneKind& kind)
    : shell_(shell), organizer_(organizer), modules_(modules), kind_(kind) {}

template <class Base>
int32_t KeyScene<Base>::Element(const std::string& name) const {
    return shell_.engine->ElementIndex(kind_.prefix + name);
}

template <class Base>
bool KeyScene<Base>::Active(int32_t element) const {
    return SameName(shell_.engine->GetButtonState(element), "active");
}

template <class Base>
void KeyScene<Base>::FirstInit() {
    // Without a product the indices stay 0, which is() in TakeCommand never matches, so the scene
    // then answers to no element.
    if (!shell_.IsProduct()) return;
    PLAY_I = Element("PLAY");
    loop_ = Element("LOOP");
    STOP_I = Element("STOP");
    METRO_I = Element("METRO");
    clear_ = Element("CLEAR");
    // Names count from 1 and the arrays from 0: in the hyper scene step 7 is "HG_07_16TH" and sits
    // in steps_[6].
    for (int32_t i = 1; i <= kSteps; ++i) steps_[size_t(i - 1)] = Element(TwoDigits(i) + "_16TH");
    for (int32_t i = 1; i <= kKeys; ++i) keys_[size_t(i - 1)] = Element("KEY_" + TwoDigits(i));
    this->SCROLL_HOR_I = Element("SCROLL_HOR");
    background_ = Element("BACKGROUND");
    for (int32_t i = 1; i <= 20; ++i) taktCells_[size_t(i - 1)] = Element("TAKT_" + TwoDigits(i));
    MATRIX_I = Element("MATRIX");
    TAKTLEISTE_I = Element("TAKTLEISTE");
    // The track's name in kind_ is already complete, so it must not go through Element, which
    // would put the prefix on twice.
    TRACK_I = shell_.engine->ElementIndex(kind_.track);
}

template <class Base>
void KeyScene<Base>::SecondInit() {
    SkinEngine& e = *shell_.engine;
    // Only the button's look comes back: the metronome itself starts off.
    if (const std::string state = e.GetPersistantValue(kind_.metroKey, 2); !state.empty())
        e.SetButtonStateSilent(METRO_I, state, true);
    if (const std::string sound = e.GetPersistantValue(kind_.soundKey, 2); !sound.empty()) {
        shell_.bridge->GeneratorSetSound(kind_.generator, sound);
        const int32_t display = e.ElementIndex("MA_DISPLAY_NAME");
        e.SetText(display, sound, "", "");
        e.RefreshElement(display);
        shell_.displayTexts[kind_.displaySlot].name = sound;
    }
}

// Used by STOP and by switching the loop off. PLAY was not the button clicked in either case, so
// its look has to be set back here.
template <class Base>
void KeyScene<Base>::StopPlayback() {
    this->matrixPlay = false;
    this->matrixStop = true;
    shell_.bridge->GeneratorPlay(kind_.generator, 0);
    shell_.engine->SetButtonStateSilent(PLAY_I, "passive", true);
}

// Answers 1 when the element belongs to this scene and 0 when it does not; the context menu
// command also answers 0. Button states are read as they are after the click, so an active PLAY
// means start and a passive one means stop.
template <class Base>
int32_t KeyScene<Base>::TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string&,
                                    int32_t elementIndex, int32_t scrollValue) {
    SoundBridge& b = *shell_.bridge;
    if (ascii::EqualNoCase(befehl, "KontextMenu")) {
        b.SendProxyCommand("UpdateArranger", 0);
        OrganizeContextMenu(befehlvalue);
        return 0;
    }
    if (elementIndex == 0) return 0;
    auto is = [elementIndex](int32_t element) { return element != 0 && element == elementIndex; };
    if (is(PLAY_I)) {
        if (!Active(PLAY_I)) {
            this->matrixPlay = false;
            b.GeneratorPlay(kind_.generator, 0);
            return 1;
        }
        if (shell_.previewTrack != kind_.previewTrack && modules_.mixer)
            modules_.mixer->Mute4MatrixPlay(kind_.previewTrack);
        this->matrixPlay = true;
        double position = 0;
        // A loop runs until it is stopped through GeneratorPlay with 0. A single preview notes the
        // song position it starts from in playStart, or 0 when the bridge cannot give one.
        if (this->isLoopy) {
            // Read for its effect: the clip under the song position becomes
            // the current one.
            b.GetPlayPos(position);
            b.GeneratorPlay(kind_.generator, 1);
        } else {
            this->playStart = b.GetOfflinePlayPos(position) ? position : 0;
            b.GeneratorPreview(kind_.generator);
        }
        return 1;
    }
    if (is(loop_)) {
        if (Active(loop_)) {
            this->isLoopy = true;
        } else {
            this->isLoopy = false;
            StopPlayback();
        }
        return 1;
    }
    if (is(STOP_I)) {
        // STOP is still claimed when nothing plays, but then nothing is sent to the bridge.
        if (this->matrixPlay) StopPlayback();
        return 1;
    }
    if (is(METRO_I)) {
        this->isClicky = Active(METRO_I);
        b.UseMetronome(this->isClicky ? 1 : 0);
        return 1;
    }
    if (is(clear_)) {
        // The pattern on the audio side and the grid on the screen are separate, so both have to
        // be emptied or they would disagree.
        b.GeneratorClear(kind_.generator);
        shell_.engine->UniversalBefehl("UB_ResetDrumMatrix", {MATRIX_I});
        return 1;
    }
    // Step heads have no action of their own; claiming them only reports the click as handled. The
    // same goes for the bar cells and backgrounds further down.
    for (const int32_t step : steps_)
        if (is(step)) return 1;
    for (int32_t k = 0; k < kKeys; ++k) {
        if (is(keys_[size_t(k)])) {
            b.PlayKey(kind_.generator, k);
            return 1;
        }
    }
    if (is(this->SCROLL_HOR_I)) {
        if (Arranger* a = modules_.arranger) {
            a->ichScrolleHorizontal = true;
            shell_.scrollPosition = scrollValue;
            a->ScrollTracksSilent(kind_.scene, scrollValue, false, false, false);
        }
        return 1;
    }
    for (const int32_t cell : taktCells_)
        if (is(cell)) return 1;
    if (is(background_) || is(MATRIX_I) || is(TAKTLEISTE_I)) return 1;
    return 0;
}

template <class Base>
int32_t KeyScene<Base>::MatrixEvent(const std::string&, int32_t, int32_t x, int32_t y, int32_t status,
                                    int32_t shortcut) {
    SoundBridge& b = *shell_.bridge;
    const int32_t key = y - 1, step = x - 1;
    // The grid counts from 1 and the bridge from 0: cell (16, 25) becomes step 15, key 24, while x
    // = 17 or y = 0 is dropped before it reaches the bridge.
    if (key < 0 || key >= kKeys || step < 0 || step >= kSteps) return 0;
    switch (shortcut) {
        case kSetOrClear:
            // The status is read as bits: a status of 5 gives 1 here, and 4 rather than 1 for a
            // tie below.
            b.KeyToggle(kind_.generator, key, step, status & 1);
            break;
        case kTie:
            b.KeyConnect(kind_.generator, key, step, status & 4);
            break;
        case kAccent:
            b.KeyAccentToggle(kind_.generator, key, step);
            break;
        case kSlideUpToo:
        case kSlideUp:
            // The hyper generator has no slides, so for it these changes are ignored.
            if (kind_.slides) b.BassSlideToggle(true, key, step);
            break;
        case kSlideDown:
            if (kind_.slides) b.BassSlideToggle(false, key, step);
            break;
        default:
            break;
    }
    return 0;
}

template <class Base>
void KeyScene<Base>::OrganizeContextMenu(const std::string& key) {
    SkinEngine& e = *shell_.engine;
    // The pattern and the song are both stopped before a save is begun.
    if (this->matrixPlay) e.PushButton(STOP_I);
    if (const Arranger* a = modules_.arranger; a && a->isPlaying) e.PushButton(e.ElementIndex("MA_STOP"));
    e.UniversalBefehl("UB_MausUhr");
    if (ascii::EqualNoCase(key, "K_SAVE") && modules_.message) {
        // Made at the first save and then kept, because the name box answers later, through
        // DLT001_SampleName_Answer, and the answer needs the path proposed here.
        if (!save_) save_ = std::make_unique<SampleSave>(shell_, *modules_.message, kind_.save);
        save_->AskSampleName();
    }
    // Runs for every key, known or not, since the wait cursor was already set above.
    GiveSurfaceBack(e, shell_.quickTips, true);
}

template <class Base>
void KeyScene<Base>::DLT001_SampleName_Answer(int32_t answer, const std::string& newFile) {
    // An answer without an earlier save request is dropped. The result is not needed: SampleSave
    // reports failures to the user itself.
    if (save_) save_->Answer(answer, newFile);
}

// The member bodies are in this source file, so other files can link only the scenes instantiated
// here; a further Base needs its own line.
template class KeyScene<HyperGenerator>;
template class KeyScene<BassGenerator>;

}  // namespace kv::shell
