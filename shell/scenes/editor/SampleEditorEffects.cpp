// The effect pages' controls to the audio side's editor player: on-off
// buttons with their page lamps, sliders, echo and reverb types, harmonizer
// voices, the equaliser page's buttons and the time page's arrows.
#include <algorithm>
#include <cmath>
#include <random>

#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// Turns a command from an effect page's control into a setting for the audio side and keeps lamps
// and displays in step with it. EffectCommand tries the element against the constant tables, then
// against the controls with rules of their own, and stops at the first match; TypeCommand handles
// the echo and reverb type buttons apart from that. Switches with a key also maintain
// shell_.fxLeds, the list of effects that are on, which FlickerLeds walks to animate the page
// lamps. equalOn, harmonizerOn and faderLink_ are set here and steer later commands.
struct SwitchRow {
    const char* element;
    const char* key;  // "" for none
    EditorSwitch which;
};
// A row with a key needs a partner in kLampRows: without one the effect still switches, but LampOf
// finds nothing to light.
constexpr SwitchRow kSwitchRows[] = {
    {"FX_EQ_ON", "fxEQ", EditorSwitch::Equaliser},
    {"FX_POWERSWEEP_ON", "fxPower1", EditorSwitch::PowerSweep},
    {"FX_OVERDRIVE_ON", "fxPower2", EditorSwitch::Overdrive},
    {"FX_CHORUS_ON", "fxPower3", EditorSwitch::Chorus},
    {"FX_ECHO_ON", "fxEcho1", EditorSwitch::Echo},
    {"FX_REVERB_ON", "fxEcho2", EditorSwitch::Reverb},
    {"FX_VOCODER_ON", "fxVoc1", EditorSwitch::Vocoder},
    {"FX_HARMONIZER_ON", "fxVoc2", EditorSwitch::Harmonizer},
    {"FX_TIME_ON", "fxTime", EditorSwitch::TimeTune},
    {"FX_A", "", EditorSwitch::TuneA},
};

struct SliderRow {
    const char* element;
    EditorParameter which;
    bool sweepDisplay;  // the sweep curve is drawn again afterwards
};
constexpr SliderRow kSliderRows[] = {
    {"FX_POWERSWEEP_CUTOFF", EditorParameter::SweepCutOff, true},
    {"FX_POWERSWEEP_RESONANCE", EditorParameter::SweepResonance, true},
    {"FX_POWERSWEEP_SWEEPDIR", EditorParameter::SweepDirection, true},
    {"FX_POWERSWEEP_TIME", EditorParameter::SweepTime, true},
    {"FX_OVERDRIVE_DRIVE", EditorParameter::OverdriveDrive, false},
    {"FX_CHORUS_SPEED", EditorParameter::ChorusSpeed, false},
    {"FX_CHORUS_DRIVE", EditorParameter::ChorusDrive, false},
    {"FX_ECHO_TIME", EditorParameter::EchoTime, false},
    {"FX_ECHO_FEEDBACK", EditorParameter::EchoFeedback, false},
    {"FX_ECHO_VOLUME", EditorParameter::EchoVolume, false},
    {"FX_REVERB_PREDELAY", EditorParameter::ReverbPredelay, false},
    {"FX_REVERB_TIME", EditorParameter::ReverbTime, false},
    {"FX_REVERB_VOLUME", EditorParameter::ReverbVolume, false},
    {"FX_VOCODER_CONTOUR", EditorParameter::VocoderContour, false},
    {"FX_VOCODER_TONE", EditorParameter::VocoderTone, false},
};

// The same interval is sent to add and to remove a voice: FX_HARMONIZER_MINUS5 sends -5 both ways.
struct VoiceRow {
    const char* element;
    int32_t interval;
};
constexpr VoiceRow kVoiceRows[] = {{"FX_HARMONIZER_PLUS12", 12},
                                   {"FX_HARMONIZER_PLUS7", 7},
                                   {"FX_HARMONIZER_PLUS5", 5},
                                   {"FX_HARMONIZER_MINUS5", -5},
                                   {"FX_HARMONIZER_MINUS12", -12}};

// Several keys may share a lamp, as fxPower1 to fxPower3 do.
struct LampRow {
    const char* key;
    const char* lamp;
};
constexpr LampRow kLampRows[] = {
    {"fxEQ", "FX_LED_ACTIVE01"},     {"fxPower1", "FX_LED_ACTIVE02"}, {"fxPower2", "FX_LED_ACTIVE02"},
    {"fxPower3", "FX_LED_ACTIVE02"}, {"fxEcho1", "FX_LED_ACTIVE03"},  {"fxEcho2", "FX_LED_ACTIVE03"},
    {"fxVoc1", "FX_LED_ACTIVE04"},   {"fxVoc2", "FX_LED_ACTIVE04"},   {"fxTime", "FX_LED_ACTIVE05"}};

// The lamp strips: phase 1 dark, 2..13 lit.
constexpr int32_t kLitPhases = 12;

}  // namespace

// The count must be above zero, since the fallback divides by it. What shell_.random returns is
// passed on unchecked.
int32_t kv_SampleEditor::RandomBelow(int32_t count) {
    if (shell_.random) return shell_.random(count);
    // Without the shell's generator the lamps still flicker.
    static std::minstd_rand generator{4711};
    // The static generator has a fixed seed and carries on from call to call, so each run of the
    // program gets the same sequence.
    return static_cast<int32_t>(generator() % static_cast<uint32_t>(count));
}

namespace {

// Null means that the key has no lamp; both callers test for it.
const char* LampOf(const std::string& key) {
    for (const LampRow& row : kLampRows)
        if (SameName(row.key, key)) return row.lamp;
    return nullptr;
}

}  // namespace

// Lists the key when its button is active and drops it otherwise. The search comes first, so
// switching on twice adds no second entry.
void kv_SampleEditor::SetFxPageLeds(int32_t element, const std::string& key) {
    std::vector<std::string>& leds = shell_.fxLeds;
    const auto it = std::find_if(leds.begin(), leds.end(), [&](const std::string& k) { return SameName(k, key); });
    if (Active(element)) {
        if (it == leds.end()) leds.push_back(key);
        return;
    }
    if (it != leds.end()) leds.erase(it);
    // FlickerLeds visits only listed keys and would leave this lamp in its last lit phase, so it
    // is darkened here. If fxPower1 goes off while fxPower2 is still listed, their shared lamp is
    // dark just until the next flicker.
    if (const char* lamp = LampOf(key)) shell_.engine->AnimationSetPhase(Element(lamp), 1);
}

// A lamp with two listed effects is set twice in one pass, and the later key's phase stands.
void kv_SampleEditor::FlickerLeds() {
    for (const std::string& key : shell_.fxLeds) {
        const char* lamp = LampOf(key);
        if (!lamp) continue;
        // The clamp keeps the shell generator's answer within 0..11 and so the phase within 2..13:
        // r = 0 gives 2, r = 11 gives 13.
        const int32_t r = std::clamp(RandomBelow(kLitPhases), 0, kLitPhases - 1);
        shell_.engine->AnimationSetPhase(Element(lamp), 2 + r);
    }
}

bool kv_SampleEditor::TypeCommand(int32_t index) {
    // The five type buttons of each radio group lie side by side; a skin
    // whose buttons do not sets no type.
    const auto group = [&](const char* first, const char* last, int32_t& type, EditorWhole which) {
        const int32_t a = Element(first), b = Element(last);
        // With the first button at element 40 and the last at 44, index 42 gives type 2; types run
        // from 0 to 4.
        if (a == 0 || b - a != 4 || index < a || index > b) return false;
        type = index - a;
        shell_.bridge->EditorSet(which, type);
        return true;
    };
    return group("FX_ECHO_EINS", "FX_ECHO_FUENF", echoType, EditorWhole::EchoType) ||
           group("FX_REVERB_EINS", "FX_REVERB_FUENF", reverbType, EditorWhole::ReverbType);
}

// True means the element was one of these controls, even where a limit kept the value as it was;
// false means that none matched.
bool kv_SampleEditor::EffectCommand(int32_t index, const std::string& elementName, double value, int32_t scrollValue) {
    SoundBridge& b = *shell_.bridge;
    for (const SwitchRow& row : kSwitchRows) {
        if (!IsOn(index, row.element)) continue;
        if (*row.key) SetFxPageLeds(index, row.key);
        const bool on = Active(index);
        // ComboBoxEvent reads equalOn, and the voice buttons below read harmonizerOn, to press the
        // on button only while the effect is off.
        if (row.which == EditorSwitch::Equaliser) equalOn = on;
        if (row.which == EditorSwitch::Harmonizer) harmonizerOn = on;
        b.EditorSet(row.which, on ? 1 : 0);
        return true;
    }
    for (const SliderRow& row : kSliderRows) {
        if (!IsOn(index, row.element)) continue;
        b.EditorSet(row.which, value);
        // The curve is read back from the audio side, so the new value has to be sent before it is
        // drawn.
        if (row.sweepDisplay) SetPowerSweepDisplay();
        return true;
    }
    for (const VoiceRow& row : kVoiceRows) {
        if (!IsOn(index, row.element)) continue;
        if (Active(index)) {
            b.EditorSet(EditorWhole::AddHarmonizerVoice, row.interval);
            // A voice switches the harmonizer on through its own button.
            if (!harmonizerOn) shell_.engine->SetButtonState(Element("FX_HARMONIZER_ON"), "active", true);
        } else {
            b.EditorSet(EditorWhole::RemoveHarmonizerVoice, row.interval);
        }
        return true;
    }
    // Faders count from 1. OrganizeEQ does not get n: it takes the number from the last two
    // characters of elementName, so an element whose name ends in 07 must be the one held in entry
    // 7.
    for (int32_t n = 1; n <= kFaders; ++n) {
        if (index != eqFaders_[static_cast<size_t>(n)].element) continue;
        OrganizeEQ(elementName, index, std::to_string(scrollValue));
        return true;
    }
    if (IsOn(index, "FX_CLEAR")) {
        // The selected preset's stored list is overwritten with its default, so its edits are
        // lost. For preset 0 the first five faders go to 0, 0, 100, 250 and 400, the others to
        // 500.
        ClearEQ(eqListIndex);
        b.EQReset();
        return true;
    }
    if (IsOn(index, "FX_INDIVIDUALFADERS") || IsOn(index, "FX_LINKEDFADERS")) {
        // No fader moves now; OrganizeEQ looks at the flag on the next drag.
        faderLink_ = IsOn(index, "FX_LINKEDFADERS");
        return true;
    }
    const bool up = IsOn(index, "FX_UP"), down = IsOn(index, "FX_DOWN");
    if (up || down) {
        // The arrows step between whole numbers: from 3.7 the value drops to 3, then up gives 4
        // and down gives 2.
        ttTune = std::floor(ttTune);
        if (up ? ttTune < 12 : ttTune > -12) {
            ttTune += up ? 1 : -1;
            SetTimeAndTune();
            OrganizeTT(ttTime, ttTune);
        }
        return true;
    }
    const bool left = IsOn(index, "FX_LEFT"), right = IsOn(index, "FX_RIGHT");
    if (left || right) {
        // Steps of one within 0..1000; at either end nothing is sent, yet the command counts as
        // handled.
        if (left ? ttTime > 0 : ttTime < 1000) {
            ttTime += left ? -1 : 1;
            SetTimeAndTune();
            OrganizeTT(ttTime, ttTune);
        }
        return true;
    }
    return false;
}

}  // namespace kv::shell
