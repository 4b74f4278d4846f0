/*
 * Handles the groove grid's buttons by matching each command's element index with those FirstInit
 * looked up, and passes the action on to the audio bridge. Play starts in one of two ways, picked
 * by isLoopy: a running loop or a single preview. matrixPlay and matrixStop carry the playing
 * state from one command to the next. Pad strikes, label drawing and the name of the sub-scene on
 * view belong to the drum pads module, which is called for them when it is there.
 */
#include "shell/scenes/generators/kv_DrumMatrix.h"

#include "common/CaseFolding.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/generators/TwoDigits.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

kv_DrumMatrix::kv_DrumMatrix(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules)
    : shell_(shell), organizer_(organizer), modules_(modules) {}

void kv_DrumMatrix::FirstInit() {
    // Outside the product every index stays 0, and as TakeCommand turns element 0 away, no command
    // is taken then.
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    auto at = [&e](const std::string& name) { return e.ElementIndex(name); };
    PLAY_I = at("DM_PLAY");
    loop_ = at("DM_LOOP_MATRIX");
    STOP_I = at("DM_STOP");
    record_ = at("DM_RECORD");
    METRONOME_I = at("DM_METRONOME");
    reset_ = at("DM_RESET");
    ggDrumPads_ = at("DM_GG_DRUMPADS");
    GG_MATRIX_I = at("DM_GG_MATRIX");
    save_ = at("DM_SAVE");
    for (int32_t i = 1; i <= 16; ++i) steps_[size_t(i - 1)] = at("DM_" + TwoDigits(i) + "_16TH");
    SCROLL_HOR_I = at("DM_SCROLL_HOR");
    background_ = at("DM_BACKGROUND");
    for (int32_t i = 1; i <= 20; ++i) taktCells_[size_t(i - 1)] = at("DM_TAKT_" + TwoDigits(i));
    TAKT_01_I = taktCells_[0];
    for (int32_t i = 1; i <= 16; ++i) labels_[size_t(i - 1)] = at("DM_SAMPLENAME" + TwoDigits(i) + "_TEXT");
    MATRIX_I = at("DM_MATRIX");
    TAKTLEISTE_I = at("DM_TAKTLEISTE");
    DRUMTRACK_I = at("DM_DRUMTRACK");
    saveMix_ = at("DM_UNIDLG_SAVEMIX");
    sceneGroup_ = at("DM_SCENEGROUP");
}

void kv_DrumMatrix::SecondInit() {
    SkinEngine& e = *shell_.engine;
    // Only the button's look comes back: the metronome itself starts off.
    if (const std::string state = e.GetPersistantValue("dmMetro", 2); !state.empty())
        e.SetButtonStateSilent(METRONOME_I, state, true);
    // The labels are elements of this scene, but the pads module keeps their rectangles for its
    // hit tests, so it measures them.
    if (modules_.drumPads) modules_.drumPads->InitLabels();
}

bool kv_DrumMatrix::Active(int32_t element) const { return SameName(shell_.engine->GetButtonState(element), "active"); }

void kv_DrumMatrix::ReleasePlay() { shell_.engine->SetButtonStateSilent(PLAY_I, "passive", true); }

void kv_DrumMatrix::Play() {
    SoundBridge& b = *shell_.bridge;
    // A passive button at this point means the click has just switched play off.
    if (!Active(PLAY_I)) {
        matrixPlay = false;
        b.GeneratorPlay("GROOVE", 0);
        return;
    }
    // The mixer is called before either kind of start, and left alone when shell_.previewTrack
    // already is kPreviewTrack.
    if (shell_.previewTrack != kPreviewTrack && modules_.mixer) modules_.mixer->Mute4MatrixPlay(kPreviewTrack);
    matrixPlay = true;
    if (isLoopy) {
        // Read for its effect: the pattern under the song position becomes
        // the current one.
        double position = 0;
        b.GetPlayPos(position);
        b.GeneratorPlay("GROOVE", 1);
    } else {
        double position = 0;
        // Without an offline position from the bridge the preview counts from 0.
        playStart = b.GetOfflinePlayPos(position) ? position : 0;
        b.GeneratorPreview("GROOVE");
    }
}

// Returns 1 for each element of this scene, also for those that need no action, and 0 for foreign
// ones. The command text is not looked at: the element and its current button state decide.
int32_t kv_DrumMatrix::TakeCommand(const std::string&, const std::string&, const std::string& elementName,
                                   int32_t elementIndex, int32_t scrollValue) {
    if (elementIndex == 0) return 0;
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    auto is = [elementIndex](int32_t element) { return element != 0 && element == elementIndex; };
    if (is(PLAY_I)) {
        Play();
        return 1;
    }
    if (is(loop_)) {
        // Switching the loop on only sets the flag, which Play reads at the next start. Switching
        // it off ends playback at once and sets the play button back, whether or not anything was
        // playing.
        if (Active(loop_)) {
            isLoopy = true;
        } else {
            isLoopy = false;
            matrixPlay = false;
            matrixStop = true;
            b.GeneratorPlay("GROOVE", 0);
            ReleasePlay();
        }
        return 1;
    }
    if (is(STOP_I)) {
        if (matrixPlay) {
            matrixPlay = false;
            matrixStop = true;
            b.GeneratorPlay("GROOVE", 0);
            ReleasePlay();
        }
        return 1;
    }
    if (is(record_)) {
        isRecording = Active(record_);
        b.GrooveRecordPads(isRecording ? 1 : 0);
        return 1;
    }
    if (is(METRONOME_I)) {
        isClicky = Active(METRONOME_I);
        b.UseMetronome(isClicky ? 1 : 0);
        return 1;
    }
    if (is(reset_)) {
        // Both sides have to be cleared: the skin command empties the grid on screen, while the
        // pattern itself is held by the bridge.
        e.UniversalBefehl("UB_ResetDrumMatrix", {MATRIX_I});
        b.GeneratorClear("GROOVE");
        return 1;
    }
    if (is(ggDrumPads_)) {
        if (DrumPads* pads = modules_.drumPads) {
            // actualSubScene of the pads module is the one record of which groove view is open;
            // kv_DrumPads sets it to DRUMMATRIX for the way back. It is set before the scene
            // switch.
            pads->actualSubScene = "DRUMPADS";
            e.SetButtonState(e.ElementIndex("DP_GG_DRUMPADS"), "active", true);
        }
        if (organizer_) organizer_->SzenenUmschalten("GrooveGenerator");
        return 1;
    }
    if (is(SCROLL_HOR_I)) {
        // Without an arranger the move is swallowed: scrollPosition keeps its value and the
        // command still counts as handled.
        if (Arranger* a = modules_.arranger) {
            a->ichScrolleHorizontal = true;
            shell_.scrollPosition = scrollValue;
            a->ScrollTracksSilent("DRUMMATRIX", scrollValue, false, false, false);
        }
        return 1;
    }
    for (size_t i = 0; i < labels_.size(); ++i) {
        if (!is(labels_[i])) continue;
        // The pad's number is in the name: DM_SAMPLENAME07_TEXT strikes pad 7.
        const std::string digits = elementName.size() >= 15 ? elementName.substr(13, 2) : std::string();
        // The digits 07 give 0 * 10 + 7 = 7. If the name is too short or has other characters
        // there, the place in labels_ decides: the seventh label has i = 6 and also gives 7.
        const int32_t pad =
            digits.size() == 2 && digits[0] >= '0' && digits[0] <= '9' && digits[1] >= '0' && digits[1] <= '9'
                ? (digits[0] - '0') * 10 + (digits[1] - '0')
                : static_cast<int32_t>(i) + 1;
        padActive = pad;
        // The pads module ignores this strike while another one is still held; MakeDrumPassive has
        // to end the first.
        if (modules_.drumPads) modules_.drumPads->MakeDrumActive(pad);
        return 1;
    }
    for (const int32_t quiet :
         {GG_MATRIX_I, save_, background_, MATRIX_I, TAKTLEISTE_I, DRUMTRACK_I, saveMix_, sceneGroup_})
        if (is(quiet)) return 1;
    for (const int32_t step : steps_)
        if (is(step)) return 1;
    for (const int32_t cell : taktCells_)
        if (is(cell)) return 1;
    return 0;
}

}  // namespace kv::shell
