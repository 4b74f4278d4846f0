/*
 * Carries the chord scene from skin commands to sound, grid and saved sample. FirstInit looks up
 * the element indices that TakeCommand compares with, so it has to run before SecondInit, which
 * brings back the stored sound, pattern and effect. A loaded pattern goes into shell_.chordArrays,
 * which ShowBar and the stroke output both read; the bridge's clip is filled from those arrays
 * again for each play and render. matrixPlay joins the play and stop buttons with the context
 * menu, which stops a running pattern before it does anything else.
 */
#include "shell/scenes/generators/kv_ChordGenerator.h"

#include <cmath>

#include "common/CaseFolding.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/generators/ChordStrokes.h"
#include "shell/scenes/generators/PatternFile.h"
#include "shell/scenes/generators/TwoDigits.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/allSamples.h"

namespace kv::shell {

kv_ChordGenerator::kv_ChordGenerator(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules)
    : shell_(shell), organizer_(organizer), modules_(modules) {}

// Outside the product only the effect state is reset: resolved_ stays false, and TakeCommand then
// answers nothing but the context menu. Names count from 1 and arrays from 0, so CG_BAR_01 lands
// in BAR_I[0] and CG_16_16TH in steps_[15].
void kv_ChordGenerator::FirstInit() {
    fxElement_ = kNoEffect;
    if (!shell_.IsProduct()) return;
    resolved_ = true;
    SkinEngine& e = *shell_.engine;
    PLAY_I = e.ElementIndex("CG_PLAY");
    loop_ = e.ElementIndex("CG_LOOP");
    STOP_I = e.ElementIndex("CG_STOP");
    for (size_t i = 0; i < kEffects.size(); ++i) effects_[i] = e.ElementIndex(kEffects[i]);
    for (int32_t b = 1; b <= 4; ++b) BAR_I[size_t(b - 1)] = e.ElementIndex("CG_BAR_" + TwoDigits(b));
    for (int32_t i = 1; i <= 16; ++i) steps_[size_t(i - 1)] = e.ElementIndex("CG_" + TwoDigits(i) + "_16TH");
    background_ = e.ElementIndex("CG_BACKGROUND");
    SOUNDNAME_I = e.ElementIndex("CG_SOUNDNAME");
    PATTERNNAME_I = e.ElementIndex("CG_PATTERNNAME");
    MATRIX_I = e.ElementIndex("CG_MATRIX");
    TAKTLEISTE_I = e.ElementIndex("CG_TAKTLEISTE");
}

void kv_ChordGenerator::SecondInit() {
    SkinEngine& e = *shell_.engine;
    shell_.bridge->ChordCreateNewClip();
    actualBar = 1;
    // The sound has to come back before the pattern, because ReadPatternSample hands soundSample
    // to the clip it makes.
    if (const std::string sound = e.GetPersistantValue("cgSound", 2); !sound.empty()) {
        soundSample = sound;
        e.SetText(SOUNDNAME_I, sound, "", "");
        e.RefreshElement(SOUNDNAME_I);
    }
    if (const std::string pattern = e.GetPersistantValue("cgPattern", 2); !pattern.empty()) {
        patternSample = pattern;
        ReadPatternSample(pattern);
        e.SetText(PATTERNNAME_I, pattern, "", "");
        e.RefreshElement(PATTERNNAME_I);
    }
    // Only an effect button of this scene: a stale name must not fire
    // another element's command at the start.
    if (const std::string fx = e.GetPersistantValue("cgFX", 2); !fx.empty()) {
        for (const char* name : kEffects) {
            if (!SameName(fx, name)) continue;
            lastFX = name;
            e.SetButtonState(e.ElementIndex(name), "active", true);
        }
    }
}

bool kv_ChordGenerator::Active(int32_t element) const {
    return SameName(shell_.engine->GetButtonState(element), "active");
}

// The grid is wiped and then written cell by cell from the chord arrays, so nothing of the bar
// shown before remains. The bar must be 1 to 4, as TakeCommand passes it.
void kv_ChordGenerator::ShowBar(int32_t bar) {
    SkinEngine& e = *shell_.engine;
    actualBar = bar;
    e.UniversalBefehl("UB_ResetDrumMatrix", {MATRIX_I});
    for (int32_t y = 1; y <= ChordArrays::kRows; ++y)
        for (int32_t x = ChordArrays::kSteps; x >= 1; --x)
            e.SetDrumMatrixElement(MATRIX_I, x, y, shell_.chordArrays.CellAt(x, y, bar));
}

void kv_ChordGenerator::Send2Audio(int32_t bars) {
    for (const ChordStroke& s : StrokesOf(shell_.chordArrays, bars))
        shell_.bridge->ChordCreateStroke(s.key, s.position, s.length);
}

// The new clip comes first so that strokes sent earlier do not pile up, and MakeANiceArray gets
// the arrays before the strokes are read from them. All kBars bars are sent here, while
// ReadPatternSample sends as many as the record's length gives.
void kv_ChordGenerator::RebuildPlayer() {
    SoundBridge& b = *shell_.bridge;
    b.ChordCreateNewClip();
    b.GeneratorSetSound("CHORD", soundSample);
    MakeANiceArray(shell_.chordArrays);
    Send2Audio2();
}

bool kv_ChordGenerator::ReadPatternSample(const std::string& name) {
    const allSamples* database = modules_.samplePool ? modules_.samplePool->Samples() : nullptr;
    if (database == nullptr) return false;
    // Index 0 counts as no pattern, like a negative index or one past the end, so the first entry
    // of PatternList cannot be loaded by name.
    const auto it = database->PatternNames.find(name);
    if (it == database->PatternNames.end() || it->second <= 0 ||
        static_cast<size_t>(it->second) >= database->PatternList.size())
        return false;
    const SampleRecord& record = database->PatternList[static_cast<size_t>(it->second)];
    // The file is read before the player is touched, so a failed read leaves the bridge's clip as
    // it is.
    if (!ReadPatternFile(record.listPath, shell_.chordArrays)) return false;
    // The player holds only this pattern's strokes, with the sound chosen.
    SoundBridge& b = *shell_.bridge;
    b.ChordCreateNewClip();
    if (!soundSample.empty()) b.GeneratorSetSound("CHORD", soundSample);
    // An infinite or undefined length becomes 0, since casting it to int32_t would have no defined
    // result. A length of 16 sends 16 / 4 = 4 bars and puts 16 in numOfBars; a length of 10 gives
    // 2.5, which the default rounding mode takes to the even 2.
    const double beats = std::isfinite(record.storedLength) ? record.storedLength : 0;
    Send2Audio(static_cast<int32_t>(std::nearbyint(beats / 4)));
    numOfBars = static_cast<int32_t>(std::nearbyint(beats));
    shell_.engine->PushButton(BAR_I[0]);
    return true;
}

// Returns 1 for an element of this scene, even one that needs no action, and 0 otherwise. The
// context menu is answered ahead of the checks on resolved_ and elementIndex, so it works without
// an element.
int32_t kv_ChordGenerator::TakeCommand(const std::string& befehl, const std::string& befehlvalue,
                                       const std::string& /*elementName*/, int32_t elementIndex, int32_t) {
    if (ascii::EqualNoCase(befehl, "KontextMenu")) {
        OrganizeContextMenu(befehlvalue);
        return 0;
    }
    if (!resolved_ || elementIndex == 0) return 0;
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    auto is = [elementIndex](int32_t element) { return element != 0 && element == elementIndex; };
    if (is(PLAY_I)) {
        // The button has already changed when its command arrives, so a passive play button is the
        // request to stop.
        if (!Active(PLAY_I)) {
            matrixPlay = false;
            b.GeneratorPlay("CHORD", 0);
            return 1;
        }
        matrixPlay = true;
        RebuildPlayer();
        e.PushButton(BAR_I[0]);
        // The start time is taken after the rebuild, so the time spent making strokes is not
        // counted in it.
        playStart2 = shell_.now();
        b.GeneratorPlay("CHORD", 1);
        return 1;
    }
    if (is(loop_)) {
        loopy = Active(loop_);
        b.ChordLoop(loopy ? 1 : 0);
        return 1;
    }
    if (is(STOP_I)) {
        // Stop acts only while the pattern plays. The play button was not the one pressed, so it
        // has to be set back here or it would go on looking active.
        if (matrixPlay) {
            matrixPlay = false;
            matrixStop = true;
            b.GeneratorPlay("CHORD", 0);
            e.SetButtonStateSilent(PLAY_I, "passive", true);
        }
        return 1;
    }
    for (size_t i = 0; i < effects_.size(); ++i) {
        if (!is(effects_[i])) continue;
        if (Active(effects_[i])) {
            // Effects are sent from 1 up because 0 switches the effect off: CG_REVERSE stands at i
            // = 1 and goes out as 2.
            b.ChordSetEffect(static_cast<int32_t>(i) + 1);
            // One effect holds at a time, so the button remembered in fxElement_ goes passive
            // unless it is the one just pressed.
            if (fxElement_ != kNoEffect && fxElement_ != elementIndex)
                e.SetButtonStateSilent(fxElement_, "passive", true);
            fxElement_ = elementIndex;
            lastFX = kEffects[i];
        } else {
            b.ChordSetEffect(0);
            fxElement_ = kNoEffect;
            lastFX.clear();
        }
        return 1;
    }
    for (int32_t bar = 1; bar <= 4; ++bar) {
        if (is(BAR_I[size_t(bar - 1)])) {
            ShowBar(bar);
            return 1;
        }
    }
    for (const int32_t step : steps_)
        if (is(step)) return 1;
    if (is(background_) || is(SOUNDNAME_I) || is(PATTERNNAME_I) || is(MATRIX_I) || is(TAKTLEISTE_I)) return 1;
    return 0;
}

void kv_ChordGenerator::OrganizeContextMenu(const std::string& key) {
    SkinEngine& e = *shell_.engine;
    if (matrixPlay) e.PushButton(STOP_I);
    e.UniversalBefehl("UB_MausUhr");
    if (ascii::EqualNoCase(key, "K_SAVE") && modules_.message) {
        // The saver is made at the first save and kept, because the typed name comes back later
        // through DLT001_SampleName_Answer. This object owns it, so the callback's captured
        // pointer does not outlive its target.
        if (!save_) {
            save_ = std::make_unique<SampleSave>(shell_, *modules_.message, kChordSample);
            // The render plays what the grid shows now, with the sound chosen.
            save_->beforeRender = [this] { RebuildPlayer(); };
        }
        save_->AskSampleName();
    }
    GiveSurfaceBack(e, shell_.quickTips, true);
}

void kv_ChordGenerator::DLT001_SampleName_Answer(int32_t answer, const std::string& newFile) {
    // Answer stands before withFX in the test, so the save is carried out even when the sample is
    // not to go on to the sample editor.
    if (!save_ || !save_->Answer(answer, newFile) || !withFX) return;
    if (modules_.sampleEditor) {
        const allSamples* database = modules_.samplePool ? modules_.samplePool->Samples() : nullptr;
        const int32_t index = save_->SavedIndex();
        // An index of 0 or less, one past the table, or a missing database gives an empty name;
        // the editor still gets the index itself.
        const std::string name = database && index > 0 && static_cast<size_t>(index) < database->RecordTable.size()
                                     ? database->RecordTable[static_cast<size_t>(index)].displayName
                                     : std::string();
        modules_.sampleEditor->TakeDropEvent(0, 0, name, index);
    }
    shell_.engine->PushButton(shell_.engine->ElementIndex("MA_EFFECTBAY"));
}

}  // namespace kv::shell
