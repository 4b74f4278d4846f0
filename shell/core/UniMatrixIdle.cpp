// The loop's pace: a program that shows nothing moving waits for input in
// the window system instead of passing a hundred times a second.
#include <algorithm>
#include <string>

#include "shell/core/UniMatrix.h"

namespace kv::shell {

namespace {

// The mixer's effect and booster lamps flicker on every pass while lit.
bool LampsLit(const std::vector<std::string>& leds) {
    return std::any_of(leds.begin(), leds.end(), [](const std::string& k) {
        return k.rfind("mxEffects", 0) == 0 || k.rfind("mxBooster", 0) == 0;
    });
}

}  // namespace

void UniMatrix::NoteInput() {
    const uint64_t seen = inputCount();
    if (seen != inputSeen_) {
        inputSeen_ = seen;
        quietPasses_ = 0;
    } else if (quietPasses_ < kSettlePasses) {
        ++quietPasses_;
    }
}

bool UniMatrix::SampleWindowSettling() const {
    return scenes_.Organizer().poolInUse && shell_.now() - sampleWindowStirred_ < kSampleWindowSettleMs;
}

bool UniMatrix::SampleWindowUpdateDue() {
    const bool seen = scenes_.Organizer().poolInUse;
    const bool cameIntoSight = seen && !poolWasSeen_;
    poolWasSeen_ = seen;
    if (cameIntoSight || (seen && quietPasses_ == 0)) sampleWindowStirred_ = shell_.now();
    return seen && (cameIntoSight || quietPasses_ < kSettlePasses || SampleWindowSettling() || windowsAnimating());
}

bool UniMatrix::Drawn(uint32_t& drawnAt, bool now, bool settling) const {
    // What follows input, a view that comes into sight or moves by itself is
    // drawn on every pass; the rest of a settle at the frame pace: the
    // software GL driver takes most of a core for each frame of the arranger
    // at full size.
    const uint32_t clock = shell_.now();
    if (!now && !(settling && clock - drawnAt >= kFramePaceMs)) return false;
    drawnAt = clock;
    return true;
}

bool UniMatrix::ArrangerInSight() const {
    const std::string& scene = scenes_.Organizer().actualScene;
    for (const char* name : {"ANIMATOR", "MAIN", "MIXER", "HYPERGENERATOR", "BASSGENERATOR", "DRUMMATRIX"})
        if (SameName(scene, name)) return true;
    return false;
}

bool UniMatrix::ArrangerSettling() const {
    return ArrangerInSight() && shell_.now() - arrangerStirred_ < kSampleWindowSettleMs;
}

bool UniMatrix::ArrangerUpdateDue() {
    const bool seen = ArrangerInSight();
    const bool cameIntoSight = seen && !arrangerWasSeen_;
    arrangerWasSeen_ = seen;
    if (cameIntoSight || (seen && quietPasses_ == 0)) arrangerStirred_ = shell_.now();
    // Out of sight the arranger lies covered by the scene, not hidden: a
    // fly-in, glide or glow it had begun would go on telling that it moves,
    // keeping the loop from ever resting, unless it is drawn on until it is
    // at rest (an update of a view at rest draws nothing).
    if (!seen) return windowsAnimating();
    return Drawn(arrangerDrawn_, playing_ || cameIntoSight || quietPasses_ < kSettlePasses || windowsAnimating(),
                 ArrangerSettling());
}

void UniMatrix::Rest() {
    // The full-screen 3D view moves on its own (a preview runs without the
    // song): it is drawn at the song's frame pace.
    if (playing_ || shell_.animatorFullScreen) {
        sleep(kFramePaceMs);
        return;
    }
    const uint32_t due = shell_.engine->MsUntilDue();
    const bool busy = !waitForInput || due == 0 || quietPasses_ < kSettlePasses || shell_.mixLoadRequest ||
                      shell_.windFlag || shell_.rewindFlag || shell_.arrowForward || shell_.arrowBack ||
                      dragIcon_ != DragIcon::None || LampsLit(shell_.mixerLeds) || EditorBusy() ||
                      SampleWindowSettling() || ArrangerSettling() || windowsAnimating();
    if (busy) {
        sleep(10);
        return;
    }
    waitForInput(std::min(due, kIdleWaitMs));
}

}  // namespace kv::shell
