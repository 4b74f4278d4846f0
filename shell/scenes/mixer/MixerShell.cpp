// The shell's side of the mixer: the pass that sends a waiting pan change,
// follows the arranger view's first track and flickers the lamps of running
// master effects; the combo box event of the mixer's preset lists; the
// effect presets made at start-up and kept across runs.
#include <algorithm>
#include <cstdio>
#include <random>

#include "shell/core/UniMatrix.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// Frames of a lamp's strip; frame 1 is the lamp off.
constexpr int32_t kLampPhases = 4;
// The view may scroll past the table; a report above this is noise.
constexpr int32_t kHighestOffset = 100;

int32_t RandomBelow(ShellState& shell, int32_t count) {
    if (shell.random) return std::clamp(shell.random(count), 0, count - 1);
    static std::minstd_rand generator{12345};
    return static_cast<int32_t>(generator() % static_cast<uint32_t>(count));
}

// The two lamp groups and the keys that light each.
constexpr const char* kLampKeys[2][3] = {{"mxEffects1", "mxEffects2", "mxEffects3"},
                                         {"mxBooster1", "mxBooster2", "mxBooster3"}};

bool AnyKey(const std::vector<std::string>& set, const char* const (&keys)[3]) {
    for (const std::string& k : set)
        for (const char* key : keys)
            if (SameName(k, key)) return true;
    return false;
}

struct PresetRange {
    const char* textKey;  // built-in entries from the skin's texts
    const char* userKey;  // user entries in the settings
    int32_t first, builtIn;
};
constexpr PresetRange kPresetRanges[] = {
    {"T_E_SET", "FXEchoUser", 1, 10},
    {"T_R_SET", "FXReverbUser", 16, 10},
    {"T_P_SET", "FXPowersweepUser", 31, 5},
    {"T_C_SET", "FXChorusUser", 41, 5},
};

std::string UserKey(const char* prefix, int32_t n) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%02d", prefix, n);
    return text;
}

}  // namespace

void UniMatrix::MixerPass() {
    Mixer* mixer = scenes_.Modules().mixer;
    if (!mixer) return;
    SkinEngine& e = *shell_.engine;
    int32_t first = 0;
    if (shell_.bridge->NewFirstTrack(first)) {
        Arranger* a = scenes_.Modules().arranger;
        if (a && a->ichScrolleVertical) {
            // The view moved because the user's scroller moved it.
            a->ichScrolleVertical = false;
        } else if (first <= kHighestOffset) {
            mixer->mixerOffset = std::max(first, 0);
            for (const char* scroller : {"MA_SCROLL_VERT", "MA_SCROLL_VERT_S"})
                e.SetScrollerValueSilent(e.ElementIndex(scroller), mixer->mixerOffset, true);
            if (a) a->vertScrollVal = mixer->mixerOffset;
            mixer->ScrollTracks(mixer->mixerOffset, true, false);
        }
    }
    if (mixer->mixerPan && !e.LeftButtonDown()) mixer->ScrollPan();
    const int32_t lamps[2][2] = {{mixer->EFF_LED_ACTIVE01_I, mixer->BO_LED_ACTIVE01_I},
                                 {mixer->EFF_LED_ACTIVE02_I, mixer->BO_LED_ACTIVE02_I}};
    for (size_t group = 0; group < 2; ++group) {
        if (!AnyKey(shell_.mixerLeds, kLampKeys[group])) continue;
        for (int32_t lamp : lamps[group])
            if (lamp != 0) e.AnimationSetPhase(lamp, 1 + RandomBelow(shell_, kLampPhases));
    }
}

void UniMatrix::MixerMouseUp() {
    Mixer* mixer = scenes_.Modules().mixer;
    if (mixer && mixer->mixerPan) mixer->ScrollPan();
}

void UniMatrix::ComboBoxEvent(int32_t box, int32_t listIndex) {
    Mixer* mixer = scenes_.Modules().mixer;
    // A list closed with nothing chosen reports -1: nothing changes.
    if (!mixer || box == 0 || listIndex < 0 || !SameName(scenes_.Organizer().actualScene, "MIXER")) return;
    int32_t* member = nullptr;
    if (box == mixer->COMBOBOX_CHORUS_I) member = &mixer->cListIndex;
    if (box == mixer->COMBOBOX_ECHO_I) member = &mixer->eListIndex;
    if (box == mixer->COMBOBOX_REVERB_I) member = &mixer->rListIndex;
    if (member) {
        // The entry left keeps what the controls show; the new one loads.
        mixer->WriteString(box, *member);
        *member = listIndex;
        mixer->ReadString(box, listIndex);
        return;
    }
    if (box != mixer->COMBOBOX_EQ_I) return;
    mixer->WriteEQString(mixer->eqListIndex);
    mixer->eqListIndex = listIndex;
    mixer->ReadEQString(listIndex);
    if (!mixer->equalOn) shell_.engine->SetButtonState(mixer->EQ_ON_I, "active", true);
}

void UniMatrix::LoadEffectPresets() {
    SkinEngine& e = *shell_.engine;
    for (const PresetRange& r : kPresetRanges) {
        for (int32_t i = 0; i < r.builtIn; ++i)
            shell_.effectPresets[size_t(r.first + i)] = e.Text(r.textKey + std::to_string(i + 1));
        for (int32_t u = 1; u <= 5; ++u)
            shell_.effectPresets[size_t(r.first + r.builtIn + u - 1)] = e.GetPersistantValue(UserKey(r.userKey, u), 2);
    }
}

void UniMatrix::SaveEffectPresets() {
    SkinEngine& e = *shell_.engine;
    for (const PresetRange& r : kPresetRanges)
        for (int32_t u = 1; u <= 5; ++u)
            e.SetPersistantValue(2, UserKey(r.userKey, u), shell_.effectPresets[size_t(r.first + r.builtIn + u - 1)]);
}

}  // namespace kv::shell
