// Time and tune: the two-axis slider's point (time 0..1000, tune in
// semitones) and the three typed fields (original tempo, new tempo, tune)
// kept in step, and sent to the audio side as whole numbers.
#include <cmath>

#include "shell/scenes/editor/EditorNumbers.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/NumberText.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// The curve runs through three points: time 0 gives 0.5, time 500 gives 0.25 + 0.25 + 0.5 = 1, and
// time 1000 gives 1 + 0.5 + 0.5 = 2. The half and double limits in TakeValues rest on these ends.
constexpr double kA = 1.0 / 1000000.0, kB = 1.0 / 2000.0, kC = 0.5;
constexpr int32_t kTuneLimit = 12;

}  // namespace

double kv_SampleEditor::TempoRatio(double time) { return time * time * kA + time * kB + kC; }

// Solves the curve's quadratic for the larger root, the branch on which time rises with the ratio.
// A ratio of 1.5 gives a discriminant of 0.00000425 and a time of about 781. On failure time is
// left as the caller set it.
bool kv_SampleEditor::TimeOfRatio(double ratio, double& time) {
    const double discriminant = kB * kB - 4.0 * kA * (kC - ratio);
    if (!std::isfinite(discriminant) || discriminant < 0) return false;
    time = (-kB + std::sqrt(discriminant)) / (2.0 * kA);
    return true;
}

void kv_SampleEditor::SetTimeAndTune() {
    shell_.engine->TimeAndTune_SetValues(Element("FX_TIMEANDTUNE"), ttTime, ttTune, 1);
}

void kv_SampleEditor::OrganizeTT(double time, double tune) {
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    // Checked before anything is stored, so a bad point leaves the old one and both fields intact.
    if (!std::isfinite(time) || !std::isfinite(tune)) return;
    ttTime = time;
    // Only whole numbers that changed reach the fields and the audio side.
    const int32_t tempo = RoundEven(TempoRatio(time) * ttBaseTempo);
    // With a base of 140, time 750 gives 201.25 and so tempo 201; moving on to 750.5 still gives
    // 201, and nothing is sent. The point itself is kept unrounded in ttTime.
    if (tempo != ttNewTempo) {
        ttNewTempo = tempo;
        e.TextEditSetTextSilent(WS_NEW_TEXT_I, std::to_string(tempo));
        b.EditorSet(EditorWhole::NewRate, tempo);
    }
    ttTune = tune;
    const int32_t steps = RoundEven(tune);
    if (steps != ttTuneSteps) {
        ttTuneSteps = steps;
        e.TextEditSetTextSilent(NEW_TUNE_TEXT_I, std::to_string(steps));
        b.EditorSet(EditorParameter::TuneSemitones, steps);
    }
    // Only a passive button is pushed, so further moves leave a running effect alone.
    const int32_t timeOn = Element("FX_TIME_ON");
    if (SameName(e.GetButtonState(timeOn), "passive")) e.PushButton(timeOn);
}

void kv_SampleEditor::TakeValues(int32_t elementIndex) {
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    const auto followTempo = [&] {
        // A ratio the curve cannot reach leaves the point where it was.
        double time = 0;
        if (ttBaseTempo > 0 && TimeOfRatio(static_cast<double>(ttNewTempo) / ttBaseTempo, time)) ttTime = time;
        SetTimeAndTune();
    };
    // An element the skin lacks has index 0, as do these members until they are resolved, so 0
    // must not match a field.
    if (elementIndex != 0 && elementIndex == WS_ORG_TEXT_I) {
        const double base = shell_.baseTempo;
        if (const std::optional<double> v = ReadNumber(e.TextEditGetText(WS_ORG_TEXT_I))) {
            ttBaseTempo = RoundEven(*v);
            // The original tempo stays between half and double the shell's base tempo: with 140
            // there, a typed 300 becomes 280 and 50 becomes 70.
            if (2 * base < ttBaseTempo) ttBaseTempo = RoundEven(2 * base);
            if (ttBaseTempo < RoundEven(base / 2)) ttBaseTempo = RoundEven(base / 2);
            // A tempo of nothing would stretch without end.
            if (ttBaseTempo < 1) ttBaseTempo = 1;
            e.TextEditSetTextSilent(WS_ORG_TEXT_I, std::to_string(ttBaseTempo));
            // The new tempo stays and the slider's point moves: 140 over a base lowered to 100 is
            // a ratio of 1.4, about time 731.
            followTempo();
        } else {
            ttBaseTempo = 140;
            followTempo();
            e.TextEditSetTextSilent(WS_ORG_TEXT_I, "140");
        }
        b.EditorSet(EditorWhole::OriginalRate, ttBaseTempo);
    } else if (elementIndex != 0 && elementIndex == WS_NEW_TEXT_I) {
        if (const std::optional<double> v = ReadNumber(e.TextEditGetText(WS_NEW_TEXT_I))) {
            ttNewTempo = RoundEven(*v);
            // These limits use the original tempo, so the replay of stored values has to take
            // fxTTOrg before fxTTTemp.
            if (ttNewTempo > 2 * ttBaseTempo) {
                ttNewTempo = 2 * ttBaseTempo;
                e.TextEditSetTextSilent(WS_NEW_TEXT_I, std::to_string(ttNewTempo));
            }
            if (ttNewTempo < RoundEven(ttBaseTempo / 2.0)) {
                ttNewTempo = RoundEven(ttBaseTempo / 2.0);
                e.TextEditSetTextSilent(WS_NEW_TEXT_I, std::to_string(ttNewTempo));
            }
            followTempo();
        } else {
            // Without a number the tempo is unchanged: ratio 1, the slider's time 500.
            ttNewTempo = ttBaseTempo;
            followTempo();
            e.TextEditSetTextSilent(WS_NEW_TEXT_I, std::to_string(ttNewTempo));
        }
        b.EditorSet(EditorWhole::NewRate, ttNewTempo);
    } else if (elementIndex != 0 && elementIndex == NEW_TUNE_TEXT_I) {
        if (const std::optional<double> v = ReadNumber(e.TextEditGetText(NEW_TUNE_TEXT_I))) {
            ttTuneSteps = RoundEven(*v);
            // A typed 14 becomes 12 and -20 becomes -12; the corrected text is what ttTune is then
            // read from.
            if (ttTuneSteps > kTuneLimit || ttTuneSteps < -kTuneLimit) {
                ttTuneSteps = ttTuneSteps > 0 ? kTuneLimit : -kTuneLimit;
                e.TextEditSetTextSilent(NEW_TUNE_TEXT_I, std::to_string(ttTuneSteps));
            }
            // A typed fraction within the range stays for the slider.
            ttTune = ReadNumber(e.TextEditGetText(NEW_TUNE_TEXT_I)).value_or(ttTuneSteps);
            SetTimeAndTune();
        } else {
            ttTuneSteps = 0;
            ttTune = 0;
            SetTimeAndTune();
            e.TextEditSetTextSilent(NEW_TUNE_TEXT_I, "0");
        }
        b.EditorSet(EditorParameter::TuneSemitones, RoundEven(ttTune));
    }
    // During the replay this can switch the effect on; the stored fxTTOn is applied after the
    // fields for that reason.
    const int32_t timeOn = Element("FX_TIME_ON");
    if (SameName(e.GetButtonState(timeOn), "passive")) e.PushButton(timeOn);
}

void kv_SampleEditor::SliderChanged(int32_t element, double x, double y) {
    // The power sweep's display is a slider of the same kind: only the time
    // and tune slider moves time and tune.
    if (element == 0 || element != Element("FX_TIMEANDTUNE")) return;
    OrganizeTT(x, y);
}

void kv_SampleEditor::LostFocus(int32_t element) {
    if (element == 0) return;
    if (element == WS_ORG_TEXT_I || element == WS_NEW_TEXT_I || element == NEW_TUNE_TEXT_I) TakeValues(element);
}

}  // namespace kv::shell
