#include "shell/scenes/ProgressForm.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"

namespace kv::shell {

ProgressForm::ProgressForm(ShellState& shell, SceneOrganizer& organizer) : shell_(shell), organizer_(organizer) {}

void ProgressForm::FirstInit() {
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    title_ = e.ElementIndex("PB_TITLEMOVER");
    barElement_ = e.ElementIndex("PB_BAR");
    cancel_ = e.ElementIndex("PB_CANCEL");
}

int32_t ProgressForm::TakeCommand(const std::string&, const std::string&, const std::string&, int32_t elementIndex,
                                  int32_t) {
    // Index 0 stands for every element the skin lacks: never a Cancel.
    if (elementIndex == 0) return 0;
    if (elementIndex == cancel_) {
        shell_.engine->SetButtonStateSilent(cancel_, "passive", true);
        CancelClick = true;
        Beenden();
        return 1;
    }
    return elementIndex == title_ || elementIndex == barElement_ ? 1 : 0;
}

void ProgressForm::Starten(const std::string& title) {
    SkinEngine& e = *shell_.engine;
    CancelClick = false;
    bar_ = 0;
    scene_ = organizer_.GetSceneIndex("PROGRESSBOX");
    if (scene_ != 0) e.SceneResetPos(scene_);
    if (title_ != 0) {
        e.SetText(title_, title, "", "");
        e.RefreshElement(title_);
    }
    if (barElement_ != 0) e.SetScrollerValueSilent(barElement_, 0, true);
}

void ProgressForm::SetProzent(double fraction) {
    if (!(fraction > 0)) fraction = 0;  // NaN too
    if (fraction > 1) fraction = 1;
    // Halves to even, as the skin side rounds.
    const auto value = static_cast<int32_t>(std::nearbyint(fraction * kBarMax));
    if (value == bar_) return;
    bar_ = value;
    if (barElement_ != 0) shell_.engine->SetScrollerValueSilent(barElement_, value, true);
}

void ProgressForm::Beenden() { ended_ = true; }

namespace {

// The scenes shown now, as the organizer set them, with one more child.
std::vector<int32_t> ShownChildren(const SceneOrganizer& organizer, int32_t extra) {
    const auto& set = organizer.SceneSet();
    std::vector<int32_t> shown(set.begin(), set.begin() + SceneOrganizer::kChildSlots);
    if (extra != 0) shown.push_back(extra);
    return shown;
}

}  // namespace

void ProgressForm::Open() {
    SkinEngine& e = *shell_.engine;
    shown_ = true;
    scene_ = organizer_.GetSceneIndex("PROGRESSBOX");
    if (scene_ == 0) return;
    // An overlay scene (the video export) also counts as a message shown, so
    // the box itself is looked for among the scenes that show.
    const int32_t box = organizer_.GetSceneIndex("DIALOGBOX");
    const auto& set = organizer_.SceneSet();
    boxWasUp_ = box != 0 && std::find(set.begin(), set.end(), box) != set.end();
    organizer_.SzeneLaden(scene_, true);
    e.SetScene(organizer_.SceneSet()[10], ShownChildren(organizer_, scene_));
    e.SceneSetModal(scene_);
    e.UniversalBefehl("UB_SetFocus", {scene_});
}

void ProgressForm::Close() {
    shown_ = false;
    if (scene_ == 0) return;
    SkinEngine& e = *shell_.engine;
    e.SetScene(organizer_.SceneSet()[10], ShownChildren(organizer_, 0));
    e.SceneResetModal();
    // A message box that was up before stays the modal scene.
    if (boxWasUp_) e.SceneSetModal(organizer_.GetSceneIndex("DIALOGBOX"));
    e.UniversalBefehl("UB_UpdateWindow");
}

void ProgressForm::ShowModal(const std::function<void()>& idle) {
    // One box at a time: a second operation does not nest inside the first.
    if (shown_) return;
    ended_ = false;
    Open();
    while (!ended_) {
        if (!pass()) {
            // The program is ending: the operation is abandoned.
            CancelClick = true;
            break;
        }
        if (ended_) break;
        if (idle) idle();
        if (!ended_) sleep(kPassMs);
    }
    ended_ = false;
    Close();
}

}  // namespace kv::shell
