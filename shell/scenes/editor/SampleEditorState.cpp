// The effect state between runs: 45 values in the global settings (set 2),
// written at exit and replayed through the scene's own controls at set-up,
// so that the audio side gets every value by the road a click takes.
#include <algorithm>

#include "shell/scenes/editor/EditorNumbers.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/NumberText.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/allSamples.h"

namespace kv::shell {
namespace {

constexpr int32_t kGlobal = 2;

enum class Kind { Index, State, EqList, Scroller, Type, Name, Number };

struct StateKey {
    const char* key;
    Kind kind;
    const char* element;  // the control, or the member's name for indexes and numbers
};

// In the order they are written.
constexpr StateKey kStateKeys[] = {
    {"fxEQPre", Kind::Index, "eq"},
    {"fxSweepPre", Kind::Index, "sweep"},
    {"fxChorPre", Kind::Index, "chorus"},
    {"fxEchoPre", Kind::Index, "echo"},
    {"fxRevPre", Kind::Index, "reverb"},
    {"fxEQOn", Kind::State, "FX_EQ_ON"},
    {"fxSweepOn", Kind::State, "FX_POWERSWEEP_ON"},
    {"fxDriveOn", Kind::State, "FX_OVERDRIVE_ON"},
    {"fxChorOn", Kind::State, "FX_CHORUS_ON"},
    {"fxEchoOn", Kind::State, "FX_ECHO_ON"},
    {"fxRevOn", Kind::State, "FX_REVERB_ON"},
    {"fxVovOn", Kind::State, "FX_VOCODER_ON"},
    {"fxHarmOn", Kind::State, "FX_HARMONIZER_ON"},
    {"fxTTOn", Kind::State, "FX_TIME_ON"},
    {"fxEQFader", Kind::EqList, ""},
    {"fxEQLink", Kind::State, "FX_LINKEDFADERS"},
    {"fxSweepCut", Kind::Scroller, "FX_POWERSWEEP_CUTOFF"},
    {"fxSweepRes", Kind::Scroller, "FX_POWERSWEEP_RESONANCE"},
    {"fxSweepDir", Kind::Scroller, "FX_POWERSWEEP_SWEEPDIR"},
    {"fxSweepTime", Kind::Scroller, "FX_POWERSWEEP_TIME"},
    {"fxDriveDrive", Kind::Scroller, "FX_OVERDRIVE_DRIVE"},
    {"fxChorSpeed", Kind::Scroller, "FX_CHORUS_SPEED"},
    {"fxChorDrive", Kind::Scroller, "FX_CHORUS_DRIVE"},
    {"fxEchoTime", Kind::Scroller, "FX_ECHO_TIME"},
    {"fxEchoFeed", Kind::Scroller, "FX_ECHO_FEEDBACK"},
    {"fxEchoVol", Kind::Scroller, "FX_ECHO_VOLUME"},
    {"fxEchoType", Kind::Type, "FX_ECHO_"},
    {"fxRevDelay", Kind::Scroller, "FX_REVERB_PREDELAY"},
    {"fxRevTime", Kind::Scroller, "FX_REVERB_TIME"},
    {"fxRevVol", Kind::Scroller, "FX_REVERB_VOLUME"},
    {"fxRevType", Kind::Type, "FX_REVERB_"},
    {"fxVovCon", Kind::Scroller, "FX_VOCODER_CONTOUR"},
    {"fxVocTone", Kind::Scroller, "FX_VOCODER_TONE"},
    {"fxVocSam", Kind::Name, ""},
    {"fxHarm+12", Kind::State, "FX_HARMONIZER_PLUS12"},
    {"fxHarm+7", Kind::State, "FX_HARMONIZER_PLUS7"},
    {"fxHarm+5", Kind::State, "FX_HARMONIZER_PLUS5"},
    {"fxHarm-5", Kind::State, "FX_HARMONIZER_MINUS5"},
    {"fxHarm-12", Kind::State, "FX_HARMONIZER_MINUS12"},
    {"fxTTOrg", Kind::Number, "FX_WS_ORG_TEXT"},
    {"fxTTTune", Kind::Number, "FX_NEW_TUNE_TEXT"},
    {"fxTTTemp", Kind::Number, "FX_WS_NEW_TEXT"},
    {"fxTTMetro", Kind::State, "FX_METRO"},
    {"fxTTA", Kind::State, "FX_A"},
    {"fxVol", Kind::Scroller, "FX_SAMPLE_VOLUME"},
};
static_assert(sizeof kStateKeys / sizeof kStateKeys[0] == 45);

// The on-off buttons come back last, each once its parameters are in place.
constexpr const char* kSwitchKeys[] = {"fxEQOn",  "fxSweepOn", "fxDriveOn", "fxChorOn", "fxEchoOn",
                                       "fxRevOn", "fxVovOn",   "fxHarmOn",  "fxTTOn"};

const StateKey& KeyNamed(std::string_view key) {
    for (const StateKey& k : kStateKeys)
        if (key == k.key) return k;
    return kStateKeys[0];
}

}  // namespace

void kv_SampleEditor::GetFXPresetsGlobal() {
    // A run whose set-up never finished has no state of the user's: the one
    // stored stays for the next run.
    if (!setUpDone_) return;
    SkinEngine& e = *shell_.engine;
    for (const StateKey& k : kStateKeys) {
        std::string value;
        switch (k.kind) {
            case Kind::Index: {
                const std::string_view m = k.element;
                const int32_t v = m == "eq"       ? eqListIndex
                                  : m == "sweep"  ? pListIndex
                                  : m == "chorus" ? cListIndex
                                  : m == "echo"   ? eListIndex
                                                  : rListIndex;
                value = std::to_string(v);
                break;
            }
            case Kind::State:
                value = e.GetButtonState(Element(k.element));
                break;
            case Kind::EqList:
                if (eqListIndex >= 0 && eqListIndex < kEqPresets) value = shell_.fxPresets[size_t(eqListIndex)];
                break;
            case Kind::Scroller:
                value = std::to_string(e.GetScrollerValue(Element(k.element)));
                break;
            case Kind::Type:
                value = std::to_string(std::string_view(k.element) == "FX_ECHO_" ? echoType : reverbType);
                break;
            case Kind::Name:
                value = vocoderSampleName;
                break;
            case Kind::Number: {
                const std::string_view f = k.element;
                value = std::to_string(f == "FX_WS_ORG_TEXT"     ? ttBaseTempo
                                       : f == "FX_NEW_TUNE_TEXT" ? ttTuneSteps
                                                                 : ttNewTempo);
                break;
            }
        }
        e.SetPersistantValue(kGlobal, k.key, value);
    }
}

void kv_SampleEditor::SetFXPresetsGlobal() {
    SkinEngine& e = *shell_.engine;
    const auto stored = [&](const char* key) { return e.GetPersistantValue(key, kGlobal); };
    const auto loudState = [&](const StateKey& k) {
        if (const std::string v = stored(k.key); !v.empty()) e.SetButtonState(Element(k.element), v, true);
    };

    // 1. The selected entries, silently: the controls get their own values below.
    struct Box {
        const char* key;
        int32_t* member;
        int32_t combo;
        int32_t entries;
    };
    const Box boxes[] = {{"fxEQPre", &eqListIndex, EQ_COMBOBOX_I, kEqPresets},
                         {"fxSweepPre", &pListIndex, POWERSWEEP_COMBOBOX_I, 10},
                         {"fxChorPre", &cListIndex, CHORUS_COMBOBOX_I, 10},
                         {"fxEchoPre", &eListIndex, ECHO_COMBOBOX_I, 15},
                         {"fxRevPre", &rListIndex, REVERB_COMBOBOX_I, 15}};
    for (const Box& b : boxes) {
        const std::optional<double> v = ReadNumber(stored(b.key));
        // An entry beyond its box (a hand-edited file) counts as the nearest one.
        *b.member = std::clamp(v ? RoundEven(*v) : 0, 0, b.entries - 1);
        e.ComboBox2_SetSelectedIndexSilent(b.combo, *b.member);
        e.ComboBox2_SetText(b.combo, e.ComboBox2_GetItemText(b.combo, *b.member), "");
    }
    // A box without a stored entry has no values of the user's either (the
    // exit writes them together): its controls take the values of the entry
    // the box names, so the page sounds as its box says.
    for (const Box& b : boxes) {
        if (!stored(b.key).empty()) continue;
        if (b.combo != EQ_COMBOBOX_I)
            ReadString(b.combo, *b.member);
        else if (stored("fxEQFader").empty())
            ReadEQString(eqListIndex);
    }
    // 2. The faders of the selected EQ preset.
    if (const std::string list = stored("fxEQFader"); !list.empty()) {
        shell_.fxPresets[static_cast<size_t>(eqListIndex)] = list;
        ReadEQString(eqListIndex);
    }
    // 3. Link mode, without commands.
    faderLink_ = stored("fxEQLink") == "active";
    e.SetButtonStateSilent(Element(faderLink_ ? "FX_LINKEDFADERS" : "FX_INDIVIDUALFADERS"), "active", true);
    // 4. The sliders and types, loudly, in the order of the keys.
    for (const StateKey& k : kStateKeys) {
        if (std::string_view(k.key) == "fxVol") continue;
        const std::optional<double> v = ReadNumber(stored(k.key));
        if (!v) continue;
        if (k.kind == Kind::Scroller) e.SetScrollerValue(Element(k.element), RoundEven(*v));
        if (k.kind == Kind::Type) {
            const int32_t type = RoundEven(*v);
            (std::string_view(k.element) == "FX_ECHO_" ? echoType : reverbType) = type;
            if (type >= 0 && type <= 4)
                e.SetButtonState(Element(std::string(k.element) + kTypeNames[type]), "active", true);
        }
    }
    // 5. The vocoder's carrier, whatever page shows.
    if (const std::string name = stored("fxVocSam"); !name.empty()) {
        vocoderSampleName = name;
        if (allSamples* samples = modules_.samplePool ? modules_.samplePool->Samples() : nullptr) {
            const int32_t slot = samples->Find(name);
            if (slot > 0 && static_cast<size_t>(slot) < samples->RecordTable.size() &&
                samples->RecordTable[static_cast<size_t>(slot)].recordNo != 0)
                TakeDropEvent(0, -1, name, slot);
        }
    }
    // 6. The harmonizer's voices.
    for (const char* key : {"fxHarm+12", "fxHarm+7", "fxHarm+5", "fxHarm-5", "fxHarm-12"}) loudState(KeyNamed(key));
    // 7. The typed tempi and tune, as if typed.
    for (const char* key : {"fxTTOrg", "fxTTTune", "fxTTTemp"}) {
        const StateKey& k = KeyNamed(key);
        const std::string v = stored(k.key);
        if (!ReadNumber(v)) continue;
        const int32_t field = Element(k.element);
        e.TextEditSetTextSilent(field, v);
        TakeValues(field);
    }
    // 8. Metronome and tuning tone.
    loudState(KeyNamed("fxTTMetro"));
    loudState(KeyNamed("fxTTA"));
    // 9. The effects on or off.
    for (const char* key : kSwitchKeys) loudState(KeyNamed(key));
    // 10. The volume.
    if (const std::optional<double> v = ReadNumber(stored("fxVol")))
        e.SetScrollerValue(Element("FX_SAMPLE_VOLUME"), RoundEven(*v));
}

}  // namespace kv::shell
