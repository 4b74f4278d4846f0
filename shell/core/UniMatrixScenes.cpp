// The procedures' entries into the scene modules: each scene's part of the
// start-up, the passes and the keys is the scene's own; here it is only
// handed on, and what the procedures themselves keep (the pool's place on
// the screen for drops, when the views draw) is done beside it.
#include <algorithm>
#include <cmath>

#include "shell/core/UniMatrix.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

// ---- mixer

void UniMatrix::MixerPass() {
    if (Mixer* mixer = scenes_.Modules().mixer) mixer->MixerPass();
}

void UniMatrix::MixerMouseUp() {
    if (Mixer* mixer = scenes_.Modules().mixer) mixer->MixerMouseUp();
}

void UniMatrix::ComboBoxEvent(int32_t box, int32_t listIndex) {
    if (Mixer* mixer = scenes_.Modules().mixer) mixer->ComboBoxEvent(box, listIndex);
    if (SampleEditor* editor = scenes_.Modules().sampleEditor) editor->ComboBoxEvent(box, listIndex);
}

// ---- sample editor

void UniMatrix::EditorPass() {
    if (SampleEditor* editor = scenes_.Modules().sampleEditor) editor->EditorPass();
}

void UniMatrix::SliderChanged(int32_t element, double x, double y) {
    if (SampleEditor* editor = scenes_.Modules().sampleEditor) editor->SliderChanged(element, x, y);
}

void UniMatrix::LostFocus(int32_t element) {
    if (SampleEditor* editor = scenes_.Modules().sampleEditor) editor->LostFocus(element);
    if (RecordingStudio* studio = scenes_.Modules().recordingStudio) studio->TakeValues(element);
    if (VideoExport* video = scenes_.Modules().videoExport) video->TakeValues(element);
}

// ---- recording studio

void UniMatrix::RecordingPass() {
    RecordingStudio* studio = scenes_.Modules().recordingStudio;
    if (studio && (studio->rec || studio->playing)) studio->OnTimer();
    if (studio) studio->CdPass();
}

void UniMatrix::VoicePass() {
    if (VoiceGenerator* voice = scenes_.Modules().voiceGenerator) voice->SpeechPass();
}

bool UniMatrix::EditorKey(int32_t keyCode, int32_t shift) {
    SampleEditor* editor = scenes_.Modules().sampleEditor;
    return editor && editor->EditorShortcut(keyCode, shift);
}

bool UniMatrix::EditorBusy() const {
    const SampleEditor* editor = scenes_.Modules().sampleEditor;
    if (!editor) return false;
    return editor->playEditor || (!shell_.fxLeds.empty() && SameName(scenes_.Organizer().actualScene, "FXBOX"));
}

void UniMatrix::LoadEffectPresets() {
    if (Mixer* mixer = scenes_.Modules().mixer) mixer->LoadEffectPresets();
}

void UniMatrix::SaveEffectPresets() {
    if (Mixer* mixer = scenes_.Modules().mixer) mixer->SaveEffectPresets();
}

// ---- sample pool

bool UniMatrix::ReadSampleDatabase() {
    scenes_.Pool().samples.ReadSampleDatabase();
    return true;
}

void UniMatrix::StartPool(const std::string& arrangerConstants) {
    scenes_.Pool().StartPool(arrangerConstants);
    // The pool lies in the main scene, centred on the screen: a sample
    // dropped back onto it is no drop into a scene.
    SkinEngine& e = *shell_.engine;
    SceneOrganizer& o = scenes_.Organizer();
    const Rect4 main = e.SceneRect(o.GetSceneIndex("MAIN")), place = e.SceneRect(o.GetSceneIndex("SAMPLEPOOL"));
    poolSceneRect = {centerX + main.left + place.left, centerY + main.top + place.top, place.width, place.height};
}

bool UniMatrix::Start3D() {
    SkinEngine& e = *shell_.engine;
    // A child of the animator scene's window on its preview place; without
    // that scene the window waits, hidden, for a parent.
    const int32_t scene = scenes_.Organizer().GetSceneIndex("ANIMATOR");
    const int32_t preview = e.ElementIndex("AN_PREVIEWWINDOW");
    const Rect4 r = preview != 0 ? e.ElementRect(preview) : Rect4{};
    const uint64_t parent = scene != 0 ? e.SceneWindowHandle(scene) : 0;
    return shell_.bridge->Do3DInit(r.left, r.top, r.width, r.height, parent) == 0;
}

void UniMatrix::PoolPass() {
    scenes_.Pool().PoolPass();
    // The archive view draws only when asked, and not under the full-screen
    // 3D view.
    if (SampleWindowUpdateDue() && !shell_.animatorFullScreen) shell_.bridge->SendProxyCommand("UpdateSampleWindow", 0);
}

bool UniMatrix::PoolKey(int32_t keyCode) { return scenes_.Pool().PoolKey(keyCode); }

// ---- arranger

void UniMatrix::StartArrangerScene() {
    if (Arranger* arranger = scenes_.Modules().arranger) arranger->StartArrangerScene();
}

bool UniMatrix::HandleArrangerShortcut(int32_t keyCode, int32_t shift) {
    Arranger* arranger = scenes_.Modules().arranger;
    return arranger && arranger->HandleArrangerShortcut(keyCode, shift);
}

void UniMatrix::ArrangerPass() {
    Arranger* arranger = scenes_.Modules().arranger;
    playing_ = arranger && arranger->isPlaying;
    if (playing_) arranger->ShowPegel(false);
    // The 3D view draws a frame on each pass while it fills the screen, and
    // in its scene as often as the arranger beside it; the arranger is
    // covered by the full-screen view.
    const bool arrangerDue = ArrangerUpdateDue();
    const bool inAnimatorScene = SameName(scenes_.Organizer().actualScene, "ANIMATOR");
    if (shell_.animatorFullScreen || (inAnimatorScene && arrangerDue)) shell_.bridge->SendProxyCommand("Update3D", 0);
    if (arrangerDue && !shell_.animatorFullScreen) shell_.bridge->SendProxyCommand("UpdateArranger", 0);
    // A clip clicked in the arranger: its level slider shows that clip's
    // level, so a move starts from what is heard. The pool holds the flag the
    // bridge sets on a click.
    int32_t& clipClicked = scenes_.Pool().clipClickedFlag;
    if (clipClicked != 0) {
        clipClicked = 0;
        const double level = shell_.bridge->GetClickedClipVolume();
        const int32_t slider = shell_.engine->ElementIndex("MA_SAMPLEVOLUME_SCROLL");
        if (slider != 0 && level >= 0.0)
            shell_.engine->SetScrollerValueSilent(
                slider, static_cast<int32_t>(std::lround(std::min(level, 1.0) * 1000.0)), true);
    }
}

}  // namespace kv::shell
